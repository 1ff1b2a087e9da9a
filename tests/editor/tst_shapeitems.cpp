/*
 * Drives polygon and circle shapes in an editor view with simulated clicks, drags and right
 * clicks, then checks what the shapes did to their fixtures and to the undo stack. A test builds a
 * bench, adds fixtures, makes a shape current and acts at scene coordinates; the edit should end
 * as a named undo command, or as none when nothing may change. Some effects come at once and
 * others from the event loop, so plain comparisons check the immediate state and QTRY ones wait
 * for the deferred one. Context menus are answered by a handler installed for the whole process,
 * which has to be cleared between tests.
 */
#include "contextmenurunner.h"
#include "coordinaterange.h"
#include "editortestbench.h"
#include "handleposlistener.h"
#include "shapecircle.h"
#include "shapecirclehandle.h"
#include "shapehandle.h"
#include "shapepolygon.h"
#include "testmain.h"

#include <QAction>
#include <QGraphicsPolygonItem>
#include <QMenu>
#include <QSignalSpy>

#include <cmath>
#include <limits>

using namespace EditorTestBench;

// Polygon and circle shapes with their handles, driven through the view.
class TestShapeItems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void handleRounding_data();
    void handleRounding();
    void handleDragSnapsAndReports();
    void radiusHandleDrag();
    void radiusDragOntoTheCentreKeepsTheLastRadius();

    void look();
    void dragShape();
    void aShapeDraggedPastTheRangeGoesBackWhole_data();
    void aShapeDraggedPastTheRangeGoesBackWhole();
    void ctrlPressAddsVertex_data();
    void ctrlPressAddsVertex();
    void deleteVertexMenu_data();
    void deleteVertexMenu();
    void ctrlClickRemovesVertexAfterClick();
    void repeatedRemovalRemovesOnce();
    void addVertexMenu();
    void doubleClickAddsVertex_data();
    void doubleClickAddsVertex();
    void outlineFollowsHandlesLater();
    void outlineGeometryFollowsEveryChange_data();
    void outlineGeometryFollowsEveryChange();
    void updatesRunOncePerTurn_data();
    void updatesRunOncePerTurn();
    void handleSelectionIsAnnounced();
    void hooksHearPressMoveAndMenu();
    void rotationCommitsTheOutline();
    void deletingSelectedHandlesKeepsTheOthers_data();
    void deletingSelectedHandlesKeepsTheOthers();
};

namespace {

// Records what a handle reports to the panel.
class RecordingListener : public HandlePosListener
{
public:
    // Reports are appended in the order they come, so last() is the newest; a single drag may
    // report several positions on its way.
    void handlePositionChanged(const QPointF &position) override { positions.append(position); }
    void shapeHandleDeactivated(ShapeHandle *handle) override { deactivated.append(handle); }

    QList<QPointF> positions;
    QList<ShapeHandle *> deactivated;
};

// Answers the next menus by choosing the action with the text.
void chooseInMenus(const QString &text, QStringList *offered = nullptr)
{
    // The handler keeps its own copy of the text but only the pointer to the list, so the list
    // must live as long as menus can open. The texts of successive menus pile up in the list,
    // which lets a test see that exactly one menu with one entry was shown.
    ContextMenuRunner::setHandler([text, offered](QMenu *menu) -> QAction * {
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            if (offered)
                offered->append(action->text());
            if (action->text() == text)
                chosen = action;
        }
        // Null when no action carries the text. Tests that only want to read a menu pass an empty
        // string, which matches none of the entries they meet.
        return chosen;
    });
}

// A polygon that notes which of the empty hooks it heard.
class HookedPolygon : public ShapePolygon
{
public:
    // The list is borrowed: the caller owns it, and it must stay alive while the shape can still
    // receive events.
    HookedPolygon(FixtureEditorScene *scene, FixturePolygon *fixture, QStringList *heard)
        : ShapePolygon(scene, fixture), m_heard(heard)
    {
    }

    void handlePressed(ShapeHandle *handle) override
    {
        // Notes the handle by its place in the outline, so a press on the second vertex reads
        // "handle 1"; a handle that is not in the list would read "handle -1".
        m_heard->append(QStringLiteral("handle %1").arg(handles().indexOf(handle)));
    }
    void itemMoved(QGraphicsSceneMouseEvent *) override
    {
        m_heard->append(QStringLiteral("moved"));
    }
    void itemContextMenu(QGraphicsSceneContextMenuEvent *) override
    {
        m_heard->append(QStringLiteral("menu"));
    }

private:
    QStringList *m_heard;
};

// Null when the shape at the index is a circle; the index itself must exist. Tests call this again
// after edits instead of relying on a pointer they took earlier.
ShapePolygon *polygonShape(const Bench &bench, int index = 0)
{
    return qobject_cast<ShapePolygon *>(bench.scene->shapes().at(index));
}

// The outlines do not repeat their first vertex: the edge from the last vertex back to the first
// is implied. For the triangle that closing edge runs from (0, 40) to (0, 0), which is where the
// tests press at (0, 25).
const GPolygonF triangle = polygonOf({QPointF(0, 0), QPointF(40, 0), QPointF(0, 40)});
const GPolygonF square = polygonOf({QPointF(0, 0), QPointF(40, 0), QPointF(40, 40), QPointF(0, 40)});
const GPolygonF pentagon = polygonOf(
    {QPointF(0, 0), QPointF(40, 0), QPointF(60, 30), QPointF(20, 60), QPointF(-20, 30)});

} // namespace

