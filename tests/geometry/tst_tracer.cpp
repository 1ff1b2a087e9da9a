/*
 * Compares traced outlines and the polygon simplification functions with worked point lists and
 * with an independent raster model. The model turns an image into a Grid of opaque flags, splits
 * it by flood fill and derives which pixels a boundary should enclose; the traced polygon is
 * turned back into a Grid by even-odd containment, and the two are compared cell by cell. Opaque
 * pixels connect across corners while transparent ones connect along edges only, and the expected
 * results rest on that pairing. Outlines use the image frame with y pointing down, polygons a
 * frame with y pointing up. The test functions share no mutable state, so they do not depend on
 * their order.
 */
#include "testmain.h"
#include "tracer.h"

#include <QRandomGenerator>

#include <cmath>
#include <functional>
#include <vector>

// Gives QCOMPARE readable points when two polygons differ. It stands outside the unnamed namespace
// so that argument-dependent lookup finds it through QPolygonF, which is a global type.
char *toString(const QPolygonF &polygon)
{
    QStringList points;
    for (const QPointF &point : polygon)
        points << QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
    // The text must outlive the temporary QString, and QtTest releases it with delete[], so it has
    // to be a qstrdup copy.
    return qstrdup(qPrintable(points.join(QStringLiteral(", "))));
}

namespace {

QPolygonF polygonOf(std::initializer_list<QPointF> points)
{
    return QVector<QPointF>(points);
}

// Eight points along a line, one of them lifted by 1: Douglas-Peucker keeps
// only the ends once the tolerance reaches the bump's height.
QPolygonF lineWithABump()
{
    return polygonOf({{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 0}, {5, 0}, {6, 0}, {7, 0}});
}

// Draws '#' as opaque black and other characters as white with alpha 0. The first row sets the
// width, so later rows must be at least as long. An empty list gives a null image.
QImage imageFromRows(const QStringList &rows)
{
    QImage image(rows.isEmpty() ? 0 : rows.first().size(), rows.size(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, rows.at(y).at(x) == QLatin1Char('#') ? 0xff000000 : 0x00ffffff);
    }
    return image;
}

// Asks the predicate once per pixel, row by row from the top. Both colours have the same red,
// green and blue and differ in alpha alone, so a tracer that looked at colour would find no shape
// here.
QImage imageFrom(int width, int height, const std::function<bool(int, int)> &opaque)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, opaque(x, y) ? 0xff204080 : 0x00204080);
    }
    return image;
}

QImage disc(int size, double radius)
{
    // Pixel centres count as whole coordinates here, so size 41 puts the centre on pixel 20. With
    // size 21 and radius 10.5 the centre is 10 and pixel (0, 10) lies 10 away, which makes the
    // disc touch the image edge.
    const double centre = (size - 1) / 2.0;
    return imageFrom(size, size,
                     [=](int x, int y) { return std::hypot(x - centre, y - centre) <= radius; });
}

QImage ring(int size, double inner, double outer)
{
    const double centre = (size - 1) / 2.0;
    return imageFrom(size, size, [=](int x, int y) {
        const double distance = std::hypot(x - centre, y - centre);
        return distance >= inner && distance <= outer;
    });
}

// A 5x7 glyph scaled up and slanted, so its strokes get stair-stepped edges.
QImage letter(const QStringList &glyph, int scale, double slant)
{
    // Leaves room for five glyph columns, the sideways shift of the slant and one pixel of margin
    // on either side. Scale 4 and slant 0.3 give 20 + 8 + 2 = 30 pixels.
    const int width = 5 * scale + int(7 * scale * slant) + 2;
    const int height = 7 * scale + 2;
    return imageFrom(width, height, [=](int x, int y) {
        const int row = (y - 1) / scale;
        // The shift grows towards the top, so the glyph leans right. std::floor is needed because
        // x - 1 - shift can be negative: plain truncation would turn -0.5 into column 0 and widen
        // the left stroke.
        const int column = int(std::floor((x - 1 - (height - y) * slant) / scale));
        // The range checks must come before glyph.at(). The test on y is needed as well, because
        // integer division makes row 0 out of y = 0, which belongs to the margin.
        return y >= 1 && row < 7 && column >= 0 && column < 5
            && glyph.at(row).at(column) == QLatin1Char('#');
    });
}

QImage noise(quint32 seed, int width, int height, int percent)
{
    // A fixed seed repeats the same picture on each run, so a failing pixel can be found again.
    // The lambda captures by reference because each draw advances the generator.
    QRandomGenerator random(seed);
    return imageFrom(width, height, [&](int, int) { return int(random.bounded(100)) < percent; });
}

