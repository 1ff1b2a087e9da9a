/*
 * Turns mouse, wheel, pinch and key input into zooming, scrolling, panning and selecting over an
 * EditorScene. zoomTo stores the factor, sets the transform and announces the change; a fit alters
 * the transform alone, and paintEvent brings m_zoom back in line. m_mode sets the base class's
 * drag behaviour, and a temporary pan replaces it while m_savedMode remembers what to restore. In
 * SelectMode the press, move and release handlers share m_pressPosition, m_selectionAtPress and
 * m_rubberBand.
 */
#include "editorgraphicsview.h"

#include "editorscene.h"

#include <QCursor>
#include <QGestureEvent>
#include <QGraphicsItem>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPinchGesture>
#include <QRubberBand>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace {

// A zoom about the mouse keeps its scene point while the cursor rests or
// strays by at most this Manhattan length, so a run of steps stays put.
constexpr int zoomAnchorSlack = 5;
// Width plus height a SelectMode drag must exceed before the band shows.
constexpr int rubberBandThreshold = 10;
// Ctrl makes a wheel step this many times larger.
constexpr int fastWheelFactor = 5;

// Qt 5 has no device type: a mouse wheel reports neither pixels nor phases.
bool isMouseWheel(const QWheelEvent *event)
{
    return event->pixelDelta().isNull() && event->phase() == Qt::NoScrollPhase;
}

// A view that is not interactive hands no mouse events to its items, so panning over a handle
// cannot drag it.
void applyDragMode(QGraphicsView *view, EditorGraphicsView::InteractionMode mode)
{
    switch (mode) {
    case EditorGraphicsView::PanMode:
        view->setDragMode(QGraphicsView::ScrollHandDrag);
        view->setInteractive(false);
        break;
    case EditorGraphicsView::RubberBandMode:
        view->setDragMode(QGraphicsView::RubberBandDrag);
        view->setInteractive(true);
        break;
    case EditorGraphicsView::EditMode:
        view->setDragMode(QGraphicsView::NoDrag);
        view->setInteractive(true);
        break;
    case EditorGraphicsView::ViewMode:
    case EditorGraphicsView::SelectMode:
        // SelectMode belongs here because selectPress, selectMove and selectRelease do the
        // selecting in place of the base class.
        view->setDragMode(QGraphicsView::NoDrag);
        view->setInteractive(false);
        break;
    }
}

} // namespace

EditorGraphicsView::EditorGraphicsView(QWidget *parent, bool autoFitAllowed)
    : QGraphicsView(parent), m_autoFitAllowed(autoFitAllowed)
{
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    // zoomTo positions the view itself; an anchor of Qt's own would scroll as well on every
    // setTransform.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    // One rectangle around all changes: a region gathering the rectangle of
    // every handle that changed grows quadratically with a large polygon.
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    setInteractionMode(RubberBandMode);
}

// Only the sign of the vertical scale depends on the flag. m11 equals m_zoom afterwards, so the
// next paint announces nothing.
void EditorGraphicsView::setYAxisFlipped(bool flipped)
{
    m_yAxisFlipped = flipped;
    setTransform(zoomTransform());
}

void EditorGraphicsView::unbindZoomWidget()
{
    // Disconnecting a connection whose control is already deleted merely returns false, so
    // unbinding may follow the control's deletion.
    for (const QMetaObject::Connection &connection : qAsConst(m_zoomWidgetConnections))
        disconnect(connection);
    m_zoomWidgetConnections.clear();
}

void EditorGraphicsView::scrollBy(int dx, int dy)
{
    QScrollBar *horizontal = horizontalScrollBar();
    QScrollBar *vertical = verticalScrollBar();
    horizontal->setValue(
        qBound(horizontal->minimum(), horizontal->value() + dx, horizontal->maximum()));
    vertical->setValue(qBound(vertical->minimum(), vertical->value() + dy, vertical->maximum()));
}

// With zoom 2 and a flipped axis the scales are 2 and -2: scene point (10, 10) maps to (20, -20)
// before scrolling.
QTransform EditorGraphicsView::zoomTransform() const
{
    return QTransform::fromScale(m_zoom, m_yAxisFlipped ? -m_zoom : m_zoom);
}

