/*
 * Drives an EditorGraphicsView with synthetic wheel, mouse, key, gesture and resize events and
 * checks what comes out: its transform, scroll bars, interaction mode, selection, signals and the
 * calls it makes on its scene. A fresh view and a recording scene, shared through two members, are
 * built for each test row and torn down after it. Tests show the view first, because mapping and
 * scrolling depend on its laid-out size, then set up scroll bars and spies, and only then act.
 * Zoom travels in both directions between the view and a bound control, so the later tests count
 * signals to prove that a change is not echoed back.
 */
#include "editorgraphicsview.h"
#include "editorscene.h"
#include "testmain.h"
#include "zoomwidget.h"

#include <QCheckBox>
#include <QGestureEvent>
#include <QPushButton>
#include <QGraphicsRectItem>
#include <QPinchGesture>
#include <QRubberBand>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

#include <cmath>
#include <limits>

// A scene that records what the view hands it: hooks, zoom factors, and any
// wheel or mouse press that gets through.
class RecordingScene : public EditorScene
{
    Q_OBJECT

public:
    // Each list or counter grows by one per call, so a test can check how often a hook ran as well
    // as what it was given.
    QList<QSize> resizes;
    int enters = 0;
    int leaves = 0;
    // Kept as float because the hook receives float; tests narrow their double zoom before
    // comparing, since a fitted scale need not be equal in both types.
    QList<float> factors;
    int wheels = 0;
    int presses = 0;

    void viewportResized(const QSize &size) override { resizes.append(size); }
    void viewportEntered(QEvent *) override { ++enters; }
    void viewportLeft(QEvent *) override { ++leaves; }
    void scaleFactorChanged(float factor) override { factors.append(factor); }

protected:
    void wheelEvent(QGraphicsSceneWheelEvent *event) override
    {
        // Counted before the base class handles the event, so an event that gets here shows up
        // whatever the base does with it. The view is expected to keep wheels to itself, so the
        // wheel test wants zero.
        ++wheels;
        EditorScene::wheelEvent(event);
    }
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        ++presses;
        EditorScene::mousePressEvent(event);
    }
};

// Stands for the zoom control: it keeps its factor, shows it before it
// announces it and ignores a factor equal to its own, as the real one must.
class FakeZoomControl : public QObject
{
    Q_OBJECT

public:
    // Starts at a value that no zoom takes, so the first setZoom() gets past the equality check
    // and is stored.
    double factor = -1;
    QList<double> shown;
    QList<int> wheelSteps;
    bool autoFitVisible = true;
    bool autoFit = true;

    // Plays the user changing the zoom in the control. The factor is stored before the signal goes
    // out: the view answers with setZoom() of the same value, which then returns early and leaves
    // `shown` empty. Stored afterwards, that answer would look like a new change.
    void request(double zoom, ZoomWidget::ZoomOrigin origin)
    {
        factor = zoom;
        Q_EMIT zoomScaleChanged(zoom, origin);
    }

Q_SIGNALS:
    void zoomScaleChanged(double zoom, ZoomWidget::ZoomOrigin origin);
    void fitInView();
    void autoFitChanged(bool enabled);

public Q_SLOTS:
    // Takes a zoom coming from the view. Only a differing value reaches `shown`, so the list holds
    // the changes the view started and not echoes of request().
    void setZoom(double zoom)
    {
        if (zoom == factor)
            return;
        factor = zoom;
        shown.append(zoom);
    }
    // Records the step without answering it, so a wheel zoom stops here and the view keeps its
    // zoom.
    void mouseZoom(int delta) { wheelSteps.append(delta); }
    void setAutoFitVisible(bool visible) { autoFitVisible = visible; }
    void setAutoFit(bool enabled) { autoFit = enabled; }
};

// Test data columns travel through QVariant, which needs these types registered before addColumn()
// and QFETCH can use them.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)
Q_DECLARE_METATYPE(Qt::ScrollPhase)

class TestEditorGraphicsView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void zoomAboutMouseKeepsTheAnchor_data();
    void zoomAboutMouseKeepsTheAnchor();
    void firstZoomNearTheOriginUsesSceneOrigin();
    void zoomAtCenterKeepsTheCentre();
    void wheel_data();
    void wheel();
    void pinchClamps_data();
    void pinchClamps();
    void spacePansAndRestores();
    void spaceWithAButtonDownDoesNotPan();
    void unknownModeIsKeptThroughAPan();
    void middleButtonPansAndRestores();
    void selectModeClickAndSmallDrag();
    void selectModeBand_data();
    void selectModeBand();
    void selectModeCtrlClickToggles();
    void fitIsAnnouncedOnceAtTheNextPaint();
    void autoFitOnlyWhenAllowed();
    void sceneHooks();
    void zoomControlBindingHasNoLoop();
    void zoomWidgetAndViewStayInStep();
    void autoZoomBoxOnlyForViewsThatFit();