// Glyphs for letter(), which indexes seven rows of five characters; a glyph of another size would
// break its range checks.
const QStringList glyphA = {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"};
const QStringList glyphB = {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."};
const QStringList glyph8 = {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."};
const QStringList glyphG = {".####", "#....", "#....", "#.###", "#...#", "#...#", ".###."};

// Cell flags over an image and one ring of cells around it, which stands
// for everything outside the image.
class Grid
{
public:
    // Cells start at 0, so the surrounding ring counts as transparent until something sets it.
    Grid(int width, int height) : m_width(width), m_height(height)
    {
        m_cells.assign(size_t(width + 2) * size_t(height + 2), 0);
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Accepts the ring too: x runs from -1 to width and y from -1 to height, both ends included.
    bool contains(int x, int y) const
    {
        return x >= -1 && y >= -1 && x <= m_width && y <= m_height;
    }
    bool onBorder(int x, int y) const
    {
        return x == -1 || y == -1 || x == m_width || y == m_height;
    }
    // Shifts both coordinates by one to make room for the ring: with width 3, cell (-1, -1) is
    // index 0 and cell (0, 0) is index 5 + 1 = 6. There is no range check, so callers test
    // contains() or stay within the ring. The cells are char because std::vector<bool> could not
    // hand out a reference like this.
    char &at(int x, int y) { return m_cells[size_t(y + 1) * size_t(m_width + 2) + size_t(x + 1)]; }
    char at(int x, int y) const
    {
        return m_cells[size_t(y + 1) * size_t(m_width + 2) + size_t(x + 1)];
    }
    bool operator==(const Grid &other) const { return m_cells == other.m_cells; }

private:
    int m_width;
    int m_height;
    std::vector<char> m_cells;
};

// Uses alpha above 0, which matches the threshold 0 that the containment tests pass to trace();
// the two have to change together. Ring cells are left at 0.
Grid opaquePixels(const QImage &image)
{
    Grid grid(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            grid.at(x, y) = qAlpha(image.pixel(x, y)) > 0;
    }
    return grid;
}

// Cells reachable from the seed through cells where passable is set, moving
// to 8 or 4 neighbours.
Grid floodFill(const Grid &passable, QPoint seed, bool diagonals)
{
    Grid reached(passable.width(), passable.height());
    std::vector<QPoint> pending {seed};
    // The seed is marked without a look at passable, so the caller must pick a cell of the wanted
    // region. Cells are marked when they are pushed, not when they are popped, which keeps a cell
    // from entering the list twice.
    reached.at(seed.x(), seed.y()) = 1;
    while (!pending.empty()) {
        const QPoint cell = pending.back();
        pending.pop_back();
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = cell.x() + dx;
                const int y = cell.y() + dy;
                // contains() has to precede both at() calls, since a neighbour of a ring cell may
                // lie outside the array.
                if ((dx == 0 && dy == 0) || (!diagonals && dx != 0 && dy != 0)
                    || !passable.contains(x, y) || !passable.at(x, y) || reached.at(x, y))
                    continue;
                reached.at(x, y) = 1;
                pending.push_back(QPoint(x, y));
            }
        }
    }
    return reached;
}

// Tells the outside from a hole. Ring cells are transparent and joined along their edges, so a
// transparent region that reaches the image edge spreads onto the ring, while a hole cannot.
bool touchesBorder(const Grid &grid)
{
    for (int y = -1; y <= grid.height(); ++y) {
        for (int x = -1; x <= grid.width(); ++x) {
            if (grid.onBorder(x, y) && grid.at(x, y))
                return true;
        }
    }
    return false;
}

// The cells the boundary between the opaque 8-connected region of the start
// pixel and the transparent 4-connected region above it encloses: the region
// with its holes when the transparent side is the outside, else the hole.
Grid enclosedByBoundaryAbove(const Grid &opaque, QPoint start)
{
    const Grid region = floodFill(opaque, start, true);
    // Holds everything that is not in the start pixel's region, including other opaque islands. An
    // island inside a hole lies within the hole's boundary, so the fill below has to run across
    // it.
    Grid rest(opaque.width(), opaque.height());
    for (int y = -1; y <= opaque.height(); ++y) {
        for (int x = -1; x <= opaque.width(); ++x)
            rest.at(x, y) = !region.at(x, y);
    }
    // Needs a start pixel whose upper neighbour is outside the region. For a start in row 0 that
    // neighbour is a ring cell, which the Grid can hold.
    Grid side = floodFill(rest, start - QPoint(0, 1), false);
    if (!touchesBorder(side))
        return side;
    // The fill was the outside, so its complement is the region together with its holes and
    // whatever lies in them.
    for (int y = -1; y <= opaque.height(); ++y) {
        for (int x = -1; x <= opaque.width(); ++x)
            side.at(x, y) = !side.at(x, y);
    }
    return side;
}

// Even-odd containment of pixel centres, in the y-up frame of the polygon.
bool contains(const QPolygonF &polygon, const QPointF &point)
{
    bool inside = false;
    // j trails i by one, so the first edge tested is the closing one from the last point to the
    // first. An empty polygon skips the loop and contains nothing.
    for (int i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const QPointF a = polygon.at(i);
        const QPointF b = polygon.at(j);
        // One end counts as above only when strictly higher, so a vertex level with the point is
        // not counted twice where the outline passes through it. Natural outlines depend on this:
        // around centre (1, 3) they have a vertex at (1.5, 3). Horizontal edges fail the test,
        // which also keeps the division below from a zero divisor.
        if ((a.y() > point.y()) != (b.y() > point.y())) {
            const double crossing = b.x() + (point.y() - b.y()) * (a.x() - b.x()) / (a.y() - b.y());
            if (point.x() < crossing)
                inside = !inside;
        }
    }
    return inside;
}

// Rasterises a polygon by testing pixel centres, the ring included, so a polygon reaching beyond
// the image shows up as well.
Grid pixelsInside(const QPolygonF &polygon, int width, int height, int mode)
{
    // Straight outlines run along pixel corners, so the centre of pixel (1, 2) in an image of
    // height 5 is (1.5, 2.5). Natural outlines place centres on whole coordinates, which makes the
    // same pixel (1, 3).
    const double offset = mode == Tracer::Straight ? 0.5 : 0.0;
    Grid grid(width, height);
    for (int y = -1; y <= height; ++y) {
        for (int x = -1; x <= width; ++x)
            grid.at(x, y) = contains(polygon, QPointF(x + offset, height - y - offset));
    }
    return grid;
}

// Returns the first differing cell in row order, or a null string when the grids agree. Both grids
// must have the same size, since the bounds come from actual alone.
QString firstDifference(const Grid &actual, const Grid &expected)
{
    for (int y = -1; y <= actual.height(); ++y) {
        for (int x = -1; x <= actual.width(); ++x) {
            if (actual.at(x, y) != expected.at(x, y))
                return QStringLiteral("pixel (%1, %2) is %3 but should be %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.at(x, y) ? "inside" : "outside")
                    .arg(expected.at(x, y) ? "inside" : "outside");
        }
    }
    return QString();
}

// Summing works as counting because the grids hold nothing but 0 and 1.
int count(const Grid &grid)
{
    int cells = 0;
    for (int y = -1; y <= grid.height(); ++y) {
        for (int x = -1; x <= grid.width(); ++x)
            cells += grid.at(x, y);
    }
    return cells;
}

// A place to begin one boundary walk: an opaque pixel with a transparent cell directly above it.
// The flag says whether the boundary surrounds a hole and so should run the opposite way round.
struct BoundaryStart
{
    QPoint pixel;
    bool hole;
};

// Start pixels that reach every boundary of an image once: the first pixel
// of each opaque region, and the pixel below the last pixel of each hole.
QVector<BoundaryStart> boundaryStarts(const Grid &opaque)
{
    QVector<BoundaryStart> starts;
    Grid seen(opaque.width(), opaque.height());
    Grid transparent(opaque.width(), opaque.height());
    for (int y = -1; y <= opaque.height(); ++y) {
        for (int x = -1; x <= opaque.width(); ++x)
            transparent.at(x, y) = !opaque.at(x, y);
    }
    for (int y = 0; y < opaque.height(); ++y) {
        for (int x = 0; x < opaque.width(); ++x) {
            if (seen.at(x, y))
                continue;
            // Opaque parts join across corners and transparent ones do not. With corners open to
            // both, two diagonal pixels would fail to separate the transparent cells on either
            // side of them.
            const Grid part
                = floodFill(opaque.at(x, y) ? opaque : transparent, QPoint(x, y), opaque.at(x, y));
            QPoint last;
            for (int v = -1; v <= opaque.height(); ++v) {
                for (int u = -1; u <= opaque.width(); ++u) {
                    if (part.at(u, v)) {
                        // Marks the whole part, so later pixels of it are skipped and it yields
                        // one start at most. The scan runs in row order, which leaves last at the
                        // rightmost cell of the part's lowest row.
                        seen.at(u, v) = 1;
                        last = QPoint(u, v);
                    }
                }
            }
            // The first pixel of an opaque region has a transparent cell above it, because an
            // opaque one would belong to the region and come earlier. The cell below a hole's last
            // pixel is opaque for the mirrored reason. For a diamond around (2, 2) the starts are
            // (2, 1) and (2, 3). A transparent part touching the ring is the outside and gives no
            // start.
            if (opaque.at(x, y))
                starts << BoundaryStart {QPoint(x, y), false};
            else if (!touchesBorder(part))
                starts << BoundaryStart {last + QPoint(0, 1), true};
        }
    }
    return starts;
}

// Adds the image once per mode. The calling function must have declared the columns image and
// mode, in that order.
void addModeRows(const char *name, const QImage &image)
{
    // The mode is stored as int because the column is declared as int and QFETCH insists on the
    // same type.
    QTest::addRow("%s, natural", name) << image << int(Tracer::Natural);
    QTest::addRow("%s, straight", name) << image << int(Tracer::Straight);
}

} // namespace

// QtTest runs a slot ending in _data first to fill the table, then its namesake once per row, so
// the two names and their column names and types must stay in step.
class TestTracer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void walksFollowTheWorkedExamples_data();
    void walksFollowTheWorkedExamples();
    void everyBoundaryTogetherEnclosesExactlyTheOpaquePixels_data();
    void everyBoundaryTogetherEnclosesExactlyTheOpaquePixels();
    void clickedStartEnclosesTheBoundaryAboveIt_data();
    void clickedStartEnclosesTheBoundaryAboveIt();
    void traceWithoutStartPixelClearsTheOutline_data();
    void traceWithoutStartPixelClearsTheOutline();
    void clickOnTheFirstPixelIsNotAutomatic();
    void clickStartsAtTheTopOfItsColumnRun();
    void walksStartOnlyBelowATransparentPixel();
    void opacityIsAlphaStrictlyAboveTheThreshold_data();
    void opacityIsAlphaStrictlyAboveTheThreshold();
    void polygonFlipsRestartsAndSimplifies_data();
    void polygonFlipsRestartsAndSimplifies();
    void startAfterLongestEdge_data();
    void startAfterLongestEdge();
    void simplifyPolygon_data();
    void simplifyPolygon();
    void largerToleranceNeverGivesMorePoints_data();
    void largerToleranceNeverGivesMorePoints();
    void douglasPeuckerMarksOnlyInsideItsRange();
};

void TestTracer::walksFollowTheWorkedExamples_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("clicked");
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<QPolygonF>("outline");

    // Expected outlines are in image coordinates. For pixel (2, 3) the natural outline joins the
    // midpoints between its centre and its four neighbours, while the straight one joins its
    // corners and ends on the top left corner, where the walk began.
    const QImage single = imageFromRows({".....", ".....", ".....", "..#..", "....."});
    const QImage pinch = imageFromRows({"#.", ".#"});

    QTest::newRow("single pixel, natural") << single << int(Tracer::Natural) << false << QPoint()
                                           << polygonOf({{2.5, 3}, {2, 3.5}, {1.5, 3}, {2, 2.5}});
    QTest::newRow("single pixel, straight") << single << int(Tracer::Straight) << false << QPoint()
                                            << polygonOf({{3, 3}, {3, 4}, {2, 4}, {2, 3}});
    QTest::newRow("corner pinch from the first pixel, natural")
        << pinch << int(Tracer::Natural) << false << QPoint()
        << polygonOf(
               {{0.5, 0}, {1, 0.5}, {1.5, 1}, {1, 1.5}, {0.5, 1}, {0, 0.5}, {-0.5, 0}, {0, -0.5}});
    QTest::newRow("corner pinch from the first pixel, straight")
        << pinch << int(Tracer::Straight) << false << QPoint()
        << polygonOf({{1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}, {0, 0}});
    QTest::newRow("corner pinch clicked below it, natural")
        << pinch << int(Tracer::Natural) << true << QPoint(1, 1)
        << polygonOf(
               {{1.5, 1}, {1, 1.5}, {0.5, 1}, {0, 0.5}, {-0.5, 0}, {0, -0.5}, {0.5, 0}, {1, 0.5}});
    // The walk begins at corner (1, 1) and meets it again halfway round, before the upper pixel
    // has been visited. Stopping on position alone would return four points, not eight.
    QTest::newRow("corner pinch clicked below it, straight walks on through its start corner")
        << pinch << int(Tracer::Straight) << true << QPoint(1, 1)
        << polygonOf({{2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}});
    // The walk begins at (2, 0), in the middle of the top edge. Nothing turns there, so the corner
    // is absent from the outline and the first point is (4, 0).
    QTest::newRow("straight passes its start corner without a point")
        << imageFromRows({"####"}) << int(Tracer::Straight) << true << QPoint(2, 0)
        << polygonOf({{4, 0}, {4, 1}, {0, 1}, {0, 0}});
}

