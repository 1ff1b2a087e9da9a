#pragma once

#include <QCoreApplication>
#include <QPointF>
#include <QUndoCommand>

class Element;

// Moves a body's anchor point ("move anchorpoint"). Stores points, not a
// difference; relative points are applied through the body's size at the
// time of the undo or redo.
class UndoMoveAnchorPoint : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(UndoMoveAnchorPoint)

public:
    UndoMoveAnchorPoint(Element *element, const QPointF &before, const QPointF &after,
                        bool absolute);
    ~UndoMoveAnchorPoint() override;

    void undo() override;
    void redo() override;

private:
    void apply(const QPointF &point);

    Element *m_element;
    QPointF m_before;
    QPointF m_after;
    bool m_absolute;
};
