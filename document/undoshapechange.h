#pragma once

#include <QString>
#include <QUndoCommand>

// Replaces the shape of a fixture, its outline or its circle. The fixture's
// setter stores silently; the fixture then notifies through its body.
template<typename FixtureType, typename Shape, void (FixtureType::*setShape)(const Shape &)>
class UndoShapeChange : public QUndoCommand
{
public:
    UndoShapeChange(const QString &text, FixtureType *fixture, const Shape &before,
                    const Shape &after)
        : m_fixture(fixture), m_before(before), m_after(after)
    {
        setText(text);
    }

    void undo() override { apply(m_before); }
    void redo() override { apply(m_after); }

private:
    void apply(const Shape &shape)
    {
        (m_fixture->*setShape)(shape);
        m_fixture->valueChanged();
    }

    FixtureType *m_fixture;
    Shape m_before;
    Shape m_after;
};
