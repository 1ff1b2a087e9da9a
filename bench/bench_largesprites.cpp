// Large sprite sheets in a document window: what the GUI thread spends on a
// body switch and on an anchor change once a sheet is shown, what adding
// large sprites costs it and how often each file is decoded, how long the
// process takes to end while a thumbnail decodes, and the peak memory of
// visiting bodies on distinct large sprites. Then atlases, several files
// beyond the budgets of kept pixels: the GUI thread's longest stall while
// bodies on distinct atlases are shown in turn, quitting during such a
// switch, and opening the tracer on an atlas. The GUI thread's busy time is
// its CPU time, its stalls a timer's largest gap (StallMeter); the sprites
// are written when the benchmark runs.

#include "benchsmoke.h"
#include "element.h"
#include "elementlistmodel.h"
#include "gimagecache.h"
#include "mainwindow.h"
#include "shapeeditor.h"
#include "threadtime.h"
#include "tracerdialog.h"
#include "windowbench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include <sys/resource.h>

namespace {

const char quitOption[] = "--quit-while-decoding=";
const char peakOption[] = "--peak-of-visiting=";
const char quitDuringSwitchOption[] = "--quit-during-switch=";

double peakResidentMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

QString sprite(int side)
{
    return writeSprite(workFolder().filePath(QStringLiteral("large%1.png").arg(side)), side);
}

// count copies of one sprite, each a file of its own.
QStringList spriteCopies(const QString &folderName, int count, const QString &source)
{
    const QDir folder(workFolder().filePath(folderName));
    QDir().mkpath(folder.path());
    QStringList copies;
    for (int i = 0; i < count; ++i) {
        const QString copy = folder.filePath(QStringLiteral("copy%1.png").arg(i));
        QFile::copy(source, copy);
        copies << copy;
    }
    return copies;
}

// n bodies on one side x side sheet, sizes stored.
QString sheetProject(int count, int side)
{
    return writeProject(QStringLiteral("largesheet%1-%2").arg(count).arg(side),
                        [count, side](ElementListModel &document) {
                            document.addImageFile(sprite(side));
                            for (int i = 1; i < count; ++i)
                                document.cloneElement(document.index(0, 0));
                        });
}

void showRow(ProjectWindow &window, int row)
{
    window.bodyList->setCurrentIndex(window.bodyList->model()->index(row, 0));
    settle();
}

// Switching between the bodies of one sheet whose pixmap exists already:
// the GUI thread's time per switch.
void BM_SwitchBodiesOnOneSheet(benchmark::State &state)
{
    const int count = int(state.range(0));
    ProjectWindow window(sheetProject(count, int(state.range(1))));
    if (!window.isReady() || window.document->rowCount() != count) {
        state.SkipWithError("the project did not open");
        return;
    }
    settle();
    waitForThumbnails(window);
    for (int row = 0; row < count; ++row)
        showRow(window, row);
    double busyMs = 0;
    for (auto _ : state) {
        const double before = threadMs();
        for (int row = 0; row < count; ++row)
            showRow(window, row);
        busyMs += threadMs() - before;
    }
    state.counters["gui_ms_per_switch"] = busyMs / double(state.iterations() * count);
}

// One relative anchor change, one undo step, on a body of a shown sheet: the
// GUI thread's time.
void BM_AnchorChangeOnOneSheet(benchmark::State &state)
{
    ProjectWindow window(sheetProject(20, int(state.range(0))));
    if (!window.isReady()) {
        state.SkipWithError("the project did not open");
        return;
    }
    settle();
    waitForThumbnails(window);
    Element *body = window.window->shapeEditor()->element();
    if (!body) {
        state.SkipWithError("no body is shown");
        return;
    }
    double busyMs = 0;
    bool left = false;
    for (auto _ : state) {
        left = !left;
        const double before = threadMs();
        body->moveExporterAnchorPointRel(QPointF(left ? 0.25 : 0.75, 0.5));
        settle();
        busyMs += threadMs() - before;
    }
    state.counters["gui_ms"] = busyMs / double(state.iterations());
}

// What adding files to an empty project's window cost until every row shows
// its thumbnail.
struct AddingCost
{
    bool added = false;
    double guiMs = 0;
    int decodes = 0;
};

AddingCost addToEmptyWindow(const QStringList &files)
{
    AddingCost cost;
    ProjectWindow window(writeProject(QStringLiteral("largeempty"), [](ElementListModel &) {}));
    if (!window.isReady())
        return cost;
    settle();
    const int decodesBefore = GImageCache::decodeCount();
    const double before = threadMs();
    dropFiles(window.document, files);
    settle();
    waitForThumbnails(window);
    cost.guiMs = threadMs() - before;
    cost.decodes = GImageCache::decodeCount() - decodesBefore;
    cost.added = window.document->rowCount() == files.size();
    return cost;
}

// n sprites of side x side dropped at once on an empty project's list: the
// GUI thread's time and the decodes per file. Fresh copies each time, also
// for each repetition (which calls the function again), so that no decode
// or thumbnail of a run before is held.
void BM_AddLargeSprites(benchmark::State &state)
{
    const int count = int(state.range(0));
    const int side = int(state.range(1));
    AddingCost cost;
    static int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList files = spriteCopies(
            QStringLiteral("added%1-%2-%3").arg(count).arg(side).arg(run++), count, sprite(side));
        state.ResumeTiming();
        cost = addToEmptyWindow(files);
        if (!cost.added)
            state.SkipWithError("not every file became a body");
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    state.counters["gui_ms"] = cost.guiMs;
    state.counters["decodes_per_file"] = double(cost.decodes) / count;
}

// A child process that runs its part and ends; the time from its line on
// the standard output to its end, or a negative time when it failed.
double msFromLineToExit(const QString &option)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {option});
    if (!process.waitForReadyRead(-1))
        return -1;
    QElapsedTimer clock;
    clock.start();
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return -1;
    return double(clock.elapsed());
}

