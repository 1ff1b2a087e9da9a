#pragma once

#include "gpolygonf.h"

#include <QString>
#include <QUndoCommand>

class FixturePolygon;

// Replaces the outline of a polygon fixture.
class UndoPolygonChange : public QUndoCommand
{
public:
    UndoPolygonChange(const QString &text, FixturePolygon *fixture, const GPolygonF &before,
                      const GPolygonF &after);
    ~UndoPolygonChange() override;

    void undo() override;
    void redo() override;

private:
    void apply(const GPolygonF &polygon);

    FixturePolygon *m_fixture;
    GPolygonF m_before;
    GPolygonF m_after;
};
