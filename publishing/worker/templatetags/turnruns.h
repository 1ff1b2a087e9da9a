#pragma once

#include <QVariantList>

#include <functional>

namespace Grantlee {
class Context;
class OutputStream;
} // namespace Grantlee

class TurnFilters;
class LoopThreads;

// Renders the turns of a loop whose body keeps to its turn (TurnLocal) a
// run of them at a time on the render's threads, each run in a copy of the
// context as the loop began and into text of its own, and writes the runs'
// text in the loop's order. The loop's own thread renders a run itself
// where no thread has taken it yet, and renders again, writing as it goes,
// any run that failed or outgrew its text: a failure so ends the render
// with the text, the reason and the limits a render on one thread meets.
// A run on a thread filters through a set of filters of its own
// (TurnFilters).
class TurnRuns
{
public:
    // Renders the turns from first, one for each item, into the stream.
    using RenderRun = std::function<void(Grantlee::OutputStream *stream,
                                         Grantlee::Context *context, int first,
                                         const QVariantList &items)>;
    // The item of a turn, read on the loop's own thread.
    using ItemOf = std::function<QVariant(int turn)>;

    TurnRuns(LoopThreads &threads, TurnFilters &filters, int turnsPerRun);

    void render(int turns, const ItemOf &itemOf, const RenderRun &renderRun,
                Grantlee::OutputStream *stream, Grantlee::Context *context) const;

    // Whether this thread renders a run now: loops within it stay on it.
    static bool inRun();

private:
    LoopThreads &m_threads;
    TurnFilters &m_filters;
    const int m_turnsPerRun;
};
