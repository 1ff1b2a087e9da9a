#pragma once

#include <grantlee/filterexpression.h>

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

namespace Grantlee {
class Parser;
class TemplateImpl;
} // namespace Grantlee

// The filters the runs of a loop's turns filter through on the render's
// threads. The engine hands a filter the stream to escape into before it
// filters, and one filter serves every expression its parser made: two
// threads filtering with it at once could escape into each other's
// streams. So each run filters through a set of its own, a parser made for
// the template with the template's libraries and the run's expressions made
// again with it; a set outlives its run for the runs after it. The loop's
// own thread filters through the template's own filters.
class TurnFilters : public QObject
{
public:
    class Set
    {
    public:
        explicit Set(Grantlee::Parser *parser) : m_parser(parser) { }

        // The expression of the text, made with this set's filters the
        // first time the one it stands for (key) filters here.
        const Grantlee::FilterExpression &expression(const void *key, const QString &text);

        // The set of the run this thread renders, if any.
        static Set *current();

    private:
        Grantlee::Parser *m_parser;
        QHash<const void *, Grantlee::FilterExpression> m_expressions;
    };

    // The thread filters through the set while it lasts.
    class Use
    {
    public:
        explicit Use(Set *set);
        ~Use();
        Use(const Use &) = delete;
        Use &operator=(const Use &) = delete;

    private:
        Set *const m_before;
    };

    // The template's, made on the template's thread the first time.
    static TurnFilters *of(Grantlee::TemplateImpl *parsed);
    // A library the template's parser loaded besides the engine's defaults,
    // which every set's parser loads too.
    static void noteLoaded(Grantlee::TemplateImpl *parsed, const QString &library);

    // A set no run holds; on the template's thread, which makes one where
    // none is free.
    Set *take();
    // The set back for later runs, from any thread.
    void give(Set *set);

private:
    explicit TurnFilters(Grantlee::TemplateImpl *parsed);

    Grantlee::TemplateImpl *const m_template;
    std::vector<std::unique_ptr<Set>> m_sets;
    std::mutex m_mutex;
    // Guarded by the mutex.
    std::vector<Set *> m_free;
};