// Integer division picks the lower middle pixel: a width of 801 gives 400, and 800 gives 399.
QPoint EditorGraphicsView::viewportCenter() const
{
    return QPoint((viewport()->width() - 1) / 2, (viewport()->height() - 1) / 2);
}

void EditorGraphicsView::zoomTo(double value, ZoomWidget::ZoomOrigin origin)
{
    // Stored first because zoomTransform reads it, and so that paintEvent finds both factors equal
    // and sends no second zoomChanged.
    m_zoom = value;
    if (origin != ZoomWidget::ZoomAtMouse) {
        // Taken before the transform changes, since mapToScene answers by the transform in force.
        const QPointF center = mapToScene(viewportCenter());
        setTransform(zoomTransform());
        centerOn(center);
    } else {
        // Viewport coordinates, the ones mapToScene takes: the frame would
        // otherwise shift the anchor by its width.
        const QPoint mouse = viewport()->mapFromGlobal(QCursor::pos());
        // From an anchor at (100, 100), a cursor at (103, 102) has length 5 and keeps the scene
        // point; (103, 103) has 6 and takes a new one.
        if ((mouse - m_mouseAnchor).manhattanLength() > zoomAnchorSlack) {
            m_mouseAnchor = mouse;
            m_sceneAnchor = mapToScene(mouse);
        }
        setTransform(zoomTransform());
        centerOn(m_sceneAnchor);
        // With the centre at (400, 300) and the mouse at (500, 300) the offset is (100, 0). The
        // anchor now lies at the centre, so centring on the point at (300, 300) moves it under the
        // mouse, as far as the scroll ranges allow.
        const QPoint offset = m_mouseAnchor - viewportCenter();
        centerOn(mapToScene(mapFromScene(m_sceneAnchor) - offset));
    }
    Q_EMIT zoomChanged(m_zoom);
}

void EditorGraphicsView::triggerAutoFit()
{
    if (isAutoFit())
        fitInView();
}

// The base class scales the present transform, so a flipped axis stays flipped. zoom() returns the
// former factor until the next paint.
void EditorGraphicsView::fitInView()
{
    if (scene())
        QGraphicsView::fitInView(scene()->sceneRect(), Qt::KeepAspectRatio);
}

void EditorGraphicsView::setAutoFit(bool autoFit)
{
    // A view without permission drops the request, so m_autoFit stays false there. Switching
    // auto-fit off leaves the zoom as it is.
    if (!m_autoFitAllowed)
        return;
    m_autoFit = autoFit;
    if (m_autoFit)
        fitInView();
}

void EditorGraphicsView::setScene(EditorScene *scene)
{
    // Only the scene on display follows the zoom, and only once.
    disconnect(m_sceneZoomConnection);
    m_scene = scene;
    QGraphicsView::setScene(scene);
    if (!scene)
        return;
    // The scene is the context object of the connection, so deleting it also ends the connection
    // and the captured pointer is not used again.
    m_sceneZoomConnection
        = connect(this, &EditorGraphicsView::zoomChanged, scene,
                  [scene](double zoom) { scene->scaleFactorChanged(static_cast<float>(zoom)); });
    triggerAutoFit();
}

void EditorGraphicsView::setInteractionMode(InteractionMode mode)
{
    m_mode = mode;
    applyDragMode(this, mode);
}

bool EditorGraphicsView::event(QEvent *event)
{
    if (event->type() != QEvent::Gesture)
        return QGraphicsView::event(event);
    auto *gestureEvent = static_cast<QGestureEvent *>(event);
    auto *pinch = static_cast<QPinchGesture *>(gestureEvent->gesture(Qt::PinchGesture));
    if (pinch && pinch->changeFlags().testFlag(QPinchGesture::ScaleFactorChanged)) {
        // The pinch reports its change since the previous step, hence the product with the current
        // zoom: 1.5 at zoom 8 asks for 12 and is held to 10. NaN has no order for qBound to work
        // with, so it becomes minimumZoom.
        const double wanted = pinch->scaleFactor() * m_zoom;
        const double zoom
            = std::isnan(wanted) ? minimumZoom : qBound(minimumZoom, wanted, maximumZoom);
        zoomTo(zoom, ZoomWidget::ZoomAtMouse);
    }
    return true;
}

