#include "applicationshutdown.h"
#include "autoupdater.h"
#include "element.h"
#include "elementlistmodel.h"
#include "error.h"
#include "gfiledialog.h"
#include "gmessagebox.h"
#include "hostiletextbench.h"
#include "missingspriteresolver.h"
#include "modalanswer.h"
#include "offscreenbenchmain.h"
#include "plaintext.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QToolTip>

// Text from a project, an exporter, the file system or the update feed in
// the dialogs a user meets first, each run whole on the GUI thread: from the
// call that raises the dialog to the dialog painted (grab) and closed by the
// modal-dialog seam. Each must stay within a second for every case.
namespace {

// Paints the next modal dialog of the class and closes it.
template<typename Dialog> void paintAndClose()
{
    answerNextModal<Dialog>([](Dialog *dialog) {
        benchmark::DoNotOptimize(dialog->grab());
        dialog->reject();
    });
}

// "Sprites not found" for a project whose one body has the text as its name
// and a missing sprite under it, then the summary after Remove.
void BM_MissingSprites(benchmark::State &state)
{
    measureHostileText(state, [](const QString &text) {
        ElementListModel document;
        document.appendRow(new Element(&document, text, QStringLiteral("/nowhere/") + text));
        MissingSpriteResolver resolver(nullptr);
        resolver.collectMissing(&document);
        paintAndClose<QDialog>();
        resolver.ask();
        resolver.removeMissing(&document);
        paintAndClose<QDialog>();
        resolver.showSummary();
    });
}

// Publish As with the text as the exporter's name and as its extension, in
// Qt's own save dialog.
void BM_PublishAs(benchmark::State &state)
{
    measureHostileText(state, [](const QString &text) {
        GFileDialog::FileTypes types;
        types.extensions << QStringLiteral(".") + text;
        types.descriptions.insert(types.extensions.constFirst(), text);
        paintAndClose<QFileDialog>();
        GFileDialog::getSaveFileName(nullptr, QStringLiteral("Publish file"),
                                     QStringLiteral("/nowhere"), types, false, false,
                                     QFileDialog::DontUseNativeDialog);
    });
}

// A recent file's path in Qt's tool tip window.
void BM_RecentFileToolTip(benchmark::State &state)
{
    measureHostileText(state, [](const QString &text) {
        QToolTip::showText(QPoint(0, 0), plainToolTip(QStringLiteral("/nowhere/") + text));
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("qtooltip_label"))
                benchmark::DoNotOptimize(widget->grab());
        }
        QToolTip::hideText();
    });
}

// The critical-error box of an error that escaped while a file opened: the
// text as its message and its file.
void BM_CriticalErrorBox(benchmark::State &state)
{
    measureHostileText(state, [](const QString &text) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Critical Exception"),
                        Error(text, QStringLiteral("/nowhere/") + text, 1).toHtml(),
                        QMessageBox::Ok);
        box.setTextFormat(Qt::RichText);
        paintAndClose<QMessageBox>();
        box.exec();
    });
}

// The save-error box with the text as the chosen path and as the reason.
void BM_SaveErrorBox(benchmark::State &state)
{
    measureHostileText(state, [](const QString &text) {
        GMessageBox box(GMessageBox::Critical);
        box.setTextFormat(Qt::RichText);
        box.setMessage(
            QStringLiteral("Could not save the project to <b>%1</b>")
                .arg(escapedOutsideText(QStringLiteral("/nowhere/") + text, OutsideText::path)),
            escapedOutsideText(text, OutsideText::message));
        paintAndClose<QMessageBox>();
        box.exec();
    });
}

// The updater's install box for a package named by the text.
void BM_InstallBox(benchmark::State &state)
{
    ApplicationShutdown::setWindowCloser([] { return true; });
    ApplicationShutdown::setQuitRequester([] {});
    AutoUpdater updater([](bool) { return QUrl(); }, QString());
    measureHostileText(state, [&updater](const QString &text) {
        paintAndClose<QMessageBox>();
        updater.onDownloadFinished(QStringLiteral("/nowhere/") + text + QStringLiteral(".deb"));
    });
}

BENCHMARK(BM_MissingSprites)->Apply(everyText);
BENCHMARK(BM_PublishAs)->Apply(everyText);
BENCHMARK(BM_RecentFileToolTip)->Apply(everyText);
BENCHMARK(BM_CriticalErrorBox)->Apply(everyText);
BENCHMARK(BM_SaveErrorBox)->Apply(everyText);
BENCHMARK(BM_InstallBox)->Apply(everyText);

} // namespace

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