private:
    void showView(EditorGraphicsView::InteractionMode mode = EditorGraphicsView::EditMode);
    QGraphicsRectItem *addSelectable(const QRectF &rect);
    void centreScrollBars();
    QPoint scrollValues() const;
    void sendWheel(const QPoint &angle, const QPoint &pixels, Qt::KeyboardModifiers modifiers,
                   Qt::ScrollPhase phase);
    void sendMouse(QEvent::Type type, const QPoint &position, Qt::MouseButton button,
                   Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Both are created by init() and deleted by cleanup(), without a parent. A test that deletes
    // the scene itself must null the pointer, or cleanup() would delete it twice.
    RecordingScene *m_scene = nullptr;
    EditorGraphicsView *m_view = nullptr;
};

namespace {

const QSize viewSize(400, 300);
// Much larger than the view, so at zoom 1 both scroll bars have a range, and centred on the scene
// origin, so centred scroll bars put that origin near the middle of the viewport.
const QRectF sceneRect(-1000, -1000, 2000, 2000);

QPoint globalOf(QWidget *viewport, const QPoint &position)
{
    return viewport->mapToGlobal(position);
}

// Scroll bars and mapFromScene() work in whole pixels, so a point that is held in place may still
// land one pixel off on either axis.
bool withinAPixel(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) <= 1.0 && std::abs(a.y() - b.y()) <= 1.0;
}

} // namespace

// Qt Test calls this before every test function and every data row, so no zoom anchor, saved mode
// or selection carries over. The view stays hidden here because showView() sets the mode and size
// first.
void TestEditorGraphicsView::init()
{
    m_scene = new RecordingScene;
    m_scene->setSceneRect(sceneRect);
    m_view = new EditorGraphicsView;
    m_view->setYAxisFlipped(true);
    m_view->setScene(m_scene);
}

void TestEditorGraphicsView::cleanup()
{
    // The view goes before the scene it shows. Deleting a null scene does nothing, which covers
    // the test that has already deleted it.
    delete m_view;
    m_view = nullptr;
    delete m_scene;
    m_scene = nullptr;
}

void TestEditorGraphicsView::showView(EditorGraphicsView::InteractionMode mode)
{
    m_view->setInteractionMode(mode);
    m_view->resize(viewSize);
    m_view->show();
    // Waits for exposure, since the viewport gets its final size and the view its window only once
    // shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
}

// The scene owns the item and deletes it with itself; callers must not.
QGraphicsRectItem *TestEditorGraphicsView::addSelectable(const QRectF &rect)
{
    auto *item = m_scene->addRect(rect);
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    return item;
}

// Leaves room to scroll in both directions. The scene is 2000 wide in a view of 400, so about 800
// remains on each side and a step of 120 is not cut off at the end of the range.
void TestEditorGraphicsView::centreScrollBars()
{
    for (QScrollBar *bar : {m_view->horizontalScrollBar(), m_view->verticalScrollBar()})
        bar->setValue((bar->minimum() + bar->maximum()) / 2);
}

QPoint TestEditorGraphicsView::scrollValues() const
{
    return QPoint(m_view->horizontalScrollBar()->value(), m_view->verticalScrollBar()->value());
}

// Delivers the wheel straight to the viewport at a fixed position. The helper takes the angle
// delta first, while QWheelEvent wants the pixel delta first, hence the swapped order below.
void TestEditorGraphicsView::sendWheel(const QPoint &angle, const QPoint &pixels,
                                       Qt::KeyboardModifiers modifiers, Qt::ScrollPhase phase)
{
    const QPoint position(100, 100);
    QWheelEvent event(position, m_view->viewport()->mapToGlobal(position), pixels, angle,
                      Qt::NoButton, modifiers, phase, false);
    QApplication::sendEvent(m_view->viewport(), &event);
}

// `buttons` is the state after the event: it includes the button on a press and leaves it out on a
// release. The event goes directly to the viewport, so QGuiApplication::mouseButtons() does not
// learn of it.
void TestEditorGraphicsView::sendMouse(QEvent::Type type, const QPoint &position,
                                       Qt::MouseButton button, Qt::MouseButtons buttons,
                                       Qt::KeyboardModifiers modifiers)
{
    QWidget *viewport = m_view->viewport();
    QMouseEvent event(type, position, viewport->mapToGlobal(position), button, buttons, modifiers);
    QApplication::sendEvent(viewport, &event);
}

