// Every case of the differential render's corpus, the fuzzer's seeds
// (fuzz/corpus/differentialrender: the cases of faults once found and
// generated choices) and the generated cases tst_differentialrender
// publishes, over 2,000 bodies of the case's kind, written as a project
// file: the built program's publish (--process) against a plain publish,
// each a whole process timed from its start to its end. The plain publish
// is this benchmark started again with --plain-publish, doing what a
// program rendering plainly does: it reads the project file, makes the
// template data whole (the worker's data as plain maps and lists), renders
// the exporter's template with the engine alone on one thread and writes
// the file. Each time is the shortest of five runs taking turns (one run
// where the plain publish takes more than five seconds); both must write
// the same bytes (or both fail). Each case reports both times and their
// ratio; the end prints the worst ratio and its case. A ratio above 1 is a
// template that publishes slower than the plain publish.

#include "benchsmoke.h"
#include "casechoices.h"
#include "childrun.h"
#include "differentialrender.h"
#include "elementlistmodel.h"
#include "error.h"
#include "exporter.h"
#include "exporterregistry.h"
#include "plaintemplaterender.h"
#include "projectfilereader.h"
#include "rendercase.h"
#include "workertemplatedata.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

const int bodies = 2000;
const int smokeBodies = 20;
// As tst_differentialrender publishes them.
const int generatedCases = 40;
const int runs = 5;
// A case whose plain publish takes longer is run once: its times are far
// above the noise of a busy machine, and some take minutes.
const qint64 longPlainNanoseconds = 5'000'000'000;
// A smoke run publishes a case of each kind only: each takes seconds there.
const size_t smokeCases = 1;
const int publishTimeoutMs = 600000;
const char plainPublishArgument[] = "--plain-publish";

struct CorpusCase
{
    QString name;
    RenderCase renderCase;
};

std::vector<CorpusCase> corpus()
{
    std::vector<CorpusCase> cases;
    const QDir seeds(QStringLiteral(VELTRANE_DIFFERENTIAL_CORPUS));
    for (const QString &name : seeds.entryList(QDir::Files, QDir::Name)) {
        QFile file(seeds.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        std::optional<RenderCase> parsed = RenderCase::parse(bytes);
        if (!parsed) {
            CaseChoices choices(bytes);
            parsed = RenderCase::generated(choices);
        }
        cases.push_back({name, *parsed});
    }
    if (isSmokeRun())
        cases.resize(std::min(cases.size(), smokeCases));
    for (int seed = 1; seed <= (isSmokeRun() ? 1 : generatedCases); ++seed) {
        CaseChoices choices = CaseChoices::seeded(quint32(seed));
        cases.push_back({QStringLiteral("generated-%1").arg(seed), RenderCase::generated(choices)});
    }
    for (CorpusCase &corpusCase : cases)
        corpusCase.renderCase.bodies = isSmokeRun() ? smokeBodies : bodies;
    return cases;
}

// The plain publish, in a process of its own: 0 when the file is written.
int plainPublish(const QString &exporters, const QString &project, const QString &target)
{
    try {
        ExporterRegistry::instance()->loadFolder(exporters);
        const std::unique_ptr<ElementListModel> document(ProjectFileReader().open(project));
        const Exporter *exporter = document->exporter();
        const PlainTemplateRender::Rendered rendered = PlainTemplateRender::render(
            exporter->folder(), exporter->templateFileName(), documentTemplateData(document.get()));
        if (!rendered.error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(rendered.error));
            return 1;
        }
        const QByteArray bytes = rendered.text.toUtf8();
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
            return 1;
        }
    } catch (const Error &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return 1;
    }
    return 0;
}

// Where the cases are written and published, with the program's settings
// pointing at the differential exporter.
struct Workspace
{
    QTemporaryDir folder;
    QString project() const { return folder.filePath(QStringLiteral("case.vwb")); }
    QString published() const { return folder.filePath(QStringLiteral("published.txt")); }
    QString plain() const { return folder.filePath(QStringLiteral("plain.txt")); }
};

struct TimedRun
{
    ChildRun run;
    qint64 nanoseconds = 0;
};