// The child's side: a project whose shown body is small and whose second
// body is on the large sprite; once the large thumbnail's decode has started,
// the window closes and the application ends.
int quitWhileDecoding(const QString &large)
{
    const QString project
        = writeProject(QStringLiteral("quit"), [&large](ElementListModel &document) {
              document.addImageFile(writeSprite(workFolder().filePath(QStringLiteral("a.png")), 64));
              document.addImageFile(large);
          });
    auto window = std::make_unique<ProjectWindow>(project);
    if (!window->isReady())
        return 1;
    while (GImageCache::decodeCount() < 2)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::printf("quitting\n");
    std::fflush(stdout);
    window.reset();
    return 0;
}

void BM_QuitWhileThumbnailDecodes(benchmark::State &state)
{
    const QString large = sprite(int(state.range(0)));
    double exitMs = 0;
    for (auto _ : state) {
        exitMs = msFromLineToExit(QLatin1String(quitOption) + large);
        if (exitMs < 0)
            state.SkipWithError("the child failed");
    }
    state.counters["exit_ms"] = exitMs;
}

// The child's side: bodies on distinct copies of the large sprite, each
// shown once, every thumbnail made; prints the peak of the resident set.
int printPeakOfVisiting(int count, const QString &large)
{
    const QString project
        = writeProject(QStringLiteral("distinct"), [count, &large](ElementListModel &document) {
              for (const QString &copy : spriteCopies(QStringLiteral("distinct"), count, large))
                  document.addImageFile(copy);
          });
    ProjectWindow window(project);
    if (!window.isReady())
        return 1;
    settle();
    for (int row = 0; row < count; ++row)
        showRow(window, row);
    waitForThumbnails(window);
    std::printf("%f\n", peakResidentMiB());
    return 0;
}

