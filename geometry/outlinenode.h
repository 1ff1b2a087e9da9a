#pragma once

#include "decomppoint.h"

#include <QVarLengthArray>

// A vertex of the outline graph that outerBoundary walks: its position and
// the nodes joined to it by an edge, in the order they were added. Linking
// is one-sided; joining two nodes takes a link on each. The neighbour list
// grows past its inline room when many edges meet at one point.
class OutlineNode
{
public:
    OutlineNode() = default;
    explicit OutlineNode(const DecompPoint &position) : position(position) { }

    void reset();
    // Appends n unless it is already a neighbour.
    void link(OutlineNode *n);
    // Removes n, keeping the others' order; nothing when n is not a neighbour.
    void unlink(OutlineNode *n);
    // 0 <= index < neighbourCount().
    void unlinkAt(int index);
    bool isLinkedTo(const OutlineNode *n) const;
    int neighbourCount() const { return neighbours.size(); }

    // The neighbour that turns furthest right for a walk arriving from
    // `from`; `from` itself when it is the only neighbour (the walk turns
    // back), null when there is no other neighbour.
    OutlineNode *rightmostNeighbour(OutlineNode *from) const;
    // The same for a walk arriving along the direction d; null when the
    // walk could only turn back.
    OutlineNode *rightmostNeighbour(const DecompPoint &d) const;

    DecompPoint position;
    QVarLengthArray<OutlineNode *, 32> neighbours;
    bool visited = false;

private:
    OutlineNode *rightmostNeighbour(const DecompPoint &in, const OutlineNode *skipped) const;
};
