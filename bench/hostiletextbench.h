#pragma once

#include "benchsmoke.h"
#include "hostiletexts.h"

#include <QElapsedTimer>
#include <QString>
#include <QVector>

// The texts from outside that a benchmark shows, one argument per case.
inline const QVector<HostileText> &hostileTextCases()
{
    static const QVector<HostileText> all = hostileTexts();
    return all;
}

// Times show(text) for the case the benchmark's argument names: the GUI time
// of each turn, and the size of the text.
template<typename Show> void measureHostileText(benchmark::State &state, Show show)
{
    const HostileText &shown = hostileTextCases().at(int(state.range(0)));
    state.SetLabel(shown.name);
    double guiSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        show(shown.text);
        guiSeconds += timer.nsecsElapsed() / 1e9;
    }
    state.counters["gui_ms"] = guiSeconds * 1000 / double(state.iterations());
    state.counters["input_KB"] = shown.text.toUtf8().size() / 1000.0;
}

// Registers one run for each case, or only the first in a smoke run, timed
// in milliseconds of real time: the GUI thread's time is what counts.
inline void everyText(benchmark::internal::Benchmark *family)
{
    indicesOrSmoke(family, hostileTextCases().size());
    family->Unit(benchmark::kMillisecond)->UseRealTime();
}