TimedRun timedRun(const QStringList &command, const QString &output)
{
    QFile::remove(output);
    static const QStringList environment = QProcessEnvironment::systemEnvironment().toStringList();
    QElapsedTimer clock;
    clock.start();
    TimedRun timed {runChild(command, environment, publishTimeoutMs), 0};
    timed.nanoseconds = clock.nsecsElapsed();
    return timed;
}

// Empty when both wrote the same bytes, or both failed.
QString parting(const TimedRun &published, const TimedRun &plain, const Workspace &workspace)
{
    if (!published.run.finished || !plain.run.finished)
        return QStringLiteral("a publish ran past its time");
    const bool publishedFine = published.run.exitCode == 0;
    const bool plainFine = plain.run.exitCode == 0;
    if (!publishedFine && !plainFine)
        return QString();
    if (publishedFine != plainFine)
        return QStringLiteral("published: exit %1 %2\nplain: exit %3 %4")
            .arg(published.run.exitCode)
            .arg(QString::fromUtf8(published.run.errorOutput))
            .arg(plain.run.exitCode)
            .arg(QString::fromUtf8(plain.run.errorOutput));
    if (fileContents(workspace.published()) != fileContents(workspace.plain()))
        return QStringLiteral("the publish and the plain publish wrote different bytes");
    return QString();
}

struct Worst
{
    double ratio = 0;
    QString name;
};

Worst worst;

void publishAgainstPlain(benchmark::State &state, DifferentialRender *render,
                         const Workspace *workspace, const CorpusCase *corpusCase)
{
    const QStringList published {QStringLiteral(VELTRANE_PROGRAM), QStringLiteral("--process"),
                                 workspace->project()};
    const QStringList plain {QCoreApplication::applicationFilePath(),
                             QString::fromLatin1(plainPublishArgument), render->exportersFolder(),
                             workspace->project(), workspace->plain()};
    for (auto _ : state) {
        if (!render->writeProject(corpusCase->renderCase, workspace->project(),
                                  workspace->published())) {
            state.SkipWithError("the project cannot be written");
            break;
        }
        qint64 publishNanoseconds = std::numeric_limits<qint64>::max();
        qint64 plainNanoseconds = std::numeric_limits<qint64>::max();
        QString differences;
        for (int run = 1; run <= (isSmokeRun() ? 1 : runs) && differences.isEmpty()
             && (run == 1 || plainNanoseconds < longPlainNanoseconds);
             ++run) {
            const TimedRun plainRun = timedRun(plain, workspace->plain());
            const TimedRun publishedRun = timedRun(published, workspace->published());
            plainNanoseconds = std::min(plainNanoseconds, plainRun.nanoseconds);
            publishNanoseconds = std::min(publishNanoseconds, publishedRun.nanoseconds);
            if (run == 1)
                differences = parting(publishedRun, plainRun, *workspace);
        }
        if (!differences.isEmpty()) {
            state.SkipWithError(qPrintable(differences.left(2000)));
            break;
        }
        const double ratio = double(publishNanoseconds) / double(plainNanoseconds);
        state.counters["publish_ms"] = double(publishNanoseconds) / 1e6;
        state.counters["plain_ms"] = double(plainNanoseconds) / 1e6;
        state.counters["ratio"] = ratio;
        if (ratio > worst.ratio)
            worst = {ratio, corpusCase->name};
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], plainPublishArgument) == 0) {
        QCoreApplication application(argc, argv);
        return plainPublish(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]),
                            QFile::decodeName(argv[4]));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QCoreApplication application(argc, argv);
    DifferentialRender render(QStringLiteral(COUNT_LIBRARY));
    if (!render.setUpFailure().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(render.setUpFailure()));
        return 1;
    }
    QSettings settings(config.filePath(QStringLiteral("veltrane.org/Veltrane.conf")),
                       QSettings::IniFormat);
    settings.setValue(QStringLiteral("customExporterPath"), render.exportersFolder());
    settings.sync();
    const Workspace workspace;
    const std::vector<CorpusCase> cases = corpus();
    for (const CorpusCase &corpusCase : cases) {
        benchmark::RegisterBenchmark(
            qPrintable(QStringLiteral("BM_PublishAgainstPlain/") + corpusCase.name),
            publishAgainstPlain, &render, &workspace, &corpusCase)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("worst ratio of the publish to the plain publish: %.3f (%s)\n", worst.ratio,
                qPrintable(worst.name));
    return 0;
}
