#include "shapehandle.h"

#include "coordinaterange.h"
#include "handleposlistener.h"
#include "numbertext.h"
#include "shape.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QHash>
#include <QPainter>
#include <QPair>
#include <QPen>
#include <QPixmap>

#include <cmath>

namespace {

// Half the disc's side, in device pixels.
constexpr double radius = 4;
// Around the disc in its cached picture, for the outer half of the pen.
constexpr double discMargin = 1;
constexpr int handleAlpha = 196;

// Every digit the vertex holds, as the coordinate fields show it.
QString positionText(double x, double y)
{
    return QStringLiteral("(%1,%2)").arg(NumberText::shortest(x), NumberText::shortest(y));
}

} // namespace

ShapeHandle::ShapeHandle(Shape *shape, double x, double y) : m_shape(shape), m_held(x, y)
{
    setData(0, QStringLiteral("ShapeHandle"));
    setPos(x, y);
    setToolTip(positionText(x, y));
    setFlags(ItemIsMovable | ItemIsSelectable | ItemIgnoresTransformations
             | ItemSendsGeometryChanges);
    setCursor(Qt::PointingHandCursor);
    setParentItem(shape->graphicsItem());
}

ShapeHandle::~ShapeHandle()
{
    if (m_listener)
        m_listener->shapeHandleDeactivated(this);
}

double ShapeHandle::roundCoordinate(double value)
{
    if (std::isnan(value))
        return 0;
    const double whole = std::trunc(std::signbit(value) ? value - 0.5 : value + 0.5);
    // The range's ends are whole, so the bound result stays on a whole unit.
    // Adding zero turns -0.0 into 0.0, so the tool tip never shows "-0".
    return CoordinateRange::bounded(whole) + 0.0;
}

void ShapeHandle::setHandlePos(QPointF &position)
{
    // Only an axis the move changed lands on a whole unit: a vertex between
    // two pixels keeps its place along the other one. A drag proposes from
    // Qt's place, which may differ from the held one within Qt's tolerance.
    const QPointF shown = pos();
    const auto landed = [](double proposed, double held, double shown) {
        return proposed == held || proposed == shown ? held : roundCoordinate(proposed);
    };
    position = QPointF(landed(position.x(), m_held.x(), shown.x()),
                       landed(position.y(), m_held.y(), shown.y()));
    showPosition(position);
}

void ShapeHandle::placeAt(const QPointF &position)
{
    const bool moved = position.x() != m_held.x() || position.y() != m_held.y();
    m_held = position;
    m_placing = true;
    setPos(position);
    m_placing = false;
    if (!moved)
        return;
    showPosition(position);
    if (m_shape)
        m_shape->scheduleUpdateShape();
}

void ShapeHandle::showPosition(const QPointF &position)
{
    setToolTip(positionText(position.x(), position.y()));
    reportPosition(position);
}

void ShapeHandle::reportPosition(const QPointF &position)
{
    if (m_listener)
        m_listener->handlePositionChanged(position);
}

QRectF ShapeHandle::boundingRect() const
{
    return QRectF(-radius, -radius, 2 * radius, 2 * radius);
}

void ShapeHandle::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // Handles ignore the view's zoom, so every disc covers the same few
    // device pixels: a copy of one drawn disc is far cheaper than filling a
    // path for each of thousands of handles on every frame of a drag.
    const QPaintDevice *device = painter->device();
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
    painter->drawPixmap(QPointF(-discMargin - radius, -discMargin - radius),
                        disc(isSelected(), ratio));
}

const QPixmap &ShapeHandle::disc(bool selected, qreal ratio)
{
    // Kept for the program's life: a static destructor could run after the
    // application object, which pixmaps need.
    static auto *discs = new QHash<QPair<bool, qreal>, QPixmap>;
    const QPair<bool, qreal> key(selected, ratio);
    auto found = discs->find(key);
    if (found != discs->end())
        return *found;

    // The pen straddles the rectangle: a margin keeps its outer half.
    const int side = int(std::ceil((2 * (radius + discMargin)) * ratio));
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(0, 0, 0, handleAlpha), 1));
    painter.setBrush(selected ? QColor(255, 0, 0, handleAlpha) : QColor(255, 255, 255, handleAlpha));
    painter.drawEllipse(QRectF(discMargin, discMargin, 2 * radius, 2 * radius));
    painter.end();
    return *discs->insert(key, pixmap);
}

void ShapeHandle::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    // The menu may delete this handle: nothing here touches it afterwards.
    if (m_shape)
        m_shape->handleContextMenu(this, event);
}

void ShapeHandle::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_removalPress = event->modifiers() == Qt::ControlModifier;
    if (m_removalPress) {
        if (m_shape)
            m_shape->handleRemoveRequested(this);
        return;
    }
    if (m_shape)
        m_shape->handlePressed(this);
    QGraphicsItem::mousePressEvent(event);
}

void ShapeHandle::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // The base handler would toggle the selection of a Ctrl-click.
    if (m_removalPress) {
        m_removalPress = false;
        return;
    }
    QGraphicsItem::mouseReleaseEvent(event);
    if (m_shape)
        m_shape->handleMoved(this, 0);
}

void ShapeHandle::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *)
{
    if (m_shape)
        m_shape->handleRemoveRequested(this);
}

QVariant ShapeHandle::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (!m_shape)
        return QGraphicsItem::itemChange(change, value);

    QVariant accepted = value;
    if (change == ItemPositionChange && !m_placing) {
        QPointF position = value.toPointF();
        setHandlePos(position);
        m_held = position;
        accepted = position;
    } else if (change == ItemSelectedChange) {
        if (value.toBool())
            m_shape->handleActivated(this);
        else
            m_shape->handleDeactivated(this);
    }
    m_shape->scheduleUpdateShape();
    return QGraphicsItem::itemChange(change, accepted);
}