void TestEditorGraphicsView::zoomAboutMouseKeepsTheAnchor_data()
{
    QTest::addColumn<QPoint>("step");
    QTest::addColumn<bool>("newAnchor");

    QTest::newRow("moved by 3 keeps the anchor") << QPoint(2, 1) << false;
    QTest::newRow("moved by exactly 5 keeps the anchor") << QPoint(0, 5) << false;
    // Distance here is the sum of both axes: 3 + 3 = 6 passes the limit of 5. Measured in a
    // straight line it would be about 4.2, and the old anchor would be kept.
    QTest::newRow("moved by 6 takes a new anchor") << QPoint(3, 3) << true;
}

void TestEditorGraphicsView::zoomAboutMouseKeepsTheAnchor()
{
    QFETCH(QPoint, step);
    QFETCH(bool, newAnchor);
    showView();
    QWidget *viewport = m_view->viewport();

    const QPoint first(120, 90);
    // Read before zooming, because the same viewport position maps to another scene point
    // afterwards.
    const QPointF firstScene = m_view->mapToScene(first);
    // zoomTo() is given no position, so the cursor itself has to be placed for ZoomAtMouse.
    QCursor::setPos(globalOf(viewport, first));
    m_view->zoomTo(2.0, ZoomWidget::ZoomAtMouse);
    QVERIFY(withinAPixel(m_view->mapFromScene(firstScene), first));

    const QPoint second = first + step;
    const QPointF secondScene = m_view->mapToScene(second);
    QCursor::setPos(globalOf(viewport, second));
    m_view->zoomTo(3.0, ZoomWidget::ZoomAtMouse);
    // The factor is absolute: zooming to 2 and then to 3 gives 3, not 6. The y scale is negative
    // because init() flips the axis.
    QCOMPARE(m_view->transform(), QTransform::fromScale(3.0, -3.0));
    // The zoom tells the anchors apart. In the (0, 5) row the two points are 5 pixels apart at
    // zoom 2 and 7.5 at zoom 3, so anchoring at the new position would push the first point 2.5
    // pixels away, beyond the tolerance.
    if (newAnchor)
        QVERIFY(withinAPixel(m_view->mapFromScene(secondScene), second));
    else
        QVERIFY(withinAPixel(m_view->mapFromScene(firstScene), first));
}

void TestEditorGraphicsView::firstZoomNearTheOriginUsesSceneOrigin()
{
    showView();
    // Moves the scene origin to the middle of the viewport, so finding it in the corner afterwards
    // can only be the work of the zoom.
    centreScrollBars();
    // 2 + 3 = 5 from the viewport's corner is not past the limit for a new anchor, so the first
    // zoom holds the pair a fresh view starts with: scene origin at viewport (0, 0).
    QCursor::setPos(globalOf(m_view->viewport(), QPoint(2, 3)));
    m_view->zoomTo(2.0, ZoomWidget::ZoomAtMouse);
    QVERIFY(withinAPixel(m_view->mapFromScene(QPointF(0, 0)), QPoint(0, 0)));
}

void TestEditorGraphicsView::zoomAtCenterKeepsTheCentre()
{
    showView();
    QSignalSpy zoomed(m_view, &EditorGraphicsView::zoomChanged);
    // The middle as QRect::center() gives it, rounded down to a whole pixel.
    const QPoint centre((m_view->viewport()->width() - 1) / 2,
                        (m_view->viewport()->height() - 1) / 2);
    const QPointF sceneCentre = m_view->mapToScene(centre);
    m_view->zoomTo(4.0, ZoomWidget::ZoomAtCenter);
    QVERIFY(withinAPixel(m_view->mapFromScene(sceneCentre), centre));
    QCOMPARE(zoomed.count(), 1);
    QCOMPARE(zoomed.at(0).at(0).toDouble(), 4.0);
    // Comparing the whole list also proves that the scene was told once, not once per step of the
    // zoom.
    QCOMPARE(m_scene->factors, QList<float> {4.0f});
}

