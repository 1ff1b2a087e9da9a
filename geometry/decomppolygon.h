#pragma once

#include "decomppoint.h"

#include <memory>

class DecompTriangle;
class b2Body;
class b2PolygonShape;
struct b2FixtureDef;

// A polygon of the convex decomposition: parallel single-precision coordinate
// arrays, the ring closing implicitly. Owns its arrays and is never copied
// implicitly: set() is the one way to copy another polygon into it.
class DecompPolygon
{
public:
    DecompPolygon() = default;
    // Copies of the n coordinates.
    DecompPolygon(const float *x, const float *y, int n);
    // The three corners in stored order.
    explicit DecompPolygon(const DecompTriangle &t);
    DecompPolygon(const DecompPoint *points, int n);
    ~DecompPolygon();
    DecompPolygon(const DecompPolygon &) = delete;
    DecompPolygon &operator=(const DecompPolygon &) = delete;

    void set(const DecompPolygon &other);
    // Copies of the n coordinates, as the constructor takes them.
    void set(const float *xs, const float *ys, int n);

    // A new polygon (the caller deletes it) with the corner of t that it does
    // not share inserted after the first shared vertex, or null when fewer
    // than two vertices are shared.
    DecompPolygon *addTriangle(const DecompTriangle &t) const;
    // All turns of one sign; a straight turn counts as counter-clockwise.
    bool isConvex() const;
    // Removes vertices whose turn is below the tolerance (radians, compared
    // with the sine) and all but one of consecutive copies of a point, so a
    // repeated corner stays; keeps three vertices at least.
    void mergeParallelEdges(float tolerance);

    std::unique_ptr<DecompPoint[]> vertexPoints() const;
    // Signed, positive counter-clockwise (y-up); also stored in area.
    float computeArea();
    bool isCounterClockwise();
    void reverseOrder();
    // No two edges without a shared end point cross.
    bool isSimple() const;
    // Whether the polygon makes a sound physics polygon; with printErrors the
    // reason for a refusal goes to standard output.
    bool checkPhysicsShape(bool printErrors);
    bool isValidPhysicsShape();
    // Sets shape from the vertices (exact repeats of the next vertex dropped)
    // and points def at it. Box2D copies the shape when the fixture is
    // created, so shape only has to outlive that call. Returns false and
    // leaves both alone when Box2D cannot take the vertices.
    bool fillFixtureDef(b2FixtureDef &def, b2PolygonShape &shape) const;
    // Convex pieces written to results (room for maxPolys); returns their
    // number, 0 for fewer than three vertices, -1 when triangulation fails.
    int splitConvex(DecompPolygon *results, int maxPolys);
    // Adds one fixture per valid convex piece, each a copy of prototype (the
    // library's defaults when null) with the piece as its shape.
    void addConvexFixtures(b2Body *body, const b2FixtureDef *prototype);

    float *x = nullptr;
    float *y = nullptr;
    int count = 0;
    float area = 0.0f;
    bool areaIsSet = false;
};

// Where DecompPolygon::addTriangle puts corner `corner` of the triangle: after
// ring vertex `after`. Neither is set when fewer than two ring vertices are
// corners of the triangle.
struct RingInsertion
{
    int after = -1;
    int corner = -1;

    bool isValid() const { return corner >= 0; }
};

// The insertion on a ring of count vertices, where isCorner(i, c) tells
// whether ring vertex i is corner c of the triangle.
template<typename IsCorner> RingInsertion findRingInsertion(int count, IsCorner isCorner)
{
    int firstShared = -1, firstCorner = -1;
    int secondShared = -1, secondCorner = -1;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) {
            if (isCorner(i, c)) {
                if (firstShared == -1) {
                    firstShared = i;
                    firstCorner = c;
                } else {
                    secondShared = i;
                    secondCorner = c;
                }
                break;
            }
        }
    }

    RingInsertion insertion;
    insertion.after = firstShared;
    if (firstShared == 0 && secondShared == count - 1)
        insertion.after = count - 1;
    else if (secondShared == -1)
        return RingInsertion();

    insertion.corner = 1;
    if (firstCorner == 1 || secondCorner == 1)
        insertion.corner = 2;
    if (firstCorner != 0 && secondCorner != 0)
        insertion.corner = 0;
    return insertion;
}

// DecompPolygon::addTriangle on a ring of count vertices, written to outX and
// outY (room for count + 1); returns the new count, or 0 where addTriangle
// gives null.
int addTriangleToRing(const float *x, const float *y, int count, const DecompTriangle &t,
                      float *outX, float *outY);

// Whether the ring turns left at (x, y) coming from the lower neighbour and
// going to the upper one, or runs straight; the test isConvexRing makes at
// every vertex.
inline bool turnsLeftOrStraight(float lowerX, float lowerY, float x, float y, float upperX,
                                float upperY)
{
    return (x - lowerX) * (upperY - y) - (y - lowerY) * (upperX - x) >= 0;
}

// DecompPolygon::isConvex on a ring of count vertices.
bool isConvexRing(const float *x, const float *y, int count);

// DecompPolygon::mergeParallelEdges on a ring of count vertices, in place;
// returns the number of vertices kept at the front of the arrays.
int mergeParallelEdgesOfRing(float *x, float *y, int count, float tolerance);
