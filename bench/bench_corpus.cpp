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
// the file. Each time is the shortest of seven runs taking turns (one run
// where the plain publish takes more than five seconds); both must write
// the same bytes (or both fail). Each case reports both times and their
// ratio; a ratio above 1 is a template that publishes slower than the
// plain publish. A publish its own bound refuses (template loads, processor
// time, memory...) is no comparison: it is told apart, with how long the
// plain publish took or that it was stopped. A side that runs past the
// benchmark's time is named, with the other's time; a case both sides fail
// alike is told too, with no ratio, as is one only the plain publish fails
// (the engine alone ending on a template the publish renders). The end
// lists every case slower on the publish side, every refusal, every side
// past its time, every case both failed and every case only the plain
// publish failed, then the worst ratio over the cases both sides wrote.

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
#include <QLocale>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const int bodies = 2000;
const int smokeBodies = 20;
// As tst_differentialrender publishes them.
const int generatedCases = 40;
const int runs = 7;
// A case whose plain publish takes longer is run once: its times are far
// above the noise of a busy machine, and some take minutes.
const qint64 longPlainNanoseconds = 5'000'000'000;
// A smoke run publishes a case of each kind only: each takes seconds there.
const size_t smokeCases = 1;
// Each side's time; the publish's own bound on its time is far below.
const int sideTimeoutMs = 600000;
// A publish refused by its own bound compares with nothing: the plain
// publish runs as long as the publish ran, at least this long, only to tell
// whether it would have written the file sooner.
const int refusedPlainTimeoutMs = 60000;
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
    int timeoutMs = 0;
};

TimedRun timedRun(const QStringList &command, const QString &output, int timeoutMs)
{
    QFile::remove(output);
    static const QStringList environment = QProcessEnvironment::systemEnvironment().toStringList();
    QElapsedTimer clock;
    clock.start();
    TimedRun timed {runChild(command, environment, timeoutMs), 0, timeoutMs};
    timed.nanoseconds = clock.nsecsElapsed();
    return timed;
}

QString milliseconds(qint64 nanoseconds)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(qRound64(double(nanoseconds) / 1e6)) + QStringLiteral(" ms");
}

QString errorText(const TimedRun &timed)
{
    return QString::fromUtf8(timed.run.errorOutput).simplified().left(300);
}

// How a side ended: "took 178 ms", "ran past 600 s", "failed after 12 ms: ...".
QString ending(const TimedRun &timed)
{
    if (!timed.run.finished)
        return QStringLiteral("ran past %1 s and was stopped").arg(timed.timeoutMs / 1000);
    if (timed.run.exitCode != 0)
        return QStringLiteral("failed after %1: %2")
            .arg(milliseconds(timed.nanoseconds), errorText(timed));
    return QStringLiteral("took ") + milliseconds(timed.nanoseconds);
}

// The bounds a publish states when it refuses, as the program words them.
struct Bound
{
    const char *name;
    const char *refusal;
};

const Bound bounds[] = {
    {"template loads", "loads templates more than \\d+ times"},
    {"processor time", "used more than \\d+ seconds of processor time"},
    {"memory", "used more than \\d+ [MG]iB"},
    {"time", "ran longer than "},
    {"characters", "writes more than \\d+ characters"},
    {"files", "writes more than \\d+ files"},
    {"range turns", "runs a range more than \\d+ times"},
};

// The name of the bound that refused the publish; empty when none did.
QString refusingBound(const TimedRun &published)
{
    if (!published.run.finished || published.run.exitCode == 0)
        return QString();
    const QString error = QString::fromUtf8(published.run.errorOutput);
    for (const Bound &bound : bounds) {
        if (error.contains(QRegularExpression(QString::fromLatin1(bound.refusal))))
            return QString::fromLatin1(bound.name);
    }
    return QString();
}

