/*
 * Gives the view's hooks empty bodies, so subclasses override what they need.
 */
#include "editorscene.h"

#include <QGraphicsSceneDragDropEvent>

EditorScene::EditorScene() = default;

void EditorScene::viewportResized(const QSize &) { }

void EditorScene::viewportEntered(QEvent *) { }

void EditorScene::viewportLeft(QEvent *) { }

void EditorScene::scaleFactorChanged(float) { }

void EditorScene::dragEnterEvent(QGraphicsSceneDragDropEvent *event)
{
    QGraphicsScene::dragEnterEvent(event);
    // Comes last because the base handler may accept the event.
    event->setAccepted(false);
}
