#include "benchsmoke.h"
#include "gmessagebox.h"
#include "hostiletexts.h"
#include "outsidemarkup.h"
#include "outsidetext.h"
#include "plaintext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTextBrowser>

#include <cstdlib>

// Text from outside as the window's boxes, tool tips and notes show it,
// through the one bounded path (OutsideText): the time from the text to the
// box laid out and painted, all of it on the GUI thread, which must stay
// within a second for every case.
namespace {

constexpr int browserWidth = 420;
constexpr int browserHeight = 300;

const QVector<HostileText> &cases()
{
    static const QVector<HostileText> all = hostileTexts();
    return all;
}

// Times show(text) for the case the benchmark's argument names: the GUI time
// of each turn, and the size of the text.
template <typename Show>
void measure(benchmark::State &state, Show show)
{
    const HostileText &shown = cases().at(int(state.range(0)));
    state.SetLabel(shown.name);
    double guiSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        show(shown.text);
        guiSeconds += timer.nsecsElapsed() / 1e9;
    }
    state.counters["gui_ms"] = guiSeconds * 1000 / double(state.iterations());
    state.counters["input_KB"] = shown.text.toUtf8().size() / 1000.0;
}

// The "Publish failed" box of the document window: a plain box whose text
// is the engine's or the worker's message.
void BM_PublishFailedBox(benchmark::State &state)
{
    measure(state, [&](const QString &text) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Publish failed"), text,
                        QMessageBox::Ok);
        showAsPlainText(box);
        box.show();
        benchmark::DoNotOptimize(box.grab());
    });
}

// The framework's box, as the online services and the loaders show a
// message: the text as its informative text.
void BM_FrameworkBox(benchmark::State &state)
{
    measure(state, [&](const QString &text) {
        GMessageBox box(GMessageBox::Critical);
        box.setMessage(QStringLiteral("Update check failed"), text);
        box.show();
        benchmark::DoNotOptimize(box.grab());
    });
}

// A field's tool tip, as a parameter's description or a sprite's path shows:
// rich text in a label that wraps, as Qt's tip label lays it out.
void BM_ToolTip(benchmark::State &state)
{
    measure(state, [&](const QString &text) {
        QLabel tip(plainToolTip(text));
        tip.setTextFormat(Qt::RichText);
        tip.setWordWrap(true);
        tip.resize(tip.sizeHint());
        tip.show();
        benchmark::DoNotOptimize(tip.grab());
    });
}

// A name in a one-line label: a version, a file or an exporter's name.
void BM_NameLabel(benchmark::State &state)
{
    measure(state, [&](const QString &text) {
        QLabel label(OutsideText::shown(text, OutsideText::name));
        label.setTextFormat(Qt::PlainText);
        label.show();
        benchmark::DoNotOptimize(label.grab());
    });
}

// The notes' notice with the text as the notes' address after it.
void BM_NotesAddress(benchmark::State &state)
{
    QTextBrowser browser;
    browser.resize(browserWidth, browserHeight);
    WrittenText nothing;
    nothing.shortened = true;
    measure(state, [&](const QString &text) {
        OutsideMarkup::write(browser.document(), nothing,
                             QStringLiteral("The release notes hold no text that can be shown "
                                            "here. Read them at"),
                             text);
        benchmark::DoNotOptimize(browser.document()->size());
        benchmark::DoNotOptimize(browser.viewport()->grab());
    });
}

void everyCase(benchmark::internal::Benchmark *family)
{
    indicesOrSmoke(family, cases().size());
}

BENCHMARK(BM_PublishFailedBox)->Apply(everyCase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameworkBox)->Apply(everyCase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToolTip)->Apply(everyCase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NameLabel)->Apply(everyCase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NotesAddress)->Apply(everyCase)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
