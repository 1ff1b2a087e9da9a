#pragma once

#include "element.h"
#include "guardedprovider.h"
#include "observer.h"

#include <QGraphicsItem>
#include <QObject>
#include <QPointF>

// The marker of a body's anchor point. It sits at the body's anchor and
// follows every notification of the body. A drag writes each position into
// the body, which lands it on a whole pixel; the release records the whole
// move as one undo step, and only when the anchor really moved. A drag that
// loses the mouse before its release takes its moves back, unless the body's
// anchor was changed from elsewhere meanwhile.
class AnchorPoint : public QObject, public QGraphicsItem, public Observer
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    AnchorPoint(double x, double y);
    ~AnchorPoint() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

    void observableChanged(Observable *observable) override;

public Q_SLOTS:
    void setElement(Element *e);
    void anchorPointChanged();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    bool sceneEvent(QEvent *event) override;

private:
    GuardedProvider<Element> m_body;
    QPointF m_pressAnchor;
    // Where the drag under way last put the body's anchor.
    QPointF m_draggedAnchor;
    bool m_dragging = false;
};
