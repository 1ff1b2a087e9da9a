#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

// Runs the registered benchmarks in an application on the offscreen
// platform, unless the environment names another; main() returns it.
inline int runOffscreenBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
