// A stranger's text in the side bar's fields: a project whose first bit name
// is one letter under 1,048,000 combining marks, within the bound of a
// parameter's text, against the same length of plain letters. Timed from
// the window's opening to the window painted (grab) with the name's field
// showing its text, and the edit of another field that follows, each run
// until the event loop is idle.

#include "benchsmoke.h"
#include "element.h"
#include "elementlistmodel.h"
#include "fixturepolygon.h"
#include "gbiteditor.h"
#include "gpolygonf.h"
#include "mainwindow.h"
#include "parametervalue.h"
#include "windowbench.h"

#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QTemporaryDir>
#include <QUndoStack>

#include <memory>

namespace {

const QString bitNames = QStringLiteral("filter_bitfield");
constexpr int length = 1048000;

struct FieldCase
{
    const char *name;
    QString text;
};

const QVector<FieldCase> &fieldCases()
{
    static const QVector<FieldCase> all {
        {"a letter under 1,048,000 marks", QLatin1Char('a') + QString(length, QChar(0x0301))},
        {"1,048,001 plain letters", QString(length + 1, QLatin1Char('a'))},
    };
    return all;
}

// A body with a sprite and a triangle, the first bit name the case's text.
QString projectOf(int index)
{
    return writeProject(QStringLiteral("fields%1").arg(index), [index](ElementListModel &document) {
        document.addImageFile(writeSprite(workFolder().filePath(QStringLiteral("field.png")), 64));
        auto *triangle = new FixturePolygon(document.element(0));
        triangle->setPolygon(
            RangedPolygon::fitted(GPolygonF({QPointF(4, 4), QPointF(60, 4), QPointF(30, 60)})));
        document.element(0)->insertFixture(triangle);
        document.setValueDirect(
            ParameterValue::fitted(document, bitNames, QStringList {fieldCases().at(index).text})
                .value);
    });
}

// A bit name's field of the window, or none.
QLineEdit *bitName(const ProjectWindow &window, int bit)
{
    const auto editors = window.window->findChildren<GBitEditor *>();
    return editors.isEmpty() ? nullptr : editors.constFirst()->bitNameEdit(bit);
}

void BM_ShowStrangersBitName(benchmark::State &state)
{
    const FieldCase &shown = fieldCases().at(int(state.range(0)));
    state.SetLabel(shown.name);
    const QString project = projectOf(int(state.range(0)));
    for (auto _ : state) {
        ProjectWindow window(project);
        settle();
        benchmark::DoNotOptimize(window.window->grab());
        QLineEdit *field = bitName(window, 0);
        state.PauseTiming();
        if (!window.isReady() || !field || !field->text().startsWith(QLatin1Char('a'))) {
            state.SkipWithError("the bit name is not shown");
            return;
        }
        state.ResumeTiming();
        // The next edit: a letter typed into the second name, and its step.
        bitName(window, 1)->insert(QStringLiteral("x"));
        settle();
        benchmark::DoNotOptimize(window.window->grab());
        state.PauseTiming();
        // Closed as it was opened, without the question about the edit.
        window.document->undoStack()->undo();
        settle();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_ShowStrangersBitName)
    ->Apply([](benchmark::internal::Benchmark *family) { indicesOrSmoke(family, 2); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv, QStringLiteral("bench_outsidefields"));
}
