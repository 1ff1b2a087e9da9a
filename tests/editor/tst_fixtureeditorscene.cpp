/*
 * Drives a ShapeEditorScene through a Bench and checks that fixtures, shapes, current shape and
 * undo stack agree. Each test builds its own Bench, puts fixtures on the body, then calls a scene
 * command or sends input. Fixture data and undo texts are compared straight after a command, while
 * the shape list catches up from a queued rebuild, so checks on it after a change poll with the
 * QTRY macros. The clipboard is a byte array in the test object, installed before a test and
 * removed after it, so that copies do not reach from one test into the next.
 */
#include "anchorpoint.h"
#include "coordinaterange.h"
#include "editortestbench.h"
#include "fixtureclipboard.h"
#include "heldvalues.h"
#include "shapecircle.h"
#include "shapecirclehandle.h"
#include "shapehandle.h"
#include "shapepolygon.h"
#include "testmain.h"

#include <QSignalSpy>

using namespace EditorTestBench;

// The editing scene's shapes, its current shape and its commands.
class TestFixtureEditorScene : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init and cleanup around each test function, and around each data row of a
    // data-driven one.
    void init();
    void cleanup();

    void shapesFollowFixtures();
    void currentShapeAcrossRebuilds();
    void deleteCurrentFixture_data();
    void deleteCurrentFixture();
    void addPolygonAndCircle();
    void shapesAddedInTheViewPastTheRangeLieWithin();

    void arrowKeysCommit_data();
    void arrowKeysCommit();
    void arrowKeyOnRadiusHandle();
    void selectionSurvivesTheRebuild_data();
    void selectionSurvivesTheRebuild();
    void deleteSelection_data();
    void deleteSelection();
    void deleteSelectionOnCircle();
    void copyAndPaste();
    void pasteWithEmptyClipboard();
    void flips_data();
    void flips();

private:
    // Handed out by address in init, so a copy made by the scene lands here and a paste reads from
    // here.
    QByteArray m_clipboard;
};

namespace {

// The order of the points matters: the tests address vertices by index, and handle i stands for
// vertex i.
const GPolygonF triangle = polygonOf({QPointF(0, 0), QPointF(40, 0), QPointF(0, 40)});
const GPolygonF pentagon = polygonOf(
    {QPointF(0, 0), QPointF(40, 0), QPointF(60, 30), QPointF(20, 60), QPointF(-20, 30)});

// Shapes stand in the order of the body's fixtures, so the index is that of the fixture. The
// result is null when that shape is a circle. Call it again after a rebuild instead of keeping the
// pointer.
ShapePolygon *polygonShape(const Bench &bench, int index = 0)
{
    return qobject_cast<ShapePolygon *>(bench.scene->shapes().at(index));
}

// Adds to the selection without clearing it first. The indexes must be valid for the current
// outline.
void selectHandles(ShapePolygon *shape, const QList<int> &indexes)
{
    for (int index : indexes)
        shape->handles().at(index)->setSelected(true);
}

} // namespace

void TestFixtureEditorScene::init()
{
    // pasteWithEmptyClipboard relies on starting with nothing here, even when copyAndPaste ran
    // before it.
    m_clipboard.clear();
    setFixtureClipboard(&m_clipboard);
}

void TestFixtureEditorScene::cleanup()
{
    // Withdraws the pointer, so that it does not outlast the member it points to.
    setFixtureClipboard(nullptr);
}

void TestFixtureEditorScene::shapesFollowFixtures()
{
    Bench bench;
    // QVERIFY returns from the test function on failure, so nothing below runs on a bench that did
    // not come up.
    QVERIFY(bench.isReady());
    FixturePolygon *p = bench.addPolygonFixture(triangle);
    bench.addCircleFixture(QPointF(100, 100), 10);
    bench.addPolygonFixture(pentagon);

    const QList<Shape *> shapes = bench.scene->shapes();
    QCOMPARE(shapes.size(), 3);
    QVERIFY(qobject_cast<ShapePolygon *>(shapes.at(0)));
    QVERIFY(qobject_cast<ShapeCircle *>(shapes.at(1)));
    QVERIFY(qobject_cast<ShapePolygon *>(shapes.at(2)));

    // The spy must exist before the selection, or the one announcement checked below would be
    // missed.
    QSignalSpy fixtureSpy(bench.scene.get(), &ShapeEditorScene::currentFixtureChanged);
    bench.scene->selectFirstFixture();
    QCOMPARE(bench.scene->currentShape(), shapes.at(0));
    QCOMPARE(fixtureSpy.size(), 1);
    // The cast gives both sides of the comparison the same pointer type.
    QCOMPARE(fixtureSpy.at(0).at(0).value<Fixture *>(), static_cast<Fixture *>(p));

    // The anchor marker stays above everything for the scene's life.
    QCOMPARE(bench.scene->anchorItem()->zValue(), 50000.0);
    QCOMPARE(bench.scene->anchorItem()->pos(), QPointF(100, 75));
}

