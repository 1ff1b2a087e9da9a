#include "shapepolygon.h"

#include "contextmenurunner.h"
#include "coordinaterange.h"
#include "fixtureeditorscene.h"
#include "fixturepolygon.h"
#include "gaction.h"
#include "ggraphicspolygonitem.h"
#include "gpolygonf.h"
#include "shapehandle.h"
#include "vertexcommands.h"

#include <QAction>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPointer>

#include <cmath>

namespace {

// Larger than any distance within an image; the start of the search.
constexpr float noEdgeYet = 10000000.0f;
constexpr double noEdgeDistance = 1000000.0;
constexpr int fewestVertices = 3;
// A handle moved to another parent and back costs about as much as this
// many steps of a search through a list of children.
constexpr int listStepsPerMove = 2000;

} // namespace

ShapePolygon::ShapePolygon(FixtureEditorScene *scene, FixturePolygon *fixture)
    : Shape(scene), m_item(new GGraphicsPolygonItem(this)), m_fixture(fixture)
{
    m_item->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsFocusable
                     | QGraphicsItem::ItemSendsGeometryChanges);
    scene->addItem(m_item);

    connect(this, &ShapePolygon::scheduleRemoveHandle, this, &ShapePolygon::removeHandle,
            Qt::QueuedConnection);

    m_commands = VertexCommands::of(scene);

    updateFromFixture();
}

ShapePolygon::~ShapePolygon()
{
    for (ShapeHandle *handle : qAsConst(m_handles))
        handle->setShape(nullptr);
    deleteAllHandles();
    delete m_item;
}

void ShapePolygon::updateFromFixture()
{
    const GPolygonF polygon = m_fixture->polygon();
    if (polygon.size() == m_handles.size()) {
        for (int i = 0; i < polygon.size(); ++i)
            m_handles.at(i)->placeAt(polygon.at(i));
    } else {
        deleteAllHandles();
        for (const QPointF &point : polygon)
            m_handles.append(new ShapeHandle(this, point.x(), point.y()));
    }
    m_item->setPolygon(polygon);
    // The offset of an ended drag of the outline is no part of the fixture.
    m_item->setPos(0, 0);
}

void ShapePolygon::deleteAllHandles()
{
    if (m_handles.isEmpty())
        return;
    repaintViews();
    const QList<ShapeHandle *> handles = m_handles;
    m_handles.clear();
    // Last first: the outline item's list of children then loses its last
    // entry each time and never shifts.
    for (auto handle = handles.crbegin(); handle != handles.crend(); ++handle)
        delete *handle;
}

void ShapePolygon::repaintViews()
{
    // The views gather the rectangle of every changed item into one region,
    // which costs more with every rectangle; a full repaint is cheaper when
    // many handles go, and the outline covers most of the area anyway.
    if (QGraphicsScene *scene = m_item->scene())
        scene->update();
}

template<class Mapping>
void ShapePolygon::remapHandles(Mapping mapping)
{
    GPolygonF outline;
    for (ShapeHandle *handle : qAsConst(m_handles)) {
        handle->placeAt(mapping(handle->heldPos()));
        outline.append(handle->heldPos());
    }
    m_item->setPolygon(outline);
}

// The same whole move for every vertex keeps the shape, and a vertex between
// two pixels keeps its fraction; a shape of whole vertices lands on whole ones.
QPointF ShapePolygon::wholeItemOffset() const
{
    const QPointF offset = m_item->pos();
    return QPointF(std::round(offset.x()), std::round(offset.y()));
}

GPolygonF ShapePolygon::heldOutline() const
{
    GPolygonF outline;
    for (const ShapeHandle *handle : m_handles)
        outline.append(handle->heldPos());
    return outline;
}

void ShapePolygon::applyItemOffset()
{
    const QPointF offset = wholeItemOffset();
    remapHandles([offset](const QPointF &position) { return position + offset; });
    m_item->setPos(0, 0);
}

void ShapePolygon::commitChange(const QString &undoText, int typedEdit)
{
    // The fixture went with its document: the edit has nothing to change.
    if (!m_fixture)
        return;
    // A shape dragged past the coordinate range goes back whole: its
    // vertices would each stop at the range's end and bend it.
    if (!CoordinateRange::holds(GPolygonF(heldOutline().translated(wholeItemOffset())))) {
        m_item->setPos(0, 0);
        updateSceneRect();
        return;
    }
    applyItemOffset();
    m_fixture->changePolygon(undoText, heldOutline(), typedEdit);
    updateSceneRect();
}

void ShapePolygon::flipHorizontally()
{
    applyItemOffset();
    const double centerX = m_item->boundingRect().center().x();
    remapHandles([centerX](const QPointF &position) {
        return QPointF(2 * centerX - position.x(), position.y());
    });
    commitChange(tr("flip horizontally"), 0);
}

void ShapePolygon::flipVertically()
{
    applyItemOffset();
    const double centerY = m_item->boundingRect().center().y();
    remapHandles([centerY](const QPointF &position) {
        return QPointF(position.x(), 2 * centerY - position.y());
    });
    commitChange(tr("flip vertically"), 0);
}

void ShapePolygon::commitRotation()
{
    // The outline as a rotation left it, without folding in the item offset.
    if (m_fixture)
        m_fixture->changePolygon(tr("rotate"), m_item->polygon());
}

void ShapePolygon::handleMoved(ShapeHandle *, int typedEdit)
{
    commitChange(tr("move vertex"), typedEdit);
}

// The menu's command, so that the click passes the gate as the menu does.
void ShapePolygon::handleRemoveRequested(ShapeHandle *handle)
{
    const QPointer<ShapePolygon> guard(this);
    m_clickedHandle = handle;
    m_commands->setTarget(this);
    m_commands->deleteVertex()->trigger();
    if (guard)
        m_clickedHandle = nullptr;
}

