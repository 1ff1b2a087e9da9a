#include "ggraphicspolygonitem.h"

#include "shapepolygon.h"

GGraphicsPolygonItem::GGraphicsPolygonItem(ShapePolygon *shape) : ShapeGraphicsItem(shape) { }

bool GGraphicsPolygonItem::isSameOutline(const QPolygonF &a, const QPolygonF &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

QRectF GGraphicsPolygonItem::boundingRect() const
{
    const QPolygonF outline = polygon();
    if (!isSameOutline(outline, m_rectOutline) || m_rectOutline.isEmpty())
        m_outlineRect = outline.boundingRect();
    // Shared from now on, so the next comparison is immediate.
    m_rectOutline = outline;

    const QPen outlinePen = pen();
    if (outlinePen.style() == Qt::NoPen || outlinePen.widthF() == 0)
        return m_outlineRect;
    // A join or the square end of the open path reaches past half the pen's
    // width: any join by less than a width, a mitre by up to its limit in
    // widths beyond that. The room is generous; too little would leave
    // traces on the screen.
    const double width = outlinePen.widthF();
    const double margin = outlinePen.joinStyle() == Qt::MiterJoin
                                  ? width * (qMax(outlinePen.miterLimit(), 0.0) + 1)
                                  : width;
    return m_outlineRect.adjusted(-margin, -margin, margin, margin);
}

QPainterPath GGraphicsPolygonItem::shape() const
{
    const QPolygonF outline = polygon();
    const bool changed = !isSameOutline(outline, m_shapeOutline) || pen() != m_shapePen
                         || fillRule() != m_shapeFillRule || m_shape.isEmpty();
    if (changed) {
        m_shape = QGraphicsPolygonItem::shape();
        m_shapePen = pen();
        m_shapeFillRule = fillRule();
    }
    m_shapeOutline = outline;
    return m_shape;
}

void GGraphicsPolygonItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    ownerShape()->itemDoubleClicked(event);
}

void GGraphicsPolygonItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    QGraphicsPolygonItem::contextMenuEvent(event);
    ownerShape()->itemContextMenu(event);
}