// `scrolled` is the change of the scroll bar values, which runs against the wheel: 120 up lowers
// the vertical value by 120. `zoomSteps` lists the arguments of the mouseZoom signals, empty when
// the wheel scrolls. Mouse rows have neither pixel delta nor scroll phase; touchpad rows have
// both.
void TestEditorGraphicsView::wheel_data()
{
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<QPoint>("pixels");
    QTest::addColumn<Qt::ScrollPhase>("phase");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPoint>("scrolled");
    QTest::addColumn<QList<int>>("zoomSteps");

    const QPoint none;
    const Qt::KeyboardModifiers plain = Qt::NoModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    QTest::newRow("mouse scrolls up")
        << QPoint(0, 120) << none << Qt::NoScrollPhase << plain << QPoint(0, -120) << QList<int>();
    // The distance comes from the angle delta (30, -40), not from the smaller pixel delta (3, -4).
    QTest::newRow("touchpad scrolls both ways")
        << QPoint(30, -40) << QPoint(3, -4) << Qt::ScrollUpdate << plain << QPoint(-30, 40)
        << QList<int>();
    QTest::newRow("shift+mouse scrolls sideways")
        << QPoint(0, 120) << none << Qt::NoScrollPhase << shift << QPoint(-120, 0) << QList<int>();
    // Shift turns a mouse wheel sideways, but a touchpad already reports both axes, so they are
    // not swapped here.
    QTest::newRow("shift+touchpad scrolls by -x, -y")
        << QPoint(10, 20) << QPoint(1, 2) << Qt::ScrollUpdate << shift << QPoint(-10, -20)
        << QList<int>();
    // 24 x 5 = 120, the distance of a full plain notch.
    QTest::newRow("ctrl scrolls five times as far")
        << QPoint(0, 24) << none << Qt::NoScrollPhase << ctrl << QPoint(0, -120) << QList<int>();
    QTest::newRow("alt+mouse zooms")
        << QPoint(0, 120) << none << Qt::NoScrollPhase << alt << QPoint() << QList<int> {120};
    // The Ctrl factor applies to zooming as well: 120 x 5 = 600.
    QTest::newRow("ctrl+alt notch zooms by 600") << QPoint(0, 120) << none << Qt::NoScrollPhase
                                                 << (alt | ctrl) << QPoint() << QList<int> {600};
    // Some platforms report a wheel turned with Alt held as horizontal, so for a mouse the x delta
    // has to count as the zoom step.
    QTest::newRow("alt+mouse reported horizontal")
        << QPoint(-120, 0) << none << Qt::NoScrollPhase << alt << QPoint() << QList<int> {-120};
    // A touchpad's x is a real sideways movement and is not taken for the zoom step. The signal is
    // still sent, with 0, so the list has one entry and is not empty.
    QTest::newRow("alt+touchpad sideways zooms by 0")
        << QPoint(40, 0) << QPoint(5, 0) << Qt::ScrollUpdate << alt << QPoint() << QList<int> {0};
}

void TestEditorGraphicsView::wheel()
{
    QFETCH(QPoint, angle);
    QFETCH(QPoint, pixels);
    QFETCH(Qt::ScrollPhase, phase);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPoint, scrolled);
    QFETCH(QList<int>, zoomSteps);
    showView();
    centreScrollBars();
    const QPoint before = scrollValues();
    QSignalSpy zoomRequests(m_view, &EditorGraphicsView::mouseZoom);

    sendWheel(angle, pixels, modifiers, phase);

    QCOMPARE(scrollValues() - before, scrolled);
    QList<int> emitted;
    // Each spy entry holds the arguments of one emission, so order and count are compared along
    // with the values.
    for (const QList<QVariant> &arguments : qAsConst(zoomRequests))
        emitted.append(arguments.at(0).toInt());
    QCOMPARE(emitted, zoomSteps);
    QCOMPARE(m_scene->wheels, 0);
    // The view only asks for a zoom with mouseZoom; with no control bound to answer, its own zoom
    // stays at 1.
    QCOMPARE(m_view->zoom(), 1.0);
}

// The new zoom is the start zoom times the scale factor, held within 0.1 and 10: 4 x 3 = 12
// becomes 10, and 0.5 x 0.1 = 0.05 becomes 0.1. NaN compares false with everything, so it needs a
// row of its own to show that it ends at the lower limit.
void TestEditorGraphicsView::pinchClamps_data()
{
    QTest::addColumn<double>("startZoom");
    QTest::addColumn<double>("scaleFactor");
    QTest::addColumn<bool>("scaleChanged");
    QTest::addColumn<double>("zoom");

    QTest::newRow("doubles") << 1.5 << 2.0 << true << 3.0;
    QTest::newRow("above 10 gives 10") << 4.0 << 3.0 << true << 10.0;
    QTest::newRow("below 0.1 gives 0.1") << 0.5 << 0.1 << true << 0.1;
    QTest::newRow("not a number gives 0.1")
        << 1.0 << std::numeric_limits<double>::quiet_NaN() << true << 0.1;
    // The factor of 3 is set but not flagged as changed, so it must be ignored.
    QTest::newRow("rotation only leaves the zoom") << 2.0 << 3.0 << false << 2.0;
}