void BM_PeakVisitingDistinctSprites(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QString large = sprite(int(state.range(1)));
    double peakMiB = 0;
    for (auto _ : state) {
        QProcess process;
        process.start(QCoreApplication::applicationFilePath(),
                      {QLatin1String(peakOption) + QString::number(count) + QLatin1Char(':')
                       + large});
        bool ok = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit
                  && process.exitCode() == 0;
        peakMiB = process.readAllStandardOutput().trimmed().toDouble(&ok);
        if (!ok)
            state.SkipWithError("the child failed");
    }
    state.counters["peak_MiB"] = peakMiB;
}

// The atlas of that side, written once; copies past the first are files of
// their own, decoded each on its own.
QString atlas(int side, int copy = 0)
{
    const QString first
        = writeAtlas(workFolder().filePath(QStringLiteral("atlas%1.png").arg(side)), side);
    if (copy == 0 || first.isEmpty())
        return first;
    const QString path = workFolder().filePath(QStringLiteral("atlas%1-%2.png").arg(side).arg(copy));
    if (!QFile::exists(path) && !QFile::copy(first, path))
        return QString();
    return path;
}

// n bodies, each on an atlas of its own, sizes stored.
QString atlasesProject(int count, int side)
{
    return writeProject(QStringLiteral("atlases%1-%2").arg(count).arg(side),
                        [count, side](ElementListModel &document) {
                            for (int i = 0; i < count; ++i)
                                document.addImageFile(atlas(side, i));
                        });
}

// One switch: the row made current, until the editor shows its picture
// and the event loop is idle.
struct SwitchCost
{
    bool shown = false;
    double wallMs = 0;
    double guiMs = 0;
    double stallMs = 0;
};

SwitchCost switchTo(ProjectWindow &window, int row)
{
    const Element *body = bodyAt(window, row);
    SwitchCost cost;
    const StallMeter meter;
    QElapsedTimer clock;
    clock.start();
    const double before = threadMs();
    window.bodyList->setCurrentIndex(window.bodyList->model()->index(row, 0));
    cost.shown = body && waitForPicture(window, body);
    settle();
    cost.guiMs = threadMs() - before;
    cost.wallMs = double(clock.nsecsElapsed()) / 1e6;
    cost.stallMs = meter.longestMs();
    return cost;
}

// Bodies on distinct atlases shown in turn, every body shown once first: the
// pictures beyond the budgets of kept pixels are made again. Per switch,
// until the picture is shown and the loop is idle: the wall time, the GUI
// thread's CPU time, and its longest stall, as a mean and the worst of all.
void BM_ShowBodiesOnDistinctAtlases(benchmark::State &state)
{
    const int count = int(state.range(0));
    ProjectWindow window(atlasesProject(count, int(state.range(1))));
    if (!window.isReady() || window.document->rowCount() != count) {
        state.SkipWithError("the project did not open");
        return;
    }
    settle();
    waitForThumbnails(window);
    for (int row = 0; row < count; ++row) {
        if (!switchTo(window, row).shown) {
            state.SkipWithError("a picture was not shown");
            return;
        }
    }
    SwitchCost total;
    double worstStallMs = 0;
    for (auto _ : state) {
        for (int row = 0; row < count; ++row) {
            const SwitchCost cost = switchTo(window, row);
            if (!cost.shown) {
                state.SkipWithError("a picture was not shown");
                return;
            }
            total.wallMs += cost.wallMs;
            total.guiMs += cost.guiMs;
            total.stallMs += cost.stallMs;
            worstStallMs = std::max(worstStallMs, cost.stallMs);
        }
    }
    const double switches = double(state.iterations() * count);
    state.counters["switch_ms"] = total.wallMs / switches;
    state.counters["gui_ms_per_switch"] = total.guiMs / switches;
    state.counters["stall_ms"] = total.stallMs / switches;
    state.counters["worst_stall_ms"] = worstStallMs;
}

