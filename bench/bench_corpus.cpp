// Every case of the differential render's corpus, the fuzzer's seeds
// (fuzz/corpus/differentialrender: the cases of faults once found and
// generated choices) and the generated cases tst_differentialrender
// publishes, over 2,000 bodies of the case's kind: the publish through the
// render worker (Publisher::publish) against the plain render of the same
// templates over the same data (PlainTemplateRender, with the making of its
// data), each the shortest of three runs taking turns. Each case reports
// both times and their ratio; the end prints the worst ratio and its case.
// A ratio above 1 is a template that publishes slower than the plain render
// does; a case whose texts differ fails.

#include "benchsmoke.h"
#include "casechoices.h"
#include "differentialrender.h"
#include "rendercase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int bodies = 2000;
const int smokeBodies = 20;
// As tst_differentialrender publishes them.
const int generatedCases = 40;
const int runs = 3;
// A smoke run publishes a case of each kind only: each takes seconds there.
const size_t smokeCases = 1;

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

struct Worst
{
    double ratio = 0;
    QString name;
};

Worst worst;

void publishAgainstPlain(benchmark::State &state, DifferentialRender *render,
                         const CorpusCase *corpusCase)
{
    for (auto _ : state) {
        const DifferentialRender::Timed timed
            = render->timed(corpusCase->renderCase, isSmokeRun() ? 1 : runs);
        if (!timed.differences.isEmpty()) {
            state.SkipWithError(qPrintable(timed.differences.left(2000)));
            break;
        }
        const double ratio = double(timed.publishNanoseconds) / double(timed.plainNanoseconds);
        state.counters["publish_ms"] = double(timed.publishNanoseconds) / 1e6;
        state.counters["plain_ms"] = double(timed.plainNanoseconds) / 1e6;
        state.counters["ratio"] = ratio;
        if (ratio > worst.ratio)
            worst = {ratio, corpusCase->name};
    }
}

} // namespace

int main(int argc, char **argv)
{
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
    const std::vector<CorpusCase> cases = corpus();
    for (const CorpusCase &corpusCase : cases) {
        benchmark::RegisterBenchmark(
            qPrintable(QStringLiteral("BM_PublishAgainstPlain/") + corpusCase.name),
            publishAgainstPlain, &render, &corpusCase)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("worst ratio of the publish to the plain render: %.3f (%s)\n", worst.ratio,
                qPrintable(worst.name));
    return 0;
}
