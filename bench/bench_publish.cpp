// The whole command-line publish: the built program's --process on generated
// Box2D (JSON) projects whose bodies each hold five traced polygon fixtures
// of about 100 vertices from a sprite of their own, so that, as in a user's
// project, no two outlines are alike. Each run starts a fresh process, so the time
// includes start-up, exporter loading, reading the project and its sprites,
// the convex decomposition, rendering and writing the output. Every run's
// output must be byte for byte the one this process publishes with the
// outlines split one after the other. Each run goes through /usr/bin/time,
// whose report gives the peak_KiB counter: the largest maximum resident set
// of the runs, the program's or its render worker's, whichever is larger.
// (A child of this process would count this process's own memory in its
// maximum.) A library preloaded into the processes (peakreport.cpp) reports
// each one's own peak as it ends, for the program_peak_KiB and
// worker_peak_KiB counters, the largest of the runs; a build that starts no
// worker has no worker_peak_KiB. The runs are started with posix_spawn: forking
// this process, which holds the generated projects, would add tens of
// milliseconds of page-table copying to every run.
//
// Environment:
//   VELTRANE_BENCH_BASELINE  another build of the program, timed on the same
//                            projects (BM_Baseline_Process), so that a before
//                            and an after come from one run
//   VELTRANE_BENCH_BASELINE_PIECES
//                            "own": the baseline splits outlines into other
//                            pieces (a build from before the decomposition
//                            took its present form), so its output need only
//                            hold every body instead of the same bytes
//   VELTRANE_BENCH_FOLDER    where the sprites and projects are written and
//                            kept, for instance to time a publish by hand
//
// BM_FanOutTemplate times, in this process, the publish of an empty document
// through a template whose includes fan out past the render's budget of
// template loads: the time until the publish stops with its reason.

#include "benchsmoke.h"
#include "childrun.h"
#include "convexdecomposition.h"
#include "element.h"
#include "elementlistmodel.h"
#include "error.h"
#include "exporter.h"
#include "exporterloader.h"
#include "exporterregistry.h"
#include "fixturepolygon.h"
#include "projectfilewriter.h"
#include "publisher.h"
#include "publishjob.h"
#include "renderanswer.h"
#include "renderhost.h"
#include "renderrequest.h"
#include "templatecopymaking.h"
#include "templatedatamaker.h"
#include "templaterender.h"
#include "templatesource.h"
#include "tracer.h"
#include "tracererror.h"
#include "wholerequest.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

constexpr int alphaThreshold = 0;
constexpr int fixturesPerBody = 5;
constexpr int targetVertices = 100;
// Outlines within this many vertices of the target end the search.
constexpr int vertexSlack = 3;
// Pixels; far beyond any tolerance a sprite is traced with.
constexpr float maxTolerance = 16;
// Each of the five regions sits in its own cell of a three-by-two grid.
constexpr int cellSide = 128;
constexpr int gridColumns = 3;
constexpr int gridRows = 2;
constexpr int publishTimeoutMs = 600000;

// One opaque region: a disc with square teeth on a wobbling rim.
struct Blob
{
    double cx, cy, radius;
    int teeth;
    double phase;
};

