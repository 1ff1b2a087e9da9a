/*
 * Drives the shape panel the way a user does, with real mouse and key events, and compares the
 * scene, the fields and the undo stack with the fixtures of the shown body. A test builds a
 * PanelBench, checks isReady(), adds fixtures and calls show(), after which shapes and handles can
 * be reached by fixture index. A change of the document reaches the scene later, through the event
 * loop, so tests wait for currentShapeChanged before they compare. Where an edit, a drag and an
 * undo meet, the order of press, change and rebuild is itself what is tested.
 */
#include "anchorpoint.h"
#include "coordinaterange.h"
#include "editorgraphicsview.h"
#include "editortestbench.h"
#include "fixtureclipboard.h"
#include "globalsettings.h"
#include "modalanswer.h"
#include "numbertext.h"
#include "shapecircle.h"
#include "shapecirclehandle.h"
#include "shapeeditor.h"
#include "shapehandle.h"
#include "shapepolygon.h"
#include "testmain.h"
#include "tracerdialog.h"
#include "zoomwidget.h"

#include <QGraphicsPolygonItem>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

using namespace EditorTestBench;

namespace {

// The shapes lie apart in the 200 x 150 image, so that a press meant for one of them does not land
// on another.
const GPolygonF triangle = polygonOf({QPointF(120, 45), QPointF(160, 45), QPointF(140, 80)});
const GPolygonF pentagon = polygonOf(
    {QPointF(20, 20), QPointF(60, 20), QPointF(80, 50), QPointF(40, 80), QPointF(0, 50)});
const QPointF circleCenter(100, 75);
const double circleRadius = 20;
// Opaque in the body's image; traced straight without simplification it
// gives its four corners, y turned up in the 200 x 150 image.
const QRect opaqueRect(50, 40, 60, 30);
// Rows 40 to 70 from the top are 80 to 110 from the bottom: 150 - 40 - 30 = 80 gives the lower
// edge.
const QRectF tracedRect(50, 150 - 40 - 30, 60, 30);

const QStringList toolButtonNames {
    "addCircleButton", "addRectangleButton", "addPolygonButton", "tracerButton",   "copyButton",
    "pasteButton",     "deleteButton",       "flipHorizontally", "flipVertically", "rotate"};
// The list above without rotate and addRectangleButton, which newPanel() expects to be hidden.
const QStringList enabledWithBody {"copyButton",       "pasteButton",      "deleteButton",
                                   "addCircleButton",  "addPolygonButton", "tracerButton",
                                   "flipHorizontally", "flipVertically"};

// The caller owns the exporter, and its description files lie below the given folder. It has to
// outlive the panel's use of it.
std::unique_ptr<Exporter> loadExporterWithoutCircles(const QString &parent)
{
    const QString elements = QStringLiteral(
        "<name>nocircles</name><displayName>nocircles</displayName>"
        "<supportsCircles>false</supportsCircles>"
        "<fixture><parameter><name>density</name><type>float</type><default>1</default>"
        "</parameter></fixture>");
    return ExporterLoader().load(ExporterFolder::write(parent, QStringLiteral("nocircles"),
                                                       ExporterFolder::description(elements)));
}

void storeTracerSetting(const QString &key, const QVariant &value)
{
    GlobalSettings settings;
    settings.setValue(QStringLiteral("tracer/") + key, value);
}

// A window as the main window builds it: the panel, a focusable widget
// beside it and the status bar's zoom control; document changes come back
// to the panel through the owner of the shown body.
class PanelBench
{
public:
    // Built in the order of use: the exporter is set on the document before the first body is
    // added, and the signals are connected before anything is shown.
    PanelBench()
    {
        exporter = loadExporter(dir.path(), QStringLiteral("panel"), true);
        document.setExporter(exporter.get());
        body = addBody(QStringLiteral("body"));
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        panel = new ShapeEditor(window.get());
        outside = new QPushButton(QStringLiteral("outside"), window.get());
        outside->setFocusPolicy(Qt::StrongFocus);
        zoomWidget = new ZoomWidget(window.get(), false);
        layout->addWidget(panel);
        layout->addWidget(outside);
        layout->addWidget(zoomWidget);
        panel->setZoomWidget(zoomWidget);
        zoomWidget->addActionsTo(window.get());
        shown.setDocument(&document, nullptr);
        // Both signals lead to setElement() with the body already shown, which refreshes the scene
        // instead of replacing it. A test that wants the panel not to hear of a change cuts these
        // connections.
        QObject::connect(&shown, &ShownBody::changed, panel, &ShapeEditor::setElement);
        QObject::connect(&shown, &ShownBody::valuesChanged, panel, &ShapeEditor::setElement);
        window->resize(900, 700);
        window->show();
        // Focus and shortcuts work only in the active window, and several tests depend on both.
        QApplication::setActiveWindow(window.get());
    }

    // The window takes the panel and its scene with it while the document, the bodies and the
    // exporter they refer to still exist.
    ~PanelBench() { window.reset(); }

    // Also false when the exporter did not load; the check comes first, so no time is spent
    // waiting for the window then.
    bool isReady() { return exporter && QTest::qWaitForWindowActive(window.get()); }

    // The name becomes the image's file name, so bodies of one bench need different names. Each
    // image is 200 x 150 and opaque only in opaqueRect.
    Element *addBody(const QString &name)
    {
        auto *element
            = new Element(&document, name,
                          writeImage(dir.filePath(name + ".png"), QSize(200, 150), {opaqueRect}));
        document.appendRow(element);
        return element;
    }

    // The direct setElement() makes sure the scene exists on return, so tests can use shapes at
    // once. Repeating it for the same body keeps the scene, as showingBodies() checks.
    void show(Element *element)
    {
        panel->exporterChanged(exporter.get());
        shown.show(element);
        panel->setElement(element);
    }

    // Uses insertFixture(), which leaves no undo step, so the tests that compare undo texts see
    // only what they did themselves. applyEdit() uses addFixture() where the step is wanted.
    FixturePolygon *addPolygon(const GPolygonF &polygon)
    {
        auto *fixture = new FixturePolygon(body);
        fixture->setPolygon(RangedPolygon::fitted(polygon));
        body->insertFixture(fixture);
        return fixture;
    }

    FixtureCircle *addCircle()
    {
        auto *fixture = new FixtureCircle(body);
        fixture->setCircle(RangedCircle::fitted(GCircle(circleCenter, circleRadius)));
        body->insertFixture(fixture);
        return fixture;
    }

    template<class T> T *child(const char *name) const { return childOf<T>(window.get(), name); }

    EditorGraphicsView *view() const { return child<EditorGraphicsView>("graphicsView"); }
    QLineEdit *xField() const { return child<QLineEdit>("vertexXLineEdit"); }
    QLineEdit *yField() const { return child<QLineEdit>("vertexYLineEdit"); }

    QStringList undoTexts() { return undoTextsOf(document.undoStack()); }

    // A left button event on the view's viewport.
    void mouse(QEvent::Type type, const QPoint &at) const
    {
        // A graphics view gets its mouse events through its viewport, so they are sent there and
        // in its coordinates.
        QWidget *viewport = view()->viewport();
        // This is the state after the event: nothing is held once the button is released, while a
        // press and a drag have the left button down.
        const Qt::MouseButtons held
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held,
                          Qt::NoModifier);
        // Delivered synchronously: when mouse() returns, the event has been handled, while a
        // rebuild it caused may still be pending.
        QApplication::sendEvent(viewport, &event);
    }

    // Clicks the handle in the view, which selects it.
    void clickHandle(ShapeHandle *handle) const
    {
        // Rounded to whole pixels, so a handle between pixels is pressed slightly off its
        // position. The handle must be visible and inside the viewport, or the click hits
        // something else; callers wait for that first.
        const QPoint at = view()->mapFromScene(handle->scenePos());
        mouse(QEvent::MouseButtonPress, at);
        mouse(QEvent::MouseButtonRelease, at);
    }