// The handler outlives the test that set it and may point to a list on that test's stack. Clearing
// it here keeps a menu in the next test from writing to a list that is gone, even when a test
// returned early on a failed check.
void TestShapeItems::cleanup()
{
    ContextMenuRunner::setHandler(ContextMenuRunner::Handler());
}

void TestShapeItems::handleRounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");

    const double highest = CoordinateRange::maximumMagnitude;
    const double lowest = -CoordinateRange::maximumMagnitude;
    QTest::newRow("whole") << 7.0 << 7.0;
    QTest::newRow("below half") << 2.4 << 2.0;
    // Halves go away from zero on both sides, 2.5 to 3 and -2.5 to -3, so mirrored outlines stay
    // mirrored after rounding.
    QTest::newRow("half up") << 2.5 << 3.0;
    QTest::newRow("negative half away from zero") << -2.5 << -3.0;
    QTest::newRow("negative below half") << -0.4 << 0.0;
    QTest::newRow("negative zero") << -0.0 << 0.0;
    QTest::newRow("the range's top") << highest << highest;
    QTest::newRow("1e12, past the range") << 1e12 << highest;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << highest;
    QTest::newRow("the range's bottom") << lowest << lowest;
    QTest::newRow("below the range") << -1e12 << lowest;
    // Not a number compares false with both limits, so clamping alone would not catch it; it has
    // to end as plain 0.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0;
}

void TestShapeItems::handleRounding()
{
    QFETCH(double, value);
    QFETCH(double, expected);

    const double rounded = ShapeHandle::roundCoordinate(value);
    QCOMPARE(rounded, expected);
    // The comparison above takes -0.0 and 0.0 as equal, so the sign is checked apart. Rounding
    // -0.4 gives -0.0 in floating point, and only a negative result may keep its sign bit.
    QVERIFY(!std::signbit(rounded) || expected < 0);
}

void TestShapeItems::handleDragSnapsAndReports()
{
    // Declared before the bench so that it is destroyed after it, because a handle in the scene is
    // given a pointer to it.
    RecordingListener listener;
    // At zoom 2 half a unit is one device pixel, so the mouse can really stop at 3.5 and -2.5 and
    // the rounding is put to the test.
    Bench bench(QSize(200, 150), true, QRectF(-100, -100, 400, 350), 2);
    QVERIFY(bench.isReady());
    bench.addPolygonFixture(polygonOf({QPointF(10.5, 20.25), QPointF(60, 20), QPointF(0, 0)}));
    bench.scene->selectFirstFixture();
    const QList<ShapeHandle *> handles = polygonShape(bench)->handles();
    // Showing a fixture does not snap it: a vertex that lies off the grid keeps its place and its
    // tool tip until it is dragged itself.
    QCOMPARE(handles.at(0)->pos(), QPointF(10.5, 20.25));
    QCOMPARE(handles.at(0)->toolTip(), QStringLiteral("(10.5,20.25)"));

    ShapeHandle *handle = handles.at(2);
    handle->setListener(&listener);
    // The drop point snaps per coordinate, 3.5 to 4 and -2.5 to -3.
    bench.drag(QPointF(0, 0), QPointF(3.5, -2.5));
    QCOMPARE(handle->pos(), QPointF(4, -3));
    QCOMPARE(handle->toolTip(), QStringLiteral("(4,-3)"));
    QCOMPARE(listener.positions.last(), QPointF(4, -3));
    QCOMPARE(bench.undoTexts(), QStringList{QStringLiteral("move vertex")});
    // Only the dragged vertex was rounded; (10.5, 20.25) goes through the commit unchanged.
    QCOMPARE(static_cast<FixturePolygon *>(polygonShape(bench)->fixture())->polygon(),
             polygonOf({QPointF(10.5, 20.25), QPointF(60, 20), QPointF(4, -3)}));

    // Released without a move: the same outline, no command.
    bench.click(QPointF(4, -3));
    QCOMPARE(bench.undoStack()->count(), 1);

    // The same handle object is dragged a second time, so it has to survive the first commit. Here
    // the halves round to -3 and 3.
    bench.drag(QPointF(4, -3), QPointF(-2.5, 2.5));
    QCOMPARE(handle->pos(), QPointF(-3, 3));
    QCOMPARE(handle->toolTip(), QStringLiteral("(-3,3)"));
}