void TestFixtureEditorScene::currentShapeAcrossRebuilds()
{
    Bench bench;
    QVERIFY(bench.isReady());
    bench.addPolygonFixture(triangle);
    bench.addCircleFixture(QPointF(100, 100), 10);
    FixturePolygon *r = bench.addPolygonFixture(pentagon);
    bench.scene->setCurrentShape(bench.scene->shapes().at(2));

    bench.scene->rebuildShapes();
    // The current shape is identified by its fixture, not by its own pointer, since the rebuild
    // may put another shape object in its place.
    QCOMPARE(bench.scene->currentShape()->fixture(), static_cast<Fixture *>(r));
    QVERIFY(bench.scene->currentShape()->isCurrent());

    QSignalSpy shapeSpy(bench.scene.get(), &ShapeEditorScene::currentShapeChanged);
    QSignalSpy fixtureSpy(bench.scene.get(), &ShapeEditorScene::currentFixtureChanged);
    // The fixture is deleted on the body, not through the scene, so the scene learns of it by the
    // queued rebuild. QTRY_COMPARE runs the event loop until that has happened.
    bench.body->deleteFixture(r);
    QTRY_COMPARE(bench.scene->shapes().size(), 2);
    QCOMPARE(bench.scene->currentShape(), nullptr);
    // Only the last announcement is checked; how many came before it is left open.
    QCOMPARE(shapeSpy.last().at(0).value<Shape *>(), nullptr);
    QCOMPARE(fixtureSpy.last().at(0).value<Fixture *>(), nullptr);

    // Undo brings the fixture back; it is not current again.
    bench.undoStack()->undo();
    QTRY_COMPARE(bench.scene->shapes().size(), 3);
    QCOMPARE(bench.scene->currentShape(), nullptr);
}

void TestFixtureEditorScene::deleteCurrentFixture_data()
{
    QTest::addColumn<int>("fixtureCount");
    // An index into the shapes as they stand before the deletion; a negative value means that no
    // shape is current afterwards.
    QTest::addColumn<int>("nextCurrent");

    // Deleting shape 0 of 0, 1, 2 makes shape 2 current, not shape 1: the choice steps back and
    // wraps round to the end.
    QTest::newRow("first of three") << 3 << 2;
    QTest::newRow("the only one") << 1 << -1;
}

void TestFixtureEditorScene::deleteCurrentFixture()
{
    QFETCH(int, fixtureCount);
    QFETCH(int, nextCurrent);

    Bench bench;
    QVERIFY(bench.isReady());
    // The triangle is 40 wide and the step is 50, so three of them cover x from 0 to 40, 50 to 90
    // and 100 to 140 without touching.
    for (int i = 0; i < fixtureCount; ++i)
        bench.addPolygonFixture(triangle.translated(50 * i, 0));
    bench.scene->selectFirstFixture();
    // Both fixtures are looked up before the deletion, because the indexes shift once a shape is
    // gone.
    Fixture *deleted = bench.scene->currentShape()->fixture();
    Fixture *expected
        = nextCurrent < 0 ? nullptr : bench.scene->shapes().at(nextCurrent)->fixture();

    // The new current shape is announced before the command is recorded.
    QList<int> countsAtAnnouncement;
    // Connected after selectFirstFixture, so that the announcement from that call is not recorded.
    connect(bench.scene.get(), &ShapeEditorScene::currentFixtureChanged, this,
            [&](Fixture *) { countsAtAnnouncement.append(bench.undoStack()->count()); });
    bench.scene->deleteCurrentFixture();
    // One entry with the value 0 proves two things: the signal came once, and the undo stack was
    // still empty at that moment.
    QCOMPARE(countsAtAnnouncement, QList<int>{0});
    QCOMPARE(bench.undoTexts(), QStringList{QStringLiteral("delete fixture")});
    // The pointer is only searched for in the list, not dereferenced. The fixture is gone at once,
    // while the shape count below needs the event loop.
    QVERIFY(!bench.body->fixtures().contains(deleted));

    QTRY_COMPARE(bench.scene->shapes().size(), fixtureCount - 1);
    QCOMPARE(bench.scene->currentShape() ? bench.scene->currentShape()->fixture() : nullptr,
             expected);
}

