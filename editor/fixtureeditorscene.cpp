#include "fixtureeditorscene.h"

#include "anchorpoint.h"
#include "coordinaterange.h"
#include "editormetatypes.h"
#include "element.h"
#include "elementlistmodel.h"
#include "exporter.h"
#include "fixturecircle.h"
#include "fixtureclipboard.h"
#include "fixturepolygon.h"
#include "gcircle.h"
#include "projectfilereader.h"
#include "projectfilewriter.h"
#include "shapecircle.h"
#include "shapecirclehandle.h"
#include "shapehandle.h"
#include "shapepolygon.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QHash>
#include <QKeyEvent>
#include <QPolygonF>
#include <QSet>
#include <QTimer>
#include <QUndoStack>

namespace {

constexpr double anchorZValue = 50000;
constexpr double newCircleRadius = 20;

// The handles of a shape by index: a polygon's vertices, a circle's radius.
QList<ShapeHandle *> handlesOf(Shape *shape)
{
    if (auto *polygon = qobject_cast<ShapePolygon *>(shape))
        return polygon->handles();
    if (auto *circle = qobject_cast<ShapeCircle *>(shape))
        return {circle->radiusHandle()};
    return {};
}

} // namespace

FixtureEditorScene::FixtureEditorScene(Exporter *exporter, Element *body)
    : ShapeEditorScene(body), m_exporter(exporter)
{
    registerEditorMetaTypes();
    // The handles ignore the zoom, and Qt keeps such items outside its tree
    // in a list searched from the front on every removal: deleting the
    // handles of a large polygon became quadratic. The linear index removes
    // in logarithmic time, and queries walk the handles either way.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    m_anchorItem = new AnchorPoint(0, 0);
    addItem(m_anchorItem);
    m_anchorItem->setZValue(anchorZValue);
    m_anchorItem->setElement(body);
    rebuildShapes();
    setCurrentShape(nullptr);
    setExporter(exporter);
}

FixtureEditorScene::~FixtureEditorScene()
{
    deleteShapes();
}

void FixtureEditorScene::setExporter(Exporter *exporter)
{
    m_exporter = exporter;
    m_anchorItem->setVisible(m_exporter && m_exporter->anchorPointEnabled());
}

void FixtureEditorScene::handleActivated(ShapeHandle *handle)
{
    Q_EMIT shapeHandleActivated(handle);
}

void FixtureEditorScene::handleDeactivated(ShapeHandle *handle)
{
    Q_EMIT shapeHandleDeactivated(handle);
}

void FixtureEditorScene::setCurrentShape(Shape *p)
{
    for (Shape *shape : qAsConst(m_shapes)) {
        shape->setRotateMode(false);
        shape->setCurrent(false);
    }
    if (p) {
        p->setRotateMode(m_rotateMode);
        p->setCurrent(true);
    }
    announceCurrentShape(p);
}

void FixtureEditorScene::announceCurrentShape(Shape *p)
{
    m_currentShape = p;
    Q_EMIT currentShapeChanged(p);
    Q_EMIT currentFixtureChanged(p ? p->fixture() : nullptr);
}

void FixtureEditorScene::selectFirstFixture()
{
    setCurrentShape(m_shapes.isEmpty() ? nullptr : m_shapes.first());
}

void FixtureEditorScene::rotateMode(bool on)
{
    m_rotateMode = on;
    setCurrentShape(m_currentShape);
}

void FixtureEditorScene::scheduleUpdateShape(Shape *shape)
{
    if (m_pendingUpdates.contains(shape))
        return;
    // One run per event-loop turn, however many handles change in it.
    if (m_pendingUpdates.isEmpty())
        QTimer::singleShot(0, this, &FixtureEditorScene::runPendingUpdates);
    m_pendingUpdates.append(shape);
}

void FixtureEditorScene::runPendingUpdates()
{
    // Taken first: an update may ask for the next run.
    const QList<Shape *> pending = m_pendingUpdates;
    m_pendingUpdates.clear();
    for (Shape *shape : pending)
        shape->updateShape();
}

void FixtureEditorScene::deleteShapes()
{
    m_pendingUpdates.clear();
    const QList<Shape *> shapes = m_shapes;
    m_shapes.clear();
    qDeleteAll(shapes);
}

QList<FixtureEditorScene::HandleKey> FixtureEditorScene::selectedHandleKeys() const
{
    QList<HandleKey> keys;
    for (Shape *shape : m_shapes) {
        const QList<ShapeHandle *> handles = handlesOf(shape);
        for (int index = 0; index < handles.size(); ++index) {
            if (handles.at(index)->isSelected())
                keys.append({shape->fixture(), index, int(handles.size())});
        }
    }
    return keys;
}