void TestShapeItems::radiusHandleDrag()
{
    RecordingListener listener;
    Bench bench;
    QVERIFY(bench.isReady());
    FixtureCircle *fixture = bench.addCircleFixture(QPointF(50, 50), 20);
    bench.scene->selectFirstFixture();
    auto *circle = qobject_cast<ShapeCircle *>(bench.scene->shapes().first());
    ShapeCircleHandle *handle = circle->radiusHandle();
    // A radius handle is placed relative to the circle's centre, so (20, 0) is the scene point
    // (70, 50) where the drag starts.
    QCOMPARE(handle->pos(), QPointF(20, 0));

    handle->setListener(&listener);
    // The drop point lies (3, 4) from the centre, and the radius is that distance: the root of 9 +
    // 16, which is 5.
    bench.drag(QPointF(70, 50), QPointF(53, 54));
    QCOMPARE(handle->pos(), QPointF(3, 4));
    QCOMPARE(handle->toolTip(), QStringLiteral("r=5"));
    // The listener hears the radius as (5, 0), not the handle's own position (3, 4).
    QCOMPARE(listener.positions.last(), QPointF(5, 0));
    QCOMPARE(bench.undoTexts(), QStringList{QStringLiteral("resize circle")});
    QCOMPARE(fixture->radius(), 5.0);
    QCOMPARE(fixture->center(), QPointF(50, 50));

    // The queued rebuild puts the kept handle on the circle's radius.
    QTRY_COMPARE(handle->pos(), QPointF(5, 0));
    QCOMPARE(circle->radiusHandle(), handle);
    QCOMPARE(listener.positions.last(), QPointF(5, 0));

    // A right click on a radius handle opens no menu.
    QStringList offered;
    // No entry has an empty text, so nothing would be chosen; the list only shows whether a menu
    // opened at all. The handle is now at (55, 50), 5 units right of the centre.
    chooseInMenus(QString(), &offered);
    QVERIFY(bench.contextMenu(QPointF(55, 50)));
    QVERIFY(offered.isEmpty());
}

void TestShapeItems::radiusDragOntoTheCentreKeepsTheLastRadius()
{
    Bench bench;
    QVERIFY(bench.isReady());
    FixtureCircle *fixture = bench.addCircleFixture(QPointF(50, 50), 20);
    bench.scene->selectFirstFixture();

    // The moves pass 10 units from the centre on their way onto it.
    bench.drag(QPointF(70, 50), QPointF(50, 50), Qt::NoModifier, Qt::LeftButton, 2);
    QCOMPARE(bench.undoTexts(), QStringList {QStringLiteral("resize circle")});
    // Two moves take the handle to x = 60 and then to x = 50, that is to radius 10 and then 0. A
    // zero radius is not taken, so the commit holds the 10 of the first move, neither 0 nor the 20
    // it began with.
    QCOMPARE(fixture->radius(), 10.0);
}

void TestShapeItems::look()
{
    Bench bench;
    QVERIFY(bench.isReady());
    bench.addPolygonFixture(triangle);
    bench.addCircleFixture(QPointF(120, 60), 10);
    bench.scene->selectFirstFixture();
    ShapePolygon *polygon = polygonShape(bench);
    Shape *circle = bench.scene->shapes().at(1);

    // The current shape is translucent red, lies above the others and shows its handles; a shape
    // that is not current is grey, at height 0, with its handles hidden. The click below must swap
    // all three at once.
    QCOMPARE(polygon->graphicsItem()->zValue(), 100.0);
    QCOMPARE(polygon->graphicsItem()->brush().color(), QColor(255, 0, 0, 128));
    QVERIFY(polygon->handles().at(0)->isVisible());
    QCOMPARE(circle->graphicsItem()->zValue(), 0.0);
    QCOMPARE(circle->graphicsItem()->brush().color(), QColor(128, 128, 128, 128));
    QVERIFY(!qobject_cast<ShapeCircle *>(circle)->radiusHandle()->isVisible());

    // A press on the other shape makes it current.
    bench.click(QPointF(120, 60));
    QCOMPARE(bench.scene->currentShape(), circle);
    QCOMPARE(circle->graphicsItem()->zValue(), 100.0);
    QVERIFY(qobject_cast<ShapeCircle *>(circle)->radiusHandle()->isVisible());
    QVERIFY(!polygon->handles().at(0)->isVisible());
    QCOMPARE(polygon->graphicsItem()->brush().color(), QColor(128, 128, 128, 128));
    // Making another shape current is no edit, so it leaves nothing to undo.
    QCOMPARE(bench.undoStack()->count(), 0);
}

void TestShapeItems::dragShape()
{
    // At zoom 5 one device pixel is 0.2 units, so the drag can end off the grid.
    Bench bench(QSize(40, 40), true, QRectF(-10, -10, 60, 60), 5);
    QVERIFY(bench.isReady());
    FixturePolygon *fixture = bench.addCurrentPolygon(polygonOf({QPointF(1, 2), QPointF(21, 2), QPointF(21, 22)}));
    ShapePolygon *shape = polygonShape(bench);

    // The mouse travels (10.4, -3.6), which rounds to (10, -4), so (1, 2) becomes (11, -2). One
    // rounded offset serves all vertices, which keeps the shape's form.
    bench.drag(QPointF(16, 6), QPointF(26.4, 2.4));
    QCOMPARE(bench.undoTexts(), QStringList{QStringLiteral("move shape")});
    QCOMPARE(fixture->polygon(), polygonOf({QPointF(11, -2), QPointF(31, -2), QPointF(31, 18)}));
    // The move now lies in the fixture's vertices, so the item must be back at the origin;
    // otherwise the offset would count twice on screen.
    QCOMPARE(shape->graphicsItem()->pos(), QPointF(0, 0));

    bench.undoStack()->undo();
    QCOMPARE(fixture->polygon(), polygonOf({QPointF(1, 2), QPointF(21, 2), QPointF(21, 22)}));
}