void TestFixtureEditorScene::addPolygonAndCircle()
{
    Bench bench;
    QVERIFY(bench.isReady());
    const QPointF center = bench.scene->visibleCenter();
    // Integer division picks the middle pixel: a width of 200 gives 199 / 2 = 99.
    QCOMPARE(center, bench.view.mapToScene(QPoint((bench.view.width() - 1) / 2,
                                                  (bench.view.height() - 1) / 2)));

    // With true, the outline is moved so that the centre of its bounding box meets the visible
    // centre. The box from (0, 0) to (40, 40) has its centre at (20, 20), so the point (0, 0) ends
    // at center + (-20, -20).
    bench.scene->addPolygon(polygonOf({QPointF(0, 0), QPointF(40, 40), QPointF(0, 40)}), true);
    auto *polygon = static_cast<FixturePolygon *>(bench.body->fixtures().at(0));
    QCOMPARE(polygon->polygon(), polygonOf({center + QPointF(-20, -20), center + QPointF(20, 20),
                                            center + QPointF(-20, 20)}));
    // The new shape is current as soon as addPolygon returns, with no wait for the event loop.
    QCOMPARE(bench.scene->currentShape()->fixture(), static_cast<Fixture *>(polygon));

    bench.scene->addCircle();
    auto *circle = static_cast<FixtureCircle *>(bench.body->fixtures().at(1));
    QCOMPARE(circle->center(), center);
    QCOMPARE(circle->radius(), 20.0);
    QCOMPARE(bench.scene->currentShape()->fixture(), static_cast<Fixture *>(circle));
    QCOMPARE(bench.undoTexts(),
             (QStringList{QStringLiteral("add fixture"), QStringLiteral("add fixture")}));

    // The queued rebuilds keep the circle current; undo and redo keep the outline.
    QTRY_COMPARE(bench.scene->shapes().size(), 2);
    // Two undos take away the circle and then the polygon, and the redo brings back the polygon
    // alone. The old pointer is read afterwards, so the commands must keep the same fixture object
    // rather than create a new one.
    bench.undoStack()->undo();
    bench.undoStack()->undo();
    bench.undoStack()->redo();
    QCOMPARE(polygon->polygon().size(), 3);
    QTRY_COMPARE(bench.scene->shapes().size(), 1);

    // Traced outlines keep their coordinates.
    bench.scene->addPolygon(triangle, false);
    QCOMPARE(static_cast<FixturePolygon *>(bench.body->fixtures().last())->polygon(), triangle);
}

// The view's margin may reach past the coordinate range: a shape added in
// its middle is placed at the range's end instead, whole.
void TestFixtureEditorScene::shapesAddedInTheViewPastTheRangeLieWithin()
{
    const double top = CoordinateRange::maximumMagnitude;
    // The rectangle spans x from top + 1000 to top + 1400 and y from -top - 1350 to -top - 1000,
    // so it lies wholly outside the range on both axes.
    Bench bench(QSize(200, 150), true, QRectF(top + 1000, -top - 1350, 400, 350));
    QVERIFY(bench.isReady());

    bench.scene->addPolygon(polygonOf({QPointF(0, 0), QPointF(40, 40), QPointF(0, 40)}), true);
    auto *polygon = static_cast<FixturePolygon *>(bench.body->fixtures().at(0));
    // The outline is shifted as one piece and keeps its 40 by 40 size: its largest x becomes top
    // and its smallest y becomes -top.
    QCOMPARE(polygon->polygon(),
             polygonOf(
                 {QPointF(top - 40, -top), QPointF(top, -top + 40), QPointF(top - 40, -top + 40)}));
    bench.scene->addCircle();
    QCOMPARE(static_cast<FixtureCircle *>(bench.body->fixtures().at(1))->center(),
             QPointF(top, -top));
    QCOMPARE(bench.undoTexts(),
             (QStringList {QStringLiteral("add fixture"), QStringLiteral("add fixture")}));
}

