#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

// The tests run every benchmark once with VELTRANE_BENCH_SMOKE set, in the
// sanitized build, so that a benchmark that no longer runs is seen; nobody
// reads their times. A family then registers only its smoke arguments, small
// enough to take seconds there, and runs one iteration.

inline bool isSmokeRun()
{
    static const bool smoke = std::getenv("VELTRANE_BENCH_SMOKE") != nullptr;
    return smoke;
}

// Registers each of the argument lists, or in a smoke run only the smoke one
// with one iteration.
inline void argsOrSmoke(benchmark::internal::Benchmark *family,
                        const std::vector<std::vector<int64_t>> &arguments,
                        const std::vector<int64_t> &smoke)
{
    if (isSmokeRun()) {
        family->Args(smoke)->Iterations(1);
        return;
    }
    for (const std::vector<int64_t> &listed : arguments)
        family->Args(listed);
}

// Registers the arguments 0 to count - 1, one run for each case of a table,
// or in a smoke run only the first.
inline void indicesOrSmoke(benchmark::internal::Benchmark *family, int count)
{
    std::vector<std::vector<int64_t>> all;
    for (int index = 0; index < count; ++index)
        all.push_back({index});
    argsOrSmoke(family, all, {0});
}

// The iterations a family asks for, one in a smoke run.
inline benchmark::IterationCount iterationsOrSmoke(benchmark::IterationCount iterations)
{
    return isSmokeRun() ? 1 : iterations;
}
