#pragma once

#include <QObject>

class Fixture;
class FixtureEditorScene;
class QAbstractGraphicsShapeItem;
class QGraphicsSceneContextMenuEvent;
class QGraphicsSceneMouseEvent;
class ShapeHandle;

// The editable item of one fixture: it owns one graphics item in the scene
// and, through it, the handles. Finished edits are committed to the fixture
// as undo commands; the shape does not watch its fixture: after every
// announced change of the body the scene's queued rebuild has it show the
// fixture anew, or deletes it when its fixture left the body, so a commit
// never deletes its own shape.
class Shape : public QObject
{
    Q_OBJECT

public:
    explicit Shape(FixtureEditorScene *scene);
    ~Shape() override;

    // Shows the fixture's geometry; handles move only where it changed, and
    // a polygon's are made anew only when its vertex count changed.
    virtual void updateFromFixture() = 0;
    // The changes of one typed edit (nonzero) merge into one undo step.
    virtual void commitChange(const QString &undoText, int typedEdit) = 0;
    virtual void flipHorizontally() = 0;
    virtual void flipVertically() = 0;
    // For a tool that turns outlines; the editor has none. Only a polygon
    // commits, as "rotate", the outline its item shows.
    virtual void beginRotation();
    virtual void commitRotation();
    // A handle is pressed without Ctrl, before the press selects it.
    virtual void handlePressed(ShapeHandle *handle);
    // The handle was released, or moved by keys or typed coordinates; the
    // moves of one typed edit (nonzero) are one step.
    virtual void handleMoved(ShapeHandle *handle, int typedEdit);
    virtual void handleActivated(ShapeHandle *handle);
    virtual void handleDeactivated(ShapeHandle *handle);
    virtual void handleRemoveRequested(ShapeHandle *handle);
    virtual Fixture *fixture() const = 0;
    virtual QAbstractGraphicsShapeItem *graphicsItem() const = 0;
    virtual void itemPressed(QGraphicsSceneMouseEvent *event);
    virtual void itemReleased(QGraphicsSceneMouseEvent *event);
    virtual void itemMoved(QGraphicsSceneMouseEvent *event);
    virtual void itemDoubleClicked(QGraphicsSceneMouseEvent *event);
    virtual void itemContextMenu(QGraphicsSceneContextMenuEvent *event);
    virtual void handleContextMenu(ShapeHandle *handle, QGraphicsSceneContextMenuEvent *event);
    virtual void sceneContextMenu(QGraphicsSceneContextMenuEvent *event);
    virtual void sceneDoubleClicked(QGraphicsSceneMouseEvent *event);
    virtual void scenePressed(QGraphicsSceneMouseEvent *event);

    void setCurrent(bool current);
    bool isCurrent() const { return m_current; }
    // The scene's rotate mode while the shape is current, else off; it
    // changes nothing on the shape.
    void setRotateMode(bool on) { m_rotateMode = on; }
    bool isRotateMode() const { return m_rotateMode; }
    // The graphics item was pressed without modifiers.
    void announceActivated();
    void updateSceneRect();
    FixtureEditorScene *editorScene() const { return m_scene; }

Q_SIGNALS:
    void activated(Shape *shape);
    void shapeActivated(Shape *shape);
    // Each run of updateShape, direct or deferred.
    void updated();

public Q_SLOTS:
    // Brings the graphics in line with the handles; subclasses call it first.
    virtual void updateShape();
    // Any number of requests in one event-loop turn make one deferred run.
    void scheduleUpdateShape();

private:
    FixtureEditorScene *m_scene;
    bool m_current = false;
    bool m_rotateMode = false;
};