void TestEditorGraphicsView::pinchClamps()
{
    QFETCH(double, startZoom);
    QFETCH(double, scaleFactor);
    QFETCH(bool, scaleChanged);
    QFETCH(double, zoom);
    showView();
    m_view->zoomTo(startZoom, ZoomWidget::ZoomAtCenter);
    // Created after the starting zoom, so it counts what the pinch alone announces.
    QSignalSpy zoomed(m_view, &EditorGraphicsView::zoomChanged);

    QPinchGesture pinch;
    pinch.setScaleFactor(scaleFactor);
    pinch.setChangeFlags(scaleChanged ? QPinchGesture::ScaleFactorChanged
                                      : QPinchGesture::RotationAngleChanged);
    // The event holds only a pointer to the gesture, which must outlive the delivery.
    QGestureEvent event({&pinch});
    QVERIFY(QApplication::sendEvent(m_view, &event));

    QCOMPARE(m_view->zoom(), zoom);
    QCOMPARE(m_view->transform().m11(), zoom);
    QCOMPARE(m_view->transform().m22(), -zoom);
    QCOMPARE(zoomed.count(), scaleChanged ? 1 : 0);
}

void TestEditorGraphicsView::spacePansAndRestores()
{
    showView(EditorGraphicsView::EditMode);
    QTest::keyPress(m_view, Qt::Key_Space);
    QCOMPARE(m_view->interactionMode(), EditorGraphicsView::PanMode);
    QCOMPARE(m_view->dragMode(), QGraphicsView::ScrollHandDrag);
    QVERIFY(!m_view->isInteractive());

    // Neither a second press nor an auto-repeated one may save the mode again. Pan mode would then
    // be the saved one, and the release could not return to EditMode.
    QTest::keyPress(m_view, Qt::Key_Space, Qt::NoModifier);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(m_view, &repeat);
    QCOMPARE(m_view->interactionMode(), EditorGraphicsView::PanMode);

    QTest::keyRelease(m_view, Qt::Key_Space);
    QCOMPARE(m_view->interactionMode(), EditorGraphicsView::EditMode);
    QCOMPARE(m_view->dragMode(), QGraphicsView::NoDrag);
    QVERIFY(m_view->isInteractive());
}

void TestEditorGraphicsView::spaceWithAButtonDownDoesNotPan()
{
    showView(EditorGraphicsView::EditMode);
    // The press goes through the window because that route updates
    // QGuiApplication::mouseButtons(), which sendMouse() leaves alone. Window positions are those
    // of the view, so the viewport point is mapped to it.
    QWindow *window = m_view->windowHandle();
    const QPoint inside = m_view->viewport()->mapTo(m_view, QPoint(50, 50));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, inside);
    QTRY_COMPARE(QGuiApplication::mouseButtons(), Qt::MouseButtons(Qt::LeftButton));

    QTest::keyPress(m_view, Qt::Key_Space);
    QCOMPARE(m_view->interactionMode(), EditorGraphicsView::EditMode);
    // The release restores the mode the last pan saved, here the initial one.
    QTest::keyRelease(m_view, Qt::Key_Space);
    QCOMPARE(m_view->interactionMode(), EditorGraphicsView::RubberBandMode);
    // Ends the press so that the application does not go on reporting a held button to later
    // tests.
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, inside);
}

void TestEditorGraphicsView::unknownModeIsKeptThroughAPan()
{
    showView(EditorGraphicsView::ViewMode);
    const auto unknown = static_cast<EditorGraphicsView::InteractionMode>(7);
    // A mode the view does not recognise is stored as it is and makes the view non-interactive,
    // while the drag mode stays as ViewMode left it.
    m_view->setInteractionMode(unknown);
    QCOMPARE(int(m_view->interactionMode()), 7);
    QCOMPARE(m_view->dragMode(), QGraphicsView::NoDrag);
    QVERIFY(!m_view->isInteractive());

    QTest::keyPress(m_view, Qt::Key_Space);
    QCOMPARE(m_view->interactionMode(), EditorGraphicsView::PanMode);
    QTest::keyRelease(m_view, Qt::Key_Space);
    QCOMPARE(int(m_view->interactionMode()), 7);
    // Restoring the unknown mode does not set a drag mode, so the hand drag of the pan remains.
    QCOMPARE(m_view->dragMode(), QGraphicsView::ScrollHandDrag);
}