    // Shapes follow the order of the body's fixtures, so the index of a fixture is also that of
    // its shape.
    Shape *shape(int index) const { return panel->scene()->shapes().at(index); }
    // The shape at this index must be a polygon; the result of the cast is not checked.
    // radiusHandle() asks the same for a circle.
    ShapeHandle *vertexHandle(int shapeIndex, int vertex) const
    {
        return qobject_cast<ShapePolygon *>(shape(shapeIndex))->handles().at(vertex);
    }
    ShapeHandle *radiusHandle(int shapeIndex) const
    {
        return qobject_cast<ShapeCircle *>(shape(shapeIndex))->radiusHandle();
    }

    // Declared first and therefore destroyed last, since the exporter's description and the images
    // of the bodies are stored in it.
    QTemporaryDir dir;
    std::unique_ptr<Exporter> exporter;
    ElementListModel document;
    ShownBody shown;
    Element *body = nullptr;
    std::unique_ptr<QWidget> window;
    ShapeEditor *panel = nullptr;
    QPushButton *outside = nullptr;
    ZoomWidget *zoomWidget = nullptr;
};

// Replaces the field's text by typing, then presses Return.
void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    // Clears the field even when there is nothing to type, which the rows with an empty text need.
    // The characters then arrive one by one, so the panel sees each number on the way: "12.5"
    // passes through 1 and 12.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Edits of a body of a triangle, a circle and a pentagon, each one undo step.
enum class BodyEdit { MoveVertices, ResizeCircle, AddVertex, RemoveCircle, AddPolygon, MoveAnchor };

void applyEdit(PanelBench &bench, BodyEdit edit)
{
    // Relies on the order in which the tests add the fixtures: triangle, circle, pentagon. The
    // casts below are unchecked, so another order would be undefined behaviour.
    const QList<Fixture *> fixtures = bench.body->fixtures();
    auto *circle = static_cast<FixtureCircle *>(fixtures.at(1));
    auto *pentagonFixture = static_cast<FixturePolygon *>(fixtures.at(2));
    GPolygonF outline = pentagon;
    switch (edit) {
    case BodyEdit::MoveVertices:
        // A vertex off the whole units is shown as the project holds it.
        outline[1] = QPointF(61.5, 20.25);
        // The first vertex stays where it is, which lets a test drag it before and after this
        // edit.
        outline[3] = QPointF(40, 90);
        pentagonFixture->changePolygon(QStringLiteral("move vertex"), outline);
        break;
    case BodyEdit::ResizeCircle:
        // The centre goes from (100, 75) to (105, 75) and the radius from 20 to 30, so that both
        // parts of the circle have to be refreshed.
        circle->changeCircle(QStringLiteral("resize circle"),
                             GCircle(circleCenter + QPointF(5, 0), 30));
        break;
    case BodyEdit::AddVertex:
        // Goes between (60, 20) and (80, 50), outside the line that joins them, and takes the
        // count from 5 to 6.
        outline.insert(2, QPointF(75, 30));
        pentagonFixture->changePolygon(QStringLiteral("add vertex"), outline);
        break;
    case BodyEdit::RemoveCircle:
        bench.body->deleteFixture(circle);
        break;
    case BodyEdit::AddPolygon: {
        auto *added = new FixturePolygon(bench.body);
        // The fixture is added while it is still empty and gets its outline afterwards. Only the
        // adding is an undo step; setPolygon() writes directly.
        bench.body->addFixture(added);
        added->setPolygon(RangedPolygon::fitted(
            polygonOf({QPointF(150, 10), QPointF(190, 10), QPointF(170, 40)})));
        break;
    }
    case BodyEdit::MoveAnchor: {
        // Leaves the fixtures alone and moves just the anchor, by 10 in both directions.
        const QPointF anchor = bench.body->anchorPointAbs();
        bench.body->moveAnchorPointAbs(anchor, anchor + QPointF(10, 10));
        break;
    }
    }
}

// Empty when the scene shows exactly what the body holds: a shape per
// fixture in its order, stacked so, every vertex and circle where it is
// stored; else what differs.
QString differenceFromBody(const PanelBench &bench)
{
    const FixtureEditorScene *scene = bench.panel->scene();
    const QList<Fixture *> fixtures = bench.body->fixtures();
    const QList<Shape *> shapes = scene->shapes();
    // Checked first, because the loop below reads both lists with one index.
    if (shapes.size() != fixtures.size())
        return QStringLiteral("%1 shapes for %2 fixtures").arg(shapes.size()).arg(fixtures.size());
    QList<QGraphicsItem *> expectedStacking;
    for (int i = 0; i < shapes.size(); ++i) {
        Shape *shape = shapes.at(i);
        if (shape->fixture() != fixtures.at(i))
            return QStringLiteral("shape %1 is not its fixture's").arg(i);
        // The current shape is left out here and appended after the loop, since it is stacked
        // above all the others whatever its index.
        if (shape != scene->currentShape())
            expectedStacking.append(shape->graphicsItem());
        if (auto *polygon = qobject_cast<ShapePolygon *>(shape)) {
            const GPolygonF held = static_cast<FixturePolygon *>(fixtures.at(i))->polygon();
            QPolygonF handles;
            for (const ShapeHandle *handle : polygon->handles())
                handles.append(handle->pos());
            const auto *outline = static_cast<QGraphicsPolygonItem *>(polygon->graphicsItem());
            // The position of the item counts as well: the right vertices on an item left
            // displaced by a drag would still be painted in the wrong place.
            if (handles != held || outline->polygon() != held || outline->pos() != QPointF())
                return QStringLiteral("polygon %1 shows other vertices").arg(i);
        } else {
            const auto *circle = static_cast<ShapeCircle *>(shape);
            const auto *held = static_cast<FixtureCircle *>(fixtures.at(i));
            // The radius handle is placed relative to the circle's centre, so for a radius of 20
            // it stands at (20, 0) wherever the circle is.
            if (circle->graphicsItem()->pos() != held->center()
                || circle->radiusHandle()->pos() != QPointF(held->radius(), 0))
                return QStringLiteral("circle %1 shows another circle").arg(i);
        }
    }
    if (scene->currentShape())
        expectedStacking.append(scene->currentShape()->graphicsItem());
    QList<QGraphicsItem *> stacking;
    // Without an order by rectangle the linear index lists by address.
    const QList<QGraphicsItem *> items = scene->items(
        scene->itemsBoundingRect(), Qt::IntersectsItemBoundingRect, Qt::AscendingOrder);
    // The scene also returns items that are not the shapes' own, such as handles; only the items
    // collected above are kept, in the order in which they are stacked.
    for (QGraphicsItem *item : items) {
        if (expectedStacking.contains(item))
            stacking.append(item);
    }
    return stacking == expectedStacking ? QString() : QStringLiteral("shapes stacked otherwise");
}

// Every digit of each coordinate, so that a comparison is exact: Qt
// compares points with a tolerance.
QStringList exactly(const QVector<QPointF> &points)
{
    QStringList texts;
    for (const QPointF &point : points)
        texts << NumberText::shortest(point.x()) + QLatin1Char(',') + NumberText::shortest(point.y());
    return texts;
}

QList<int> selectedVertices(const ShapePolygon *shape)
{
    // Gives the indices in ascending order, so tests can compare them with a plain list.
    QList<int> selected;
    for (int i = 0; i < shape->handles().size(); ++i) {
        if (shape->handles().at(i)->isSelected())
            selected.append(i);
    }
    return selected;
}

// The scene point at which a drag takes hold of one item, found anew from
// the body each time.
using Grip = std::function<QPointF(const PanelBench &)>;

const FixturePolygon *pentagonOf(const PanelBench &bench)
{
    return static_cast<const FixturePolygon *>(bench.body->fixtures().at(2));
}

const FixtureCircle *circleOf(const PanelBench &bench)
{
    return static_cast<const FixtureCircle *>(bench.body->fixtures().at(1));
}

// The items a drag takes hold of: the pentagon's outline and first vertex,
// the circle's inside and rim, and the anchor.
struct Grips
{
    // Functions instead of points, since an edit or an undo between two drags moves the item; each
    // call reads the body's present state.
    Grip outline;
    Grip vertex;
    Grip circle;
    Grip radius;
    Grip anchor;
};

