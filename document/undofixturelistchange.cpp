/*
 * Switches a body between two stored fixture lists, and owns the fixtures the current list leaves
 * out. Undo and redo record in m_done which list is current, and the destructor goes by that.
 */
#include "undofixturelistchange.h"

#include "element.h"
#include "fixture.h"

#include <QSet>

namespace {

// The fixtures of the first list that the second does not hold.
QSet<Fixture *> missingFrom(const QList<Fixture *> &list, const QList<Fixture *> &other)
{
    // A set, so that a fixture listed twice is deleted only once.
    QSet<Fixture *> missing(list.cbegin(), list.cend());
    for (Fixture *fixture : other)
        missing.remove(fixture);
    return missing;
}

} // namespace

UndoFixtureListChange::UndoFixtureListChange(const QString &text, Element *element,
                                             const QList<Fixture *> &before,
                                             const QList<Fixture *> &after)
    : m_element(element), m_before(before), m_after(after)
{
    setText(text);
}

UndoFixtureListChange::~UndoFixtureListChange()
{
    // With A, B before and A after, a done command deletes B; an undone one deletes nothing.
    const QSet<Fixture *> held
        = m_done ? missingFrom(m_before, m_after) : missingFrom(m_after, m_before);
    qDeleteAll(held);
}

void UndoFixtureListChange::undo()
{
    m_element->setFixtureList(m_before);
    m_done = false;
    m_element->valueChanged();
}

void UndoFixtureListChange::redo()
{
    m_element->setFixtureList(m_after);
    m_done = true;
    m_element->valueChanged();
}