void TestTracer::walksFollowTheWorkedExamples()
{
    QFETCH(QImage, image);
    QFETCH(int, mode);
    QFETCH(bool, clicked);
    QFETCH(QPoint, click);
    QFETCH(QPolygonF, outline);

    Tracer tracer;
    if (clicked)
        tracer.setStartPoint(click);
    tracer.trace(image, 0, mode);
    QCOMPARE(tracer.outline(), outline);
}

void TestTracer::everyBoundaryTogetherEnclosesExactlyTheOpaquePixels_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("mode");

    addModeRows("disc", disc(41, 17.3));
    addModeRows("disc filling the image", disc(21, 10.5));
    addModeRows("ring", ring(48, 9.5, 20));
    addModeRows("thin ring", ring(40, 15, 16));
    addModeRows("letter A", letter(glyphA, 4, 0.3));
    addModeRows("letter B", letter(glyphB, 3, 0.0));
    addModeRows("digit 8", letter(glyph8, 4, 0.5));
    addModeRows("letter G", letter(glyphG, 5, 0.2));
    // The opaque squares form one region joined at corners, and the 40 transparent pixels away
    // from the edge are one-pixel holes, so this picture alone yields 41 boundaries.
    addModeRows("checkerboard pinches",
                imageFrom(12, 10, [](int x, int y) { return (x + y) % 2 == 0; }));
    // Two 5 by 5 squares touch only where pixel (6, 6) meets (7, 7), so a single outer boundary
    // has to pass that corner twice.
    addModeRows("squares meeting at a corner", imageFrom(14, 14, [](int x, int y) {
                    return (x < 7) == (y < 7) && x > 1 && y > 1 && x < 12 && y < 12;
                }));
    addModeRows("diamond around a hole pixel",
                imageFromRows({".....", "..#..", ".#.#.", "..#..", "....."}));
    addModeRows("horizontal line",
                imageFrom(20, 5, [](int x, int y) { return y == 2 && x > 2 && x < 17; }));
    addModeRows("vertical line", imageFrom(5, 20, [](int x, int y) { return x == 2 && y < 17; }));
    addModeRows("diagonal line", imageFrom(16, 16, [](int x, int y) { return x == y; }));
    addModeRows("shallow line",
                imageFrom(30, 12, [](int x, int y) { return y == int(std::lround(x / 3.0)); }));
    addModeRows("one-pixel circle", imageFrom(30, 30, [](int x, int y) {
                    const double distance = std::hypot(x - 14.5, y - 14.5);
                    return distance > 10.5 && distance <= 11.5;
                }));
    addModeRows("noise", noise(7, 40, 30, 50));
    addModeRows("dense noise", noise(11, 30, 30, 70));
}