// Once the switch has begun, the child quits when a decode starts, or after
// this time at the latest (a picture made from a kept decode decodes
// nothing).
constexpr std::chrono::milliseconds switchUnderway(100);
// The side of the small body shown before the switch.
constexpr int smallSide = 64;

// The child's side: a project whose shown body is small and whose second
// body is on the large atlas, every thumbnail made. It switches to the large
// body; during the switch (see switchUnderway) another thread prints its
// line and asks the GUI thread to close the window and quit, as Ctrl+Q
// pressed then would.
int quitDuringSwitch(const QString &large)
{
    const QString project
        = writeProject(QStringLiteral("quitswitch"), [&large](ElementListModel &document) {
              document.addImageFile(
                  writeSprite(workFolder().filePath(QStringLiteral("a.png")), smallSide));
              document.addImageFile(large);
          });
    auto window = std::make_unique<ProjectWindow>(project);
    if (!window->isReady() || window->document->rowCount() != 2)
        return 1;
    settle();
    waitForThumbnails(*window);
    const Element *first = bodyAt(*window, 0);
    if (!first)
        return 1;
    const int largeRow = first->imageSize() == QSize(smallSide, smallSide) ? 1 : 0;
    if (!switchTo(*window, 1 - largeRow).shown)
        return 1;
    bool quitting = false;
    const int decodesBefore = GImageCache::decodeCount();
    std::thread announcer([&window, &quitting, decodesBefore] {
        const auto start = std::chrono::steady_clock::now();
        while (GImageCache::decodeCount() == decodesBefore
               && std::chrono::steady_clock::now() - start < switchUnderway)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::printf("quitting\n");
        std::fflush(stdout);
        QMetaObject::invokeMethod(
            qApp,
            [&window, &quitting] {
                window.reset();
                quitting = true;
                QCoreApplication::quit();
            },
            Qt::QueuedConnection);
    });
    window->bodyList->setCurrentIndex(window->bodyList->model()->index(largeRow, 0));
    // The switch may have run the loop far enough to quit already.
    if (!quitting)
        QCoreApplication::exec();
    announcer.join();
    return 0;
}

void BM_QuitDuringSwitch(benchmark::State &state)
{
    const QString large = atlas(int(state.range(0)));
    double exitMs = 0;
    for (auto _ : state) {
        exitMs = msFromLineToExit(QLatin1String(quitDuringSwitchOption) + large);
        if (exitMs < 0)
            state.SkipWithError("the child failed");
    }
    state.counters["exit_ms"] = exitMs;
}

// The tracer opened, as its button opens it, on the shown first body of n
// bodies on distinct atlases, after the others were decoded as their
// thumbnails are (again before each run): beyond the budget of kept decodes
// the shown atlas's decode is gone. The time until the tracer shows the
// picture and an outline and the loop is idle, the GUI thread's CPU time,
// and its longest stall meanwhile.
void BM_OpenTracerOnAtlas(benchmark::State &state)
{
    const int count = int(state.range(0));
    ProjectWindow window(atlasesProject(count, int(state.range(1))));
    if (!window.isReady() || window.document->rowCount() != count) {
        state.SkipWithError("the project did not open");
        return;
    }
    settle();
    waitForThumbnails(window);
    Element *body = bodyAt(window, 0);
    if (!switchTo(window, 0).shown) {
        state.SkipWithError("the picture was not shown");
        return;
    }
    double openMs = 0;
    double guiMs = 0;
    double stallMs = 0;
    double worstStallMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int row = 1; row < count; ++row)
            GImageCache::instance().load(bodyAt(window, row)->currentImageName());
        state.ResumeTiming();
        {
            const StallMeter meter;
            QElapsedTimer clock;
            clock.start();
            const double before = threadMs();
            TracerDialog dialog(body, window.window->shapeEditor());
            dialog.show();
            const bool traced = waitForTrace(dialog, body->imageSize());
            settle();
            openMs += double(clock.nsecsElapsed()) / 1e6;
            guiMs += threadMs() - before;
            stallMs += meter.longestMs();
            worstStallMs = std::max(worstStallMs, meter.longestMs());
            if (!traced) {
                state.SkipWithError("the tracer showed no outline");
                return;
            }
        }
        settle();
    }
    const double runs = double(state.iterations());
    state.counters["open_ms"] = openMs / runs;
    state.counters["gui_ms"] = guiMs / runs;
    state.counters["stall_ms"] = stallMs / runs;
    state.counters["worst_stall_ms"] = worstStallMs;
}

} // namespace