// Empty when both wrote the same bytes, or both failed.
QString parting(const TimedRun &published, const TimedRun &plain, const Workspace &workspace)
{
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

// What the end of the run lists, one line a case.
struct Findings
{
    QStringList slower;
    QStringList refused;
    QStringList pastTheirTime;
    QStringList bothFailed;
    QStringList plainFailed;
    double worstRatio = 0;
    QString worstName;
    int compared = 0;
};

Findings findings;

const char slowerLabel[] = "SLOWER THAN THE PLAIN PUBLISH";

// A publish its bound refused: a plain publish that wrote the file before
// the publish gave up tells a publish slower than it; one that wrote it
// later, a bound tighter than that template needs; one stopped, a template
// that does not end in any reasonable time.
void reportRefusal(benchmark::State &state, const QString &name, const QString &bound,
                   const TimedRun &published, const TimedRun &plain)
{
    const bool plainWrote = plain.run.finished && plain.run.exitCode == 0;
    const QString line
        = QStringLiteral("%1: refused by its %2 bound after %3 (%4); the plain publish %5")
              .arg(name, bound, milliseconds(published.nanoseconds), errorText(published),
                   ending(plain));
    findings.refused << line;
    QString label = QStringLiteral("refused by its %1 bound").arg(bound);
    if (plainWrote && plain.nanoseconds < published.nanoseconds) {
        findings.slower << line;
        label += QStringLiteral(": ") + slowerLabel;
    } else if (plainWrote) {
        label += QStringLiteral(", which the plain publish wrote");
    }
    state.SetLabel(qPrintable(label));
}

// A side past its time: the publish is the slower one only when the plain
// publish ended.
void reportPastTime(benchmark::State &state, const QString &name, const TimedRun &published,
                    const TimedRun &plain)
{
    const QString line = QStringLiteral("%1: the publish %2; the plain publish %3")
                             .arg(name, ending(published), ending(plain));
    findings.pastTheirTime << line;
    QString label = QStringLiteral("both ran past their time");
    if (published.run.finished) {
        label = QStringLiteral("the plain publish ran past its time");
    } else if (plain.run.finished) {
        findings.slower << line;
        label = QStringLiteral("the publish ran past its time: ") + slowerLabel;
    }
    state.SetLabel(qPrintable(label));
}

void reportRatio(benchmark::State &state, const QString &name, qint64 publishNanoseconds,
                 qint64 plainNanoseconds)
{
    const double ratio = double(publishNanoseconds) / double(plainNanoseconds);
    state.counters["publish_ms"] = double(publishNanoseconds) / 1e6;
    state.counters["plain_ms"] = double(plainNanoseconds) / 1e6;
    state.counters["ratio"] = ratio;
    ++findings.compared;
    if (ratio > findings.worstRatio) {
        findings.worstRatio = ratio;
        findings.worstName = name;
    }
    if (ratio > 1) {
        findings.slower << QStringLiteral(
                               "%1: the publish took %2, the plain publish %3 (ratio %4)")
                               .arg(name, milliseconds(publishNanoseconds),
                                    milliseconds(plainNanoseconds))
                               .arg(ratio, 0, 'f', 2);
        state.SetLabel(slowerLabel);
    }
}

// One iteration's case; the benchmark's loop must run to its end, so the
// ways out are returns.
void publishCase(benchmark::State &state, DifferentialRender *render, const Workspace &workspace,
                 const CorpusCase &corpusCase)
{
    const QStringList published {QStringLiteral(VELTRANE_PROGRAM), QStringLiteral("--process"),
                                 workspace.project()};
    const QStringList plain {QCoreApplication::applicationFilePath(),
                             QString::fromLatin1(plainPublishArgument), render->exportersFolder(),
                             workspace.project(), workspace.plain()};
    if (!render->writeProject(corpusCase.renderCase, workspace.project(), workspace.published())) {
        state.SkipWithError("the project cannot be written");
        return;
    }
    const TimedRun firstPublished = timedRun(published, workspace.published(), sideTimeoutMs);
    const QString bound = refusingBound(firstPublished);
    const int refusedTimeoutMs
        = std::max(refusedPlainTimeoutMs, int(firstPublished.nanoseconds / 1'000'000));
    const TimedRun firstPlain
        = timedRun(plain, workspace.plain(), bound.isEmpty() ? sideTimeoutMs : refusedTimeoutMs);
    if (!bound.isEmpty()) {
        reportRefusal(state, corpusCase.name, bound, firstPublished, firstPlain);
        return;
    }
    if (!firstPublished.run.finished || !firstPlain.run.finished) {
        reportPastTime(state, corpusCase.name, firstPublished, firstPlain);
        return;
    }
    // The engine alone ends on some templates the publish renders (its own
    // cycle within an included template): no comparison, but told.
    if (firstPublished.run.exitCode == 0 && firstPlain.run.exitCode != 0) {
        findings.plainFailed << QStringLiteral("%1: the publish %2; the plain publish %3")
                                    .arg(corpusCase.name, ending(firstPublished),
                                         ending(firstPlain));
        state.SetLabel("the plain publish failed");
        return;
    }
    const QString differences = parting(firstPublished, firstPlain, workspace);
    if (!differences.isEmpty()) {
        state.SkipWithError(qPrintable(differences.left(2000)));
        return;
    }
    // Two failures agree, but their times compare no publish.
    if (firstPublished.run.exitCode != 0) {
        findings.bothFailed << QStringLiteral("%1: the publish %2; the plain publish %3")
                                   .arg(corpusCase.name, ending(firstPublished),
                                        ending(firstPlain));
        state.SetLabel("both failed");
        return;
    }
    qint64 publishNanoseconds = firstPublished.nanoseconds;
    qint64 plainNanoseconds = firstPlain.nanoseconds;
    for (int run = 2; run <= (isSmokeRun() ? 1 : runs) && plainNanoseconds < longPlainNanoseconds;
         ++run) {
        publishNanoseconds
            = std::min(publishNanoseconds,
                       timedRun(published, workspace.published(), sideTimeoutMs).nanoseconds);
        plainNanoseconds = std::min(plainNanoseconds,
                                    timedRun(plain, workspace.plain(), sideTimeoutMs).nanoseconds);
    }
    reportRatio(state, corpusCase.name, publishNanoseconds, plainNanoseconds);
}

void publishAgainstPlain(benchmark::State &state, DifferentialRender *render,
                         const Workspace *workspace, const CorpusCase *corpusCase)
{
    for (auto _ : state)
        publishCase(state, render, *workspace, *corpusCase);
}

void printFindings(const char *heading, const QStringList &lines)
{
    std::printf("%s: %lld\n", heading, static_cast<long long>(lines.size()));
    for (const QString &line : lines)
        std::printf("  %s\n", qPrintable(line));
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
    printFindings("publishes slower than the plain publish", findings.slower);
    printFindings("publishes refused by their own bound, no comparison", findings.refused);
    printFindings("sides that ran past their time", findings.pastTheirTime);
    printFindings("cases both sides failed", findings.bothFailed);
    printFindings("cases only the plain publish failed", findings.plainFailed);
    std::printf(
        "worst ratio of the publish to the plain publish: %.3f (%s), over the %d cases both "
        "wrote\n",
        findings.worstRatio, qPrintable(findings.worstName), findings.compared);
    return 0;
}