void FixtureEditorScene::selectHandles(const QList<HandleKey> &keys)
{
    for (Shape *shape : qAsConst(m_shapes)) {
        const QList<ShapeHandle *> handles = handlesOf(shape);
        for (const HandleKey &key : keys) {
            if (key.fixture == shape->fixture() && key.count == handles.size())
                handles.at(key.index)->setSelected(true);
        }
    }
}

int FixtureEditorScene::dragIndex() const
{
    // The anchor's drag writes the body itself, through merged commands.
    return m_anchorItem->isDragging() ? m_anchorItem->dragIndex() : m_pressIndex;
}

void FixtureEditorScene::endDrag()
{
    QGraphicsItem *dragged = mouseGrabberItem();
    if (!dragged)
        return;
    dragged->ungrabMouse();
    // Qt keeps where the dragged items started until an item sees a release
    // with no button held, and the next drag would start from there.
    QGraphicsRectItem bystander;
    addItem(&bystander);
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    sendEvent(&bystander, &release);
    removeItem(&bystander);
}

void FixtureEditorScene::rebuildShapes()
{
    // Only a change made during the drag ends it: the commit of an edit that
    // the drag's own press ended came before the drag.
    if (mouseGrabberItem() && element()->model()->undoStack()->index() != dragIndex())
        endDrag();
    Shape *current = m_currentShape;
    const QList<HandleKey> selection = selectedHandleKeys();

    // A shape whose fixture is still in the body is kept and follows it:
    // replacing every item and handle cost more than the change itself, and
    // the view repaints only what moved.
    QHash<Fixture *, Shape *> unclaimed;
    QList<Shape *> gone;
    for (Shape *shape : qAsConst(m_shapes)) {
        Fixture *fixture = shape->fixture();
        if (fixture && !unclaimed.contains(fixture))
            unclaimed.insert(fixture, shape);
        else
            gone.append(shape);
    }

    m_shapes.clear();
    QSet<Shape *> created;
    const QList<Fixture *> fixtures = element()->fixtures();
    for (Fixture *fixture : fixtures) {
        if (Shape *kept = unclaimed.take(fixture)) {
            kept->updateFromFixture();
            m_shapes.append(kept);
        } else if (Shape *shape = createShape(fixture)) {
            addShapeItem(shape);
            shape->setCurrent(false);
            created.insert(shape);
        }
    }
    gone.append(unclaimed.values());
    stackInFixtureOrder(created);

    for (Shape *shape : qAsConst(gone)) {
        m_pendingUpdates.removeAll(shape);
        if (shape == current)
            current = nullptr;
        delete shape;
    }
    updateSceneRect();
    // A kept current shape stays marked: marking it anew would hide and
    // show all its handles, which drops their selection and repaints them.
    announceCurrentShape(current);
    selectHandles(selection);
}

Shape *FixtureEditorScene::createShape(Fixture *fixture)
{
    if (auto *polygon = dynamic_cast<FixturePolygon *>(fixture))
        return new ShapePolygon(this, polygon);
    if (auto *circle = dynamic_cast<FixtureCircle *>(fixture))
        return new ShapeCircle(this, circle);
    return nullptr;
}

void FixtureEditorScene::stackInFixtureOrder(const QSet<Shape *> &created)
{
    // A new item lies above every other; it goes below the next shape's.
    QGraphicsItem *above = nullptr;
    for (auto shape = m_shapes.crbegin(); shape != m_shapes.crend(); ++shape) {
        QGraphicsItem *item = (*shape)->graphicsItem();
        if (above && created.contains(*shape))
            item->stackBefore(above);
        above = item;
    }
}

void FixtureEditorScene::addShapeItem(Shape *shape)
{
    m_shapes.append(shape);
    connect(shape, &Shape::activated, this, &FixtureEditorScene::setCurrentShape);
}

void FixtureEditorScene::addPolygon(const QPolygonF &polygon, bool centre)
{
    auto *fixture = new FixturePolygon(element());
    element()->addFixture(fixture);
    // A traced or pasted outline, placed on the canvas, which the range holds.
    if (centre) {
        const QRectF bounds = polygon.boundingRect();
        fixture->setPolygon(RangedPolygon::fitted(
            polygon.translated(placedCentre(bounds.size()) - bounds.center())));
    } else {
        fixture->setPolygon(RangedPolygon::fitted(polygon));
    }
    auto *shape = new ShapePolygon(this, fixture);
    addShapeItem(shape);
    setCurrentShape(shape);
}

void FixtureEditorScene::addCircle()
{
    auto *fixture = new FixtureCircle(element());
    element()->addFixture(fixture);
    // The view's centre lies on the canvas, which the range holds.
    fixture->setCircle(RangedCircle::fitted(GCircle(placedCentre(QSizeF(0, 0)), newCircleRadius)));
    auto *shape = new ShapeCircle(this, fixture);
    addShapeItem(shape);
    setCurrentShape(shape);
}

