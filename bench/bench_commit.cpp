// A split publish's commit at up to 20,000 files, as the thread that starts
// and ends the publish (the window's) sees it: its own part is the making
// and the end of the output (StagedOutput), while the commit itself (the
// renames, the removal of the old files, the finishing of a stopped
// publish's commit) runs on a thread of its own, as the publish runs it.
// The time reported is the calling thread's alone; the commit's is the
// counter commit_ms.
//
// BM_CommitOverOldFiles replaces as many old files; BM_FinishStoppedCommit
// finishes a commit of as many files that a kill stopped before its first
// rename, under an empty publish of its own. BM_StoppedWhileWriting stops a
// publish of 20,000 files once its worker has written at least as many:
// the processor time of the window's thread from the stop until the
// publish's end is told, by when the staged files are gone.

#include "benchsmoke.h"
#include "elementlistmodel.h"
#include "error.h"
#include "exporter.h"
#include "exporterloader.h"
#include "interruptedcommit.h"
#include "publisher.h"
#include "publishjob.h"
#include "splitmanifest.h"
#include "stagedoutput.h"
#include "threadtime.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

const QByteArray content = QByteArrayLiteral("{\"body\": 1}\n");

// Files 0 ... count - 1 of the content, in the open folder.
bool writeFiles(int folder, int count)
{
    for (int i = 0; i < count; ++i) {
        const int file = ::openat(folder, QByteArray::number(i).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (file < 0)
            return false;
        const bool written = ::write(file, content.constData(), size_t(content.size()))
            == ssize_t(content.size());
        ::close(file);
        if (!written)
            return false;
    }
    return true;
}

// The list of files 0 ... count - 1, each named b<i>.json.
QByteArray manifestOf(int count)
{
    QList<SplitManifest::File> files;
    for (int i = 0; i < count; ++i)
        files.append({QStringLiteral("b%1.json").arg(i), content.size(), 1});
    return SplitManifest::encoded(files);
}

// The output folder with the old set of count files.
bool writeOldSet(const QString &folder, int count)
{
    if (!QDir().mkpath(folder))
        return false;
    for (int i = 0; i < count; ++i) {
        QFile file(folder + QStringLiteral("/b%1.json").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write("old") != 3)
            return false;
    }
    return true;
}

// A staging folder of count files and the record of where they go, as a
// commit killed before its first rename leaves it.
bool writeStoppedCommit(const QString &folder, int count)
{
    const QString staging = folder + QStringLiteral("/.out.ab12cd34.vlt-partial");
    if (!QDir().mkpath(staging))
        return false;
    const int descriptor = ::open(QFile::encodeName(staging).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QStringLiteral("b%1.json").arg(i));
    const bool written = descriptor >= 0 && writeFiles(descriptor, count)
        && InterruptedCommit::record(descriptor, QFileInfo(folder).canonicalFilePath(), names);
    if (descriptor >= 0)
        ::close(descriptor);
    return written;
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void commit(benchmark::State &state, bool stoppedCommit)
{
    const int count = int(state.range(0));
    double commitMs = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("out"));
        if (!writeOldSet(folder, count) || (stoppedCommit && !writeStoppedCommit(folder, count))) {
            state.SkipWithError(qPrintable(QStringLiteral("the output folder cannot be written: ")
                                           + qt_error_string(errno)));
            return;
        }
        const int staged = stoppedCommit ? 0 : count;
        Clock::time_point start = Clock::now();
        auto output = std::make_unique<StagedOutput>(folder);
        double callerMs = millisecondsSince(start);
        if (!writeFiles(output->descriptor(), staged)) {
            state.SkipWithError("the staged files cannot be written");
            return;
        }
        bool committed = true;
        start = Clock::now();
        std::thread committing([&] {
            try {
                output->commit(manifestOf(staged), count, nullptr, nullptr);
            } catch (...) {
                committed = false;
            }
        });
        committing.join();
        commitMs += millisecondsSince(start);
        start = Clock::now();
        output.reset();
        callerMs += millisecondsSince(start);
        if (!committed || !QFile::exists(folder + QStringLiteral("/b0.json"))) {
            state.SkipWithError("the commit failed");
            return;
        }
        state.SetIterationTime(callerMs / 1000);
    }
    state.counters["commit_ms"]
        = benchmark::Counter(commitMs, benchmark::Counter::kAvgIterations);
}

