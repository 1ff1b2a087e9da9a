// Sprites coming into a document window and being shown: many files added
// at once, every body of a project visited in turn, and a project whose
// bodies share one large sprite sheet. Every timed run lasts until the event
// loop is idle, so queued work and painting count. The resident set's growth
// gives what the bodies hold.

#include "benchsmoke.h"
#include "element.h"
#include "elementlistmodel.h"
#include "windowbench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListView>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <malloc.h>
#include <sys/resource.h>

namespace {

// The memory the allocator has handed out and not had back, mapped blocks
// included: what the program holds, whether or not the pages were touched.
double heapMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The largest resident set the process has had.
double peakResidentMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// n sprites of side x side pixels, each a file of its own.
QStringList spriteFiles(int count, int side)
{
    const QString folder = workFolder().filePath(QStringLiteral("sprites%1-%2").arg(count).arg(side));
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << writeSprite(
            QDir(folder).filePath(QStringLiteral("sprite%1.png").arg(i, 5, 10, QLatin1Char('0'))),
            side);
    return paths;
}

QString emptyProject()
{
    return writeProject(QStringLiteral("empty"), [](ElementListModel &) {});
}

// n files of side x side pixels dropped at once on the body list of a window
// showing an empty project, as a folder's files are.
void BM_AddSprites(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QStringList files = spriteFiles(count, int(state.range(1)));
    double grownMiB = 0;
    double heldMiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<ProjectWindow>(emptyProject());
        if (!project->isReady()) {
            state.SkipWithError("the project did not open");
            return;
        }
        settle();
        const double before = residentMiB();
        const double heapBefore = heapMiB();
        state.ResumeTiming();
        dropFiles(project->document, files);
        settle();
        state.PauseTiming();
        grownMiB = residentMiB() - before;
        heldMiB = heapMiB() - heapBefore;
        if (project->document->rowCount() != count)
            state.SkipWithError("not every file became a body");
        project.reset();
        settle();
        state.ResumeTiming();
    }
    state.counters["KiB_per_body"] = grownMiB * 1024 / count;
    state.counters["heap_KiB_per_body"] = heldMiB * 1024 / count;
}

// A project of n bodies with a 256 x 256 sprite of its own each, sizes
// stored; one step makes every body current in turn, as a user clicking
// down the list. KiB_per_body is what the visited bodies still hold.
void BM_VisitBodies(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QString project
        = writeProject(QStringLiteral("visit%1").arg(count), [count](ElementListModel &document) {
              for (const QString &sprite : spriteFiles(count, 256))
                  document.addImageFile(sprite);
          });
    ProjectWindow window(project);
    if (!window.isReady()) {
        state.SkipWithError("the project did not open");
        return;
    }
    settle();
    const double before = residentMiB();
    const double heapBefore = heapMiB();
    for (auto _ : state) {
        for (int row = 0; row < count; ++row) {
            window.bodyList->setCurrentIndex(window.bodyList->model()->index(row, 0));
            settle();
        }
    }
    state.counters["KiB_per_body"] = (residentMiB() - before) * 1024 / count;
    state.counters["heap_KiB_per_body"] = (heapMiB() - heapBefore) * 1024 / count;
}

// A project of n bodies on one side x side sprite sheet, sizes stored,
// opened in a window: the time until the window is idle, then until every
// row shows its thumbnail, and the peak of the resident set.
void BM_BodiesOnOneSprite(benchmark::State &state)
{
    const int count = int(state.range(0));
    const int side = int(state.range(1));
    const QString project = writeProject(
        QStringLiteral("sheet%1-%2").arg(count).arg(side), [count, side](ElementListModel &document) {
            document.addImageFile(
                writeSprite(workFolder().filePath(QStringLiteral("sheet%1.png").arg(side)), side));
            // Clones take the stored size and decode nothing.
            for (int i = 1; i < count; ++i)
                document.cloneElement(document.index(0, 0));
        });
    const double before = residentMiB();
    double thumbnailsMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        ProjectWindow window(project);
        settle();
        state.PauseTiming();
        if (!window.isReady() || window.document->rowCount() != count)
            state.SkipWithError("the project did not open");
        waitForThumbnails(window);
        thumbnailsMs = clock.elapsed();
        state.ResumeTiming();
    }
    state.counters["thumbnails_ms"] = thumbnailsMs;
    state.counters["peak_MiB"] = peakResidentMiB() - before;
}

} // namespace

BENCHMARK(BM_AddSprites)
    ->Apply([](benchmark::internal::Benchmark *family) {
        argsOrSmoke(family, {{500, 16}, {4000, 16}, {400, 256}}, {50, 16});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_VisitBodies)
    ->Apply([](benchmark::internal::Benchmark *family) { argsOrSmoke(family, {{2000}}, {20}); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_BodiesOnOneSprite)
    ->Apply([](benchmark::internal::Benchmark *family) {
        argsOrSmoke(family, {{20, 8192}, {20, 16000}}, {3, 256});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv, QStringLiteral("bench_sprites"));
}