void TestEditorGraphicsView::middleButtonPansAndRestores()
{
    showView(EditorGraphicsView::EditMode);
    centreScrollBars();
    const QPoint before = scrollValues();

    sendMouse(QEvent::MouseButtonPress, QPoint(200, 150), Qt::MiddleButton, Qt::MiddleButton);
    QCOMPARE(m_view->interactionMode(), EditorGraphicsView::PanMode);
    sendMouse(QEvent::MouseMove, QPoint(230, 110), Qt::NoButton, Qt::MiddleButton);
    // The content follows the cursor: moving by (30, -40) changes the scroll values by (-30, 40).
    QCOMPARE(scrollValues() - before, QPoint(-30, 40));
    sendMouse(QEvent::MouseButtonRelease, QPoint(230, 110), Qt::MiddleButton, Qt::NoButton);

    QCOMPARE(m_view->interactionMode(), EditorGraphicsView::EditMode);
    QVERIFY(m_view->isInteractive());
    QCOMPARE(m_scene->presses, 0);

    // A left press afterwards does reach the scene, which shows that the earlier zero was due to
    // panning and that forwarding is back.
    sendMouse(QEvent::MouseButtonPress, QPoint(200, 150), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(m_scene->presses, 1);
    sendMouse(QEvent::MouseButtonRelease, QPoint(200, 150), Qt::LeftButton, Qt::NoButton);
}

void TestEditorGraphicsView::selectModeClickAndSmallDrag()
{
    showView(EditorGraphicsView::SelectMode);
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QGraphicsRectItem *left = addSelectable(QRectF(0, 0, 20, 20));
    QGraphicsRectItem *right = addSelectable(QRectF(100, 0, 20, 20));
    right->setSelected(true);
    const QPoint onLeft = m_view->mapFromScene(QPointF(10, 10));

    sendMouse(QEvent::MouseButtonPress, onLeft, Qt::LeftButton, Qt::LeftButton);
    // The press alone already selects the item and drops the previous selection, without waiting
    // for the release.
    QCOMPARE(m_scene->selectedItems(), QList<QGraphicsItem *> {left});
    // A 5 x 5 pixel rectangle, width plus height 10: no band, the selection
    // stays as the press left it.
    sendMouse(QEvent::MouseMove, onLeft + QPoint(4, 4), Qt::NoButton, Qt::LeftButton);
    QVERIFY(!m_view->findChild<QRubberBand *>());
    sendMouse(QEvent::MouseButtonRelease, onLeft + QPoint(4, 4), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(m_scene->selectedItems(), QList<QGraphicsItem *> {left});
    // In SelectMode the view does the selecting itself, so the scene sees no presses.
    QCOMPARE(m_scene->presses, 0);

    const QPoint empty = m_view->mapFromScene(QPointF(60, -200));
    sendMouse(QEvent::MouseButtonPress, empty, Qt::LeftButton, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, empty, Qt::LeftButton, Qt::NoButton);
    QVERIFY(m_scene->selectedItems().isEmpty());
}

void TestEditorGraphicsView::selectModeBand_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Indexes into the item list that selectModeBand() builds.
    QTest::addColumn<QList<int>>("selected");

    // Items 0 and 1 lie in the band, 2 outside; 2 is selected before.
    QTest::newRow("band replaces the selection") << Qt::KeyboardModifiers() << QList<int> {0, 1};
    QTest::newRow("ctrl+band adds to the selection at the press")
        << Qt::KeyboardModifiers(Qt::ControlModifier) << QList<int> {0, 1, 2};
}

void TestEditorGraphicsView::selectModeBand()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QList<int>, selected);
    showView(EditorGraphicsView::SelectMode);
    const QList<QGraphicsRectItem *> items {addSelectable(QRectF(0, 0, 20, 20)),
                                            addSelectable(QRectF(40, 0, 20, 20)),
                                            addSelectable(QRectF(200, 0, 20, 20))};
    // Selected beforehand and outside the band, so this item alone tells replacing from adding.
    items.at(2)->setSelected(true);

    // In scene units the band covers x from -10 to 50 and y from 10 to 30. It overlaps items 0 and
    // 1 only in part, as they reach down to y 0 and item 1 extends to x 60, so touching an item is
    // enough to select it.
    const QPoint start = m_view->mapFromScene(QPointF(-10, 30));
    const QPoint end = m_view->mapFromScene(QPointF(50, 10));
    sendMouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, modifiers);
    sendMouse(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton, modifiers);
    auto *band = m_view->findChild<QRubberBand *>();
    QVERIFY(band);
    QCOMPARE(band->geometry(), QRect(start, end).normalized());
    sendMouse(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton, modifiers);
    // Polled, since the band need not be gone the moment the release returns.
    QTRY_VERIFY(!m_view->findChild<QRubberBand *>());

    QList<int> actual;
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i)->isSelected())
            actual.append(i);
    }
    QCOMPARE(actual, selected);
}

void TestEditorGraphicsView::selectModeCtrlClickToggles()
{
    showView(EditorGraphicsView::SelectMode);
    QGraphicsRectItem *below = addSelectable(QRectF(0, 0, 40, 40));
    QGraphicsRectItem *above = addSelectable(QRectF(10, 10, 20, 20));
    above->setZValue(1);
    // Lies on top at the clicked point but is not selectable, so the click has to pass through it
    // to the highest selectable item.
    auto *plain = m_scene->addRect(QRectF(15, 15, 5, 5));
    plain->setZValue(2);
    below->setSelected(true);
    const QPoint onTop = m_view->mapFromScene(QPointF(17, 17));

    // The first click adds the upper item and the second removes it; the lower one stays selected
    // through both.
    for (const bool expected : {true, false}) {
        sendMouse(QEvent::MouseButtonPress, onTop, Qt::LeftButton, Qt::LeftButton,
                  Qt::ControlModifier);
        sendMouse(QEvent::MouseButtonRelease, onTop, Qt::LeftButton, Qt::NoButton,
                  Qt::ControlModifier);
        QCOMPARE(above->isSelected(), expected);
        QVERIFY(below->isSelected());
    }
}