// Type, positions and modifiers are kept. The buttons argument is the state after the event: the
// left button for a press, none for a release.
QMouseEvent EditorGraphicsView::asLeftButtonEvent(const QMouseEvent *event,
                                                  Qt::MouseButtons buttons)
{
    const QPointF position = event->pos();
    return QMouseEvent(event->type(), position, event->windowPos(), event->screenPos(),
                       Qt::LeftButton, buttons, event->modifiers(),
                       Qt::MouseEventSynthesizedByApplication);
}

// Callers first check that the mode is not PanMode; starting from PanMode would save it as the
// mode to return to.
void EditorGraphicsView::beginTemporaryPan()
{
    m_savedMode = m_mode;
    m_mode = PanMode;
    applyDragMode(this, PanMode);
}

void EditorGraphicsView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton && m_mode != PanMode) {
        beginTemporaryPan();
        QMouseEvent press = asLeftButtonEvent(event, Qt::LeftButton);
        QGraphicsView::mousePressEvent(&press);
        return;
    }
    if (m_mode == SelectMode && event->button() == Qt::LeftButton)
        selectPress(event);
    QGraphicsView::mousePressEvent(event);
}

void EditorGraphicsView::mouseMoveEvent(QMouseEvent *event)
{
    // An x of -1 means no press is recorded. The exact comparison also leaves the band alone while
    // a second button is held.
    if (m_mode == SelectMode && event->buttons() == Qt::LeftButton && m_pressPosition.x() != -1)
        selectMove(event);
    QGraphicsView::mouseMoveEvent(event);
}

void EditorGraphicsView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton) {
        // The base class gets the release while hand dragging is still set, so it can finish its
        // scroll before the mode changes.
        QMouseEvent release = asLeftButtonEvent(event, Qt::NoButton);
        QGraphicsView::mouseReleaseEvent(&release);
        setInteractionMode(m_savedMode);
        return;
    }
    if (m_mode == SelectMode && event->button() == Qt::LeftButton)
        selectRelease();
    QGraphicsView::mouseReleaseEvent(event);
}

// items() lists the topmost item first, so this finds the highest selectable one and looks through
// others lying above it.
QGraphicsItem *EditorGraphicsView::selectableItemAt(const QPoint &position) const
{
    const QList<QGraphicsItem *> found = items(position);
    for (QGraphicsItem *item : found) {
        if (item->flags().testFlag(QGraphicsItem::ItemIsSelectable))
            return item;
    }
    return nullptr;
}

void EditorGraphicsView::selectPress(QMouseEvent *event)
{
    // With Ctrl the press changes no selection yet: it may become a click that toggles or a band
    // that adds. Without Ctrl the item under the cursor is selected at once.
    m_toggleOnClick = event->modifiers().testFlag(Qt::ControlModifier);
    m_pressPosition = event->localPos().toPoint();
    m_selectionAtPress.clear();
    if (!scene())
        return;
    if (m_toggleOnClick) {
        const QList<QGraphicsItem *> selected = scene()->selectedItems();
        m_selectionAtPress = QSet<QGraphicsItem *>(selected.begin(), selected.end());
    } else {
        scene()->clearSelection();
        if (QGraphicsItem *item = selectableItemAt(m_pressPosition))
            item->setSelected(true);
    }
}

