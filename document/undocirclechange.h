#pragma once

#include "gcircle.h"

#include <QString>
#include <QUndoCommand>

class FixtureCircle;

// Replaces the circle of a circle fixture.
class UndoCircleChange : public QUndoCommand
{
public:
    UndoCircleChange(const QString &text, FixtureCircle *fixture, const GCircle &before,
                     const GCircle &after);
    ~UndoCircleChange() override;

    void undo() override;
    void redo() override;

private:
    void apply(const GCircle &circle);

    FixtureCircle *m_fixture;
    GCircle m_before;
    GCircle m_after;
};