void TestFixtureEditorScene::arrowKeysCommit_data()
{
    // Key and modifiers travel as plain ints and are cast back to their Qt types in the test.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QStringList>("texts");

    const QStringList moved{QStringLiteral("move vertex")};
    // A plain arrow moves by 1 and Shift makes it 10. Up adds to y and Down subtracts, so y grows
    // upwards here.
    QTest::newRow("Shift+Right") << int(Qt::Key_Right) << int(Qt::ShiftModifier) << QPointF(10, 0)
                                 << moved;
    QTest::newRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier) << QPointF(0, -1) << moved;
    QTest::newRow("Up") << int(Qt::Key_Up) << int(Qt::NoModifier) << QPointF(0, 1) << moved;
    QTest::newRow("Shift+Left") << int(Qt::Key_Left) << int(Qt::ShiftModifier) << QPointF(-10, 0)
                                << moved;
    // A key that is no arrow must leave outline, undo stack and modified state untouched.
    QTest::newRow("A") << int(Qt::Key_A) << int(Qt::NoModifier) << QPointF() << QStringList();
}

void TestFixtureEditorScene::arrowKeysCommit()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QPointF, offset);
    QFETCH(QStringList, texts);

    Bench bench;
    QVERIFY(bench.isReady());
    FixturePolygon *fixture = bench.addCurrentPolygon(triangle);
    // Vertex 1 stays unselected to show that it does not move. Shift+Right turns the triangle into
    // (10, 0), (40, 0), (10, 40).
    selectHandles(polygonShape(bench), {0, 2});

    bench.key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Two vertices moved by one key press make one command. The list holds nothing else, because
    // the bench's own adding of the fixture is not recorded.
    QCOMPARE(bench.undoTexts(), texts);
    QCOMPARE(fixture->polygon(),
             polygonOf({QPointF(0, 0) + offset, QPointF(40, 0), QPointF(0, 40) + offset}));
    QVERIFY(bench.document.isModified() == !texts.isEmpty());

    if (!texts.isEmpty()) {
        bench.undoStack()->undo();
        QCOMPARE(fixture->polygon(), triangle);
    }
}