Grips grips()
{
    // The outline is held at (40, 45), inside the pentagon and away from its vertices. The circle
    // is held about 13 units from its centre, inside its radius of 20 and clear of the handle on
    // the rim. The values must stand in the order of the members of Grips, because the _data
    // functions unpack them by position.
    return {[](const PanelBench &b) { return pentagonOf(b)->polygon().first() + QPointF(20, 25); },
            [](const PanelBench &b) { return pentagonOf(b)->polygon().first(); },
            [](const PanelBench &b) { return circleOf(b)->center() + QPointF(12, 6); },
            [](const PanelBench &b) {
                return circleOf(b)->center() + QPointF(circleOf(b)->radius(), 0);
            },
            [](const PanelBench &b) { return b.body->anchorPointAbs(); }};
}

} // namespace

// Needed for use as columns of test data; the macro has to stand at global scope, outside the
// unnamed namespace that holds the types.
Q_DECLARE_METATYPE(BodyEdit)
Q_DECLARE_METATYPE(Grip)

class TestShapeEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void newPanel();
    void showingBodies();
    void circleButtonFollowsTheExporter_data();
    void circleButtonFollowsTheExporter();
    void adds_data();
    void adds();
    void deleteNeedsFocusInsideThePanel_data();
    void deleteNeedsFocusInsideThePanel();
    void copyAndPasteAnywhereInTheWindow();
    void handleCoordinates();
    void typedCoordinates_data();
    void typedCoordinates();
    void coordinateFieldsShowAndWriteTheHeldValue_data();
    void coordinateFieldsShowAndWriteTheHeldValue();
    void theFarthestShapesPaintAtTheLargestZoom();
    void destroyedWithAnActiveHandle();
    void bodyDestroyedWhileShownIsForgotten();
    void rebuildKeepsTheShapesOfKeptFixtures_data();
    void rebuildKeepsTheShapesOfKeptFixtures();
    void anUndoDuringADragEndsIt_data();
    void anUndoDuringADragEndsIt();
    void aChangeBeforeThePressLeavesTheDragGoing_data();
    void aChangeBeforeThePressLeavesTheDragGoing();

private:
    // Takes the place of the clipboard for fixtures during a test, so that a test can look at what
    // was copied.
    QByteArray m_clipboard;
};

void TestShapeEditor::init()
{
    m_clipboard.clear();
    setFixtureClipboard(&m_clipboard);
    // Drops whatever an earlier run left in the group, so that the three values stored next are
    // the only ones in it. tracedRect and the four corners in adds() hold for these settings.
    GlobalSettings().remove(QStringLiteral("tracer"));
    storeTracerSetting(QStringLiteral("tolerance"), 0);
    storeTracerSetting(QStringLiteral("traceModeIndex"), 1);
    storeTracerSetting(QStringLiteral("animationTraceMode"), 0);
}

void TestShapeEditor::cleanup()
{
    // Leaves no pointer to the member behind once a test has ended.
    setFixtureClipboard(nullptr);
}

void TestShapeEditor::newPanel()
{
    PanelBench bench;
    QVERIFY(bench.isReady());
    QCOMPARE(bench.panel->objectName(), QStringLiteral("ShapeEditor"));
    auto *stack = bench.child<QStackedWidget>("stackedWidget");
    // Without a body the panel shows its start page; the view is the second page of the stack.
    QCOMPARE(stack->currentWidget(), bench.child<QWidget>("recentFilesPage"));
    QCOMPARE(stack->widget(1), bench.view());
    for (const QString &name : toolButtonNames) {
        auto *button = bench.child<QToolButton>(qPrintable(name));
        // The two buttons named here may be enabled because they are hidden, as checked below.
        QVERIFY2(!button->isEnabled() || name == "rotate" || name == "addRectangleButton",
                 qPrintable(name));
        QCOMPARE(button->size(), QSize(34, 34));
        QCOMPARE(button->iconSize(), QSize(24, 24));
        QVERIFY2(!button->icon().isNull(), qPrintable(name));
    }
    QVERIFY(bench.child<QToolButton>("rotate")->isHidden());
    QVERIFY(bench.child<QToolButton>("addRectangleButton")->isHidden());
    for (const char *name : {"vertexXLabel", "vertexYLabel"})
        QVERIFY(bench.child<QLabel>(name)->isHidden());
    QVERIFY(bench.xField()->isHidden());
    QVERIFY(bench.yField()->isHidden());
    QVERIFY(bench.view()->isYAxisFlipped());
    QVERIFY(!bench.view()->isAutoFitAllowed());
    QCOMPARE(bench.view()->frameShape(), QFrame::NoFrame);

    // The delete shortcut without a body does nothing.
    bench.child<QWidget>("recentFilesPage")->setFocus();
    // Goes to the panel while the focus is inside it, so the shortcut is in reach and the missing
    // body is the reason why nothing happens.
    QTest::keyClick(bench.panel, Qt::Key_Delete);
    QCOMPARE(bench.document.undoStack()->count(), 0);
}

void TestShapeEditor::showingBodies()
{
    PanelBench bench;
    QVERIFY(bench.isReady());
    Element *other = bench.addBody(QStringLiteral("other"));
    QList<FixtureEditorScene *> sceneChanges;
    // Records each announcement, so the test can tell a scene that was refreshed from one that was
    // replaced.
    QObject::connect(bench.panel, &ShapeEditor::sceneChanged,
                     [&sceneChanges](FixtureEditorScene *scene) { sceneChanges.append(scene); });

    bench.show(bench.body);
    FixtureEditorScene *first = bench.panel->scene();
    QVERIFY(first);
    QCOMPARE(sceneChanges, QList<FixtureEditorScene *> {first});
    QCOMPARE(bench.view()->scene(), first);
    QCOMPARE(bench.child<QStackedWidget>("stackedWidget")->currentWidget(), bench.view());
    for (const QString &name : enabledWithBody)
        QVERIFY2(bench.child<QToolButton>(qPrintable(name))->isEnabled(), qPrintable(name));

    bench.addPolygon(triangle);
    // The same body again: the scene stays, picks up the new polygon and is not announced a second
    // time.
    bench.panel->setElement(bench.body);
    QCOMPARE(bench.panel->scene(), first);
    QCOMPARE(first->shapes().size(), 1);
    QCOMPARE(sceneChanges.size(), 1);

    // Another body gets a scene of its own, which is announced.
    bench.panel->setElement(other);
    QVERIFY(bench.panel->scene() != first);
    QCOMPARE(sceneChanges.size(), 2);
    QCOMPARE(sceneChanges.last(), bench.panel->scene());
    QCOMPARE(bench.panel->scene()->element(), other);

    bench.panel->setElement(nullptr);
    QVERIFY(!bench.panel->scene());
    QVERIFY(!bench.view()->scene());
    // Taking the body away empties the view but does not bring the start page back; the buttons
    // are disabled again.
    QCOMPARE(bench.child<QStackedWidget>("stackedWidget")->currentWidget(), bench.view());
    for (const QString &name : enabledWithBody)
        QVERIFY2(!bench.child<QToolButton>(qPrintable(name))->isEnabled(), qPrintable(name));
}

void TestShapeEditor::circleButtonFollowsTheExporter_data()
{
    QTest::addColumn<bool>("startWithCircles");
    QTest::newRow("circles, then none") << true;
    QTest::newRow("none, then circles") << false;
}

void TestShapeEditor::circleButtonFollowsTheExporter()
{
    QFETCH(bool, startWithCircles);
    PanelBench bench;
    QVERIFY(bench.isReady());
    const std::unique_ptr<Exporter> noCircles = loadExporterWithoutCircles(bench.dir.path());
    QVERIFY(noCircles);
    auto *button = bench.child<QToolButton>("addCircleButton");

    // Shows the body with the bench's own exporter, which supports circles, so both rows start
    // from the same state.
    bench.show(bench.body);
    Exporter *first = startWithCircles ? bench.exporter.get() : noCircles.get();
    Exporter *second = startWithCircles ? noCircles.get() : bench.exporter.get();
    // Changing the exporter while a body is shown has to reach the button and the existing scene,
    // without another setElement().
    bench.panel->exporterChanged(first);
    QCOMPARE(button->isVisible(), startWithCircles);
    bench.panel->exporterChanged(second);
    QCOMPARE(button->isVisible(), !startWithCircles);
    QCOMPARE(bench.panel->scene()->exporter(), second);
}