void TestShapeItems::aShapeDraggedPastTheRangeGoesBackWhole_data()
{
    QTest::addColumn<bool>("circle");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QStringList>("undoTexts");

    const double top = CoordinateRange::maximumMagnitude;
    const QStringList none;
    // The outline reaches to 10 below the end. Dragging from 15 below to 5 below shifts it by 10,
    // so its right side lands exactly on the end; dragging to 15 past it shifts by 30 and would
    // take it 20 beyond.
    QTest::newRow("polygon onto the end")
        << false << QPointF(top - 5, 5) << QStringList {"move shape"};
    QTest::newRow("polygon past the end") << false << QPointF(top + 15, 5) << none;
    // A circle is held to the range by its centre here: the centre may land on the end itself,
    // although with a radius of 5 the rim then lies beyond it.
    QTest::newRow("circle onto the end") << true << QPointF(top, 0) << QStringList {"move shape"};
    QTest::newRow("circle past the end") << true << QPointF(top + 15, 0) << none;
}

// Near the coordinate range's end, a drag that would take any part of the
// shape past it leaves the shape where it was, whole; one that ends on it
// moves it there.
void TestShapeItems::aShapeDraggedPastTheRangeGoesBackWhole()
{
    QFETCH(bool, circle);
    QFETCH(QPointF, to);
    QFETCH(QStringList, undoTexts);
    const double top = CoordinateRange::maximumMagnitude;
    // The view reaches 40 units past the end of the range, so the mouse can be released beyond it.
    Bench bench(QSize(40, 40), true, QRectF(top - 60, -40, 100, 80), 2);
    QVERIFY(bench.isReady());
    const GPolygonF outline
        = polygonOf({QPointF(top - 30, 0), QPointF(top - 10, 0), QPointF(top - 10, 20)});
    const QPointF from = circle ? QPointF(top - 20, 0) : QPointF(top - 15, 5);
    FixturePolygon *polygon = circle ? nullptr : bench.addCurrentPolygon(outline);
    FixtureCircle *round = circle ? bench.addCircleFixture(from, 5) : nullptr;
    if (circle)
        bench.scene->selectFirstFixture();

    bench.drag(from, to);
    QCOMPARE(bench.undoTexts(), undoTexts);
    // A row without undo texts expects a refused drag, so the same check then asks for an offset
    // of zero.
    const QPointF moved = undoTexts.isEmpty() ? QPointF() : to - from;
    if (circle) {
        QCOMPARE(round->center(), from + moved);
        QCOMPARE(round->radius(), 5.0);
    } else {
        QCOMPARE(polygon->polygon(), GPolygonF(outline.translated(moved)));
    }
    // A circle's item stands at its centre, while a polygon's stays at the origin with the place
    // in its vertices. The item may only be put back from the event loop, hence the wait.
    QTRY_COMPARE(bench.scene->shapes().first()->graphicsItem()->pos(),
                 circle ? from + moved : QPointF());
}

void TestShapeItems::ctrlPressAddsVertex_data()
{
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<GPolygonF>("expected");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("on the bottom edge")
        << QPointF(20, 0) << polygonOf({QPointF(0, 0), QPointF(20, 0), QPointF(40, 0), QPointF(0, 40)})
        << QStringList{QStringLiteral("add vertex")};
    // A vertex added on the closing edge becomes the first of the list instead of the last. The
    // ring is the same either way, but the comparison depends on the order.
    QTest::newRow("on the closing edge")
        << QPointF(0, 25) << polygonOf({QPointF(0, 25), QPointF(0, 0), QPointF(40, 0), QPointF(0, 40)})
        << QStringList{QStringLiteral("add vertex")};
    // No edge lies beside this point: its perpendicular misses the bottom and the closing edge,
    // and on the slanted edge it would meet the line at 85/80 of the length, just past the end.
    QTest::newRow("outside every edge") << QPointF(-50, -5) << triangle << QStringList();
}

void TestShapeItems::ctrlPressAddsVertex()
{
    QFETCH(QPointF, press);
    QFETCH(GPolygonF, expected);
    QFETCH(QStringList, texts);

    Bench bench;
    QVERIFY(bench.isReady());
    FixturePolygon *fixture = bench.addCurrentPolygon(triangle);

    bench.click(press, Qt::ControlModifier);
    QCOMPARE(bench.undoTexts(), texts);
    QCOMPARE(fixture->polygon(), expected);
}

void TestShapeItems::deleteVertexMenu_data()
{
    QTest::addColumn<GPolygonF>("outline");
    QTest::addColumn<GPolygonF>("expected");
    QTest::addColumn<QStringList>("texts");

    // A polygon needs three vertices. The entry is offered on a triangle too, but choosing it
    // leaves the outline and the undo stack as they were.
    QTest::newRow("triangle keeps its vertices") << triangle << triangle << QStringList();
    QTest::newRow("quadrilateral becomes a triangle")
        << square << polygonOf({QPointF(40, 0), QPointF(40, 40), QPointF(0, 40)})
        << QStringList{QStringLiteral("delete vertex")};
}