void TestFixtureEditorScene::arrowKeyOnRadiusHandle()
{
    Bench bench;
    QVERIFY(bench.isReady());
    FixtureCircle *fixture = bench.addCircleFixture(QPointF(50, 50), 20);
    bench.scene->selectFirstFixture();
    qobject_cast<ShapeCircle *>(bench.scene->currentShape())->radiusHandle()->setSelected(true);

    // On the radius handle the step of 10 goes into the radius, 20 + 10 = 30, and the centre
    // stays.
    bench.key(Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(bench.undoTexts(), QStringList{QStringLiteral("resize circle")});
    QCOMPARE(fixture->radius(), 30.0);
    QCOMPARE(fixture->center(), QPointF(50, 50));

    bench.undoStack()->undo();
    QCOMPARE(fixture->radius(), 20.0);
}

void TestFixtureEditorScene::selectionSurvivesTheRebuild_data()
{
    QTest::addColumn<bool>("drag");
    QTest::addColumn<GPolygonF>("moved");

    // Two presses of Right move vertices 0 and 2 by 1 each time, from x 0 to 2. The two drags take
    // vertex 0 alone from 0 to 5 and then to 10.
    QTest::newRow("arrow keys") << false
                                << polygonOf({QPointF(2, 0), QPointF(40, 0), QPointF(2, 40)});
    QTest::newRow("mouse drags") << true
                                 << polygonOf({QPointF(10, 0), QPointF(40, 0), QPointF(0, 40)});
}

// Each edit is committed and rebuilt; the next edit still finds the same
// vertices selected.
void TestFixtureEditorScene::selectionSurvivesTheRebuild()
{
    QFETCH(bool, drag);
    QFETCH(GPolygonF, moved);

    Bench bench;
    QVERIFY(bench.isReady());
    FixturePolygon *fixture = bench.addCurrentPolygon(triangle);
    // The drag row selects nothing beforehand; pressing on the handle has to do it, as the last
    // check shows.
    if (!drag)
        selectHandles(polygonShape(bench), {0, 2});

    for (int edit = 1; edit <= 2; ++edit) {
        // A fresh spy in each round, made before the edit. One shared spy would already hold the
        // first round's signal and let the second round pass without waiting.
        QSignalSpy rebuilt(bench.scene.get(), &ShapeEditorScene::currentShapeChanged);
        if (drag)
            bench.drag(QPointF(5 * (edit - 1), 0), QPointF(5 * edit, 0));
        else
            bench.key(Qt::Key_Right);
        QTRY_VERIFY(!rebuilt.isEmpty());
        QCOMPARE(bench.scene->currentShape()->fixture(), static_cast<Fixture *>(fixture));
    }
    QCOMPARE(fixture->polygon(), moved);
    // Two like moves in a row stay two undo steps; they are not merged.
    QCOMPARE(bench.undoStack()->count(), 2);

    QList<int> selected;
    // The handles are fetched after the last rebuild, so this reads the restored selection.
    const QList<ShapeHandle *> handles = polygonShape(bench)->handles();
    for (int index = 0; index < handles.size(); ++index) {
        if (handles.at(index)->isSelected())
            selected << index;
    }
    QCOMPARE(selected, drag ? QList<int> {0} : (QList<int> {0, 2}));
}

void TestFixtureEditorScene::deleteSelection_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<GPolygonF>("outline");

    // Three of five vertices gone would leave two, too few for a polygon, so the whole fixture is
    // deleted. Its outline is expected unchanged, since the vertices are not removed first.
    QTest::newRow("3 of 5") << QList<int>{0, 2, 4} << QStringList{QStringLiteral("delete fixture")}
                            << pentagon;
    // Removing vertices 1 and 3 leaves 0, 2 and 4, which is just enough for a polygon.
    QTest::newRow("2 of 5") << QList<int>{1, 3}
                            << QStringList{QStringLiteral("delete vertices")}
                            << polygonOf({QPointF(0, 0), QPointF(60, 30), QPointF(-20, 30)});
}

void TestFixtureEditorScene::deleteSelection()
{
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, texts);
    QFETCH(GPolygonF, outline);

    Bench bench;
    QVERIFY(bench.isReady());
    FixturePolygon *fixture = bench.addCurrentPolygon(pentagon);
    selectHandles(polygonShape(bench), selected);

    bench.scene->deleteSelection();
    QCOMPARE(bench.undoTexts(), texts);
    // In the first row the fixture has left the body by now, and this still reads it: the object
    // must outlive its deletion.
    QCOMPARE(fixture->polygon(), outline);
}

void TestFixtureEditorScene::deleteSelectionOnCircle()
{
    Bench bench;
    QVERIFY(bench.isReady());
    FixtureCircle *fixture = bench.addCircleFixture(QPointF(50, 50), 20);
    bench.scene->selectFirstFixture();
    // A circle has no vertices to take out, so deleting with its handle selected removes the
    // fixture itself.
    qobject_cast<ShapeCircle *>(bench.scene->currentShape())->radiusHandle()->setSelected(true);

    bench.scene->deleteSelection();
    QCOMPARE(bench.undoTexts(), QStringList{QStringLiteral("delete fixture")});
    QVERIFY(!bench.body->fixtures().contains(fixture));
    QCOMPARE(bench.scene->currentShape(), nullptr);
}