// Five separate toothed regions whose sizes, tooth counts and phases vary
// with the seed, each within its own cell. Alpha fades inside so the
// threshold matters.
QImage sprite(int seed, std::vector<Blob> &blobs)
{
    const double pi = std::acos(-1.0);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    blobs.clear();
    for (int i = 0; i < fixturesPerBody; ++i) {
        const double cx = (i % gridColumns + 0.5) * cellSide;
        const double cy = (i / gridColumns + 0.5) * cellSide;
        blobs.push_back({cx, cy, cellSide * (0.3 + 0.08 * unit(random)), 9 + int(unit(random) * 8),
                         2 * pi * unit(random)});
    }
    QImage image(gridColumns * cellSide, gridRows * cellSide, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A rim stays well inside its cell, so only the cell's region
            // can cover the pixel.
            const size_t cell = size_t(y / cellSide * gridColumns + x / cellSide);
            bool opaque = false;
            if (cell < blobs.size()) {
                const Blob &blob = blobs[cell];
                const double dx = x - blob.cx;
                const double dy = y - blob.cy;
                const double angle = std::atan2(dy, dx);
                const double tooth
                    = std::clamp(3 * std::sin(blob.teeth * angle + blob.phase), -1.0, 1.0);
                const double rim = blob.radius
                    * (0.85 + 0.1 * tooth + 0.06 * std::sin(3 * angle + blob.phase)
                       + 0.03 * std::sin(19 * angle));
                opaque = std::hypot(dx, dy) < rim;
            }
            line[x] = opaque ? qRgba(90, 60, 200, 255 - (x + y) % 128) : qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

bool isDecomposable(const GPolygonF &polygon)
{
    try {
        return !splitIntoConvexPolygons(polygon).isEmpty();
    } catch (const TracerError &) {
        return false;
    }
}

// The outline of the region around the pixel whose vertex count comes
// nearest to the target, halving the tolerance interval. Only outlines that
// the publish can decompose count, as Douglas-Peucker may make one cross
// itself.
GPolygonF tracedOutline(const QImage &image, const QPoint &pixel)
{
    Tracer tracer;
    tracer.setStartPoint(pixel);
    tracer.trace(image, alphaThreshold, Tracer::Natural);
    GPolygonF best;
    float low = 0;
    float high = maxTolerance;
    for (int step = 0; step < 30; ++step) {
        const float tolerance = (low + high) / 2;
        const GPolygonF polygon = tracer.polygon(tolerance);
        if (std::abs(polygon.size() - targetVertices) < std::abs(best.size() - targetVertices)
            && isDecomposable(polygon))
            best = polygon;
        if (std::abs(best.size() - targetVertices) <= vertexSlack)
            break;
        if (polygon.size() > targetVertices)
            low = tolerance;
        else
            high = tolerance;
    }
    return best;
}

// A sprite file and the outlines of its five regions.
struct Design
{
    QString imagePath;
    QList<GPolygonF> outlines;
};

// The folder every generated file goes into, the shipped exporters and the
// sprites shared by all generated projects.
class Workspace
{
public:
    static Workspace &instance()
    {
        static Workspace workspace;
        return workspace;
    }

    // The project of that many bodies, written on first use; empty when it
    // cannot be made.
    QString project(int bodies)
    {
        auto found = m_projects.find(bodies);
        if (found == m_projects.end())
            found = m_projects.emplace(bodies, writeProject(bodies)).first;
        return found->second;
    }

    // Where the project of that many bodies publishes to.
    QString output(int bodies) const
    {
        return filePath(QStringLiteral("project-%1.json").arg(bodies));
    }

    // The output published in this process, outlines split one after the
    // other; empty until the project is written.
    QByteArray reference(int bodies) const
    {
        const auto found = m_references.find(bodies);
        return found == m_references.end() ? QByteArray() : found->second;
    }

    // The copy a publish of the project hands its render worker, which makes
    // the template data from it; empty until the project is written.
    QVariantMap templateCopyOf(int bodies) const
    {
        const auto found = m_templateCopies.find(bodies);
        return found == m_templateCopies.end() ? QVariantMap() : found->second;
    }

    double meanVertices() const { return m_meanVertices; }

    const Exporter *exporter() const { return m_registry.find(QStringLiteral("box2d-json")); }

    // The project of that many bodies as a document, with the Box2D exporter;
    // each body has a sprite of its own, so no two outlines are alike.
    void fillDocument(ElementListModel &document, int bodies)
    {
        makeDesigns(bodies);
        document.setExporter(m_registry.find(QStringLiteral("box2d-json")));
        document.setExportFileName(*ProjectPath::made(output(bodies)).path);
        for (int i = 0; i < bodies; ++i) {
            const Design &design = m_designs.at(size_t(i));
            auto *body = new Element(&document, QStringLiteral("body-%1").arg(i), design.imagePath);
            document.appendRow(body);
            for (const GPolygonF &outline : design.outlines) {
                auto *fixture = new FixturePolygon(body);
                fixture->setPolygon(RangedPolygon::fitted(outline));
                body->insertFixture(fixture);
            }
        }
    }

private:
    Workspace() { m_registry.loadFolder(QStringLiteral(VELTRANE_SHARE_DIR "/exporters")); }

    // The sprite of that index, written, and the outlines of its regions.
    Design makeDesign(int index) const
    {
        std::vector<Blob> blobs;
        const QImage image = sprite(index + 1, blobs);
        Design design;
        design.imagePath = filePath(QStringLiteral("sprite-%1.png").arg(index));
        if (!image.save(design.imagePath))
            qFatal("cannot write %s", qPrintable(design.imagePath));
        for (const Blob &blob : blobs) {
            design.outlines.append(tracedOutline(image, QPoint(int(blob.cx), int(blob.cy))));
            if (design.outlines.last().isEmpty())
                qFatal("no outline of sprite %d decomposes", index);
        }
        return design;
    }

    // Sprites and outlines up to that count, made on every processor, as
    // the 2,000-body project needs two thousand of them.
    void makeDesigns(int count)
    {
        const size_t first = m_designs.size();
        if (size_t(count) <= first)
            return;
        m_designs.resize(size_t(count));
        std::atomic_size_t next {first};
        std::vector<std::thread> threads;
        for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
            threads.emplace_back([this, &next, count] {
                for (size_t index = next++; index < size_t(count); index = next++)
                    m_designs[index] = makeDesign(int(index));
            });
        for (std::thread &thread : threads)
            thread.join();
        long vertices = 0;
        for (const Design &design : m_designs) {
            for (const GPolygonF &outline : design.outlines)
                vertices += outline.size();
        }
        m_meanVertices = double(vertices) / double(m_designs.size() * fixturesPerBody);
    }

    QString filePath(const QString &name) const
    {
        const QString kept = QFile::decodeName(qgetenv("VELTRANE_BENCH_FOLDER"));
        return kept.isEmpty() ? m_dir.filePath(name) : QDir(kept).filePath(name);
    }

    QString writeProject(int bodies)
    {
        ElementListModel document;
        fillDocument(document, bodies);
        const QString path = filePath(QStringLiteral("project-%1.vwb").arg(bodies));
        if (!ProjectFileWriter().writeFile(path, &document))
            return QString();
        const QString reference = filePath(QStringLiteral("reference-%1.json").arg(bodies));
        Publisher::publish(reference, &document, ConvexPiecesPlace::CallingThread);
        m_templateCopies[bodies]
            = templateCopy(TemplateSource(&document),
                           *polygonTemplateData(&document, ConvexPiecesPlace::CallingThread));
        m_references[bodies] = fileContents(reference);
        return m_references[bodies].isEmpty() ? QString() : path;
    }

    QTemporaryDir m_dir;
    ExporterRegistry m_registry;
    std::vector<Design> m_designs;
    std::map<int, QString> m_projects;
    std::map<int, QByteArray> m_references;
    std::map<int, QVariantMap> m_templateCopies;
    double m_meanVertices = 0;
};

// The number of convex pieces in the published Box2D file; -1 when it does
// not read as one.
int publishedPieces(const QString &path, int bodies)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QJsonArray published = QJsonDocument::fromJson(file.readAll())
                                     .object()
                                     .value(QStringLiteral("bodies"))
                                     .toArray();
    if (published.size() != bodies)
        return -1;
    int pieces = 0;
    for (const QJsonValue &body : published) {
        for (const QJsonValue &fixture :
             body.toObject().value(QStringLiteral("fixtures")).toArray())
            pieces += fixture.toObject().value(QStringLiteral("polygons")).toArray().size();
    }
    return pieces;
}

// What a run's output is checked for.
enum class OutputCheck { SameBytes, EveryBody };

// This process's environment, with the library that reports each process's
// peak into that file preloaded.
QStringList peakReportingEnvironment(const QString &file)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString preloaded = environment.value(QStringLiteral("LD_PRELOAD"));
    environment.insert(QStringLiteral("LD_PRELOAD"),
                       preloaded.isEmpty() ? QStringLiteral(VELTRANE_PEAK_REPORT)
                                           : QStringLiteral(VELTRANE_PEAK_REPORT ":") + preloaded);
    environment.insert(QStringLiteral("VELTRANE_BENCH_PEAK_FILE"), file);
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer's runtime wants to be the first library loaded.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS"))
                           + QStringLiteral(":verify_asan_link_order=0"));