void FixtureEditorScene::addRectangle() { }

void FixtureEditorScene::deleteSelection()
{
    auto *polygon = qobject_cast<ShapePolygon *>(m_currentShape);
    if (polygon && polygon->deleteSelectedHandles())
        return;
    deleteCurrentFixture();
}

void FixtureEditorScene::deleteCurrentFixture()
{
    if (!m_currentShape)
        return;
    Fixture *fixture = m_currentShape->fixture();
    Shape *next = nullptr;
    for (Shape *shape : qAsConst(m_shapes)) {
        if (shape != m_currentShape)
            next = shape;
    }
    setCurrentShape(next);
    element()->deleteFixture(fixture);
}

void FixtureEditorScene::copyCurrentShape()
{
    if (!m_currentShape)
        return;
    QByteArray *clipboard = fixtureClipboard();
    // The writer does not truncate; a longer former content would remain.
    clipboard->clear();
    ProjectFileWriter().writeFixture(clipboard, m_currentShape->fixture());
}

void FixtureEditorScene::paste()
{
    Fixture *fixture = ProjectFileReader().readDetachedFixture(element(), *fixtureClipboard());
    if (!fixture)
        return;
    element()->addFixture(fixture);
    rebuildShapes();
    setCurrentShape(m_shapes.isEmpty() ? nullptr : m_shapes.last());
}

void FixtureEditorScene::flipHorizontally()
{
    if (m_currentShape)
        m_currentShape->flipHorizontally();
}

void FixtureEditorScene::flipVertically()
{
    if (m_currentShape)
        m_currentShape->flipVertically();
}

void FixtureEditorScene::commitMovedHandles(const QList<ShapeHandle *> &handles, int typedEdit)
{
    QList<Shape *> committed;
    for (ShapeHandle *handle : handles) {
        Shape *shape = handle->ownerShape();
        if (!shape || committed.contains(shape))
            continue;
        committed.append(shape);
        shape->handleMoved(handle, typedEdit);
    }
}

QPointF FixtureEditorScene::visibleCenter() const
{
    const QList<QGraphicsView *> views = this->views();
    if (views.isEmpty())
        return QPointF(0, 0);
    const QGraphicsView *view = views.first();
    return view->mapToScene(QPoint((view->width() - 1) / 2, (view->height() - 1) / 2));
}

// The view may show the margin past the coordinate range's end.
QPointF FixtureEditorScene::placedCentre(const QSizeF &size) const
{
    const QPointF centre = visibleCenter();
    const double reachX = CoordinateRange::maximumMagnitude - size.width() / 2;
    const double reachY = CoordinateRange::maximumMagnitude - size.height() / 2;
    return QPointF(qBound(-reachX, centre.x(), reachX), qBound(-reachY, centre.y(), reachY));
}

void FixtureEditorScene::keyPressEvent(QKeyEvent *event)
{
    QPointF offset;
    const double step = event->modifiers() & Qt::ShiftModifier ? shiftStep : 1;
    switch (event->key()) {
    case Qt::Key_Escape:
        // A drag of the anchor is taken back; it wrote only merged commands.
        if (m_anchorItem->isDragging()) {
            m_anchorItem->cancelDrag();
            endDrag();
        }
        return;
    case Qt::Key_Left:
        offset = QPointF(-step, 0);
        break;
    case Qt::Key_Up:
        offset = QPointF(0, step);
        break;
    case Qt::Key_Right:
        offset = QPointF(step, 0);
        break;
    case Qt::Key_Down:
        offset = QPointF(0, -step);
        break;
    default:
        return;
    }
    nudgeSelection(offset);
}

void FixtureEditorScene::nudgeSelection(const QPointF &offset)
{
    QList<ShapeHandle *> moved;
    const QList<QGraphicsItem *> selected = selectedItems();
    for (QGraphicsItem *item : selected) {
        auto *handle = dynamic_cast<ShapeHandle *>(item);
        item->setPos((handle ? handle->heldPos() : item->pos()) + offset);
        if (handle)
            moved.append(handle);
    }
    commitMovedHandles(moved);
}

void FixtureEditorScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_pressIndex = element()->model()->undoStack()->index();
    QGraphicsScene::mousePressEvent(event);
    if (!event->isAccepted() && m_currentShape)
        m_currentShape->scenePressed(event);
}

void FixtureEditorScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    m_pressIndex = element()->model()->undoStack()->index();
    QGraphicsScene::mouseDoubleClickEvent(event);
    if (!event->isAccepted() && m_currentShape)
        m_currentShape->sceneDoubleClicked(event);
}

void FixtureEditorScene::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    QGraphicsScene::contextMenuEvent(event);
    if (!event->isAccepted() && m_currentShape)
        m_currentShape->sceneContextMenu(event);
}
