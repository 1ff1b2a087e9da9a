#pragma once

#include "loopthreads.h"
#include "taskthreads.h"

class QTextStream;

// The render worker's side of LoopThreads: its threads for the turns of
// loops over the request's bodies, in runs of a few bodies each, unless a
// test asks for every loop in runs of its own length.
class WorkerLoopThreads : public LoopThreads
{
public:
    // threads besides the render's own; turnsPerRun of every loop, or 0 for
    // the loops over the bodies alone, in runs sized to the threads;
    // runCharacters as LoopThreads.
    explicit WorkerLoopThreads(int threads, int turnsPerRun = 0,
                               qint64 runCharacters = 4 * 1024 * 1024);

    int turnsPerRun(const QVariant &firstItem, int size) const override;
    int runsAhead() const override;
    qint64 runCharacters() const override { return m_runCharacters; }
    bool tryStart(std::function<void()> &task) override;
    bool writeUnits(Grantlee::OutputStream *stream, const QByteArray &units) override;

    // The render's own stream and the text stream under it, whose device
    // takes UTF-16 code units (little-endian): the runs' text goes there
    // as it is instead of through the text stream's copies.
    void setUnitsOutput(const Grantlee::OutputStream *stream, QTextStream *text);

private:
    const int m_turnsPerRun;
    const qint64 m_runCharacters;
    const Grantlee::OutputStream *m_unitsStream = nullptr;
    QTextStream *m_unitsText = nullptr;
    TaskThreads m_threads;
};