void TestShapeEditor::adds_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("acceptTracer");
    QTest::addColumn<QStringList>("undoTexts");

    // Fixtures are counted by their undo steps: one for an added fixture, none for a cancelled
    // trace.
    const QStringList added {QStringLiteral("add fixture")};
    QTest::newRow("polygon") << "addPolygonButton" << false << added;
    QTest::newRow("circle") << "addCircleButton" << false << added;
    QTest::newRow("tracer accepted") << "tracerButton" << true << added;
    QTest::newRow("tracer cancelled") << "tracerButton" << false << QStringList();
}

void TestShapeEditor::adds()
{
    QFETCH(QString, button);
    QFETCH(bool, acceptTracer);
    QFETCH(QStringList, undoTexts);
    PanelBench bench;
    QVERIFY(bench.isReady());
    bench.show(bench.body);
    EditorGraphicsView *view = bench.view();
    // Taken before the click, as the view may change with it. New shapes are expected here; the
    // checks below allow less than one unit for rounding to whole pixels.
    const QPointF visibleCentre = view->mapToScene(
        QPoint((view->viewport()->width() - 1) / 2, (view->viewport()->height() - 1) / 2));

    bool answered = false;
    // Armed in every row, but only the tracer button opens the dialog; the flag is therefore
    // checked only for that button.
    answerNextModal<TracerDialog>([&](TracerDialog *dialog) {
        answered = true;
        // The outline is there once the workers have brought the picture.
        if (!QTest::qWaitFor([dialog] { return !dialog->polygon().isEmpty(); }))
            qWarning("the tracer traced nothing");
        if (acceptTracer)
            dialog->accept();
        else
            dialog->reject();
    });
    QTest::mouseClick(bench.child<QToolButton>(qPrintable(button)), Qt::LeftButton);

    QCOMPARE(bench.undoTexts(), undoTexts);
    const QList<Fixture *> fixtures = bench.body->fixtures();
    QCOMPARE(fixtures.size(), undoTexts.size());
    if (button == "tracerButton") {
        QVERIFY(answered);
        if (acceptTracer) {
            const GPolygonF traced = static_cast<FixturePolygon *>(fixtures.at(0))->polygon();
            // The four corners prove that nothing was smoothed; a soft outline would have more
            // points within the same rectangle.
            QCOMPARE(traced.size(), 4);
            QCOMPARE(traced.boundingRect(), tracedRect);
        }
    } else if (button == "addPolygonButton") {
        const GPolygonF added = static_cast<FixturePolygon *>(fixtures.at(0))->polygon();
        QCOMPARE(added.size(), 3);
        // The new polygon is a right triangle with corners at (0, 0), (40, 40) and (0, 40),
        // centred by its bounding rectangle.
        QCOMPARE(added.at(1) - added.at(0), QPointF(40, 40));
        QCOMPARE(added.at(2) - added.at(0), QPointF(0, 40));
        const QPointF offset = added.boundingRect().center() - visibleCentre;
        QVERIFY(qAbs(offset.x()) < 1 && qAbs(offset.y()) < 1);
    } else {
        auto *circle = static_cast<FixtureCircle *>(fixtures.at(0));
        QCOMPARE(circle->radius(), 20.0);
        const QPointF offset = circle->center() - visibleCentre;
        QVERIFY(qAbs(offset.x()) < 1 && qAbs(offset.y()) < 1);
    }
    // What was just added becomes the current shape, ready for the next edit.
    if (!undoTexts.isEmpty())
        QCOMPARE(bench.panel->scene()->currentShape()->fixture(), fixtures.last());
}

void TestShapeEditor::deleteNeedsFocusInsideThePanel_data()
{
    QTest::addColumn<QList<int>>("selectedVertices");
    QTest::addColumn<bool>("focusInPanel");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("undoTexts");
    // The vertices left in the pentagon of five; 0 stands for a fixture that is gone.
    QTest::addColumn<int>("verticesLeft");

    const int ctrl = int(Qt::ControlModifier);
    // Two of five vertices go in a single step, leaving three, which is still a polygon.
    QTest::newRow("two vertices selected") << QList<int> {1, 3} << true << int(Qt::Key_Delete) << 0
                                           << QStringList {"delete vertices"} << 3;
    // With no vertex selected the same key deletes the whole current fixture.
    QTest::newRow("nothing selected")
        << QList<int>() << true << int(Qt::Key_Delete) << 0 << QStringList {"delete fixture"} << 0;
    QTest::newRow("ctrl+backspace") << QList<int>() << true << int(Qt::Key_Backspace) << ctrl
                                    << QStringList {"delete fixture"} << 0;
    // The selection is that of the first row, so the focus alone makes the difference.
    QTest::newRow("focus outside the panel")
        << QList<int> {1, 3} << false << int(Qt::Key_Delete) << 0 << QStringList() << 5;
}

void TestShapeEditor::deleteNeedsFocusInsideThePanel()
{
    QFETCH(QList<int>, selectedVertices);
    QFETCH(bool, focusInPanel);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, undoTexts);
    QFETCH(int, verticesLeft);
    PanelBench bench;
    QVERIFY(bench.isReady());
    FixturePolygon *fixture = bench.addPolygon(pentagon);
    bench.show(bench.body);
    // Handles may become visible only after the event loop has run, so this is waited for before
    // they are selected.
    QTRY_VERIFY(bench.vertexHandle(0, 0)->isVisible());
    for (const int vertex : selectedVertices)
        bench.vertexHandle(0, vertex)->setSelected(true);

    QWidget *focus = focusInPanel ? static_cast<QWidget *>(bench.view())
                                  : static_cast<QWidget *>(bench.outside);
    focus->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), focus);
    QTest::keyClick(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(bench.undoTexts(), undoTexts);
    // With 0 the body no longer holds the fixture, so its list is asked rather than the fixture
    // itself.
    if (verticesLeft == 0)
        QVERIFY(bench.body->fixtures().isEmpty());
    else
        QCOMPARE(fixture->polygon().size(), verticesLeft);
}

void TestShapeEditor::copyAndPasteAnywhereInTheWindow()
{
    PanelBench bench;
    QVERIFY(bench.isReady());
    bench.addPolygon(triangle);
    bench.show(bench.body);
    // The counterpart to deleting: copy and paste must work from a widget beside the panel too.
    bench.outside->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(bench.outside));

    QTest::keyClick(bench.outside, Qt::Key_C, Qt::ControlModifier);
    // The fixture was copied without a click on it, as the shape that is current after show().
    QVERIFY(!m_clipboard.isEmpty());
    QTest::keyClick(bench.outside, Qt::Key_V, Qt::ControlModifier);

    QCOMPARE(bench.undoTexts(), QStringList {"add fixture"});
    const QList<Fixture *> fixtures = bench.body->fixtures();
    QCOMPARE(fixtures.size(), 2);
    // A pasted fixture keeps its coordinates and lies exactly on the original.
    QCOMPARE(static_cast<FixturePolygon *>(fixtures.at(1))->polygon(), triangle);
}