void EditorGraphicsView::selectMove(QMouseEvent *event)
{
    const QRect band = QRect(m_pressPosition, event->localPos().toPoint()).normalized();
    if (m_rubberBand) {
        m_rubberBand->setGeometry(band);
    } else {
        // QRect counts both corner pixels: a drag from (50, 50) to (54, 54) measures 5 + 5 = 10
        // and shows nothing, while (55, 54) gives 11.
        if (band.width() + band.height() <= rubberBandThreshold)
            return;
        m_rubberBand = new QRubberBand(QRubberBand::Rectangle, this);
        m_rubberBand->setGeometry(band);
        m_rubberBand->show();
    }
    if (!scene())
        return;
    const QList<QGraphicsItem *> touched = items(band, Qt::IntersectsItemShape);
    const QSet<QGraphicsItem *> inBand(touched.begin(), touched.end());
    const QList<QGraphicsItem *> selected = scene()->selectedItems();
    // The selection follows the band both ways: an item it no longer touches is deselected, unless
    // it was selected when a Ctrl press began.
    for (QGraphicsItem *item : selected) {
        if (!m_selectionAtPress.contains(item) && !inBand.contains(item))
            item->setSelected(false);
    }
    for (QGraphicsItem *item : touched) {
        if (!item->isSelected() && item->flags().testFlag(QGraphicsItem::ItemIsSelectable))
            item->setSelected(true);
    }
}

void EditorGraphicsView::selectRelease()
{
    // The press position decides, not the release position. No band means the drag stayed a click,
    // so this test must precede the delete.
    QGraphicsItem *item = selectableItemAt(m_pressPosition);
    if (!m_rubberBand && m_toggleOnClick && item)
        item->setSelected(!item->isSelected());
    delete m_rubberBand;
    m_rubberBand = nullptr;
    m_selectionAtPress.clear();
    m_pressPosition = QPoint(-1, -1);
}

void EditorGraphicsView::wheelEvent(QWheelEvent *event)
{
    int x = event->angleDelta().x();
    int y = event->angleDelta().y();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers.testFlag(Qt::ControlModifier)) {
        x *= fastWheelFactor;
        y *= fastWheelFactor;
    }
    const bool mouseWheel = isMouseWheel(event);
    if (modifiers.testFlag(Qt::AltModifier)) {
        // With Alt down the platform may report a mouse wheel as horizontal.
        Q_EMIT mouseZoom(y == 0 && mouseWheel ? x : y);
    } else if (mouseWheel && modifiers.testFlag(Qt::ShiftModifier) && x == 0 && y != 0) {
        // Shift turns a vertical step sideways. A step that already has a horizontal part goes to
        // the plain scroll below.
        scrollBy(-y, 0);
    } else {
        // Turning the wheel forward gives a positive y and must lower the scroll value: a step of
        // 120 scrolls up 120 pixels, or 600 with Ctrl.
        scrollBy(-x, -y);
    }
    event->accept();
}

void EditorGraphicsView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Space || event->isAutoRepeat()) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    // A pan does not start while a mouse button is down, as that would change the drag mode in the
    // middle of a drag.
    if (m_mode != PanMode && QGuiApplication::mouseButtons() == Qt::NoButton)
        beginTemporaryPan();
    event->accept();
}

void EditorGraphicsView::keyReleaseEvent(QKeyEvent *event)
{
    // A held key can send repeated releases; these must not end the pan.
    if (event->key() != Qt::Key_Space || event->isAutoRepeat()) {
        QGraphicsView::keyReleaseEvent(event);
        return;
    }
    setInteractionMode(m_savedMode);
    event->accept();
}

void EditorGraphicsView::paintEvent(QPaintEvent *event)
{
    const double scale = transform().m11();
    // Equal after zoomTo, so this announces fits and transforms set from outside.
    if (!(scale == m_zoom)) {
        m_zoom = scale;
        Q_EMIT zoomChanged(scale);
    }
    QGraphicsView::paintEvent(event);
}

void EditorGraphicsView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    if (!m_scene)
        return;
    // The scene hears of the new size before the fit, which reads its scene rectangle.
    m_scene->viewportResized(event->size());
    triggerAutoFit();
}

bool EditorGraphicsView::viewportEvent(QEvent *event)
{
    if (m_scene) {
        if (event->type() == QEvent::Enter)
            m_scene->viewportEntered(event);
        else if (event->type() == QEvent::Leave)
            m_scene->viewportLeft(event);
    }
    return QGraphicsView::viewportEvent(event);
}
