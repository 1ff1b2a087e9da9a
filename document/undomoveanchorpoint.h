#pragma once

#include <QCoreApplication>
#include <QPointF>
#include <QSize>
#include <QUndoCommand>
#include <optional>

class Element;

// Moves a body's anchor point ("move anchorpoint"). Stores points, not a
// difference; relative points are applied through the body's size at the
// time of the undo or redo. A redo lands on a whole pixel as every anchor the
// user sets does; an undo puts back the anchor the body held before, exactly,
// so that an anchor read from an older project returns as it was read. The
// pixel moves of one typed edit or drag (a nonzero typedEdit, the same body)
// store their points as given, which the field or the drag has landed
// (ExporterFrame::landedMove), and merge; a merge back to where the anchor
// stood leaves no step.
class UndoMoveAnchorPoint : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(UndoMoveAnchorPoint)

public:
    UndoMoveAnchorPoint(Element *element, const QPointF &before, const QPointF &after,
                        bool absolute, int typedEdit = 0);
    ~UndoMoveAnchorPoint() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

private:
    Element *m_element;
    QPointF m_before;
    QPointF m_after;
    bool m_absolute;
    int m_typedEdit;
    // The pixel anchor that a relative move from the body's anchor replaced,
    // and the image size it was held on: on an image of another size the
    // relative point is applied instead.
    std::optional<QPointF> m_anchorBefore;
    QSize m_sizeBefore;
};