void TestShapeEditor::handleCoordinates()
{
    PanelBench bench;
    QVERIFY(bench.isReady());
    bench.addPolygon(triangle);
    bench.addCircle();
    bench.show(bench.body);
    auto *xLabel = bench.child<QLabel>("vertexXLabel");

    // The first vertex of the triangle, (120, 45), whose numbers the fields have to show.
    ShapeHandle *vertex = bench.vertexHandle(0, 0);
    QTRY_VERIFY(vertex->isVisible());
    bench.clickHandle(vertex);
    QVERIFY(vertex->isSelected());
    QCOMPARE(xLabel->text(), QStringLiteral("x:"));
    QCOMPARE(bench.xField()->text(), QStringLiteral("120"));
    QCOMPARE(bench.yField()->text(), QStringLiteral("45"));
    QVERIFY(bench.xField()->isVisible());
    QVERIFY(bench.yField()->isVisible());

    // A handle deselected while another is active leaves the fields.
    bench.vertexHandle(0, 1)->setSelected(true);
    QCOMPARE(bench.xField()->text(), QStringLiteral("160"));
    // The vertex clicked first is let go while the second is active: the fields must go on showing
    // 160 and must not be cleared by the handle that leaves.
    vertex->setSelected(false);
    QCOMPARE(bench.xField()->text(), QStringLiteral("160"));
    QVERIFY(bench.xField()->isVisible());

    // With no handle active the fields are emptied as well as hidden, so no old number appears
    // when they return.
    bench.panel->scene()->clearSelection();
    QVERIFY(bench.xField()->isHidden());
    QVERIFY(bench.xField()->text().isEmpty());
    QVERIFY(bench.yField()->text().isEmpty());

    // Handles belong to the current shape, so the circle has to become current before its radius
    // handle can be clicked.
    bench.panel->scene()->setCurrentShape(bench.shape(1));
    ShapeHandle *radius = bench.radiusHandle(1);
    QTRY_VERIFY(radius->isVisible());
    bench.clickHandle(radius);
    QVERIFY(radius->isSelected());
    QCOMPARE(xLabel->text(), QStringLiteral("r:"));
    QCOMPARE(bench.xField()->text(), QStringLiteral("20"));
    QVERIFY(bench.xField()->isVisible());
    // A radius is a single number: it uses the x field under the label "r:" and leaves the y field
    // hidden.
    QVERIFY(bench.yField()->isHidden());
    QVERIFY(bench.child<QLabel>("vertexYLabel")->isHidden());

    // Every handle once active reports to the panel: an arrow key moves
    // both selected vertices, the fields show the position reported last.
    bench.panel->scene()->setCurrentShape(bench.shape(0));
    QTRY_VERIFY(vertex->isVisible());
    bench.clickHandle(vertex);
    bench.vertexHandle(0, 1)->setSelected(true);
    bench.view()->setFocus();
    QTest::keyClick(bench.view()->viewport(), Qt::Key_Right);
    const QStringList shown {bench.xField()->text(), bench.yField()->text()};
    // Starting from x 120 and 160, one step to the right gives 121 and 161. Which vertex reports
    // last is left open, so either is accepted.
    QVERIFY2(shown == QStringList({"121", "45"}) || shown == QStringList({"161", "45"}),
             qPrintable(shown.join(',')));
    // Two vertices moved by one key press are one step, not two.
    QCOMPARE(bench.undoTexts(), QStringList {"move vertex"});
}

void TestShapeEditor::typedCoordinates_data()
{
    QTest::addColumn<bool>("circle");
    QTest::addColumn<bool>("yField");
    QTest::addColumn<QString>("typed");
    // The expected first vertex in rows for the triangle and the expected radius in rows for the
    // circle; the other column is a filler and is not compared.
    QTest::addColumn<QPointF>("vertex");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QStringList>("undoTexts");
    QTest::addColumn<QString>("shown");

    const QStringList moved {QStringLiteral("move vertex")};
    const QStringList resized {QStringLiteral("resize circle")};
    const QStringList none;
    const QPointF start(120, 45);
    QTest::newRow("x -7") << false << false << "-7" << QPointF(-7, 45) << 0.0 << moved << "-7";
    QTest::newRow("y -7") << false << true << "-7" << QPointF(120, -7) << 0.0 << moved << "-7";
    // A typed fraction is kept, not rounded to the pixel grid.
    QTest::newRow("x 12.5 as typed") << false << false << "12.5" << QPointF(12.5, 45) << 0.0
                                     << moved << "12.5";
    // Text that is no number leaves the vertex alone, and Return puts the held number back into
    // the field.
    QTest::newRow("x abc") << false << false << "abc" << start << 0.0 << none << "120";
    QTest::newRow("x minus") << false << false << "-" << start << 0.0 << none << "120";
    QTest::newRow("x empty") << false << false << "" << start << 0.0 << none << "120";
    QTest::newRow("y nan") << false << true << "nan" << start << 0.0 << none << "45";
    // A number on the way was a step; the text after it takes it back.
    QTest::newRow("x 15a") << false << false << "15a" << start << 0.0 << none << "120";
    QTest::newRow("x 7-") << false << false << "7-" << start << 0.0 << none << "120";
    // "\b" is typed as Backspace. The 5 is applied at once, and emptying the field has to undo
    // that completely: no step remains and the old value is shown.
    QTest::newRow("x 5 erased") << false << false << "5\b" << start << 0.0 << none << "120";
    QTest::newRow("radius 5 erased") << true << false << "5\b" << QPointF() << 20.0 << none << "20";
    QTest::newRow("radius 30") << true << false << "30" << QPointF() << 30.0 << resized << "30";
    QTest::newRow("radius abc") << true << false << "abc" << QPointF() << 20.0 << none << "20";
    // A radius cannot be negative, although a coordinate can: -7 is accepted above.
    QTest::newRow("radius -5") << true << false << "-5" << QPointF() << 20.0 << none << "20";
    // Past the coordinate range the typed number is refused as text that is
    // no number is: the squares of 1e155 and up overflowed into an infinite
    // radius, and the canvas ended the program.
    QTest::newRow("radius 1e300") << true << false << "1e300" << QPointF() << 20.0 << none << "20";
    QTest::newRow("radius 1e155") << true << false << "1e155" << QPointF() << 20.0 << none << "20";
    // Typed digit by digit, this passes through numbers in range, from 1 to 100000, before the
    // last digit takes it past the end. The refusal has to take back those numbers too.
    QTest::newRow("radius just past the range")
        << true << false << "1000001" << QPointF() << 20.0 << none << "20";
    // The end itself belongs to the range: 1000000 is taken, 1000001 is not. The same holds for
    // the negative end of a coordinate.
    QTest::newRow("radius at the range's end")
        << true << false << "1000000" << QPointF() << 1e6 << resized << "1000000";
    QTest::newRow("x 1e300") << false << false << "1e300" << start << 0.0 << none << "120";
    QTest::newRow("y just past the range")
        << false << true << "-1000001" << start << 0.0 << none << "45";
    QTest::newRow("y at the range's end")
        << false << true << "-1000000" << QPointF(120, -1e6) << 0.0 << moved << "-1000000";
}

void TestShapeEditor::typedCoordinates()
{
    QFETCH(bool, circle);
    QFETCH(bool, yField);
    QFETCH(QString, typed);
    QFETCH(QPointF, vertex);
    QFETCH(double, radius);
    QFETCH(QStringList, undoTexts);
    QFETCH(QString, shown);
    PanelBench bench;
    QVERIFY(bench.isReady());
    FixturePolygon *polygon = circle ? nullptr : bench.addPolygon(triangle);
    FixtureCircle *circleFixture = circle ? bench.addCircle() : nullptr;
    bench.show(bench.body);
    ShapeHandle *handle = circle ? bench.radiusHandle(0) : bench.vertexHandle(0, 0);
    QTRY_VERIFY(handle->isVisible());
    bench.clickHandle(handle);
    QVERIFY(handle->isSelected());

    QLineEdit *field = yField ? bench.yField() : bench.xField();
    typeInto(field, typed);

    // After Return the field shows what the fixture holds, which for refused text is the number
    // from before the typing.
    QCOMPARE(field->text(), shown);
    QCOMPARE(bench.undoTexts(), undoTexts);
    if (circle) {
        QCOMPARE(circleFixture->radius(), radius);
        // Changing the radius must leave the centre where it was, just as moving one vertex must
        // leave the other two.
        QCOMPARE(circleFixture->center(), circleCenter);
    } else {
        QCOMPARE(polygon->polygon().at(0), vertex);
        QCOMPARE(polygon->polygon().mid(1), triangle.mid(1));
    }
    if (undoTexts.isEmpty()) {
        // Compares the handle as well, since it could have followed a number on the way without
        // returning. The radius handle's position is relative to the centre, hence (20, 0).
        QCOMPARE(handle->pos(), circle ? QPointF(circleRadius, 0) : vertex);
        QVERIFY(!bench.document.isModified());
        return;
    }
    // The document's change rebuilds the shapes; the selected handle and
    // its fields survive it.
    QSignalSpy rebuilt(bench.panel->scene(), &ShapeEditorScene::currentShapeChanged);
    // Waits for the later rebuild; checking the field before it would prove nothing about
    // surviving it.
    QTRY_VERIFY(!rebuilt.isEmpty());
    QVERIFY(field->isVisible());
    QCOMPARE(field->text(), shown);
}