void TestTracer::everyBoundaryTogetherEnclosesExactlyTheOpaquePixels()
{
    QFETCH(QImage, image);
    QFETCH(int, mode);

    const Grid opaque = opaquePixels(image);
    const QVector<BoundaryStart> starts = boundaryStarts(opaque);
    // Guards against a picture without opaque pixels, for which the loop would trace nothing and
    // the final comparison would still hold.
    QVERIFY(!starts.isEmpty());

    // Flips once for each polygon around a pixel: a pixel of the shape ends at 1, one in a hole at
    // 0, one on an island inside the hole at 1 again. A lost or repeated boundary leaves its
    // pixels wrong.
    Grid parity(image.width(), image.height());
    float area = 0;
    Tracer tracer;
    for (int i = 0; i < starts.size(); ++i) {
        // The first region's start is the automatic one.
        if (i == 0)
            tracer.clearStartPoint();
        else
            tracer.setStartPoint(starts.at(i).pixel);
        tracer.trace(image, 0, mode);
        const GPolygonF polygon = tracer.polygon(0);
        // Outer boundaries run clockwise in the y-up frame, holes the other way.
        QVERIFY2(starts.at(i).hole ? polygon.isCounterClockwise() : polygon.area() < 0,
                 qPrintable(QStringLiteral("boundary from (%1, %2)")
                                .arg(starts.at(i).pixel.x())
                                .arg(starts.at(i).pixel.y())));
        // Outer boundaries have negative area in this frame and holes positive, so subtracting
        // adds the shapes and takes the holes away.
        area -= polygon.area();
        const Grid inside = pixelsInside(polygon, image.width(), image.height(), mode);
        for (int y = -1; y <= image.height(); ++y) {
            for (int x = -1; x <= image.width(); ++x)
                parity.at(x, y) ^= inside.at(x, y);
        }
    }
    const QString difference = firstDifference(parity, opaque);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // Pixel counts apply to straight outlines alone. Natural ones cut the corners: a lone pixel
    // becomes a diamond of area 0.5 instead of a square of area 1.
    if (mode == Tracer::Straight)
        QCOMPARE(area, float(count(opaque)));
}

