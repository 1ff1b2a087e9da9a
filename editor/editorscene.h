#pragma once

#include <QGraphicsScene>

class QEvent;
class QSize;

// The scene base that the editor's graphics view talks to. It refuses every
// drag, so a file dragged over the view reaches the widgets around it even
// where an item under the cursor would take it.
class EditorScene : public QGraphicsScene
{
    Q_OBJECT

public:
    EditorScene();

    // Hooks of the view; empty here.
    virtual void viewportResized(const QSize &size);
    virtual void viewportEntered(QEvent *event);
    virtual void viewportLeft(QEvent *event);

public Q_SLOTS:
    virtual void scaleFactorChanged(float factor);

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent *event) override;
};
