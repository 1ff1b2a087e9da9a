#pragma once

#include <QGraphicsItem>
#include <QMetaType>

class HandlePosListener;
class QPixmap;
class Shape;

// A draggable disc on one vertex of a polygon shape, a child of the shape's
// graphics item. A move by the mouse or the arrows passes the position
// filter, which lands each axis it changed on a whole unit; every other
// place (the project's vertex, a typed number, a flip, a drag of the whole
// outline) is given past the filter, exactly, so that a vertex between two
// pixels stays there until the user moves it. The handle holds its place
// itself (heldPos): Qt takes a move within its tolerance (the thirteenth
// digit) for none and keeps the old place. The easy mistakes are a setPos
// that only means to show a value, which passes the filter and rounds it,
// and reading pos() for a value to commit. Handles never commit: their
// shape does, on release.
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
    // vertex read from the project, or typed, is shown as it is held.
    void placeAt(const QPointF &position);
    // Where the handle is, every digit: the vertex it stands for.
    QPointF heldPos() const { return m_held; }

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
    QPointF m_held;
    // The press asked for the vertex's removal: its release is no edit.
    bool m_removalPress = false;
    bool m_placing = false;
};

Q_DECLARE_METATYPE(ShapeHandle *)