void TestShapeEditor::coordinateFieldsShowAndWriteTheHeldValue_data()
{
    QTest::addColumn<bool>("circle");
    QTest::addColumn<bool>("yField");
    // The number stored at first, the text that must stand for it, and a second number to type in
    // its place.
    QTest::addColumn<double>("held");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("other");

    QTest::newRow("vertex x between pixels")
        << false << false << 4.123456789 << "4.123456789" << 4.5;
    QTest::newRow("vertex y below a pixel") << false << true << -0.1 << "-0.1" << -2.75;
    // Written out in full and not as 1e-09; a field limited to a few decimals would show 0 here.
    QTest::newRow("vertex x a billionth") << false << false << 1e-9 << "0.000000001" << 0.0;
    // Far outside the image, which is why the test centres the view on the handle before it
    // clicks.
    QTest::newRow("vertex y near the range's end")
        << false << true << 999999.123456789 << "999999.123456789" << -999999.5;
    QTest::newRow("radius between pixels")
        << true << false << 20.123456789 << "20.123456789" << 0.25;
    QTest::newRow("radius under a pixel") << true << false << 0.3 << "0.3" << 31.0625;
}

// A vertex or radius between pixels, as a stranger's project, a trace or a
// paste holds it: its field and its handle's tool tip show every digit, a
// click on the handle, or typing the shown number back, writes nothing, and
// another number typed is written as typed. The other vertices and the
// circle's centre, between pixels too, keep theirs throughout, and a step
// of the arrows lands only the axis it moves on a whole pixel.
void TestShapeEditor::coordinateFieldsShowAndWriteTheHeldValue()
{
    QFETCH(bool, circle);
    QFETCH(bool, yField);
    QFETCH(double, held);
    QFETCH(QString, shown);
    QFETCH(double, other);
    PanelBench bench;
    QVERIFY(bench.isReady());
    // These fractions can be held exactly in binary, so a change to them comes from the code under
    // test and not from writing them down.
    const QPointF centre(60.25, 35.125);
    GPolygonF outline = polygonOf({QPointF(120, 45.25), QPointF(160.75, 44.125), QPointF(140, 80)});
    // One coordinate of the first vertex takes the number under test; its other coordinate keeps
    // the value given above.
    if (yField)
        outline[0].setY(held);
    else
        outline[0].setX(held);
    FixturePolygon *polygon = nullptr;
    FixtureCircle *circleFixture = nullptr;
    if (circle) {
        circleFixture = new FixtureCircle(bench.body);
        circleFixture->setCircle(RangedCircle::fitted(GCircle(centre, held)));
        bench.body->insertFixture(circleFixture);
    } else {
        polygon = bench.addPolygon(outline);
    }
    // What the project holds, every digit.
    const auto heldNow = [&] {
        // For a circle the list holds the centre and then the radius. The check further down
        // replaces entry 1 and depends on that order.
        return circle ? QStringList {exactly({circleFixture->center()}).constFirst(),
                                     NumberText::shortest(circleFixture->radius())}
                      : exactly(polygon->polygon());
    };
    const QStringList before = heldNow();
    bench.show(bench.body);
    ShapeHandle *handle = circle ? bench.radiusHandle(0) : bench.vertexHandle(0, 0);
    QTRY_VERIFY(handle->isVisible());

    // A handle out of view cannot be hit by a mouse event, and some rows place it near the end of
    // the range.
    bench.view()->centerOn(handle);
    // The press lands on a whole pixel while the handle stands between pixels. Taking the mouse
    // position as a move would round the stored value, so neither a step nor a changed digit may
    // follow.
    bench.clickHandle(handle);
    QVERIFY(handle->isSelected());
    QCOMPARE(bench.undoTexts(), QStringList());
    QCOMPARE(heldNow(), before);
    QLineEdit *field = yField ? bench.yField() : bench.xField();
    QCOMPARE(field->text(), shown);
    QVERIFY2(handle->toolTip().contains(shown), qPrintable(handle->toolTip()));

    // Typing the shown text passes through other numbers: "0.3" begins with 0. In the end the
    // value is the old one, so the document must not count as modified.
    typeInto(field, shown);
    QCOMPARE(bench.undoTexts(), QStringList());
    QCOMPARE(heldNow(), before);
    QVERIFY(!bench.document.isModified());
    QCOMPARE(field->text(), shown);

    typeInto(field, NumberText::shortest(other));
    QCOMPARE(bench.undoTexts(),
             QStringList {circle ? QStringLiteral("resize circle") : QStringLiteral("move vertex")});
    QStringList expected = before;
    if (circle) {
        expected[1] = NumberText::shortest(other);
    } else {
        // Built from the starting outline, so that the untouched vertices are compared digit by
        // digit as well.
        GPolygonF moved = outline;
        if (yField)
            moved[0].setY(other);
        else
            moved[0].setX(other);
        expected = exactly(moved);
    }
    QCOMPARE(heldNow(), expected);
    QCOMPARE(field->text(), NumberText::shortest(other));
    if (circle)
        return;

    // A step across the typed axis lands on a whole pixel there only.
    QSignalSpy rebuilt(bench.panel->scene(), &ShapeEditorScene::currentShapeChanged);
    // The typed change has to be rebuilt first, or the nudge would start from a scene that is not
    // up to date.
    QTRY_VERIFY(!rebuilt.isEmpty());
    // Asked for again after the rebuild instead of relying on the handle from before it.
    handle = bench.vertexHandle(0, 0);
    bench.panel->scene()->clearSelection();
    handle->setSelected(true);
    bench.panel->scene()->nudgeSelection(yField ? QPointF(1, 0) : QPointF(0, 1));
    // When x was typed, y goes from 45.25 by 1 to 46.25 and lands on 46; when y was typed, x goes
    // from 120 to 121. The typed coordinate keeps its fraction in both cases.
    GPolygonF nudged = polygonOf({yField ? QPointF(121, other) : QPointF(other, 46)});
    nudged += outline.mid(1);
    QCOMPARE(heldNow(), exactly(nudged));
}

// Shapes at the ends of the coordinate range, shown at the largest factor a
// zoom control offers, keep the canvas's scroll ranges within int: an
// infinite radius made them divide by zero while painting.
void TestShapeEditor::theFarthestShapesPaintAtTheLargestZoom()
{
    PanelBench bench;
    QVERIFY(bench.isReady());
    const double top = CoordinateRange::maximumMagnitude;
    bench.addPolygon(polygonOf({QPointF(-top, -top), QPointF(top, -top), QPointF(-top, top)}));
    auto *circle = new FixtureCircle(bench.body);
    // Centred on the far corner with the largest radius, the circle reaches twice the range's end,
    // so together with the triangle the shapes span three times that length on each axis.
    circle->setCircle(RangedCircle::fitted(GCircle(QPointF(top, top), top)));
    bench.body->insertFixture(circle);
    bench.show(bench.body);
    // With the range ending at 1000000, a side of three million units at this factor makes 150
    // million pixels, well below the 2147483647 an int can hold.
    const double largestZoom = 50;
    bench.view()->zoomTo(largestZoom, ZoomWidget::ZoomAtCenter);
    QTRY_COMPARE(bench.view()->zoom(), largestZoom);
    // Paints at once, so a failure while painting shows up here and not at some later event.
    bench.view()->viewport()->grab();

    const QRectF scene = bench.view()->sceneRect();
    QVERIFY(scene.contains(QRectF(-top, -top, 3 * top, 3 * top)));
    for (const QScrollBar *bar :
         {bench.view()->horizontalScrollBar(), bench.view()->verticalScrollBar()}) {
        const double side
            = bar == bench.view()->horizontalScrollBar() ? scene.width() : scene.height();
        // A scroll range is shorter than the scaled scene by about the size of the viewport; one
        // percent of the side leaves ample room for that.
        QVERIFY2(qAbs(double(bar->maximum()) - bar->minimum() - side * largestZoom)
                     < side * largestZoom / 100,
                 qPrintable(QStringLiteral("%1 to %2").arg(bar->minimum()).arg(bar->maximum())));
    }
}