void TestShapeItems::deleteVertexMenu()
{
    QFETCH(GPolygonF, outline);
    QFETCH(GPolygonF, expected);
    QFETCH(QStringList, texts);

    Bench bench;
    QVERIFY(bench.isReady());
    FixturePolygon *fixture = bench.addCurrentPolygon(outline);

    QStringList offered;
    chooseInMenus(QStringLiteral("&Delete vertex"), &offered);
    QVERIFY(bench.contextMenu(QPointF(0, 0)));
    QCOMPARE(offered, QStringList{QStringLiteral("&Delete vertex")});
    QCOMPARE(bench.undoTexts(), texts);
    QCOMPARE(fixture->polygon(), expected);
    // Checked without waiting: a deletion from the menu has taken effect when the menu call
    // returns, unlike one by Ctrl+click.
    QCOMPARE(polygonShape(bench)->handles().size(), expected.size());
}

void TestShapeItems::ctrlClickRemovesVertexAfterClick()
{
    Bench bench;
    QVERIFY(bench.isReady());
    FixturePolygon *fixture = bench.addCurrentPolygon(square);
    ShapeHandle *handle = polygonShape(bench)->handles().at(2);

    bench.click(QPointF(40, 40), Qt::ControlModifier);
    // The click only queues the removal, so all four handles are still there and the clicked one
    // can be asked about its selection. Once the event loop has run, that pointer must not be used
    // any more.
    QCOMPARE(polygonShape(bench)->handles().size(), 4);
    QVERIFY(!handle->isSelected());
    QCOMPARE(bench.undoStack()->count(), 0);

    QTRY_COMPARE(bench.undoTexts(), QStringList{QStringLiteral("delete vertex")});
    QCOMPARE(fixture->polygon(), polygonOf({QPointF(0, 0), QPointF(40, 0), QPointF(0, 40)}));

    // On a triangle the same click changes nothing, the selection included.
    QTRY_COMPARE(polygonShape(bench)->handles().size(), 3);
    bench.click(QPointF(40, 0), Qt::ControlModifier);
    // Gives a queued removal its chance to run. Without this turn the checks below would pass even
    // if one were still waiting.
    QCoreApplication::processEvents();
    QCOMPARE(bench.undoStack()->count(), 1);
    QVERIFY(!polygonShape(bench)->handles().at(1)->isSelected());
}

void TestShapeItems::repeatedRemovalRemovesOnce()
{
    Bench bench;
    QVERIFY(bench.isReady());
    FixturePolygon *fixture = bench.addCurrentPolygon(pentagon);

    // Both requests are queued before either runs.
    bench.click(QPointF(60, 30), Qt::ControlModifier);
    // Both requests are aimed at the vertex with index 2. If the second one went by index after
    // the first had run, it would take (20, 60), which has moved up into that place.
    bench.doubleClick(QPointF(60, 30));
    QTRY_COMPARE(bench.undoStack()->count(), 1);
    QTRY_COMPARE(polygonShape(bench)->handles().size(), 4);
    // One more turn for a late second request; the count of 1 above may be reached before it runs.
    QCoreApplication::processEvents();
    QCOMPARE(bench.undoTexts(), QStringList{QStringLiteral("delete vertex")});
    QCOMPARE(fixture->polygon(), polygonOf({QPointF(0, 0), QPointF(40, 0), QPointF(20, 60),
                                            QPointF(-20, 30)}));
}

void TestShapeItems::addVertexMenu()
{
    Bench bench;
    QVERIFY(bench.isReady());
    FixturePolygon *fixture = bench.addCurrentPolygon(triangle);

    // A right click on the outline falls through to the current polygon.
    QStringList offered;
    chooseInMenus(QStringLiteral("&Add vertex"), &offered);
    bench.contextMenu(QPointF(20, 0));
    // The outline's menu offers adding only, as a handle's menu offers deleting only.
    QCOMPARE(offered, QStringList{QStringLiteral("&Add vertex")});
    QCOMPARE(bench.undoTexts(), QStringList{QStringLiteral("add vertex")});
    QCOMPARE(fixture->polygon(),
             polygonOf({QPointF(0, 0), QPointF(20, 0), QPointF(40, 0), QPointF(0, 40)}));
}

void TestShapeItems::doubleClickAddsVertex_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<bool>("ctrlPress");
    QTest::addColumn<GPolygonF>("expected");

    QTest::newRow("double click on the outline")
        << QPointF(20, 0) << false
        << polygonOf({QPointF(0, 0), QPointF(20, 0), QPointF(40, 0), QPointF(0, 40)});
    // The point is 14 units off the slanted edge, and its perpendicular meets that edge at the
    // middle, (20, 20). The vertex is put between that edge's ends at the clicked point itself,
    // not at the nearest point of the edge.
    QTest::newRow("double click in empty space beside an edge")
        << QPointF(30, 30) << false
        << polygonOf({QPointF(0, 0), QPointF(40, 0), QPointF(30, 30), QPointF(0, 40)});
    // The point is the circle's centre. Of the triangle's edges only the closing one lies beside
    // it, at (0, 20), so the new vertex goes to the front of the list.
    QTest::newRow("Ctrl+press on a shape that is not current")
        << QPointF(-60, 20) << true
        << polygonOf({QPointF(-60, 20), QPointF(0, 0), QPointF(40, 0), QPointF(0, 40)});
}