#endif
    return environment.toStringList();
}

// The peaks of one run, 0 where none was reported.
struct RunPeaks
{
    long programKiB = 0;
    long workerKiB = 0;
};

// From the lines "<pid> <parent pid> <peak KiB>" of the run that started
// /usr/bin/time as timePid: the program is that process's child, and the
// render workers are the program's children.
RunPeaks reportedPeaks(const QByteArray &report, pid_t timePid)
{
    struct Line
    {
        long pid, parent, kib;
    };
    std::vector<Line> lines;
    for (const QByteArray &line : report.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 3)
            lines.push_back({fields[0].toLong(), fields[1].toLong(), fields[2].toLong()});
    }
    RunPeaks peaks;
    for (const Line &program : lines) {
        if (program.parent != timePid)
            continue;
        peaks.programKiB = program.kib;
        for (const Line &worker : lines) {
            if (worker.parent == program.pid)
                peaks.workerKiB = std::max(peaks.workerKiB, worker.kib);
        }
    }
    return peaks;
}

void process(benchmark::State &state, const QString &program, OutputCheck check)
{
    const int bodies = int(state.range(0));
    Workspace &workspace = Workspace::instance();
    const QString project = workspace.project(bodies);
    if (project.isEmpty()) {
        state.SkipWithError("the project cannot be written");
        return;
    }
    QTemporaryFile peakReport;
    QTemporaryFile ownPeaks;
    if (!peakReport.open() || !ownPeaks.open()) {
        state.SkipWithError("no file for the peak memory");
        return;
    }
    const QStringList environment = peakReportingEnvironment(ownPeaks.fileName());
    long peakKiB = 0;
    RunPeaks largest;
    for (auto _ : state) {
        // Only the program's run is timed.
        state.PauseTiming();
        QFile::remove(workspace.output(bodies));
        ownPeaks.resize(0);
        state.ResumeTiming();
        const ChildRun run
            = runChild({QStringLiteral("/usr/bin/time"), QStringLiteral("-f"), QStringLiteral("%M"),
                        QStringLiteral("-o"), peakReport.fileName(), program,
                        QStringLiteral("--process"), project},
                       environment, publishTimeoutMs);
        if (!run.finished) {
            state.SkipWithError("the publish did not finish in time");
            break;
        }
        if (run.exitCode != 0) {
            state.SkipWithError(run.errorOutput.constData());
            break;
        }
        state.PauseTiming();
        peakKiB = std::max(peakKiB, fileContents(peakReport.fileName()).trimmed().toLong());
        const RunPeaks peaks = reportedPeaks(fileContents(ownPeaks.fileName()), run.pid);
        largest.programKiB = std::max(largest.programKiB, peaks.programKiB);
        largest.workerKiB = std::max(largest.workerKiB, peaks.workerKiB);
        const bool sameOutput = check == OutputCheck::EveryBody
            || fileContents(workspace.output(bodies)) == workspace.reference(bodies);
        state.ResumeTiming();
        if (!sameOutput) {
            state.SkipWithError("the output differs from the serial publish");
            break;
        }
    }
    if (state.error_occurred())
        return;
    const int pieces = publishedPieces(workspace.output(bodies), bodies);
    if (pieces < 0)
        state.SkipWithError("the output does not hold every body");
    state.counters["fixtures"] = bodies * fixturesPerBody;
    state.counters["vertices"] = workspace.meanVertices();
    state.counters["pieces"] = pieces;
    state.counters["peak_KiB"] = double(peakKiB);
    if (largest.programKiB > 0)
        state.counters["program_peak_KiB"] = double(largest.programKiB);
    if (largest.workerKiB > 0)
        state.counters["worker_peak_KiB"] = double(largest.workerKiB);
    if (largest.programKiB == 0)
        state.SetLabel("no peaks apart: the program reported none");
    else if (largest.workerKiB == 0)
        state.SetLabel("no render worker reported a peak");
}

