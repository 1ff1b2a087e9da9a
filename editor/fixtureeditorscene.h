#pragma once

#include "shapeeditorscene.h"

#include <QList>
#include <QPointF>
#include <QSet>

class AnchorPoint;
class Exporter;
class QPolygonF;

// The scene in which one body's fixtures are edited: the anchor marker, one
// shape per fixture and the notion of a current shape. Handle changes reach
// their shapes through a deferred-update queue. The scene does not observe
// fixtures: whoever shows it calls rebuildShapes after every announced
// change of the body, through a queued connection, so that a commit never
// deletes its shape. The rebuild keeps the shape of every fixture still in
// the body and has it show its fixture anew; the current shape and the
// selected handles survive it. A drag under way ends at a rebuild when the
// undo stack no longer stands where the drag left it (an undo in the middle
// of it): it began on what the body held before, so its release must commit
// nothing. A change before the press, the commit of a typed value that the
// press ended, leaves the drag to go on.
class FixtureEditorScene : public ShapeEditorScene
{
    Q_OBJECT

public:
    FixtureEditorScene(Exporter *exporter, Element *body);
    ~FixtureEditorScene() override;

    void setExporter(Exporter *exporter);
    Exporter *exporter() const { return m_exporter; }
    AnchorPoint *anchorItem() const { return m_anchorItem; }
    QList<Shape *> shapes() const { return m_shapes; }
    Shape *currentShape() const { return m_currentShape; }

    void handleActivated(ShapeHandle *handle) override;
    void handleDeactivated(ShapeHandle *handle) override;

    void scheduleUpdateShape(Shape *shape);
    void rebuildShapes();
    void addShapeItem(Shape *shape);
    void addPolygon(const QPolygonF &polygon, bool centre);
    void addCircle();
    void addRectangle();
    // Deletes the selected vertices of a current polygon; any other current
    // shape, and a polygon left with too few vertices, loses its fixture.
    void deleteSelection();
    void deleteCurrentFixture();
    void copyCurrentShape();
    void paste();
    void flipHorizontally();
    void flipVertically();
    // Commits the handles moved by keys or typed coordinates, once per shape:
    // "move vertex", or "resize circle" for a radius handle. The commits of one
    // typed edit (nonzero) merge into one step.
    void commitMovedHandles(const QList<ShapeHandle *> &handles, int typedEdit = 0);
    // Moves the selected items by the offset, in steps of the arrow keys:
    // one pixel, or shiftStep with Shift.
    void nudgeSelection(const QPointF &offset);
    static constexpr double shiftStep = 10;
    QPointF visibleCenter() const;
    // The visible centre, moved just so far that a shape of the size centred
    // there lies within the coordinate range.
    QPointF placedCentre(const QSizeF &size) const;

Q_SIGNALS:
    // Declared for an anchor tool that reports its moves; nothing emits it.
    void anchorPointMoved(QPointF from, QPointF to);

public Q_SLOTS:
    void setCurrentShape(Shape *p);
    void selectFirstFixture();
    void rotateMode(bool on);
    void runPendingUpdates();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    // A handle that outlives a rebuild: its fixture, its index there and the
    // fixture's handle count. An index names the same vertex only while the
    // count stays; after a vertex was added or deleted it names a neighbour.
    struct HandleKey
    {
        Fixture *fixture;
        int index;
        int count;
    };

    void deleteShapes();
    // The undo stack's index as the drag under way left it: the press's, or
    // after the anchor's own step.
    int dragIndex() const;
    // Takes the mouse from the dragged item, so that the rest of the drag
    // and its release reach nothing.
    void endDrag();
    Shape *createShape(Fixture *fixture);
    // New shapes' items go where their fixtures are in the body's order.
    void stackInFixtureOrder(const QSet<Shape *> &created);
    // Makes p the current shape, already marked so, and tells the listeners.
    void announceCurrentShape(Shape *p);
    QList<HandleKey> selectedHandleKeys() const;
    void selectHandles(const QList<HandleKey> &keys);

    AnchorPoint *m_anchorItem = nullptr;
    Exporter *m_exporter;
    QList<Shape *> m_shapes;
    QList<Shape *> m_pendingUpdates;
    Shape *m_currentShape = nullptr;
    bool m_rotateMode = false;
    // The undo stack's index when the mouse was pressed.
    int m_pressIndex = 0;
};
