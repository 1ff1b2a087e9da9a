#pragma once

#include "fixturepolygon.h"
#include "guardedprovider.h"
#include "shape.h"

#include <QList>
#include <QPointF>
#include <QPointer>

class GGraphicsPolygonItem;
class VertexCommands;

// The shape of a polygon fixture: one handle per vertex, in the fixture's
// order. Its graphics item rests at (0,0) but during a drag of the whole
// outline; every commit first folds that offset into the vertices.
class ShapePolygon : public Shape
{
    Q_OBJECT

public:
    ShapePolygon(FixtureEditorScene *scene, FixturePolygon *fixture);
    ~ShapePolygon() override;

    void updateFromFixture() override;
    void commitChange(const QString &undoText, int typedEdit) override;
    void flipHorizontally() override;
    void flipVertically() override;
    void commitRotation() override;
    void handleMoved(ShapeHandle *handle, int typedEdit) override;
    void handleRemoveRequested(ShapeHandle *handle) override;
    Fixture *fixture() const override;
    QAbstractGraphicsShapeItem *graphicsItem() const override;
    void itemPressed(QGraphicsSceneMouseEvent *event) override;
    void itemDoubleClicked(QGraphicsSceneMouseEvent *event) override;
    void handleContextMenu(ShapeHandle *handle, QGraphicsSceneContextMenuEvent *event) override;
    void sceneContextMenu(QGraphicsSceneContextMenuEvent *event) override;

    QList<ShapeHandle *> handles() const { return m_handles; }
    void applyItemOffset();
    // The distance to the edge onto which the point projects strictly inside
    // and that lies nearest, its index in index (edge i ends at vertex i);
    // 1000000 and index -1 when there is none.
    double nearestEdge(const QPointF &point, int &index);
    void addVertexAt(const QPointF &point);
    void insertHandle(const QPointF &point, int index);
    // False, with nothing committed, when 2 or fewer vertices remain; the
    // caller then deletes the fixture.
    bool deleteSelectedHandles();

Q_SIGNALS:
    void scheduleRemoveHandle(ShapeHandle *handle);

public Q_SLOTS:
    void updateShape() override;
    // Only a handle of this shape, and only while more than 3 remain.
    void removeHandle(ShapeHandle *handle);
    void deleteHandleWithMenu();
    void addPoint();

private:
    void deleteAllHandles();
    // Deletes the outline item's selected handles in one pass.
    void deleteSelectedChildren();
    void repaintViews();
    // Places every handle where the mapping puts it, exactly, and makes the
    // outline of those positions.
    template<class Mapping>
    void remapHandles(Mapping mapping);
    // The outline item's drag in whole units, the move each vertex takes.
    QPointF wholeItemOffset() const;
    // The handles' places, every digit: the item's outline may keep an older
    // one within Qt's tolerance.
    GPolygonF heldOutline() const;

    GGraphicsPolygonItem *m_item;
    GuardedProvider<FixturePolygon> m_fixture;
    QList<ShapeHandle *> m_handles;
    // The vertex menu commands of the scene.
    QPointer<VertexCommands> m_commands;
    ShapeHandle *m_contextHandle = nullptr;
    // The handle a Ctrl+click or a double click removes.
    ShapeHandle *m_clickedHandle = nullptr;
    QPointF m_contextPosition;
};
