#include "benchsmoke.h"
#include "hostilemarkup.h"
#include "offscreenbenchmain.h"
#include "outsidemarkup.h"

#include <QElapsedTimer>
#include <QTextBrowser>

// Release notes as the updater dialog shows them: read (on its worker
// thread), written into the browser's document and laid out at the
// dialog's size, then the visible part painted. The time is the whole;
// the counters split it into the worker's read and the GUI thread's part,
// which must stay within a second for every case.
namespace {

// The notes browser of the dialog at its first size.
constexpr int browserWidth = 420;
constexpr int browserHeight = 300;

const QVector<MarkupCase> &cases()
{
    static const QVector<MarkupCase> all = hostileMarkup();
    return all;
}

void BM_NotesShown(benchmark::State &state)
{
    const MarkupCase &shown = cases().at(int(state.range(0)));
    state.SetLabel(shown.name);
    QTextBrowser browser;
    browser.resize(browserWidth, browserHeight);
    double readSeconds = 0;
    double guiSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const WrittenText text
            = OutsideMarkup::read(shown.markup, Qt::AutoText, OutsideMarkup::notesLimits);
        readSeconds += timer.nsecsElapsed() / 1e9;
        timer.restart();
        OutsideMarkup::write(browser.document(), text, QStringLiteral("Shortened; whole at"),
                             QStringLiteral("https://veltrane.test/notes"));
        benchmark::DoNotOptimize(browser.document()->size());
        benchmark::DoNotOptimize(browser.viewport()->grab());
        guiSeconds += timer.nsecsElapsed() / 1e9;
        if (!browser.toPlainText().contains(shown.shown.left(4)))
            state.SkipWithError("the notes did not show");
    }
    const double runs = double(state.iterations());
    state.counters["read_ms"] = readSeconds * 1000 / runs;
    state.counters["gui_ms"] = guiSeconds * 1000 / runs;
    state.counters["input_KB"] = shown.markup.toUtf8().size() / 1000.0;
}

void everyCase(benchmark::internal::Benchmark *family)
{
    indicesOrSmoke(family, cases().size());
}

BENCHMARK(BM_NotesShown)->Apply(everyCase)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