// Templates f1.txt to f<depth>.txt, each but the last including the next
// twice, and t.txt including f1.txt: 2^depth - 2 loads after the first.
void writeFanOutExporter(const QString &folder, int depth)
{
    const auto write = [&folder](const QString &name, const QString &text) {
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) != text.toUtf8().size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
    };
    write(QStringLiteral("exporter.xml"),
          QStringLiteral("<exporter><name>fan-out</name><template>t.txt</template>"
                         "<yAxisDirection>up</yAxisDirection>"
                         "<origin><type>anchorpoint</type></origin>"
                         "<physicsEngine>generic</physicsEngine></exporter>"));
    write(QStringLiteral("t.txt"), QStringLiteral("{% include \"f1.txt\" %}"));
    for (int i = 1; i < depth; ++i)
        write(QStringLiteral("f%1.txt").arg(i),
              QStringLiteral("{% include \"f%1.txt\" %}{% include \"f%1.txt\" %}").arg(i + 1));
    write(QStringLiteral("f%1.txt").arg(depth), QString());
}

void fanOutTemplate(benchmark::State &state)
{
    QTemporaryDir dir;
    writeFanOutExporter(dir.path(), 17);
    const std::unique_ptr<Exporter> exporter = ExporterLoader().load(dir.path());
    ElementListModel document;
    document.setExporter(exporter.get());
    const QString target = dir.filePath(QStringLiteral("out.txt"));
    for (auto _ : state) {
        QString reason;
        try {
            Publisher::publish(target, &document);
        } catch (const Error &error) {
            reason = error.toString();
        }
        if (!reason.endsWith(QLatin1String("loads templates more than 100000 times"))) {
            state.SkipWithError(reason.isEmpty() ? "the publish went through" : qPrintable(reason));
            break;
        }
    }
}