BENCHMARK(BM_SwitchBodiesOnOneSheet)
    ->Apply([](benchmark::internal::Benchmark *family) {
        argsOrSmoke(family, {{20, 2048}, {20, 8192}}, {3, 256});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(iterationsOrSmoke(3));
BENCHMARK(BM_AnchorChangeOnOneSheet)
    ->Apply([](benchmark::internal::Benchmark *family) {
        argsOrSmoke(family, {{2048}, {8192}}, {256});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(iterationsOrSmoke(10));
BENCHMARK(BM_AddLargeSprites)
    ->Apply([](benchmark::internal::Benchmark *family) {
        argsOrSmoke(family, {{10, 4096}}, {2, 256});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_QuitWhileThumbnailDecodes)
    ->Apply([](benchmark::internal::Benchmark *family) {
        argsOrSmoke(family, {{16000}}, {256});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_PeakVisitingDistinctSprites)
    ->Apply([](benchmark::internal::Benchmark *family) {
        argsOrSmoke(family, {{12, 16000}}, {2, 256});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
// Six bodies on six 4,096² atlases, two passes; two 16,000² bodies back and
// forth, twice.
BENCHMARK(BM_ShowBodiesOnDistinctAtlases)
    ->Apply([](benchmark::internal::Benchmark *family) {
        argsOrSmoke(family, {{6, 4096}, {2, 16000}}, {2, 256});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(iterationsOrSmoke(2));
BENCHMARK(BM_QuitDuringSwitch)
    ->Apply([](benchmark::internal::Benchmark *family) {
        argsOrSmoke(family, {{16000}}, {256});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_OpenTracerOnAtlas)
    ->Apply([](benchmark::internal::Benchmark *family) {
        argsOrSmoke(family, {{1, 4096}, {6, 4096}}, {2, 256});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(iterationsOrSmoke(3));

int main(int argc, char **argv)
{
    // Started again by the quitting and peak benchmarks, in a process of
    // their own, with the parent's large sprite or atlas.
    const QString argument = argc == 2 ? QFile::decodeName(argv[1]) : QString();
    if (argument.startsWith(QLatin1String(quitOption))) {
        const QString large = argument.mid(int(qstrlen(quitOption)));
        return runWindowBenchmarks(argc, argv, QStringLiteral("bench_largesprites"),
                                   [&large] { return quitWhileDecoding(large); });
    }
    if (argument.startsWith(QLatin1String(quitDuringSwitchOption))) {
        const QString large = argument.mid(int(qstrlen(quitDuringSwitchOption)));
        return runWindowBenchmarks(argc, argv, QStringLiteral("bench_largesprites"),
                                   [&large] { return quitDuringSwitch(large); });
    }
    if (argument.startsWith(QLatin1String(peakOption))) {
        const QString rest = argument.mid(int(qstrlen(peakOption)));
        const int count = rest.section(QLatin1Char(':'), 0, 0).toInt();
        const QString large = rest.section(QLatin1Char(':'), 1);
        return runWindowBenchmarks(argc, argv, QStringLiteral("bench_largesprites"),
                                   [count, &large] { return printPeakOfVisiting(count, large); });
    }
    return runWindowBenchmarks(argc, argv, QStringLiteral("bench_largesprites"));
}