void TestShapeEditor::destroyedWithAnActiveHandle()
{
    PanelBench bench;
    QVERIFY(bench.isReady());
    bench.addPolygon(triangle);
    bench.show(bench.body);
    ShapeHandle *handle = bench.vertexHandle(0, 2);
    QTRY_VERIFY(handle->isVisible());
    bench.clickHandle(handle);
    QVERIFY(bench.xField()->isVisible());
    bench.xField()->setFocus();
    // No Return follows: the panel is destroyed with a handle selected, the focus in its field and
    // an edit under way.
    QTest::keyClicks(bench.xField(), QStringLiteral("5"));

    // A deleted widget takes itself out of its parent, so the window does not delete it again. The
    // pointer is cleared because the bench would otherwise keep a dangling one.
    delete bench.panel;
    bench.panel = nullptr;
    QVERIFY(!bench.window->findChild<QLineEdit *>(QStringLiteral("vertexXLineEdit")));
}

// A body may go before the panel hears of it: the panel, its scene and the
// shapes then hold null, never a freed body or fixture.
void TestShapeEditor::bodyDestroyedWhileShownIsForgotten()
{
    PanelBench bench;
    QVERIFY(bench.isReady());
    bench.addPolygon(triangle);
    bench.addCircle();
    bench.show(bench.body);
    FixtureEditorScene *scene = bench.panel->scene();
    // Copied before the body goes; the scene and its shapes stay alive afterwards, and only what
    // they refer to disappears.
    const QList<Shape *> shapes = scene->shapes();
    QCOMPARE(shapes.size(), 2);

    // With the connections cut, nobody tells the panel, so it has to notice the destruction by
    // itself.
    QObject::disconnect(&bench.shown, nullptr, bench.panel, nullptr);
    // takeRow() hands the row's items to the caller, who must delete them. From here on bench.body
    // points to a deleted body and must not be used.
    qDeleteAll(bench.document.takeRow(0));

    QVERIFY(!bench.panel->element());
    QVERIFY(!scene->element());
    for (const Shape *shape : shapes)
        QVERIFY(!shape->fixture());
}

void TestShapeEditor::rebuildKeepsTheShapesOfKeptFixtures_data()
{
    QTest::addColumn<BodyEdit>("edit");
    // Whether the pentagon's handles are the same objects after the edit; this fails only where
    // its number of vertices changes.
    QTest::addColumn<bool>("handlesKept");
    QTest::addColumn<QString>("undoText");

    QTest::newRow("polygon moved in place") << BodyEdit::MoveVertices << true << "move vertex";
    QTest::newRow("circle resized") << BodyEdit::ResizeCircle << true << "resize circle";
    QTest::newRow("vertex count changed") << BodyEdit::AddVertex << false << "add vertex";
    QTest::newRow("fixture removed") << BodyEdit::RemoveCircle << true << "delete fixture";
    QTest::newRow("fixture added") << BodyEdit::AddPolygon << true << "add fixture";
}

// Each rebuild after an edit, its undo and its redo keeps the shape of every
// fixture still in the body, and the pentagon's handles while its vertex
// count stays; the scene shows what the body holds after each, with the
// triangle current and its first vertex selected.
void TestShapeEditor::rebuildKeepsTheShapesOfKeptFixtures()
{
    QFETCH(BodyEdit, edit);
    QFETCH(bool, handlesKept);
    QFETCH(QString, undoText);
    PanelBench bench;
    QVERIFY(bench.isReady());
    bench.addPolygon(triangle);
    bench.addCircle();
    FixturePolygon *pentagonFixture = bench.addPolygon(pentagon);
    bench.show(bench.body);
    FixtureEditorScene *scene = bench.panel->scene();
    // A QPointer turns null when its shape is deleted, so a shape that was kept can be told from a
    // new one at the same address.
    const QList<QPointer<Shape>> before(scene->shapes().cbegin(), scene->shapes().cend());
    auto *triangleShape = qobject_cast<ShapePolygon *>(before.at(0));
    triangleShape->handles().first()->setSelected(true);
    const int mark = 1;
    // Marks the handles that exist now. A handle made anew by a rebuild lacks the mark, which
    // reveals the replacement without holding pointers to handles that may be deleted.
    for (ShapeHandle *handle : qobject_cast<ShapePolygon *>(before.at(2))->handles())
        handle->setData(mark, true);
    QCOMPARE(differenceFromBody(bench), QString());

    QUndoStack *stack = bench.document.undoStack();
    // Edit, undo and redo run through the same checks; the number of the step tells them apart
    // below.
    const QList<std::function<void()>> steps {
        [&] { applyEdit(bench, edit); }, [stack] { stack->undo(); }, [stack] { stack->redo(); }};
    for (int step = 0; step < steps.size(); ++step) {
        // Created anew before each step, so the wait cannot be satisfied by the signal of an
        // earlier rebuild.
        QSignalSpy rebuilt(scene, &ShapeEditorScene::currentShapeChanged);
        steps.at(step)();
        QTRY_VERIFY(!rebuilt.isEmpty());
        QCOMPARE(bench.undoTexts(), QStringList {undoText});
        // The stack keeps its one step throughout, and only the index moves: 1 after the edit, 0
        // after the undo, 1 after the redo.
        QCOMPARE(stack->index(), step == 1 ? 0 : 1);
        QCOMPARE(differenceFromBody(bench), QString());
        QCOMPARE(bench.panel->scene(), scene);
        for (int i = 0; i < before.size(); ++i) {
            // Holds for all three steps: the undo brings the circle back with a new shape, while
            // the pointer to the old one stays null.
            const bool removed = edit == BodyEdit::RemoveCircle && i == 1;
            QVERIFY2(removed ? !before.at(i) : scene->shapes().contains(before.at(i)),
                     qPrintable(QStringLiteral("shape %1 after step %2").arg(i).arg(step)));
        }
        QCOMPARE(scene->currentShape(), triangleShape);
        QCOMPARE(selectedVertices(triangleShape), QList<int> {0});
        // Looked at only after the edit itself, the one change the column describes.
        if (step == 0) {
            for (ShapeHandle *handle : qobject_cast<ShapePolygon *>(before.at(2))->handles())
                QCOMPARE(handle->data(mark).toBool(), handlesKept);
        }
    }
    // The last step was the redo, so the edit is in force again and an added vertex makes six.
    QCOMPARE(pentagonFixture->polygon().size(), edit == BodyEdit::AddVertex ? 6 : 5);
}

void TestShapeEditor::anUndoDuringADragEndsIt_data()
{
    QTest::addColumn<BodyEdit>("edit");
    // The index of the shape made current before the drag: 0 triangle, 1 circle, 2 pentagon. A
    // vertex or radius handle can be gripped only on the current shape, whereas outlines and the
    // circle's inside are dragged here while the triangle is current.
    QTest::addColumn<int>("current");
    QTest::addColumn<Grip>("grip");
    // The anchor's drag is a step from its first move, the one undone.
    QTest::addColumn<bool>("dragStep");

    const auto [outline, vertex, circle, radius, anchor] = grips();
    QTest::newRow("outline, its move undone") << BodyEdit::MoveVertices << 0 << outline << false;
    QTest::newRow("vertex, its polygon's move undone")
        << BodyEdit::MoveVertices << 2 << vertex << false;
    QTest::newRow("vertex, a vertex add undone") << BodyEdit::AddVertex << 2 << vertex << false;
    QTest::newRow("circle, its resize undone") << BodyEdit::ResizeCircle << 0 << circle << false;
    QTest::newRow("radius, its resize undone") << BodyEdit::ResizeCircle << 1 << radius << false;
    // In both anchor rows the undo takes back the drag's own step, so the edit made before it
    // stays in force.
    QTest::newRow("anchor, after a polygon's move") << BodyEdit::MoveVertices << 0 << anchor << true;
    QTest::newRow("anchor, after its move") << BodyEdit::MoveAnchor << 0 << anchor << true;
}