// The render worker's start and end around a template that writes nothing
// over no data: what every publish pays for rendering in a process of its
// own, the data's handing over aside.
void workerStart(benchmark::State &state)
{
    QTemporaryDir dir;
    QFile empty(dir.filePath(QStringLiteral("t.txt")));
    if (!empty.open(QIODevice::WriteOnly))
        qFatal("cannot write the template");
    empty.close();
    RenderRequest request = templateRequest(dir.path());
    request.textToFile = true;
    const QByteArray encoded = request.encoded();
    QFile output(request.target);
    if (!output.open(QIODevice::WriteOnly))
        qFatal("cannot write the output");
    for (auto _ : state) {
        RenderHost worker(wholeRequest(encoded), QStringLiteral("t.txt"));
        worker.setTextFile(output.handle());
        worker.start();
        worker.waitForFinished();
        try {
            benchmark::DoNotOptimize(worker.result());
        } catch (const Error &error) {
            state.SkipWithError(qPrintable(error.toString()));
            break;
        }
    }
}

// The request read back from a pipe that a thread of its own writes the bytes
// into, as the worker reads its standard input while the program writes.
bool handedOver(const QByteArray &encoded, RenderRequest *request)
{
    int ends[2];
    if (pipe(ends) != 0)
        return false;
    std::thread writer([&encoded, end = ends[1]] {
        for (qint64 written = 0; written < encoded.size();) {
            const ssize_t now
                = ::write(end, encoded.constData() + written, size_t(encoded.size() - written));
            if (now <= 0)
                break;
            written += now;
        }
        ::close(end);
    });
    QFile input;
    // A request that decodes is read to its last byte, so the writer is done.
    const bool decoded
        = input.open(ends[0], QIODevice::ReadOnly) && RenderRequest::decode(&input, request);
    writer.join();
    input.close();
    ::close(ends[0]);
    return decoded;
}

// A request holding the copy of the generated project of the benchmark's
// number of bodies; false, the run skipped, when the project cannot be
// written.
bool projectCopyRequest(benchmark::State &state, RenderRequest *request)
{
    const int bodies = int(state.range(0));
    Workspace &workspace = Workspace::instance();
    if (workspace.project(bodies).isEmpty()) {
        state.SkipWithError("the project cannot be written");
        return false;
    }
    request->data = workspace.templateCopyOf(bodies);
    return true;
}

// The request of projectCopyRequest as the worker decodes it; false, the
// run skipped, when it cannot be made or does not decode.
bool handedOverProjectCopy(benchmark::State &state, RenderRequest *decoded)
{
    RenderRequest request;
    if (!projectCopyRequest(state, &request))
        return false;
    if (!handedOver(request.encoded(), decoded)) {
        state.SkipWithError("the request does not decode");
        return false;
    }
    return true;
}

