#pragma once

#include <QGraphicsItem>
#include <QMetaType>

class HandlePosListener;
class QPixmap;
class Shape;

// A draggable disc on one vertex of a polygon shape, a child of the shape's
// graphics item. Every move after construction passes the position filter,
// which keeps vertices on whole units; the position given at construction
// is kept exactly. Handles never commit: their shape does, on release.
class ShapeHandle : public QGraphicsItem
{
public:
    ShapeHandle(Shape *shape, double x, double y);
    ~ShapeHandle() override;

    void setListener(HandlePosListener *listener) { m_listener = listener; }
    HandlePosListener *listener() const { return m_listener; }
    // Cleared by the shape while it is destroyed.
    void setShape(Shape *shape) { m_shape = shape; }
    Shape *ownerShape() const { return m_shape; }

    // The position filter; adjusts the proposed position in place.
    virtual void setHandlePos(QPointF &position);
    // Moves the handle past the filter, as the constructor places it: a
    // vertex read from the project is shown as stored.
    void placeAt(const QPointF &position);

    // Halves away from zero by the sign bit, so -0.0 rounds as a negative
    // value; a drag past CoordinateRange stops at its end; NaN gives 0.
    static double roundCoordinate(double value);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

    void reportPosition(const QPointF &position);
    // The tool tip and the listener learn of a vertex position.
    void showPosition(const QPointF &position);

private:
    // The picture of a disc at the device pixel ratio, drawn once.
    static const QPixmap &disc(bool selected, qreal ratio);

    Shape *m_shape;
    HandlePosListener *m_listener = nullptr;
    // The press asked for the vertex's removal: its release is no edit.
    bool m_removalPress = false;
    bool m_placing = false;
};

Q_DECLARE_METATYPE(ShapeHandle *)