void TestShapeItems::doubleClickAddsVertex()
{
    QFETCH(QPointF, at);
    QFETCH(bool, ctrlPress);
    QFETCH(GPolygonF, expected);

    Bench bench;
    QVERIFY(bench.isReady());
    FixturePolygon *fixture = bench.addPolygonFixture(triangle);
    bench.addCircleFixture(QPointF(-60, 20), 10);
    bench.scene->selectFirstFixture();

    // A press with a modifier on a shape that is not current falls through
    // to the current polygon.
    if (ctrlPress)
        bench.click(at, Qt::ControlModifier);
    else
        bench.doubleClick(at);
    QCOMPARE(bench.undoTexts(), QStringList{QStringLiteral("add vertex")});
    QCOMPARE(fixture->polygon(), expected);
    // The circle under the mouse must not have become current, or the vertex would have had no
    // polygon to go to.
    QCOMPARE(bench.scene->currentShape(), bench.scene->shapes().at(0));
}

void TestShapeItems::outlineFollowsHandlesLater()
{
    Bench bench;
    QVERIFY(bench.isReady());
    FixturePolygon *fixture = bench.addCurrentPolygon(triangle);
    ShapePolygon *shape = polygonShape(bench);
    auto *item = static_cast<QGraphicsPolygonItem *>(shape->graphicsItem());

    // Typed coordinates move the handle; the outline follows from the event
    // loop, and the fixture only with the commit.
    shape->handles().at(1)->setX(50.4);
    // Nothing has run yet since the coordinate was set, so the outline is still the old one.
    QCOMPARE(item->polygon(), QPolygonF(triangle));
    QTRY_COMPARE(item->polygon().at(1), QPointF(50, 0));
    // The outline already shows 50, rounded from 50.4, while the fixture keeps its vertices: a
    // moved handle alone is a preview and makes no undo command.
    QCOMPARE(fixture->polygon(), triangle);

    bench.scene->commitMovedHandles({shape->handles().at(1)});
    QCOMPARE(bench.undoTexts(), QStringList{QStringLiteral("move vertex")});
    QCOMPARE(fixture->polygon(), polygonOf({QPointF(0, 0), QPointF(50, 0), QPointF(0, 40)}));
}