Fixture *ShapePolygon::fixture() const
{
    return m_fixture;
}

QAbstractGraphicsShapeItem *ShapePolygon::graphicsItem() const
{
    return m_item;
}

void ShapePolygon::itemPressed(QGraphicsSceneMouseEvent *event)
{
    if (event->modifiers() == Qt::ControlModifier)
        addVertexAt(event->scenePos());
}

void ShapePolygon::itemDoubleClicked(QGraphicsSceneMouseEvent *event)
{
    addVertexAt(event->scenePos());
}

void ShapePolygon::handleContextMenu(ShapeHandle *handle, QGraphicsSceneContextMenuEvent *event)
{
    m_contextHandle = handle;
    QMenu menu;
    menu.addAction(m_commands->deleteVertex());
    m_commands->setTarget(this);
    ContextMenuRunner::exec(&menu, event->screenPos());
    m_contextHandle = nullptr;
    event->accept();
}

void ShapePolygon::sceneContextMenu(QGraphicsSceneContextMenuEvent *event)
{
    m_contextPosition = event->scenePos();
    QMenu menu;
    menu.addAction(m_commands->addVertex());
    m_commands->setTarget(this);
    ContextMenuRunner::exec(&menu, event->screenPos());
}

double ShapePolygon::nearestEdge(const QPointF &point, int &index)
{
    applyItemOffset();
    index = -1;
    float best = noEdgeYet;
    if (m_handles.isEmpty())
        return noEdgeDistance;

    const float px = float(point.x());
    const float py = float(point.y());
    float prevX = float(m_handles.last()->heldPos().x());
    float prevY = float(m_handles.last()->heldPos().y());
    for (int i = 0; i < m_handles.size(); ++i) {
        const float curX = float(m_handles.at(i)->heldPos().x());
        const float curY = float(m_handles.at(i)->heldPos().y());
        const float dx = curX - prevX;
        const float dy = curY - prevY;
        const float lengthSquared = dx * dx + dy * dy;
        const float t = lengthSquared > 0
                                ? ((px - prevX) * dx + (py - prevY) * dy) / lengthSquared
                                : 0;
        if (t > 0 && t < 1) {
            const float ex = prevX + t * dx - px;
            const float ey = prevY + t * dy - py;
            const float distance = std::sqrt(ex * ex + ey * ey);
            if (best > distance) {
                index = i;
                best = distance;
            }
        }
        prevX = curX;
        prevY = curY;
    }
    return index < 0 ? noEdgeDistance : double(best);
}

void ShapePolygon::addVertexAt(const QPointF &point)
{
    int index = -1;
    nearestEdge(point, index);
    if (index >= 0)
        insertHandle(point, index);
}

void ShapePolygon::insertHandle(const QPointF &point, int index)
{
    // A vertex the user places lands on whole units, as a dragged one does.
    m_handles.insert(index, new ShapeHandle(this, ShapeHandle::roundCoordinate(point.x()),
                                            ShapeHandle::roundCoordinate(point.y())));
    commitChange(tr("add vertex"), 0);
}

void ShapePolygon::removeHandle(ShapeHandle *handle)
{
    if (m_handles.size() <= fewestVertices || m_handles.removeAll(handle) == 0)
        return;
    delete handle;
    commitChange(tr("delete vertex"), 0);
}

void ShapePolygon::deleteHandleWithMenu()
{
    // The clicked handle goes once its mouse event is handled.
    if (m_clickedHandle) {
        Q_EMIT scheduleRemoveHandle(m_clickedHandle);
        return;
    }
    removeHandle(m_contextHandle);
    m_contextHandle = nullptr;
}

void ShapePolygon::addPoint()
{
    addVertexAt(m_contextPosition);
}

bool ShapePolygon::deleteSelectedHandles()
{
    QList<ShapeHandle *> kept;
    for (ShapeHandle *handle : qAsConst(m_handles)) {
        if (!handle->isSelected())
            kept.append(handle);
    }
    if (kept.size() < fewestVertices)
        return false;
    deleteSelectedChildren();
    m_handles = kept;
    commitChange(tr("delete vertices"), 0);
    return true;
}

void ShapePolygon::deleteSelectedChildren()
{
    repaintViews();
    // Qt removes a child from the middle of its parent's list by a search
    // of the list, so k of n cost k searches. Many are cheaper in one pass:
    // the children from the first selected one on move, last first, to a
    // holder, and from its end the selected ones are deleted and the others
    // come back in their order.
    const QList<QGraphicsItem *> children = m_item->childItems();
    int first = 0;
    while (first < children.size() && !children.at(first)->isSelected())
        ++first;
    int selected = 0;
    for (int i = first; i < children.size(); ++i)
        selected += children.at(i)->isSelected() ? 1 : 0;
    if (qint64(selected) * children.size() < qint64(listStepsPerMove) * (children.size() - first)) {
        for (int i = children.size() - 1; i >= first; --i) {
            if (children.at(i)->isSelected())
                delete children.at(i);
        }
        return;
    }
    QGraphicsRectItem holder;
    m_item->scene()->addItem(&holder);
    for (int i = children.size() - 1; i >= first; --i)
        children.at(i)->setParentItem(&holder);
    for (int i = first; i < children.size(); ++i) {
        QGraphicsItem *child = children.at(i);
        if (child->isSelected())
            delete child;
        else
            child->setParentItem(m_item);
    }
}

void ShapePolygon::updateShape()
{
    Shape::updateShape();
    GPolygonF outline;
    for (ShapeHandle *handle : qAsConst(m_handles)) {
        handle->setVisible(isCurrent());
        outline.append(handle->heldPos());
    }
    m_item->setPolygon(outline);
}
