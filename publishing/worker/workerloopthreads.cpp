#include "workerloopthreads.h"

#include "templatetags/lazymap.h"

#include <QTextStream>
#include <QtGlobal>

namespace {

// Runs a thread renders, a few each, so that every thread has a run while
// the loop's own thread writes the first in line; and the bodies of a run
// at most, so that runs of a few large bodies stay many.
const int runsPerThread = 4;
const int mostBodiesPerRun = 8;
// A thread's stack: the loops and ifs nested in a loop that renders apart
// are few (TurnLocal), and the system's default of several mebibytes each
// would take the worker's bound of address space from its data.
const size_t runStackBytes = 2 * 1024 * 1024;

} // namespace

WorkerLoopThreads::WorkerLoopThreads(int threads, int turnsPerRun, qint64 runCharacters)
    : m_turnsPerRun(turnsPerRun), m_runCharacters(runCharacters), m_threads(threads, runStackBytes)
{
}

int WorkerLoopThreads::turnsPerRun(const QVariant &firstItem, int size) const
{
    if (m_turnsPerRun > 0)
        return m_turnsPerRun;
    // Loops over the bodies: a body's fixtures are few.
    if (size < 2 || firstItem.userType() != qMetaTypeId<LazyMap>()
        || static_cast<const LazyMap *>(firstItem.constData())->carried)
        return 0;
    return qBound(1, size / (runsPerThread * std::max(1, m_threads.maximumThreads())),
                  mostBodiesPerRun);
}

int WorkerLoopThreads::runsAhead() const
{
    return 2 * m_threads.maximumThreads() + 1;
}

bool WorkerLoopThreads::tryStart(std::function<void()> &task)
{
    return m_threads.tryStart(task);
}

bool WorkerLoopThreads::writeUnits(Grantlee::OutputStream *stream, const QByteArray &units)
{
    if (!stream || stream != m_unitsStream)
        return false;
    m_unitsText->flush();
    m_unitsText->device()->write(units);
    return true;
}

void WorkerLoopThreads::setUnitsOutput(const Grantlee::OutputStream *stream, QTextStream *text)
{
    m_unitsStream = stream;
    m_unitsText = text;
}