// An exporter whose template writes the most files a publish may write.
bool writeSplitExporter(const QString &folder)
{
    const auto write = [&folder](const QString &name, const QByteArray &text) {
        QFile file(folder + QLatin1Char('/') + name);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    return write(QStringLiteral("exporter.xml"),
                 "<exporter><name>split</name><template>t.txt</template>"
                 "<yAxisDirection>up</yAxisDirection><origin><type>anchorpoint</type></origin>"
                 "<physicsEngine>generic</physicsEngine><multiFileMode>true</multiFileMode>"
                 "<fileExtension>txt</fileExtension></exporter>")
        && write(QStringLiteral("t.txt"),
                 QByteArrayLiteral("{% range 0 ")
                     + QByteArray::number(Publisher::maximumFiles)
                     + " as i %}\n--- f{{ i }}.txt ---\nx\n{% endrange %}\n");
}

// The files in the output folder's staging folder.
int stagedFiles(const QString &folder)
{
    const QStringList staging = QDir(folder).entryList({QStringLiteral("*.vlt-partial")},
                                                       QDir::Dirs | QDir::Hidden);
    if (staging.isEmpty())
        return 0;
    return int(QDir(folder + QLatin1Char('/') + staging.first()).entryList(QDir::Files).size());
}

void stoppedWhileWriting(benchmark::State &state)
{
    const int written = int(state.range(0));
    QTemporaryDir dir;
    const QString exporterFolder = dir.filePath(QStringLiteral("exporter"));
    if (!QDir().mkpath(exporterFolder) || !writeSplitExporter(exporterFolder)) {
        state.SkipWithError("the exporter cannot be written");
        return;
    }
    const std::unique_ptr<Exporter> exporter = ExporterLoader().load(exporterFolder);
    ElementListModel document;
    document.setExporter(exporter.get());
    const QString folder = dir.filePath(QStringLiteral("out"));
    int staged = 0;
    for (auto _ : state) {
        const std::unique_ptr<PublishJob> job = Publisher::start(folder, &document);
        QEventLoop loop;
        bool ended = false;
        QObject::connect(job.get(), &PublishJob::finished, &loop, [&] {
            ended = true;
            loop.quit();
        });
        while (!job->isFinished() && (staged = stagedFiles(folder)) < written)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const double start = threadMs();
        job->cancel();
        if (!ended)
            loop.exec();
        state.SetIterationTime((threadMs() - start) / 1000);
        try {
            job->result();
            state.SkipWithError("the publish ended before it was stopped");
            return;
        } catch (const Error &) {
        }
        if (stagedFiles(folder) != 0) {
            state.SkipWithError("the staged files stay");
            return;
        }
    }
    state.counters["staged"] = staged;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QCoreApplication application(argc, argv);
    auto *overOld = benchmark::RegisterBenchmark("BM_CommitOverOldFiles", commit, false);
    overOld->Unit(benchmark::kMillisecond)->UseManualTime();
    argsOrSmoke(overOld, {{2000}, {20000}}, {100});
    auto *stopped = benchmark::RegisterBenchmark("BM_FinishStoppedCommit", commit, true);
    stopped->Unit(benchmark::kMillisecond)->UseManualTime();
    argsOrSmoke(stopped, {{2000}, {20000}}, {100});
    auto *whileWriting = benchmark::RegisterBenchmark("BM_StoppedWhileWriting", stoppedWhileWriting);
    whileWriting->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterationsOrSmoke(3));
    argsOrSmoke(whileWriting, {{1000}, {5000}}, {100});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