void TestTracer::clickedStartEnclosesTheBoundaryAboveIt_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("mode");

    // Two loops touch at corners in two places, which leaves pixel (5, 5) between them as a hole
    // of its own.
    addModeRows("pinched ring",
                imageFromRows({"..........", "...##.....", "..#..#....", "..#...#...", "...#.#....",
                               "....#.###.", ".....#...#", "......###.", ".........."}));
    // A click on (4, 8) has the transparent (4, 7) above it, so it selects the hole and encloses 7
    // by 7 = 49 pixels, islands included. A click on (0, 8) climbs to (0, 0) and selects the outer
    // boundary.
    addModeRows("nested islands",
                imageFromRows({"#########", "#.......#", "#.#####.#", "#.#...#.#", "#.#.#.#.#",
                               "#.#...#.#", "#.#####.#", "#.......#", "#########"}));
    addModeRows("noise", noise(3, 16, 14, 55));
}

void TestTracer::clickedStartEnclosesTheBoundaryAboveIt()
{
    QFETCH(QImage, image);
    QFETCH(int, mode);

    const Grid opaque = opaquePixels(image);
    Tracer tracer;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!opaque.at(x, y))
                continue;
            tracer.setStartPoint(QPoint(x, y));
            tracer.trace(image, 0, mode);
            // Repeats the climb expected of a click: up through the opaque run of its column to
            // the pixel below the first transparent one. The ring cell at row -1 is 0, so the loop
            // ends at row 0 at the latest.
            int top = y;
            while (opaque.at(x, top - 1))
                --top;
            const Grid expected = enclosedByBoundaryAbove(opaque, QPoint(x, top));
            const Grid inside
                = pixelsInside(tracer.polygon(0), image.width(), image.height(), mode);
            const QString difference = firstDifference(inside, expected);
            QVERIFY2(
                difference.isEmpty(),
                qPrintable(QStringLiteral("click on (%1, %2): %3").arg(x).arg(y).arg(difference)));
        }
    }
}

void TestTracer::traceWithoutStartPixelClearsTheOutline_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<bool>("clicked");
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<int>("mode");

    const QImage image = imageFromRows({"....", ".##.", "...."});
    QTest::newRow("transparent image")
        << imageFromRows({"...", "..."}) << false << QPoint() << int(Tracer::Natural);
    QTest::newRow("null image") << QImage() << false << QPoint() << int(Tracer::Straight);
    QTest::newRow("click on a transparent pixel")
        << image << true << QPoint(3, 1) << int(Tracer::Natural);
    QTest::newRow("click left of the image")
        << image << true << QPoint(-1, 1) << int(Tracer::Straight);
    QTest::newRow("click below the image") << image << true << QPoint(1, 3) << int(Tracer::Natural);
    QTest::newRow("click right of the image")
        << image << true << QPoint(4, 1) << int(Tracer::Natural);
    // The image has opaque pixels and no click is set, so an empty outline can come from the mode
    // alone.
    QTest::newRow("unknown mode") << image << false << QPoint() << 2;
}

void TestTracer::traceWithoutStartPixelClearsTheOutline()
{
    QFETCH(QImage, image);
    QFETCH(bool, clicked);
    QFETCH(QPoint, click);
    QFETCH(int, mode);

    Tracer tracer;
    // Fills the outline first, so that the empty result below proves trace() cleared it and did
    // not merely leave it unfilled.
    tracer.trace(imageFromRows({"#"}), 0, Tracer::Straight);
    QCOMPARE(tracer.outline().size(), 4);
    if (clicked)
        tracer.setStartPoint(click);
    tracer.trace(image, 0, mode);
    QVERIFY(tracer.outline().isEmpty());
    QVERIFY(tracer.polygon(1).isEmpty());
    // The height has to follow the new image even when nothing was traced. The earlier image was 1
    // high, and the null image gives 0.
    QCOMPARE(tracer.height(), image.height());
}

