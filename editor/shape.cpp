/*
 * Gives a shape's mouse and handle events their default handling. Several do nothing; a press
 * emits shapeActivated, which the constructor connects to the scene's setCurrentShape, and a
 * release commits the move. Presses and double clicks that arrive through the scene are passed to
 * the item handlers, so both routes end in the same code.
 */
#include "shape.h"

#include "fixtureeditorscene.h"

#include <QAbstractGraphicsShapeItem>
#include <QBrush>

namespace {

constexpr double currentZValue = 100;
constexpr int shapeAlpha = 128;

} // namespace

Shape::Shape(FixtureEditorScene *scene) : m_scene(scene)
{
    connect(this, &Shape::shapeActivated, m_scene, &FixtureEditorScene::setCurrentShape);
}

Shape::~Shape() = default;

void Shape::beginRotation() { }

void Shape::commitRotation() { }

void Shape::handlePressed(ShapeHandle *) { }

void Shape::handleMoved(ShapeHandle *, int) { }

void Shape::handleActivated(ShapeHandle *handle)
{
    m_scene->handleActivated(handle);
}

void Shape::handleDeactivated(ShapeHandle *handle)
{
    m_scene->handleDeactivated(handle);
}

void Shape::handleRemoveRequested(ShapeHandle *) { }

void Shape::itemPressed(QGraphicsSceneMouseEvent *)
{
    Q_EMIT shapeActivated(this);
}

void Shape::itemReleased(QGraphicsSceneMouseEvent *)
{
    // Reached on every release handled here, also after a click that moved nothing.
    commitChange(tr("move shape"), 0);
}

void Shape::itemMoved(QGraphicsSceneMouseEvent *) { }

void Shape::itemDoubleClicked(QGraphicsSceneMouseEvent *) { }

void Shape::itemContextMenu(QGraphicsSceneContextMenuEvent *) { }

void Shape::handleContextMenu(ShapeHandle *, QGraphicsSceneContextMenuEvent *) { }

void Shape::sceneContextMenu(QGraphicsSceneContextMenuEvent *) { }

void Shape::sceneDoubleClicked(QGraphicsSceneMouseEvent *event)
{
    itemDoubleClicked(event);
}

void Shape::scenePressed(QGraphicsSceneMouseEvent *event)
{
    itemPressed(event);
}

void Shape::setCurrent(bool current)
{
    m_current = current;
    // The look depends on the flag, so it is refreshed at once.
    updateShape();
}

void Shape::announceActivated()
{
    Q_EMIT activated(this);
}

void Shape::updateSceneRect()
{
    if (m_scene)
        m_scene->updateSceneRect();
}

void Shape::updateShape()
{
    // The current shape is raised above the others at 0, so it is drawn over them and gets clicks
    // first where they overlap.
    graphicsItem()->setZValue(m_current ? currentZValue : 0);
    graphicsItem()->setBrush(m_current ? QColor(255, 0, 0, shapeAlpha)
                                       : QColor(128, 128, 128, shapeAlpha));
    Q_EMIT updated();
}

void Shape::scheduleUpdateShape()
{
    m_scene->scheduleUpdateShape(this);
}