void TestFixtureEditorScene::copyAndPaste()
{
    Bench bench;
    QVERIFY(bench.isReady());
    FixturePolygon *original = bench.addPolygonFixture(pentagon);
    // A value apart from the outline, to show that a copy carries the fixture's properties too.
    HeldValues::hold(*original, QStringLiteral("density"), 2.5);
    bench.scene->selectFirstFixture();

    bench.scene->copyCurrentShape();
    QVERIFY(!m_clipboard.isEmpty());
    bench.scene->paste();

    QCOMPARE(bench.undoTexts(), QStringList{QStringLiteral("add fixture")});
    QVERIFY(bench.document.isModified());
    const QList<Fixture *> fixtures = bench.body->fixtures();
    QCOMPARE(fixtures.size(), 2);
    auto *pasted = dynamic_cast<FixturePolygon *>(fixtures.at(1));
    QVERIFY(pasted);
    QVERIFY(pasted != original);
    // The copy lies exactly on the original; paste applies no offset.
    QCOMPARE(pasted->polygon(), pentagon);
    QCOMPARE(pasted->value(QStringLiteral("density")).toDouble(), 2.5);
    QCOMPARE(bench.scene->currentShape()->fixture(), static_cast<Fixture *>(pasted));

    // The clipboard keeps its content for another copy.
    bench.scene->paste();
    QCOMPARE(bench.body->fixtures().size(), 3);

    // One undo for each paste. Comparing the whole list shows that the original fixture is the one
    // that remains.
    bench.undoStack()->undo();
    bench.undoStack()->undo();
    QCOMPARE(bench.body->fixtures(), QList<Fixture *>{original});
    QTRY_COMPARE(bench.scene->shapes().size(), 1);
}

void TestFixtureEditorScene::pasteWithEmptyClipboard()
{
    Bench bench;
    QVERIFY(bench.isReady());
    // The body has no fixtures, so no shape is current and the copy has nothing to write.
    bench.scene->copyCurrentShape();
    QVERIFY(m_clipboard.isEmpty());
    bench.scene->paste();
    QVERIFY(bench.body->fixtures().isEmpty());
    QCOMPARE(bench.undoStack()->count(), 0);
    QVERIFY(!bench.document.isModified());
}

void TestFixtureEditorScene::flips_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<GPolygonF>("expected");
    QTest::addColumn<QString>("text");

    // The rectangle is 4 by 2 and is mirrored within its own bounds: horizontally x becomes 4 - x,
    // vertically y becomes 2 - y. The points keep their order in the list, so the direction of the
    // outline reverses.
    QTest::newRow("horizontally")
        << true << polygonOf({QPointF(4, 0), QPointF(0, 0), QPointF(0, 2), QPointF(4, 2)})
        << QStringLiteral("flip horizontally");
    QTest::newRow("vertically")
        << false << polygonOf({QPointF(0, 2), QPointF(4, 2), QPointF(4, 0), QPointF(0, 0)})
        << QStringLiteral("flip vertically");
}

void TestFixtureEditorScene::flips()
{
    QFETCH(bool, horizontal);
    QFETCH(GPolygonF, expected);
    QFETCH(QString, text);

    Bench bench;
    QVERIFY(bench.isReady());
    FixturePolygon *fixture = bench.addPolygonFixture(
        polygonOf({QPointF(0, 0), QPointF(4, 0), QPointF(4, 2), QPointF(0, 2)}));
    FixtureCircle *circle = bench.addCircleFixture(QPointF(100, 100), 10);

    // Without a current shape nothing happens.
    bench.scene->flipHorizontally();
    QCOMPARE(bench.undoStack()->count(), 0);

    bench.scene->selectFirstFixture();
    horizontal ? bench.scene->flipHorizontally() : bench.scene->flipVertically();
    QCOMPARE(fixture->polygon(), expected);
    QCOMPARE(bench.undoTexts(), QStringList{text});

    bench.scene->setCurrentShape(bench.scene->shapes().at(1));
    // Mirrored about its own centre a circle stays as it is, so no command is recorded and the
    // count remains 1 from the polygon's flip.
    horizontal ? bench.scene->flipHorizontally() : bench.scene->flipVertically();
    QCOMPARE(circle->circle(), GCircle(QPointF(100, 100), 10));
    QCOMPARE(bench.undoStack()->count(), 1);
}

// The class with Q_OBJECT is declared in a source file, so its moc output has to be included
// below, after the declaration.
VELTRANE_TEST_WIDGETS_MAIN(TestFixtureEditorScene)
#include "tst_fixtureeditorscene.moc"