// A default QPoint equals (0, 0), so a click there must stay distinct from no click at all. Pixel
// (0, 0) is transparent here: honouring the click gives an empty outline, whereas the automatic
// start would find the pixel at (1, 1).
void TestTracer::clickOnTheFirstPixelIsNotAutomatic()
{
    const QImage image = imageFromRows({"...", ".#."});
    Tracer tracer;
    QVERIFY(!tracer.startPoint());
    tracer.trace(image, 0, Tracer::Straight);
    QCOMPARE(tracer.outline().size(), 4);

    tracer.setStartPoint(QPoint(0, 0));
    QVERIFY(tracer.startPoint() == QPoint(0, 0));
    tracer.trace(image, 0, Tracer::Straight);
    QVERIFY(tracer.outline().isEmpty());
    // Tracing leaves the chosen start in place even when it found nothing; clearStartPoint() is
    // what brings the automatic start back.
    QVERIFY(tracer.startPoint() == QPoint(0, 0));

    tracer.clearStartPoint();
    tracer.trace(image, 0, Tracer::Straight);
    QCOMPARE(tracer.outline(), polygonOf({{2, 1}, {2, 2}, {1, 2}, {1, 1}}));
}

void TestTracer::clickStartsAtTheTopOfItsColumnRun()
{
    const QImage image = imageFromRows({".#.", ".#.", ".#.", "###", "..."});
    Tracer tracer;
    // The column above (1, 2) is opaque up to row 0, so the walk begins at corner (1, 0) and its
    // first turn is (2, 0).
    tracer.setStartPoint(QPoint(1, 2));
    tracer.trace(image, 0, Tracer::Straight);
    QCOMPARE(tracer.outline(),
             polygonOf({{2, 0}, {2, 3}, {3, 3}, {3, 4}, {0, 4}, {0, 3}, {1, 3}, {1, 0}}));

    // Pixel (0, 3) has a transparent one above it and is its own start. The result is the same
    // ring of eight points, begun at another corner.
    tracer.setStartPoint(QPoint(0, 3));
    tracer.trace(image, 0, Tracer::Straight);
    QCOMPARE(tracer.outline(),
             polygonOf({{1, 3}, {1, 0}, {2, 0}, {2, 3}, {3, 3}, {3, 4}, {0, 4}, {0, 3}}));
}

void TestTracer::walksStartOnlyBelowATransparentPixel()
{
    Tracer tracer;
    // The direct calls below take no image, so they rely on the one this trace() leaves in the
    // tracer. Its outline has 12 points, three per side, which gives the rejected starts something
    // to clear.
    tracer.trace(imageFromRows({"###", "###", "###"}), 0, Tracer::Natural);
    QCOMPARE(tracer.outline().size(), 12);

    // From inside the region or off it the walk would never come back.
    tracer.traceStraight(1, 1);
    QVERIFY(tracer.outline().isEmpty());
    tracer.traceNatural(1, 2);
    QVERIFY(tracer.outline().isEmpty());
    tracer.traceNatural(3, 0);
    QVERIFY(tracer.outline().isEmpty());

    // Top right pixel of the block, a valid start because the image ends above it. The start
    // corner (2, 0) lies on a straight edge and gives no point.
    tracer.traceStraight(2, 0);
    QCOMPARE(tracer.outline(), polygonOf({{3, 0}, {3, 3}, {0, 3}, {0, 0}}));
}

void TestTracer::opacityIsAlphaStrictlyAboveTheThreshold_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("opaquePixels");

    // The alphas are 128, 129 and 255, the rest 0. Threshold 128 therefore keeps two pixels, 0
    // keeps three, and 255 keeps none because nothing lies above it.
    QImage alpha(3, 2, QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    alpha.setPixel(0, 0, qRgba(10, 20, 30, 128));
    alpha.setPixel(1, 1, qRgba(10, 20, 30, 129));
    alpha.setPixel(2, 1, qRgba(10, 20, 30, 255));
    QTest::newRow("alpha at the threshold is transparent") << alpha << 128 << 2;
    QTest::newRow("threshold 255 leaves nothing") << alpha << 255 << 0;
    QTest::newRow("threshold 0") << alpha << 0 << 3;
    QTest::newRow("premultiplied keeps its alpha")
        << alpha.convertToFormat(QImage::Format_ARGB32_Premultiplied) << 128 << 2;

    QImage opaque(4, 3, QImage::Format_RGB32);
    opaque.fill(Qt::black);
    QTest::newRow("no alpha channel is opaque") << opaque << 254 << 12;

    // Alpha must come from the colour table: entry 1 has alpha 200, above the threshold of 100,
    // while the raw index 1 would be below it.
    QImage indexed(3, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 200)});
    indexed.setPixel(0, 0, 1);
    indexed.setPixel(1, 0, 1);
    indexed.setPixel(2, 0, 0);
    QTest::newRow("indexed colours") << indexed << 100 << 2;
}

void TestTracer::opacityIsAlphaStrictlyAboveTheThreshold()
{
    QFETCH(QImage, image);
    QFETCH(int, threshold);
    // This local hides the helper function of the same name, which therefore cannot be called in
    // this test.
    QFETCH(int, opaquePixels);

    // A click finds a start pixel exactly when it hits an opaque pixel.
    int traced = 0;
    Tracer tracer;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            tracer.setStartPoint(QPoint(x, y));
            tracer.trace(image, threshold, Tracer::Straight);
            traced += !tracer.outline().isEmpty();
        }
    }
    QCOMPARE(traced, opaquePixels);
    QCOMPARE(tracer.alphaThreshold(), threshold);
}

