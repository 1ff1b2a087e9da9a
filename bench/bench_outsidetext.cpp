#include "gmessagebox.h"
#include "hostiletextbench.h"
#include "offscreenbenchmain.h"
#include "outsidemarkup.h"
#include "outsidetext.h"
#include "plaintext.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextBrowser>

// Text from outside as the window's boxes, tool tips and notes show it,
// through the one bounded path (OutsideText): the time from the text to the
// box laid out and painted, all of it on the GUI thread, which must stay
// within a second for every case.
namespace {

constexpr int browserWidth = 420;
constexpr int browserHeight = 300;

// The "Publish failed" box of the document window: a plain box whose text
// is the engine's or the worker's message.
void BM_PublishFailedBox(benchmark::State &state)
{
    measureHostileText(state, [&](const QString &text) {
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
    measureHostileText(state, [&](const QString &text) {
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
    measureHostileText(state, [&](const QString &text) {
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
    measureHostileText(state, [&](const QString &text) {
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
    measureHostileText(state, [&](const QString &text) {
        OutsideMarkup::write(browser.document(), nothing,
                             QStringLiteral("The release notes hold no text that can be shown "
                                            "here. Read them at"),
                             text);
        benchmark::DoNotOptimize(browser.document()->size());
        benchmark::DoNotOptimize(browser.viewport()->grab());
    });
}

BENCHMARK(BM_PublishFailedBox)->Apply(everyText);
BENCHMARK(BM_FrameworkBox)->Apply(everyText);
BENCHMARK(BM_ToolTip)->Apply(everyText);
BENCHMARK(BM_NameLabel)->Apply(everyText);
BENCHMARK(BM_NotesAddress)->Apply(everyText);

} // namespace

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
