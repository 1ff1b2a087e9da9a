#pragma once

#include "element.h"
#include "guardedprovider.h"
#include "observer.h"
#include "typededit.h"

#include <QGraphicsItem>
#include <QObject>
#include <QPointF>

// The marker of a body's anchor point. It sits at the body's anchor and
// follows every notification of the body. A drag writes as the anchor fields
// do: each position is an undo command, landed on a whole pixel along each
// axis it moved, and the commands of one drag merge into one step from its
// first move; a drag that ends where it began leaves none. The release and a
// lost mouse end the drag where it is; a cancel (Escape) takes it back to
// where it began. The drag knows the undo stack's index it left, so that a
// change made elsewhere during it shows as another index.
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

    bool isDragging() const { return m_dragging; }
    // The undo stack's index as the drag under way left it: the one it began
    // on, or the one after its own step.
    int dragIndex() const { return m_dragIndex; }
    // Ends the drag under way with the anchor back where it began: its
    // step merges away.
    void cancelDrag();

public Q_SLOTS:
    void setElement(Element *e);
    void anchorPointChanged();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    bool sceneEvent(QEvent *event) override;

private:
    // Moves the anchor as a step that merges with the drag's others.
    void moveInDrag(const QPointF &to);

    GuardedProvider<Element> m_body;
    QPointF m_pressAnchor;
    bool m_dragging = false;
    int m_dragIndex = 0;
    // The commands of the drag under way merge.
    TypedEdit m_dragEdit;
};
