#pragma once

#include <QString>
#include <QUndoCommand>

// Replaces the shape of a fixture, its outline or its circle. The fixture's
// setter stores silently; the fixture then notifies through its body.
// Changes of one typed edit (a nonzero typedEdit, the same fixture) merge, so
// that one undo returns to the shape before the typing; a merge back to that
// shape, every digit of it, leaves no step.
template<typename FixtureType, typename Shape, void (FixtureType::*setShape)(const Shape &)>
class UndoShapeChange : public QUndoCommand
{
public:
    // The merge id of typed shape changes.
    static constexpr int typedShapeChangeId = 2;

    UndoShapeChange(const QString &text, FixtureType *fixture, const Shape &before,
                    const Shape &after, int typedEdit = 0)
        : m_fixture(fixture), m_before(before), m_after(after), m_typedEdit(typedEdit)
    {
        setText(text);
    }

    void undo() override { apply(m_before); }
    void redo() override { apply(m_after); }
    int id() const override { return m_typedEdit != 0 ? typedShapeChangeId : -1; }

    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = dynamic_cast<const UndoShapeChange *>(other);
        if (!next || next->m_typedEdit != m_typedEdit || next->m_fixture != m_fixture)
            return false;
        m_after = next->m_after;
        setObsolete(m_before.isIdentical(m_after));
        return true;
    }

private:
    void apply(const Shape &shape)
    {
        (m_fixture->*setShape)(shape);
        m_fixture->valueChanged();
    }

    FixtureType *m_fixture;
    Shape m_before;
    Shape m_after;
    int m_typedEdit;
};