// An edit, then a drag during which it is undone (the anchor's drag, a step
// from its first move, is undone itself): the rebuild ends the drag, the
// scene shows what the body holds before and after the release, and the
// release commits nothing, so the step can be redone. A second drag then
// takes effect where the mouse puts the item.
void TestShapeEditor::anUndoDuringADragEndsIt()
{
    QFETCH(BodyEdit, edit);
    QFETCH(int, current);
    QFETCH(Grip, grip);
    QFETCH(bool, dragStep);
    PanelBench bench;
    QVERIFY(bench.isReady());
    bench.addPolygon(triangle);
    bench.addCircle();
    bench.addPolygon(pentagon);
    bench.show(bench.body);
    FixtureEditorScene *scene = bench.panel->scene();
    // Read before the edit, in contrast to pressAnchor below; the two differ only when the edit
    // itself moves the anchor.
    const QPointF anchor = bench.body->anchorPointAbs();
    QUndoStack *stack = bench.document.undoStack();
    QSignalSpy rebuilt(scene, &ShapeEditorScene::currentShapeChanged);
    applyEdit(bench, edit);
    QTRY_VERIFY(!rebuilt.isEmpty());
    scene->setCurrentShape(bench.shape(current));
    // A failing QCOMPARE in a lambda returns from the lambda only: the failure is recorded, but
    // the test goes on.
    const auto showsTheBody = [&] {
        QCOMPARE(differenceFromBody(bench), QString());
        QCOMPARE(scene->anchorItem()->pos(), bench.body->anchorPointAbs());
    };

    const QPointF pressAnchor = bench.body->anchorPointAbs();
    QPoint at = bench.view()->mapFromScene(grip(bench));
    bench.mouse(QEvent::MouseButtonPress, at);
    bench.mouse(QEvent::MouseMove, at + QPoint(8, 6));
    // Drops the signals up to this point, so that the wait ends with the rebuild caused by the
    // undo.
    rebuilt.clear();
    stack->undo();
    QTRY_VERIFY(!rebuilt.isEmpty());
    showsTheBody();
    // The drag is over by now though the button is still down. This move and the release must
    // neither shift an item nor record a step.
    bench.mouse(QEvent::MouseMove, at + QPoint(16, 12));
    bench.mouse(QEvent::MouseButtonRelease, at + QPoint(16, 12));
    QCoreApplication::processEvents();
    showsTheBody();
    // When the drag's own step was undone, the anchor is back where it was pressed; otherwise
    // nothing has moved it since before the edit.
    QCOMPARE(bench.body->anchorPointAbs(), dragStep ? pressAnchor : anchor);
    // The edit, plus the drag where that is a step of its own. One step is undone, so the index
    // stands one below the count; a commit on release would have dropped the step that can be
    // redone.
    const int steps = dragStep ? 2 : 1;
    QCOMPARE(stack->count(), steps);
    QCOMPARE(stack->index(), steps - 1);

    // Read again from the body, because the undo may have moved the item.
    const QPointF before = grip(bench);
    at = bench.view()->mapFromScene(before);
    // Along the radius, so that it grows by the move.
    const QPoint offset(10, 0);
    // Ten pixels of the mouse expressed in scene units, which depend on the zoom.
    const QPointF moved = bench.view()->mapToScene(at + offset) - bench.view()->mapToScene(at);
    bench.mouse(QEvent::MouseButtonPress, at);
    bench.mouse(QEvent::MouseMove, at + offset);
    bench.mouse(QEvent::MouseButtonRelease, at + offset);
    QCOMPARE(stack->index(), steps);
    // The new step replaces the undone one: with one step the index goes from 0 to 1, with two
    // from 1 to 2, and the count stays the same.
    QCOMPARE(stack->count(), steps);
    rebuilt.clear();
    QTRY_VERIFY(!rebuilt.isEmpty());
    showsTheBody();
    const QPointF missed = grip(bench) - before - moved;
    // The press is rounded to a pixel and the item may snap, so a miss of up to one unit is
    // accepted.
    QVERIFY2(missed.manhattanLength() <= 1,
             qPrintable(QStringLiteral("missed by (%1,%2)").arg(missed.x()).arg(missed.y())));
}

void TestShapeEditor::aChangeBeforeThePressLeavesTheDragGoing_data()
{
    // Chosen so that the edit does not move the point that is gripped: a position worked out
    // before the edit still hits the item after it.
    QTest::addColumn<BodyEdit>("edit");
    QTest::addColumn<int>("current");
    QTest::addColumn<Grip>("grip");

    const auto [outline, vertex, circle, radius, anchor] = grips();
    QTest::newRow("outline, a circle resized") << BodyEdit::ResizeCircle << 2 << outline;
    // The edit moves vertices 1 and 3 and the drag takes vertex 0, so one polygon receives both
    // changes and must keep both.
    QTest::newRow("vertex, others of its polygon moved") << BodyEdit::MoveVertices << 2 << vertex;
    QTest::newRow("circle, a polygon moved") << BodyEdit::MoveVertices << 1 << circle;
    QTest::newRow("radius, a polygon moved") << BodyEdit::MoveVertices << 1 << radius;
    QTest::newRow("anchor, a polygon moved") << BodyEdit::MoveVertices << 0 << anchor;
}

// A change of the body, then a press before the rebuild that shows it, as a
// press that ends a typed edit makes, whose commit is the change: the
// rebuild leaves the drag going, the pressed item follows the mouse, and the
// release records the move as a step after the change.
void TestShapeEditor::aChangeBeforeThePressLeavesTheDragGoing()
{
    QFETCH(BodyEdit, edit);
    QFETCH(int, current);
    QFETCH(Grip, grip);
    PanelBench bench;
    QVERIFY(bench.isReady());
    bench.addPolygon(triangle);
    bench.addCircle();
    bench.addPolygon(pentagon);
    bench.show(bench.body);
    FixtureEditorScene *scene = bench.panel->scene();
    scene->setCurrentShape(bench.shape(current));
    QUndoStack *stack = bench.document.undoStack();
    // Taken from the scene as it stands before the edit, just as a user aims at what is on the
    // screen.
    const QPoint at = bench.view()->mapFromScene(grip(bench));
    applyEdit(bench, edit);
    const QPointF before = grip(bench);

    QSignalSpy rebuilt(scene, &ShapeEditorScene::currentShapeChanged);
    // No events are processed between the edit and this press, so the rebuild for the edit is
    // still to come and falls into the drag.
    bench.mouse(QEvent::MouseButtonPress, at);
    // The press itself may emit the signal, for example by changing the current shape; only the
    // rebuild after it should end the wait.
    rebuilt.clear();
    QTRY_VERIFY(!rebuilt.isEmpty());
    const QPoint offset(10, 0);
    const QPointF moved = bench.view()->mapToScene(at + offset) - bench.view()->mapToScene(at);
    // Comes after the rebuild: if that had ended the drag, this move would do nothing and the
    // second step would be missing below.
    bench.mouse(QEvent::MouseMove, at + offset);
    bench.mouse(QEvent::MouseButtonRelease, at + offset);
    // One step for the edit and one for the drag, in that order, with both in force.
    QCOMPARE(stack->count(), 2);
    QCOMPARE(stack->index(), 2);
    rebuilt.clear();
    QTRY_VERIFY(!rebuilt.isEmpty());
    // The distance is measured from the body as it was after the edit, so a drag that overwrote
    // the edit or began from an outdated position would show here.
    const QPointF missed = grip(bench) - before - moved;
    QVERIFY2(missed.manhattanLength() <= 1,
             qPrintable(QStringLiteral("missed by (%1,%2)").arg(missed.x()).arg(missed.y())));
}

VELTRANE_TEST_WIDGETS_MAIN(TestShapeEditor)

#include "tst_shapeeditor.moc"