void TestTracer::polygonFlipsRestartsAndSimplifies_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("mode");
    QTest::addColumn<float>("tolerance");
    QTest::addColumn<QPolygonF>("polygon");

    const QImage single = imageFromRows({"....", "....", ".#..", "....", "...."});
    // The outline of this pixel, flipped with height 5, is (2, 3), (2, 2), (1, 2), (1, 3). Its
    // edges are equally long, so the first counts as longest and the ring restarts at that edge's
    // end, (2, 2).
    const QPolygonF square = polygonOf({{2, 2}, {1, 2}, {1, 3}, {2, 3}});
    QTest::newRow("straight pixel, half-pixel tolerance keeps all four")
        << single << int(Tracer::Straight) << 0.5f << square;
    QTest::newRow("negative tolerance acts like its size")
        << single << int(Tracer::Straight) << -0.5f << square;
    // Douglas-Peucker leaves (2, 2), (2, 3); the spanning three stay instead.
    const QPolygonF spanning = polygonOf({{2, 2}, {1, 2}, {1, 3}});
    // Both middle points lie exactly 1 from the line between the ends, which is not beyond the
    // tolerance. The three that stay are the start (2, 2), the farthest point (1, 3), and (1, 2),
    // the first of two equally far from the line joining those.
    QTest::newRow("straight pixel, tolerance 1 keeps the three spanning points")
        << single << int(Tracer::Straight) << 1.0f << spanning;
    QTest::newRow("straight pixel, large tolerance")
        << single << int(Tracer::Straight) << 5.0f << spanning;
    QTest::newRow("natural pixel") << single << int(Tracer::Natural) << 0.0f
                                   << polygonOf({{1, 2.5}, {0.5, 3}, {1, 3.5}, {1.5, 3}});
    // The 12 outline points lose (2.5, 2), (1, 0.5) and (-0.5, 2). The ring was cut after the edge
    // from (1, 3.5) to (2, 3.5), so (1, 3.5) is its last point and stays although it lies on a
    // straight side.
    QTest::newRow("natural block drops collinear midpoints but the ring's ends stay")
        << imageFromRows({"###", "###", "###"}) << int(Tracer::Natural) << 0.0f
        << polygonOf({{2, 3.5},
                      {2.5, 3},
                      {2.5, 1},
                      {2, 0.5},
                      {0, 0.5},
                      {-0.5, 1},
                      {-0.5, 3},
                      {0, 3.5},
                      {1, 3.5}});
    // The outer stair corners, such as (1, 4), lie about 0.71 from the line between (0, 4) and (4,
    // 0), and the inner ones lie on it, so tolerance 1 removes them.
    QTest::newRow("staircase within the tolerance becomes a triangle")
        << imageFromRows({"#...", "##..", "###.", "####"}) << int(Tracer::Straight) << 1.0f
        << polygonOf({{0, 0}, {0, 4}, {4, 0}});
}

void TestTracer::polygonFlipsRestartsAndSimplifies()
{
    QFETCH(QImage, image);
    QFETCH(int, mode);
    QFETCH(float, tolerance);
    QFETCH(QPolygonF, polygon);

    Tracer tracer;
    // Asking for a polygon before the first trace must give an empty one.
    QVERIFY(tracer.polygon(tolerance).isEmpty());
    tracer.trace(image, 0, mode);
    // Kept for the last comparison: polygon() flips, restarts and thins a copy and must leave the
    // stored outline as it was.
    const QPolygonF outline = tracer.outline();
    QCOMPARE(QPolygonF(tracer.polygon(tolerance)), polygon);
    QCOMPARE(tracer.outline(), outline);
}

void TestTracer::startAfterLongestEdge_data()
{
    QTest::addColumn<QPolygonF>("ring");
    QTest::addColumn<QPolygonF>("restarted");

    QTest::newRow("empty") << QPolygonF() << QPolygonF();
    QTest::newRow("one point") << polygonOf({{3, 4}}) << polygonOf({{3, 4}});
    // The edge lengths are 1, 5, about 4.12 and 1, so the ring restarts at (1, 5), where the
    // longest edge ends.
    QTest::newRow("longest edge inside the ring") << polygonOf({{0, 0}, {1, 0}, {1, 5}, {0, 1}})
                                                  << polygonOf({{1, 5}, {0, 1}, {0, 0}, {1, 0}});
    // The closing edge from (1, 0) to (0, 5) is about 5.10 long, just beyond the 5 of the first
    // edge, and it ends at the point that already comes first.
    QTest::newRow("closing edge longest keeps the order")
        << polygonOf({{0, 5}, {0, 0}, {1, 0}}) << polygonOf({{0, 5}, {0, 0}, {1, 0}});
    QTest::newRow("first of equal edges wins") << polygonOf({{0, 0}, {2, 0}, {2, 2}, {0, 2}})
                                               << polygonOf({{2, 0}, {2, 2}, {0, 2}, {0, 0}});
}

void TestTracer::startAfterLongestEdge()
{
    QFETCH(QPolygonF, ring);
    QFETCH(QPolygonF, restarted);
    // The :: is required, since inside this slot the plain name means the slot itself.
    QCOMPARE(QPolygonF(::startAfterLongestEdge(ring)), restarted);
}

