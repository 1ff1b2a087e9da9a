/*
 * Keeps an outline node's one-sided neighbour list and picks where a walk goes on from it. Both
 * public rightmostNeighbour forms settle the single-neighbour case themselves, then hand a unit
 * arrival direction to the private one, which ranks the neighbours by cross and dot products.
 */
#include "outlinenode.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Vectors shorter than this are used as they are, not normalised.
constexpr float epsilon = std::numeric_limits<float>::epsilon();

DecompPoint normalized(float dx, float dy)
{
    const float length = std::sqrt(dx * dx + dy * dy);
    // Also keeps a zero vector from being divided by 0; (3, 4) becomes (0.6, 0.8).
    if (length >= epsilon)
        return {dx / length, dy / length};
    return {dx, dy};
}

DecompPoint direction(const DecompPoint &from, const DecompPoint &to)
{
    return normalized(to.x - from.x, to.y - from.y);
}

float dot(const DecompPoint &a, const DecompPoint &b)
{
    return a.x * b.x + a.y * b.y;
}

float cross(const DecompPoint &a, const DecompPoint &b)
{
    return a.x * b.y - a.y * b.x;
}

} // namespace

void OutlineNode::reset()
{
    // Clears this side only, so the neighbours must unlink the node themselves, as
    // mergeCoincidentNodes has them do first.
    neighbours.clear();
    visited = false;
}

void OutlineNode::link(OutlineNode *n)
{
    if (!isLinkedTo(n))
        neighbours.append(n);
}

void OutlineNode::unlink(OutlineNode *n)
{
    const int index = neighbours.indexOf(n);
    if (index >= 0)
        unlinkAt(index);
}

void OutlineNode::unlinkAt(int index)
{
    neighbours.remove(index);
}

bool OutlineNode::isLinkedTo(const OutlineNode *n) const
{
    return std::find(neighbours.cbegin(), neighbours.cend(), n) != neighbours.cend();
}

OutlineNode *OutlineNode::rightmostNeighbour(OutlineNode *from) const
{
    if (neighbours.size() == 1)
        return from;
    return rightmostNeighbour(direction(from->position, position), from);
}

OutlineNode *OutlineNode::rightmostNeighbour(const DecompPoint &d) const
{
    if (neighbours.size() == 1)
        return nullptr;
    return rightmostNeighbour(normalized(d.x, d.y), nullptr);
}

OutlineNode *OutlineNode::rightmostNeighbour(const DecompPoint &in,
                                             const OutlineNode *skipped) const
{
    OutlineNode *candidate = nullptr;
    DecompPoint toCandidate;
    for (OutlineNode *test : neighbours) {
        if (test == skipped)
            continue;
        const DecompPoint toTest = direction(position, test->position);
        if (!candidate) {
            candidate = test;
            toCandidate = toTest;
            continue;
        }
        const float testDot = dot(in, toTest);
        const float candidateDot = dot(in, toCandidate);
        const float testCross = cross(in, toTest);
        const float candidateCross = cross(in, toCandidate);
        // A negative cross is a right turn (y up), sharper as the dot falls; otherwise a larger
        // dot means less of a left turn. Arriving along (1, 0), (0, −1) with cross −1 replaces (0,
        // 1) with cross 1, and straight on (1, 0) cannot win it back.
        const bool better = testCross < 0.0f ? testDot <= candidateDot || candidateCross > 0.0f
                                             : candidateCross >= 0.0f && testDot > candidateDot;
        if (better) {
            candidate = test;
            toCandidate = toTest;
        }
    }
    return candidate;
}
