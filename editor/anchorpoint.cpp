#include "anchorpoint.h"

#include "element.h"
#include "elementlistmodel.h"

#include <QLine>
#include <QPainter>
#include <QUndoStack>

namespace {

// Half the marker's side, in device pixels.
constexpr int radius = 6;

} // namespace

AnchorPoint::AnchorPoint(double x, double y)
{
    setData(0, QStringLiteral("Anchorpoint"));
    setPos(x, y);
    setFlags(ItemIsMovable | ItemIgnoresTransformations | ItemSendsGeometryChanges);
}

AnchorPoint::~AnchorPoint()
{
    if (m_body)
        m_body->removeObserver(this);
}

QRectF AnchorPoint::boundingRect() const
{
    return QRectF(-radius, -radius, 2 * radius, 2 * radius);
}

void AnchorPoint::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setBrush(QColor(128, 128, 255, 128));
    painter->drawEllipse(boundingRect());
    const QLine lines[] = {QLine(-radius, 0, radius, 0), QLine(0, -radius, 0, radius)};
    painter->drawLines(lines, 2);
}

void AnchorPoint::observableChanged(Observable *)
{
    anchorPointChanged();
}

void AnchorPoint::setElement(Element *e)
{
    if (m_body)
        m_body->removeObserver(this);
    m_body = e;
    m_body->addObserver(this);
    setPos(m_body->anchorPointAbs());
}

void AnchorPoint::anchorPointChanged()
{
    setPos(m_body->anchorPointAbs());
}

void AnchorPoint::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_pressAnchor = m_body->anchorPointAbs();
    m_dragIndex = m_body->model()->undoStack()->index();
    m_dragEdit.finish();
    m_dragging = true;
    QGraphicsItem::mousePressEvent(event);
}

// The body's anchor has followed the drag on whole pixels, as one step; the
// marker, which followed the mouse, ends on the pixel where the anchor landed.
void AnchorPoint::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    m_dragging = false;
    m_dragEdit.finish();
    QGraphicsItem::mouseReleaseEvent(event);
    if (m_body)
        setPos(m_body->anchorPointAbs());
}

void AnchorPoint::cancelDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    if (m_body && m_dragEdit.isOpen() && m_body->anchorPointAbs() != m_pressAnchor)
        moveInDrag(m_pressAnchor);
    m_dragEdit.finish();
    if (m_body)
        setPos(m_body->anchorPointAbs());
}

QVariant AnchorPoint::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange && m_body) {
        // The marker following the body, or moved within the pixel the
        // anchor is on, changes nothing.
        const QPointF position = value.toPointF();
        const QPointF anchor = m_body->anchorPointAbs();
        if (m_dragging && position != anchor) {
            const QPointF landed = m_body->exporterFrame().landedMove(m_pressAnchor, position);
            if (landed != anchor)
                moveInDrag(landed);
        }
    }
    return QGraphicsItem::itemChange(change, value);
}

void AnchorPoint::moveInDrag(const QPointF &to)
{
    m_body->moveAnchorPointAbs(m_body->anchorPointAbs(), to, m_dragEdit.number());
    m_dragIndex = m_body->model()->undoStack()->index();
}

bool AnchorPoint::sceneEvent(QEvent *event)
{
    // A lost mouse ends the drag where it is, as a release does.
    if (event->type() == QEvent::UngrabMouse && m_dragging) {
        m_dragging = false;
        m_dragEdit.finish();
    }
    return QGraphicsItem::sceneEvent(event);
}
