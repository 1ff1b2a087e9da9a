#pragma once

#include <QObject>
#include <QPointer>

class GAction;
class QGraphicsScene;
class ShapePolygon;

// The vertex menu's commands of one scene, Shape.DeleteVertex and
// Shape.AddVertex: one of each however many polygons the scene shows, so
// that each id names one command of the window and the window's walk over
// its commands meets them. The polygon whose menu runs, or whose vertex is
// clicked away, is the target while its command starts.
class VertexCommands : public QObject
{
    Q_OBJECT

public:
    // The scene's commands, made with the first polygon that asks.
    static VertexCommands *of(QGraphicsScene *scene);

    GAction *deleteVertex() const { return m_deleteVertex; }
    GAction *addVertex() const { return m_addVertex; }
    void setTarget(ShapePolygon *polygon) { m_target = polygon; }

private:
    explicit VertexCommands(QGraphicsScene *scene);

    GAction *m_deleteVertex;
    GAction *m_addVertex;
    QPointer<ShapePolygon> m_target;
};