void TestEditorGraphicsView::fitIsAnnouncedOnceAtTheNextPaint()
{
    showView();
    m_scene->setSceneRect(QRectF(0, 0, 100, 75));
    QSignalSpy zoomed(m_view, &EditorGraphicsView::zoomChanged);
    // The qualified call runs the base class's fit, which changes the transform without going
    // through zoomTo(). The view can then notice the new scale only when it paints.
    m_view->QGraphicsView::fitInView(m_scene->sceneRect(), Qt::KeepAspectRatio);
    const double fitted = m_view->transform().m11();
    QVERIFY(fitted > 2.0);
    QCOMPARE(m_view->transform().m22(), -fitted);
    QCOMPARE(zoomed.count(), 0);

    // repaint() paints at once, without the event loop. The second one below finds the scale
    // unchanged and must stay silent.
    m_view->viewport()->repaint();
    QCOMPARE(zoomed.count(), 1);
    QCOMPARE(zoomed.at(0).at(0).toDouble(), fitted);
    QCOMPARE(m_view->zoom(), fitted);
    QCOMPARE(m_scene->factors, QList<float> {float(fitted)});

    m_view->viewport()->repaint();
    QCOMPARE(zoomed.count(), 1);
}

void TestEditorGraphicsView::autoFitOnlyWhenAllowed()
{
    for (const bool allowed : {false, true}) {
        EditorGraphicsView view(nullptr, allowed);
        RecordingScene scene;
        scene.setSceneRect(QRectF(0, 0, 100, 100));
        view.setScene(&scene);
        view.resize(viewSize);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        view.setAutoFit(true);
        QCOMPARE(view.isAutoFit(), allowed);
        // A 100 x 100 scene in a 400 x 300 view fits at a little under 3, well above 1.5; without
        // fitting the scale stays at 1.
        QCOMPARE(view.transform().m11() > 1.5, allowed);
        view.resize(viewSize * 2);
        QTRY_COMPARE(view.viewport()->width() > viewSize.width(), true);
        // A fitted scale becomes the view's zoom at the next paint, so paint before reading it.
        view.viewport()->repaint();
        // At 800 x 600 the fit is a little under 6. The first fit could not exceed 3, so passing 4
        // proves that the resize fitted again.
        QCOMPARE(view.zoom() > 4.0, allowed);
    }
}

void TestEditorGraphicsView::sceneHooks()
{
    showView();
    QTRY_VERIFY(!m_scene->resizes.isEmpty());
    QCOMPARE(m_scene->resizes.last(), m_view->viewport()->size());

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(m_view->viewport(), &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_view->viewport(), &leave);
    QCOMPARE(m_scene->enters, 1);
    QCOMPARE(m_scene->leaves, 1);

    m_view->setScene(nullptr);
    QApplication::sendEvent(m_view->viewport(), &enter);
    const int resizes = m_scene->resizes.size();
    m_view->resize(viewSize + QSize(20, 20));
    // With no scene there are no scroll bars, so the viewport is the view less its frame on both
    // sides. Reaching that width means the resize has been handled.
    QTRY_COMPARE(m_view->viewport()->width(), viewSize.width() + 20 - 2 * m_view->frameWidth());
    m_view->zoomTo(2.0, ZoomWidget::ZoomAtCenter);
    QCOMPARE(m_scene->enters, 1);
    QCOMPARE(m_scene->resizes.size(), resizes);
    QVERIFY(m_scene->factors.isEmpty());

    m_view->setScene(m_scene);
    // Setting the same scene again must not connect it twice, or the zoom below would be reported
    // two times.
    m_view->setScene(m_scene);
    m_view->zoomTo(3.0, ZoomWidget::ZoomAtCenter);
    QCOMPARE(m_scene->factors, QList<float> {3.0f});

    // The scene dies while the view still shows it. The leave event and the resize that follow
    // must find no scene rather than a dangling pointer.
    delete m_scene;
    m_scene = nullptr;
    QApplication::sendEvent(m_view->viewport(), &leave);
    m_view->resize(viewSize);
    QTRY_COMPARE(m_view->viewport()->width(), viewSize.width() - 2 * m_view->frameWidth());
    QVERIFY(!m_view->editorScene());
}

