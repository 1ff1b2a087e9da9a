/*
 * Keeps one pair of vertex actions per scene, found again as a direct child of the scene, and
 * passes a triggered action on to the polygon last set as target.
 */
#include "vertexcommands.h"

#include "gaction.h"
#include "shapepolygon.h"

#include <QGraphicsScene>

VertexCommands *VertexCommands::of(QGraphicsScene *scene)
{
    auto *commands = scene->findChild<VertexCommands *>(QString(), Qt::FindDirectChildrenOnly);
    return commands ? commands : new VertexCommands(scene);
}

VertexCommands::VertexCommands(QGraphicsScene *scene)
    : QObject(scene), m_deleteVertex(new GAction(ShapePolygon::tr("&Delete vertex"), this)),
      m_addVertex(new GAction(ShapePolygon::tr("&Add vertex"), this))
{
    m_deleteVertex->setObjectName(QStringLiteral("Shape.DeleteVertex"));
    m_addVertex->setObjectName(QStringLiteral("Shape.AddVertex"));
    connect(m_deleteVertex, &QAction::triggered, this, [this] {
        // A polygon deleted since it was set reads as null here, and the command does nothing.
        if (m_target)
            m_target->deleteHandleWithMenu();
    });
    connect(m_addVertex, &QAction::triggered, this, [this] {
        if (m_target)
            m_target->addPoint();
    });
}