void TestShapeItems::outlineGeometryFollowsEveryChange_data()
{
    QTest::addColumn<QPen>("pen");

    QTest::newRow("the default pen") << QPen();
    QTest::newRow("a cosmetic pen") << QPen(Qt::black, 0);
    QTest::newRow("a wide bevelled pen")
        << QPen(Qt::black, 6, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    QTest::newRow("a wide mitred pen")
        << QPen(Qt::black, 6, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    QTest::newRow("no pen") << QPen(Qt::NoPen);
}

// The outline's rectangle and shape are kept between changes: each change
// of the outline or the pen, even through the base class, must reach them.
// The rectangle holds all the base item would paint, the shape is its own.
void TestShapeItems::outlineGeometryFollowsEveryChange()
{
    QFETCH(QPen, pen);

    Bench bench;
    QVERIFY(bench.isReady());
    bench.addCurrentPolygon(square);
    // setPen and setPolygon are not virtual in Qt, so calls through the base pointer run the base
    // versions and pass by anything a subclass declares under those names.
    QGraphicsPolygonItem *item = static_cast<QGraphicsPolygonItem *>(
        polygonShape(bench)->graphicsItem());
    // A stock item given the same pen and outline at each step; its answers are the measure for
    // the shape's item.
    QGraphicsPolygonItem plain;

    // A spike, whose mitre reaches furthest, and a pentagon far away.
    const QList<QPolygonF> outlines{
        QPolygonF({QPointF(0, 0), QPointF(100, 5), QPointF(0, 10)}),
        QPolygonF(pentagon).translated(300, -200),
        QPolygonF({QPointF(0, 0), QPointF(100, 5), QPointF(0, 10)})};
    // Six steps over three outlines: an even step sets a new outline, the odd step after it widens
    // the pen only. The third outline equals the first, so a geometry kept from the pentagon would
    // show there.
    for (int change = 0; change < 2 * outlines.size(); ++change) {
        const bool penChange = change % 2 == 1;
        if (penChange) {
            QPen wider = pen;
            wider.setWidthF(pen.widthF() + change);
            item->setPen(wider);
            plain.setPen(wider);
        } else {
            // The step before may have widened the pen, so the row's own pen is restored before
            // the outline changes.
            item->setPen(pen);
            plain.setPen(pen);
            item->setPolygon(outlines.at(change / 2));
            plain.setPolygon(outlines.at(change / 2));
        }
        // Asked twice: the second answer comes from what the first measured.
        for (int ask = 0; ask < 2; ++ask) {
            const QString context = QStringLiteral("change %1, ask %2").arg(change).arg(ask);
            QVERIFY2(item->boundingRect().contains(plain.boundingRect()), qPrintable(context));
            QVERIFY2(item->boundingRect().contains(outlines.at(change / 2).boundingRect()),
                     qPrintable(context));
            // The shape must be exactly the stock one, while the rectangles above only need to be
            // large enough.
            QVERIFY2(item->shape() == plain.shape(), qPrintable(context));
        }
    }
}

namespace {

// A polygon of the given number of whole-unit vertices on a circle.
GPolygonF regularPolygon(int vertices, double radius)
{
    const double fullTurn = 2 * std::acos(-1.0);
    GPolygonF polygon;
    for (int i = 0; i < vertices; ++i) {
        const double angle = fullTurn * i / vertices;
        // Rounding could make neighbours coincide if they lay too close. With 400 vertices at
        // radius 150 they are about 2.4 units apart, and rounding moves each by at most 0.71, so
        // they stay distinct.
        polygon.append(QPointF(std::round(radius * std::cos(angle)),
                               std::round(radius * std::sin(angle))));
    }
    return polygon;
}

// A few turns of the event loop: the deferred updates and whatever they queue.
void runEventLoopTurns()
{
    // A fixed number of turns instead of waiting for a condition: a surplus update can only be
    // noticed if it is given time to run.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

} // namespace

void TestShapeItems::updatesRunOncePerTurn_data()
{
    QTest::addColumn<int>("movedHandles");
    QTest::addColumn<int>("polygonUpdates");
    QTest::addColumn<int>("circleUpdates");

    // Every new handle asks for an update of its shape.
    QTest::newRow("showing the body") << 0 << 1 << 1;
    QTest::newRow("one handle moved twice") << 1 << 1 << 0;
    // 800 position changes in one turn, and still a single update.
    QTest::newRow("every handle moved twice") << 400 << 1 << 0;
}

void TestShapeItems::updatesRunOncePerTurn()
{
    QFETCH(int, movedHandles);
    QFETCH(int, polygonUpdates);
    QFETCH(int, circleUpdates);

    Bench bench;
    QVERIFY(bench.isReady());
    bench.addCircleFixture(QPointF(120, 60), 10);
    bench.addCurrentPolygon(regularPolygon(400, 150));
    Shape *circle = bench.scene->shapes().first();
    auto *polygon = qobject_cast<ShapePolygon *>(bench.scene->shapes().last());
    // New handles have already asked for an update. The rows that move handles let it run before
    // the spies are set up, so they count their own updates only; the row that moves none leaves
    // it pending, because it is the one to be counted.
    if (movedHandles > 0)
        runEventLoopTurns();
    QSignalSpy circleUpdated(circle, &Shape::updated);
    QSignalSpy polygonUpdated(polygon, &Shape::updated);

    for (int i = 0; i < movedHandles; ++i) {
        ShapeHandle *handle = polygon->handles().at(i);
        // Two separate changes per handle, together (3, 2), which the outline must show in full
        // although it was updated only once.
        handle->setPos(handle->pos() + QPointF(3, 0));
        handle->setPos(handle->pos() + QPointF(0, 2));
    }
    runEventLoopTurns();
    QCOMPARE(polygonUpdated.size(), polygonUpdates);
    QCOMPARE(circleUpdated.size(), circleUpdates);

    // The outline took every move.
    auto *item = static_cast<QGraphicsPolygonItem *>(polygon->graphicsItem());
    const GPolygonF expected = regularPolygon(400, 150);
    for (int i = 0; i < movedHandles; ++i)
        QCOMPARE(item->polygon().at(i), expected.at(i) + QPointF(3, 2));
}

void TestShapeItems::handleSelectionIsAnnounced()
{
    Bench bench;
    QVERIFY(bench.isReady());
    bench.addPolygonFixture(triangle);
    bench.scene->selectFirstFixture();
    QSignalSpy activated(bench.scene.get(), &ShapeEditorScene::shapeHandleActivated);
    QSignalSpy deactivated(bench.scene.get(), &ShapeEditorScene::shapeHandleDeactivated);
    const QList<ShapeHandle *> handles = polygonShape(bench)->handles();

    bench.click(QPointF(40, 0));
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.at(0).at(0).value<ShapeHandle *>(), handles.at(1));
    QVERIFY(handles.at(1)->isSelected());

    // A plain click on another handle replaces the selection: the old handle is announced as
    // deactivated and the new one as activated.
    bench.click(QPointF(0, 40));
    QCOMPARE(deactivated.size(), 1);
    QCOMPARE(deactivated.at(0).at(0).value<ShapeHandle *>(), handles.at(1));
    QCOMPARE(activated.last().at(0).value<ShapeHandle *>(), handles.at(2));
    QCOMPARE(bench.undoStack()->count(), 0);
}

void TestShapeItems::hooksHearPressMoveAndMenu()
{
    // Outlives the bench: the shape refers to it until the scene goes.
    std::unique_ptr<FixturePolygon> fixture;
    Bench bench;
    QVERIFY(bench.isReady());
    // Made by hand so that the scene can be given a shape of the test's own class; it needs the
    // bench's body, so it can only be created after the bench.
    fixture = std::make_unique<FixturePolygon>(bench.body);
    fixture->setPolygon(RangedPolygon::fitted(triangle));
    QStringList heard;
    auto *shape = new HookedPolygon(bench.scene.get(), fixture.get(), &heard);
    bench.scene->addShapeItem(shape);
    bench.scene->setCurrentShape(shape);

    bench.click(QPointF(40, 0));
    bench.click(QPointF(0, 40), Qt::ControlModifier);
    bench.drag(QPointF(10, 10), QPointF(16, 10));
    QStringList offered;
    chooseInMenus(QString(), &offered);
    bench.contextMenu(QPointF(10, 10));

    // The plain press on the second vertex is heard, the Ctrl+press on the third is not. The drag
    // gives three moves and shifts the triangle 6 to the right, so (10, 10) is still inside it for
    // the right click.
    QCOMPARE(heard, QStringList({"handle 1", "moved", "moved", "moved", "menu"}));
    // The outline's hook leaves the menu to the scene.
    QCOMPARE(offered, QStringList {QStringLiteral("&Add vertex")});

    bench.scene->rotateMode(true);
    QVERIFY(shape->isRotateMode());
    // Rotate mode belongs to the current shape, so a shape that stops being current must leave it.
    bench.scene->setCurrentShape(nullptr);
    QVERIFY(!shape->isRotateMode());
}

void TestShapeItems::rotationCommitsTheOutline()
{
    Bench bench;
    QVERIFY(bench.isReady());
    FixturePolygon *fixture = bench.addCurrentPolygon(square);
    ShapePolygon *shape = polygonShape(bench);
    // The square after a quarter turn about the origin, each (x, y) becoming (-y, x): (40, 0) goes
    // to (0, 40) and (40, 40) to (-40, 40).
    const GPolygonF turned
        = polygonOf({QPointF(0, 0), QPointF(0, 40), QPointF(-40, 40), QPointF(-40, 0)});

    shape->beginRotation();
    // Stands in for the rotation itself: the outline is put on the item between begin and commit,
    // and the commit takes the vertices from there into the fixture.
    static_cast<QGraphicsPolygonItem *>(shape->graphicsItem())->setPolygon(QPolygonF(turned));
    shape->commitRotation();
    QCOMPARE(bench.undoTexts(), QStringList {QStringLiteral("rotate")});
    QCOMPARE(fixture->polygon(), turned);

    bench.addCircleFixture(QPointF(100, 100), 20);
    Shape *circle = bench.scene->shapes().last();
    circle->beginRotation();
    circle->commitRotation();
    // A circle looks the same however it is turned, so its begin and commit add no command and the
    // list still holds only the polygon's.
    QCOMPARE(bench.undoTexts(), QStringList {QStringLiteral("rotate")});
}

void TestShapeItems::deletingSelectedHandlesKeepsTheOthers_data()
{
    QTest::addColumn<int>("vertices");
    QTest::addColumn<bool>("most");

    QTest::newRow("a few of 8, one by one") << 8 << false;
    QTest::newRow("most of 4000, in one pass") << 4000 << true;
}

// Two deletions in a row, each of every fourth vertex or of all but every
// fourth: the rest keep their order and their handles, which stay the
// outline's only children; two undos bring every vertex back.
void TestShapeItems::deletingSelectedHandlesKeepsTheOthers()
{
    QFETCH(int, vertices);
    QFETCH(bool, most);
    Bench bench;
    QVERIFY(bench.isReady());
    GPolygonF outline;
    for (int i = 0; i < vertices; ++i) {
        const double angle = 2 * M_PI * i / vertices;
        // With the radius equal to the vertex count, neighbours lie about 6 units apart whatever
        // the count, so rounding merges none of them.
        outline.append(QPointF(std::round(vertices * std::cos(angle)),
                               std::round(vertices * std::sin(angle))));
    }
    FixturePolygon *fixture = bench.addCurrentPolygon(outline);

    GPolygonF left = outline;
    // The number of vertices before and after each deletion, for the undos below: 8, 6, 4 in the
    // first row and 4000, 1000, 250 in the second.
    QList<int> counts {vertices};
    for (int round = 1; round <= 2; ++round) {
        ShapePolygon *shape = polygonShape(bench);
        const QList<ShapeHandle *> handles = shape->handles();
        GPolygonF kept;
        QList<ShapeHandle *> keptHandles;
        for (int i = 0; i < handles.size(); ++i) {
            // Selects every fourth vertex, starting at index 1, or with "most" all the others. Of
            // 8 vertices it picks 1 and 5; in the second round, the same two places among the 6
            // left.
            if ((i % 4 == 1) != most) {
                handles.at(i)->setSelected(true);
            } else {
                kept.append(left.at(i));
                keptHandles.append(handles.at(i));
            }
        }
        QVERIFY(shape->deleteSelectedHandles());
        QCOMPARE(fixture->polygon(), kept);
        // Compares pointers: the remaining handles must be the same objects in the same order, not
        // new ones at the same places.
        QCOMPARE(shape->handles(), keptHandles);
        QCOMPARE(shape->graphicsItem()->childItems().size(), keptHandles.size());
        for (ShapeHandle *handle : keptHandles)
            QCOMPARE(handle->parentItem(), shape->graphicsItem());
        // One command for each deletion, however many vertices it took.
        QCOMPARE(bench.undoStack()->count(), round);
        left = kept;
        counts.append(kept.size());
    }

    for (int undo = 1; undo <= 2; ++undo) {
        bench.undoStack()->undo();
        // The first undo returns to the count after round one, the second to the full outline. The
        // handles are rebuilt from the event loop, hence the wait.
        QTRY_COMPARE(polygonShape(bench)->handles().size(), counts.at(2 - undo));
    }
    QCOMPARE(fixture->polygon(), outline);
    for (int i = 0; i < vertices; ++i)
        QCOMPARE(polygonShape(bench)->handles().at(i)->pos(), outline.at(i));
}

VELTRANE_TEST_WIDGETS_MAIN(TestShapeItems)
#include "tst_shapeitems.moc"
