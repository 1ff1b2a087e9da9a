/*
 * Keeps one pool of filter sets per template, found again through a property of the template and
 * freed with it as its child. A run takes a set, makes it its thread's current one through Use,
 * and gives it back for later runs. Expressions are remembered in the set by key, so a set used
 * again need not parse them again.
 */
#include "turnfilters.h"

#include <grantlee/parser.h>
#include <grantlee/template.h>

#include <QStringList>

namespace {

thread_local TurnFilters::Set *currentSet = nullptr;

// Properties of the template.
const char *const filtersProperty = "veltraneTurnFilters";
const char *const loadedProperty = "veltraneLoadedLibraries";

} // namespace

const Grantlee::FilterExpression &TurnFilters::Set::expression(const void *key,
                                                               const QString &text)
{
    // The text counts only the first time, so a key must stand for the same text throughout. No
    // lock is needed, as one run holds the set at a time.
    auto found = m_expressions.find(key);
    if (found == m_expressions.end())
        found = m_expressions.insert(key, Grantlee::FilterExpression(text, m_parser));
    return found.value();
}

TurnFilters::Set *TurnFilters::Set::current()
{
    return currentSet;
}

TurnFilters::Use::Use(Set *set) : m_before(currentSet)
{
    currentSet = set;
}

TurnFilters::Use::~Use()
{
    currentSet = m_before;
}

TurnFilters::TurnFilters(Grantlee::TemplateImpl *parsed) : QObject(parsed), m_template(parsed) { }

TurnFilters *TurnFilters::of(Grantlee::TemplateImpl *parsed)
{
    auto *filters = static_cast<TurnFilters *>(parsed->property(filtersProperty).value<void *>());
    if (!filters) {
        filters = new TurnFilters(parsed);
        parsed->setProperty(filtersProperty, QVariant::fromValue(static_cast<void *>(filters)));
    }
    return filters;
}

void TurnFilters::noteLoaded(Grantlee::TemplateImpl *parsed, const QString &library)
{
    // Read only when a set is made, so a library noted later does not reach sets already there.
    parsed->setProperty(loadedProperty, parsed->property(loadedProperty).toStringList() << library);
}

TurnFilters::Set *TurnFilters::take()
{
    {
        // Guards only the free list, which give changes from other threads; m_sets changes on the
        // template's thread alone.
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_free.empty()) {
            Set *set = m_free.back();
            m_free.pop_back();
            return set;
        }
    }
    // A parser opens the engine's default libraries, each making filters
    // of its own; it must be the template's child to find the engine.
    auto *parser = new Grantlee::Parser({}, m_template);
    for (const QString &library : m_template->property(loadedProperty).toStringList())
        parser->loadLib(library);
    // Owned here until the template goes; the set joins the free list only when given back.
    m_sets.push_back(std::make_unique<Set>(parser));
    return m_sets.back().get();
}

void TurnFilters::give(Set *set)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_free.push_back(set);
}
