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
//
// A run renders what the loop's own thread would only while these hold:
// 1. The render reaches nothing but the parsed template's own nodes, of the
//    engine's tags and the program's, and loads no exporter's library: no
//    include, extends or block (TemplateTree, LoadedTemplateCode), so every
//    node a run may meet is known before the render, none keeps what an
//    earlier turn met, and none renders through shared state such as the
//    engine's block node, which holds one context and stream.
// 2. The loop's body keeps to its turn (TurnLocal): of what earlier turns
//    left in the context it reads only the loop records made within the
//    turn, so a copy of the context as the loop began stands for it.
// 3. Nodes are read, never changed, while they render: a run shares them
//    with the loop's own thread; filters, which the engine hands a stream,
//    are the run's own (TurnFilters), and loops within a run stay on its
//    thread (inRun).
// 4. A turn's item is read on the loop's own thread, a body's stand-in made
//    the map it stands for there (the bodies are made a part at a time, in
//    order), and the data is only read, shared by its implicitly shared
//    values; a body a run reads by its place goes through LazyBodies' lock.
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
