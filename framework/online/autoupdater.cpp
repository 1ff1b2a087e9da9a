#include "autoupdater.h"

#include "applicationshutdown.h"
#include "downloaddialog.h"
#include "gapplicationaddons.h"
#include "gmessagebox.h"
#include "gurlprovider.h"
#include "plaintext.h"
#include "updaterdialog.h"
#include "updatesigningkey.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>

namespace {

// The running application's update address; empty, so that nothing is
// sent, when no application or no web base is there.
QUrl applicationUpdateCheckUrl(bool beta)
{
    const auto *addons = dynamic_cast<const GApplicationAddons *>(QCoreApplication::instance());
    if (!addons || !addons->urlProvider() || addons->urlProvider()->webBaseUrl().isEmpty())
        return QUrl();
    return addons->urlProvider()->updateCheckUrl(beta);
}

QString quotedForShell(QString text)
{
    text.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The box decides between plain and rich text by looking; the command is
// always marked up, so a path with "<" or blanks reads as copied. The file
// name comes from the feed's address and the folder from the file system:
// the box shows them through the bounded path, the clipboard gets them whole.
QString asRichText(const QString &text)
{
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>")
        .arg(escapedOutsideText(text, OutsideText::message));
}

} // namespace

AutoUpdater::AutoUpdater() : AutoUpdater(applicationUpdateCheckUrl, updateSigningPublicKey()) { }

AutoUpdater::AutoUpdater(UpdateFeed::UpdateCheckUrl updateCheckUrl, const QString &publicKey)
    : m_feed(std::move(updateCheckUrl)), m_publicKey(publicKey)
{
    connect(&m_feed, &UpdateFeed::updateAvailable, this, &AutoUpdater::showUpdateDialog);
}

void AutoUpdater::checkForUpdatesInBackground()
{
    m_feed.check(true);
}

void AutoUpdater::checkForUpdates()
{
    m_feed.check(false);
}

QString AutoUpdater::installCommand(const QString &installerFile)
{
    const QString program = installerFile.endsWith(QLatin1String(".flatpak"))
        ? QStringLiteral("flatpak install ")
        : QStringLiteral("sudo apt install ");
    return program + quotedForShell(installerFile);
}

void AutoUpdater::showUpdateDialog(bool)
{
    auto *dialog = new UpdaterDialog(&m_feed);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &UpdaterDialog::installUpdateClicked, this, &AutoUpdater::installUpdate);
    dialog->show();
}

void AutoUpdater::installUpdate(const QString &downloadUrl, const QString &downloadSignature)
{
    auto *dialog = new DownloadDialog(downloadUrl, m_publicKey, downloadSignature);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Queued, so that the install box does not run inside the network
    // stack's signal.
    connect(dialog, &DownloadDialog::downloadFinished, this, &AutoUpdater::onDownloadFinished,
            Qt::QueuedConnection);
    dialog->show();
}

void AutoUpdater::onDownloadFinished(const QString &installerFile)
{
    // Quitting first would end the box's own event loop: the windows close
    // now, the quit waits until the box was read.
    if (!ApplicationShutdown::closeAllWindows())
        return;
    const QString command = installCommand(installerFile);
    GMessageBox box(GMessageBox::Information);
    box.setTextFormat(Qt::RichText);
    box.setText(tr("<b>Successfully downloaded update package!</b>"));
    box.setInformativeText(asRichText(tr("Please install with:\n\n") + command));
    box.setStandardButtons(QMessageBox::NoButton);
    box.addButton(tr("Copy to clipboard"), QMessageBox::AcceptRole);
    QGuiApplication::clipboard()->setText(command);
    box.exec();
    ApplicationShutdown::requestQuit();
}
