#pragma once

#include <QByteArray>
#include <QVariant>

#include <functional>

namespace Grantlee {
class OutputStream;
}

// The tags' side of a loop's turns on several threads: what the program's
// for tag asks of the render worker (whose side is WorkerLoopThreads): how
// many turns go in each run of them, how many runs may be under way at
// once, and a thread for each. The tag lives in a plug-in of the template
// engine, which links nothing of the worker, so the render hands it this
// through a property of its engine, and only where it knows the whole
// template tree (TemplateTree) and every library loaded is the engine's own
// or the program's: the tags of an exporter's plug-in may keep what they met
// on earlier turns. See TurnRuns for what the threaded turns rely on.
class LoopThreads
{
public:
    // The engine property holding it, as a void pointer.
    static constexpr const char *engineProperty = "veltraneLoopThreads";

    virtual ~LoopThreads() = default;
    // The turns of each run of a loop over the list of size items, whose
    // first item is given; 0 where the loop renders on its own thread.
    virtual int turnsPerRun(const QVariant &firstItem, int size) const = 0;
    // Runs under way at once, at least 1.
    virtual int runsAhead() const = 0;
    // The characters a run holds before it gives up and leaves its turns
    // to the loop's own thread, which writes them as it goes.
    virtual qint64 runCharacters() const = 0;
    // Hands the task to a thread; false where none takes it, the task then
    // left to the caller.
    virtual bool tryStart(std::function<void()> &task) = 0;
    // Writes a run's text, UTF-16 code units (little-endian), into the
    // stream where the render takes such units as they are, after what the
    // stream holds; false where it does not, and nothing was written.
    virtual bool writeUnits(Grantlee::OutputStream *stream, const QByteArray &units) = 0;
};