void TestTracer::simplifyPolygon_data()
{
    QTest::addColumn<QPolygonF>("points");
    QTest::addColumn<float>("tolerance");
    QTest::addColumn<QPolygonF>("simplified");

    const QPolygonF rectangle = polygonOf({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}});
    QTest::newRow("empty") << QPolygonF() << 1.0f << QPolygonF();
    QTest::newRow("one point") << polygonOf({{1, 2}}) << 1.0f << polygonOf({{1, 2}});
    QTest::newRow("two points") << polygonOf({{1, 2}, {1.5, 2}}) << 1.0f
                                << polygonOf({{1, 2}, {1.5, 2}});
    QTest::newRow("collinear point dropped at tolerance 0")
        << rectangle << 0.0f << polygonOf({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
    // (0.6, 0) is within 1 of the start and goes. (1.2, 0) is 0.6 from that dropped point but 1.2
    // from the start, the last one kept, so it stays.
    QTest::newRow("radial pass measures from the last kept point")
        << polygonOf({{0, 0}, {0.6, 0}, {1.2, 0}, {1.2, 3}, {0, 3}}) << 1.0f
        << polygonOf({{0, 0}, {1.2, 0}, {1.2, 3}, {0, 3}});
    // (0, 4.5) is 0.5 from (0, 4) and falls to the radial pass, yet the end of the list has to
    // survive. Once it is back, (0, 4) lies about 0.5 from the line between (4, 4) and (0, 4.5)
    // and is dropped in its place.
    QTest::newRow("dropped last point comes back")
        << polygonOf({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 4.5}}) << 1.0f
        << polygonOf({{0, 0}, {4, 0}, {4, 4}, {0, 4.5}});
    QTest::newRow("collinear run left with two points stays whole")
        << polygonOf({{0, 0}, {1, 0}, {2, 0}}) << 0.0f << polygonOf({{0, 0}, {1, 0}, {2, 0}});
    // The start, the farthest point (2, 1), and of the points farthest from
    // their line the first.
    QTest::newRow("tolerance above the size keeps the three spanning points")
        << rectangle << 3.0f << polygonOf({{0, 0}, {2, 0}, {2, 1}});
    const QPolygonF bump = lineWithABump();
    // The bump splits the line at (3, 1). Measured from the two new lines, (2, 0) is about 0.63
    // away and (4, 0) about 0.73, so both stay at tolerance 0.5 and both go at 0.9.
    QTest::newRow("line with a bump, tolerance 0.5")
        << bump << 0.5f << polygonOf({{0, 0}, {2, 0}, {3, 1}, {4, 0}, {7, 0}});
    QTest::newRow("line with a bump, tolerance 0.9")
        << bump << 0.9f << polygonOf({{0, 0}, {3, 1}, {7, 0}});
    QTest::newRow("line with a bump, tolerance 1 leaves the ends, three stay")
        << bump << 1.0f << polygonOf({{0, 0}, {3, 1}, {7, 0}});
    // The radial pass drops the bump itself, since (3, 1) is about 1.41 from the kept (2, 0). It
    // is still expected in the result, so the spanning points must be sought among the original
    // points, not the thinned ones.
    QTest::newRow("line with a bump, tolerance 1.5 thins it first, three stay")
        << bump << 1.5f << polygonOf({{0, 0}, {3, 1}, {7, 0}});
}

void TestTracer::simplifyPolygon()
{
    QFETCH(QPolygonF, points);
    QFETCH(float, tolerance);
    QFETCH(QPolygonF, simplified);
    QCOMPARE(QPolygonF(::simplifyPolygon(points, tolerance)), simplified);
}

// Rows need at least three points, because the test also demands that three or more remain at each
// tolerance.
void TestTracer::largerToleranceNeverGivesMorePoints_data()
{
    QTest::addColumn<QPolygonF>("points");
    QTest::newRow("line with a bump") << lineWithABump();
    QTest::newRow("straight pixel") << polygonOf({{2, 2}, {1, 2}, {1, 3}, {2, 3}});
    QTest::newRow("collinear run") << polygonOf({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
}

void TestTracer::largerToleranceNeverGivesMorePoints()
{
    QFETCH(QPolygonF, points);
    // Starts at the full size, so the first step also checks that tolerance 0 adds no points.
    int previous = points.size();
    for (int step = 0; step <= 40; ++step) {
        // Multiples of 0.125 are exact in float, so step 8 hits tolerance 1 precisely, the value
        // at which the bump and the square change their result. The last step reaches 5.
        const float tolerance = step * 0.125f;
        const int count = ::simplifyPolygon(points, tolerance).size();
        QVERIFY2(count >= 3 && count <= previous,
                 qPrintable(QStringLiteral("%1 points at tolerance %2 after %3")
                                .arg(count)
                                .arg(tolerance)
                                .arg(previous)));
        previous = count;
    }
}

void TestTracer::douglasPeuckerMarksOnlyInsideItsRange()
{
    const QPolygonF zigzag = polygonOf({{0, 0}, {1, 3}, {2, 0}, {3, 3}, {4, 0}, {5, 3}, {6, 0}});
    std::vector<int> marks(zigzag.size(), 0);
    // Points 1 and 5 both have height 3, and point 3 lies on the line between them. It is marked
    // only after a split at a low point, so this also covers the recursion. The range ends stay 0:
    // keeping them is left to the caller.
    douglasPeucker(zigzag, 1, 5, marks, 0.5f);
    QCOMPARE(marks, std::vector<int>({0, 0, 1, 1, 1, 0, 0}));

    std::vector<int> none(zigzag.size(), 0);
    // The peaks are 3 above the line from the first to the last point, within the tolerance of 4,
    // so nothing is marked, the ends included.
    douglasPeucker(zigzag, 0, 6, none, 4.0f);
    QCOMPARE(none, std::vector<int>(zigzag.size(), 0));
}

// The moc include after this line has to stay below the class, because Q_OBJECT is used in a
// source file and the generated code needs the full definition of TestTracer.
VELTRANE_TEST_GUILESS_MAIN(TestTracer)
#include "tst_tracer.moc"