// The copy of a generated project handed to the worker: encoded as the
// program does, written into a pipe by a second thread and decoded from it
// as the worker does, the copy's release in the worker aside. The bytes
// counter is what goes through the pipe.
void dataHandOver(benchmark::State &state)
{
    RenderRequest request;
    if (!projectCopyRequest(state, &request))
        return;
    for (auto _ : state) {
        const QByteArray encoded = request.encoded();
        RenderRequest decoded;
        if (!handedOver(encoded, &decoded) || decoded.data.size() != request.data.size()) {
            state.SkipWithError("the request does not decode");
            break;
        }
        state.counters["bytes"] = double(encoded.size());
        // The worker ends without releasing the data.
        state.PauseTiming();
        decoded.data.clear();
        state.ResumeTiming();
    }
}

// The worker's end mark, the evidence a publish ends on: made and written
// into a pipe as the worker writes it, read back, and taken off the end of
// an answer as the program takes it. With 0 the text went into the passed
// file and the answer is the mark alone; otherwise the answer holds the
// 200-body project's text before it.
void endMark(benchmark::State &state)
{
    const int bodies = int(state.range(0));
    QByteArray answer;
    if (bodies > 0) {
        Workspace &workspace = Workspace::instance();
        if (workspace.project(bodies).isEmpty()) {
            state.SkipWithError("the project cannot be written");
            return;
        }
        answer = workspace.reference(bodies);
    }
    const qint64 textBytes = answer.size();
    int ends[2];
    if (pipe(ends) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    for (auto _ : state) {
        const QByteArray mark = RenderAnswer::endMark(textBytes);
        char received[64];
        if (::write(ends[1], mark.constData(), size_t(mark.size())) != mark.size()
            || ::read(ends[0], received, sizeof received) != mark.size()) {
            state.SkipWithError("the mark did not go through the pipe");
            break;
        }
        // The answer's room stays, so the append reuses it as the program's
        // read of the standard output does.
        answer.append(received, mark.size());
        qint64 counted = -1;
        if (!RenderAnswer::takeEndMark(&answer, &counted) || counted != textBytes) {
            state.SkipWithError("the mark is not taken back");
            break;
        }
    }
    ::close(ends[0]);
    ::close(ends[1]);
}

// What a window's Publish holds its thread for: from the call until the
// publish runs the caller's events (the copy of the document, the outlines
// handed to the pool, the thread that makes the data started). The publish
// is cancelled there.
void publishUntilEventsRun(benchmark::State &state)
{
    const int bodies = int(state.range(0));
    ElementListModel document;
    Workspace::instance().fillDocument(document, bodies);
    for (auto _ : state) {
        const std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();
        const std::unique_ptr<PublishJob> job
            = Publisher::start(document.exportFileName(), &document, ConvexPiecesPlace::GlobalPool);
        const std::chrono::duration<double> held = std::chrono::steady_clock::now() - begin;
        job->cancel();
        job->waitForFinished();
        try {
            job->result();
            state.SkipWithError("the publish went through");
            break;
        } catch (const Error &) {
        }
        state.SetIterationTime(held.count());
    }
}

// What the caller held its thread for before the data was made on a thread
// of its own: the convex pieces on the pool, the copy the worker makes the
// data from, and its encoding.
void dataMadeOnTheCaller(benchmark::State &state)
{
    const int bodies = int(state.range(0));
    ElementListModel document;
    Workspace::instance().fillDocument(document, bodies);
    for (auto _ : state) {
        RenderRequest request;
        request.data = templateCopy(TemplateSource(&document),
                                    *polygonTemplateData(&document, ConvexPiecesPlace::GlobalPool));
        benchmark::DoNotOptimize(request.encoded());
        state.PauseTiming();
        request.data.clear();
        state.ResumeTiming();
    }
}

// The worker's making of the template data from the copy it was handed,
// decoded as it decodes it; the release of the data aside, which the worker
// leaves to the system.
void dataMaking(benchmark::State &state)
{
    const int bodies = int(state.range(0));
    RenderRequest decoded;
    if (!handedOverProjectCopy(state, &decoded))
        return;
    for (auto _ : state) {
        QVariantMap data = TemplateDataMaker::document(decoded.data);
        if (data.value(QStringLiteral("bodies")).toList().size() != bodies) {
            state.SkipWithError("the data lacks bodies");
            break;
        }
        state.PauseTiming();
        data.clear();
        state.ResumeTiming();
    }
}

// The worker's render of the template data made from a project's copy as
// handed over, into memory as the worker renders it, the text then checked
// against the program's output. The engine finds the program's tags beside the program.
void render(benchmark::State &state)
{
    const int bodies = int(state.range(0));
    RenderRequest request;
    if (!handedOverProjectCopy(state, &request))
        return;
    const Exporter *exporter = Workspace::instance().exporter();
    const Publisher::RenderBudget budget;
    request.templateFolder = exporter->folder();
    request.templateFileName = exporter->templateFileName();
    request.characters = budget.characters;
    request.templateLoads = budget.templateLoads;
    request.rangeTurns = budget.rangeTurns;
    request.data = TemplateDataMaker::document(request.data);
    QCoreApplication::addLibraryPath(QFileInfo(QStringLiteral(VELTRANE_PROGRAM)).absolutePath());
    for (auto _ : state) {
        QBuffer text;
        text.open(QIODevice::WriteOnly);
        try {
            TemplateRender::render(request, &text);
        } catch (const Error &error) {
            state.SkipWithError(qPrintable(error.toString()));
            break;
        }
        state.PauseTiming();
        const QByteArray utf8
            = QString::fromRawData(reinterpret_cast<const QChar *>(text.data().constData()),
                                   int(text.data().size() / 2))
                  .toUtf8();
        if (utf8 != Workspace::instance().reference(bodies)) {
            state.SkipWithError("the text is not the program's");
            break;
        }
        state.ResumeTiming();
    }
}

// One run per repetition: a publish takes long enough to time on its own.
void registerProcess(const char *name, const QString &program, OutputCheck check)
{
    auto *family = benchmark::RegisterBenchmark(
        name, std::bind(process, std::placeholders::_1, program, check));
    argsOrSmoke(family, {{200}, {2000}}, {20});
    family->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The program and this process keep their settings in a throw-away folder.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QCoreApplication application(argc, argv);
    benchmark::RegisterBenchmark("BM_FanOutTemplate", fanOutTemplate)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RenderWorkerStart", workerStart)
        ->Iterations(iterationsOrSmoke(20))
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    auto *handOver = benchmark::RegisterBenchmark("BM_DataHandOver", dataHandOver);
    handOver->Unit(benchmark::kMillisecond);
    argsOrSmoke(handOver, {{200}, {2000}}, {20});
    auto *making = benchmark::RegisterBenchmark("BM_DataMaking", dataMaking);
    making->Unit(benchmark::kMillisecond);
    argsOrSmoke(making, {{200}, {2000}}, {20});
    auto *rendering = benchmark::RegisterBenchmark("BM_Render", render);
    rendering->Unit(benchmark::kMillisecond);
    argsOrSmoke(rendering, {{200}, {2000}}, {20});
    auto *mark = benchmark::RegisterBenchmark("BM_EndMark", endMark);
    mark->Unit(benchmark::kMicrosecond);
    argsOrSmoke(mark, {{0}, {200}}, {0});
    auto *untilEvents
        = benchmark::RegisterBenchmark("BM_PublishUntilEventsRun", publishUntilEventsRun);
    untilEvents->UseManualTime()->Unit(benchmark::kMillisecond);
    argsOrSmoke(untilEvents, {{200}, {2000}}, {20});
    auto *onCaller = benchmark::RegisterBenchmark("BM_DataMadeOnTheCaller", dataMadeOnTheCaller);
    onCaller->Unit(benchmark::kMillisecond)->UseRealTime();
    argsOrSmoke(onCaller, {{200}, {2000}}, {20});
    registerProcess("BM_Process", QStringLiteral(VELTRANE_PROGRAM), OutputCheck::SameBytes);
    const QString baseline = QFile::decodeName(qgetenv("VELTRANE_BENCH_BASELINE"));
    if (!baseline.isEmpty())
        registerProcess("BM_Baseline_Process", baseline,
                        qgetenv("VELTRANE_BENCH_BASELINE_PIECES") == "own"
                            ? OutputCheck::EveryBody
                            : OutputCheck::SameBytes);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