void TestEditorGraphicsView::zoomControlBindingHasNoLoop()
{
    showView();
    m_view->zoomTo(1.5, ZoomWidget::ZoomAtCenter);
    FakeZoomControl control;
    // Binding brings the control up to date at once: it gets the current zoom, and its auto-fit
    // box is hidden because this view does not allow fitting.
    m_view->bindZoomWidget(&control);
    QCOMPARE(control.factor, 1.5);
    QVERIFY(!control.autoFitVisible);
    QVERIFY(!control.autoFit);
    // Drops the value shown while binding, so the list holds only what follows.
    control.shown.clear();

    QSignalSpy zoomed(m_view, &EditorGraphicsView::zoomChanged);
    control.request(3.0, ZoomWidget::ZoomAtCenter);
    QCOMPARE(m_view->zoom(), 3.0);
    QCOMPARE(zoomed.count(), 1);
    QVERIFY(control.shown.isEmpty());

    QPinchGesture pinch;
    pinch.setScaleFactor(2.0);
    pinch.setChangeFlags(QPinchGesture::ScaleFactorChanged);
    QGestureEvent gesture({&pinch});
    QApplication::sendEvent(m_view, &gesture);
    // 3.0 x 2.0 = 6.0, the first zoom that starts in the view and so the first one the control has
    // to show.
    QCOMPARE(control.shown, QList<double> {6.0});

    sendWheel(QPoint(0, 120), QPoint(), Qt::AltModifier, Qt::NoScrollPhase);
    QCOMPARE(control.wheelSteps, QList<int> {120});

    Q_EMIT control.fitInView();
    m_view->viewport()->repaint();
    QCOMPARE(control.shown.size(), 2);
    QCOMPARE(control.shown.last(), m_view->transform().m11());

    m_view->unbindZoomWidget();
    control.request(2.0, ZoomWidget::ZoomAtCenter);
    // After unbinding, the request for 2.0 changes the control alone, and the view stays at the
    // fitted zoom it last reported.
    QCOMPARE(m_view->zoom(), control.shown.last());
}

void TestEditorGraphicsView::zoomWidgetAndViewStayInStep()
{
    showView();
    ZoomWidget widget(nullptr, false);
    m_view->bindZoomWidget(&widget);
    QSignalSpy requests(&widget, &ZoomWidget::zoomScaleChanged);
    QSignalSpy zoomed(m_view, &EditorGraphicsView::zoomChanged);

    QTest::mouseClick(widget.findChild<QPushButton *>(QStringLiteral("zoomIn")), Qt::LeftButton);
    QCOMPARE(m_view->zoom(), 1.5);
    QCOMPARE(requests.count(), 1);
    QCOMPARE(zoomed.count(), 1);

    sendWheel(QPoint(0, 120), QPoint(), Qt::AltModifier, Qt::NoScrollPhase);
    // One notch of 120 multiplies the zoom by 1.15, here to about 1.725. The wheel goes from the
    // view to the widget, which works out the zoom and requests it from the view, hence one more
    // request and one more zoomChanged.
    QCOMPARE(m_view->zoom(), 1.5 * 1.15);
    QCOMPARE(widget.zoom(), m_view->zoom());
    QCOMPARE(requests.count(), 2);
    QCOMPARE(requests.last().at(1).toInt(), int(ZoomWidget::ZoomAtMouse));
    QCOMPARE(zoomed.count(), 2);

    // A change that starts in the view is shown and not sent back.
    widget.zoomFit();
    m_view->viewport()->repaint();
    QCOMPARE(zoomed.count(), 3);
    QCOMPARE(widget.zoom(), m_view->transform().m11());
    QCOMPARE(requests.count(), 2);
}

void TestEditorGraphicsView::autoZoomBoxOnlyForViewsThatFit()
{
    for (const bool allowed : {false, true}) {
        EditorGraphicsView view(nullptr, allowed);
        ZoomWidget widget(nullptr, false);
        view.bindZoomWidget(&widget);
        auto *box = widget.findChild<QCheckBox *>();
        // isHidden() reads the box's own flag. isVisible() would be false in both cases, since the
        // widget is never shown.
        QCOMPARE(box->isHidden(), !allowed);
        // A hidden box can still be checked from code, so the view has to refuse the fit itself
        // when it is not allowed.
        box->setChecked(true);
        QCOMPARE(view.isAutoFit(), allowed);
        widget.zoomIn();
        // Choosing a zoom by hand ends auto fit; otherwise the next resize would override the
        // choice.
        QVERIFY(!view.isAutoFit());
    }
}

VELTRANE_TEST_WIDGETS_MAIN(TestEditorGraphicsView)

#include "tst_editorgraphicsview.moc"
