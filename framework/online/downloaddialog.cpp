/*
 * Carries one update package from its address to a saved file. The constructor builds the widgets
 * and starts the request at once, or queues a failure message when the address yields no usable
 * file name. From then on signals drive it: progress moves the bar, an error or an abort closes
 * the dialog, and the finished reply must pass the failure, status and signature checks in that
 * order before save() writes anything. m_currentReply marks the reply still awaited, and m_closed
 * lets several endings overlap while only the first one closes the dialog.
 */
#include "downloaddialog.h"

#include "downloadtarget.h"
#include "ed25519.h"
#include "error.h"
#include "filetools.h"
#include "gapplicationaddons.h"
#include "gserviceaddresses.h"
#include "onlineaccess.h"
#include "onlinemessagebox.h"
#include "savefile.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMetaObject>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace {

// The progress bar counts KiB: its int range then holds packages far above
// 2 GiB.
constexpr qint64 progressUnit = 1024;

// Whole KiB, rounded down and clamped to the int range: 1536 bytes give 1, anything under 1024
// bytes gives 0.
int progressSteps(qint64 bytes)
{
    return int(qBound<qint64>(0, bytes / progressUnit, std::numeric_limits<int>::max()));
}

} // namespace

DownloadDialog::DownloadDialog(const QString &downloadUrl, const QString &publicKey,
                               const QString &signature, QWidget *parent)
    : QDialog(parent), m_downloadUrl(downloadUrl), m_publicKey(publicKey), m_signature(signature)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    setupUi();
    m_iconLabel->setPixmap(GApplicationAddons::applicationPixmap().scaled(
        128, 128, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // setupUi() must have run by here, since it creates the labels and the button used from now
    // on.
    m_progressLabel->clear();
    connect(m_abortButton, &QPushButton::clicked, this, &DownloadDialog::abortClicked);
    // The package is checked whole before it is saved: a larger cap.
    m_access = new OnlineAccess(OnlineLimits::forDownloads(), this);
    // Connected before download() starts a request, so the end of the reply always finds its slot.
    connect(m_access, &OnlineAccess::finished, this, &DownloadDialog::replyFinished);
    setWindowTitle(tr("Downloading %1").arg(QGuiApplication::applicationDisplayName()));

    if (DownloadTarget::fileName(m_downloadUrl).isEmpty()) {
        // Reported once the caller has shown the dialog, which then closes.
        QMetaObject::invokeMethod(
            this,
            [this] {
                reportSaveFailure(tr("The download address names no file that can be saved: %1")
                                      .arg(m_downloadUrl));
            },
            Qt::QueuedConnection);
        // No request exists on this path, so m_currentReply stays null and a click on Abort merely
        // closes the dialog.
        return;
    }
    // Tolerant parsing is also the default of the QUrl that DownloadTarget::fileName() builds, so
    // the name was judged on the same reading of the address.
    download(QUrl(m_downloadUrl, QUrl::TolerantMode));
}

// Lays out the icon on the left and, beside it, a column with the caption, the bar and a last row
// whose expanding spacer pushes the byte count and the button to the right.
void DownloadDialog::setupUi()
{
    setObjectName(QStringLiteral("DownloadDialog"));
    resize(511, 112);
    auto *verticalLayout_2 = new QVBoxLayout(this);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    verticalLayout_2->addLayout(horizontalLayout);

    m_iconLabel = new QLabel(this);
    m_iconLabel->setObjectName(QStringLiteral("iconLabel"));
    horizontalLayout->addWidget(m_iconLabel);
    auto *verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    horizontalLayout->addLayout(verticalLayout);

    auto *label = new QLabel(tr("Downloading"), this);
    label->setObjectName(QStringLiteral("label"));
    verticalLayout->addWidget(label);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setValue(0);
    verticalLayout->addWidget(m_progressBar);

    auto *horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    verticalLayout->addLayout(horizontalLayout_2);
    horizontalLayout_2->addItem(
        new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_progressLabel = new QLabel(this);
    m_progressLabel->setObjectName(QStringLiteral("progressLabel"));
    m_progressLabel->setTextFormat(Qt::PlainText);
    m_progressLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalLayout_2->addWidget(m_progressLabel);
    m_abortButton = new QPushButton(tr("Abort"), this);
    m_abortButton->setObjectName(QStringLiteral("abortButton"));
    horizontalLayout_2->addWidget(m_abortButton);
}

// Makes the new reply the awaited one; replyFinished() merely frees a reply that is no longer
// current. The end of the reply is not connected here because m_access reports it.
void DownloadDialog::download(const QUrl &fileToLoad)
{
    m_currentReply = m_access->get(QNetworkRequest(fileToLoad));
    connect(m_currentReply, &QNetworkReply::downloadProgress, this,
            &DownloadDialog::downloadProgress);
    connect(m_currentReply, &QNetworkReply::errorOccurred, this, &DownloadDialog::error);
}

void DownloadDialog::downloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    const QString received
        = locale().formattedDataSize(bytesReceived, 2, QLocale::DataSizeIecFormat);
    if (bytesTotal < 0) {
        // An unknown size: a busy bar and the count alone.
        m_progressBar->setRange(0, 0);
        m_progressLabel->setText(received);
        return;
    }
    // Both values pass through the same scaling, so the ratio holds: 3 MiB of 12 MiB shows as 3072
    // of 12288.
    m_progressBar->setRange(0, progressSteps(bytesTotal));
    m_progressBar->setValue(progressSteps(bytesReceived));
    m_progressLabel->setText(tr("%1 / %2").arg(
        received, locale().formattedDataSize(bytesTotal, 2, QLocale::DataSizeIecFormat)));
}

// Reads the failure text while the reply is still there and hands copies to the delayed message.
// The end of the same reply still reaches replyFinished(), which frees it; its own finish() then
// has no effect.
void DownloadDialog::error(QNetworkReply::NetworkError)
{
    const QString title = tr("Download failed");
    const QString text = m_currentReply ? OnlineAccess::failure(m_currentReply) : QString();
    // An abort reports its error before it closes the connection: the box,
    // which waits for the user, comes once the abort is through. It needs
    // nothing of the dialog, which may be gone by then.
    QTimer::singleShot(
        0, [title, text] { OnlineMessageBox::show(OnlineMessageBox::Critical, title, text); });
    finish(QDialog::Rejected);
}

// abort() emits the error and the end of the reply before it returns, so error() and
// replyFinished() may both have run by the next line and m_currentReply may be null. The closing
// call here serves the case without a reply.
void DownloadDialog::abortClicked()
{
    if (m_currentReply)
        m_currentReply->abort();
    finish(QDialog::Rejected);
}

void DownloadDialog::replyFinished(QNetworkReply *reply)
{
    // Deleted later, not now, because the reply may still be in the middle of emitting its
    // signals.
    reply->deleteLater();
    if (reply != m_currentReply)
        return;
    // Cleared before any message box waits for the user, so a later abort cannot reach a reply
    // that is due for deletion.
    m_currentReply = nullptr;
    // Read first: bytes that come with the end may still pass the cap.
    const QByteArray package = OnlineAccess::body(reply);
    const QString failure = OnlineAccess::failure(reply);
    if (!failure.isEmpty()) {
        // A reply refused only as it ended reported no error of its own.
        if (reply->error() == QNetworkReply::NoError)
            OnlineMessageBox::show(OnlineMessageBox::Critical, tr("Download failed"), failure);
        // When error() has already reported the failure, the dialog is closed and this call
        // changes nothing.
        finish(QDialog::Rejected);
        return;
    }
    // A reply can arrive without a transport failure and still carry a refusing status. If the
    // status attribute is absent, the message shows 0.
    if (!OnlineAccess::hasSuccessStatus(reply)) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        OnlineMessageBox::show(OnlineMessageBox::Critical, tr("Download failed"),
                               tr("The server answered with status %1.").arg(status));
        finish(QDialog::Rejected);
        return;
    }
    // The check needs the complete package in memory; nothing has touched the disk up to here.
    if (!signatureIsValid(package)) {
        OnlineMessageBox::show(OnlineMessageBox::Critical, tr("Failed to verify download"),
                               tr("Please try again later.") + QLatin1Char(' ')
                                   + tr("If the problem persists, please contact %1.")
                                         .arg(GServiceAddresses::supportMailAddress()));
        finish(QDialog::Rejected);
        return;
    }
    save(package);
}

// Error is also raised when the cryptography library fails to start, so that counts as a failed
// check too: only a positive result lets the package be saved.
bool DownloadDialog::signatureIsValid(const QByteArray &package) const
{
    try {
        return verifyEd25519Signature(package, m_publicKey, m_signature);
    } catch (const Error &) {
        // A key or signature of the wrong length proves nothing.
        return false;
    }
}

void DownloadDialog::save(const QByteArray &package)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString folderReason = FileTools::makeFolder(folder);
    if (!folderReason.isEmpty()) {
        reportSaveFailure(tr("Failed to write update to %1: %2").arg(folder, folderReason));
        return;
    }
    // The name is taken from the address given to the constructor, not from the reply, so a
    // redirect does not change it.
    const QString path = DownloadTarget::freePath(folder, DownloadTarget::fileName(m_downloadUrl));
    SaveFile file(path);
    // The chain stops at the first failing step: commit() is reached only after write() took every
    // byte.
    if (!file.open(QIODevice::WriteOnly) || file.write(package) != package.size()
        || !file.commit()) {
        reportSaveFailure(tr("Failed to write update to %1: %2").arg(path, file.errorString()));
        return;
    }
    finish(QDialog::Accepted);
    // Receivers get the path actually written, which may carry a number that the address does not
    // have.
    Q_EMIT downloadFinished(path);
}

// Shows the message first and closes afterwards, unlike error(), which must close at once.
void DownloadDialog::reportSaveFailure(const QString &informativeText)
{
    OnlineMessageBox::show(OnlineMessageBox::Critical, tr("Failed to save update"),
                           informativeText);
    finish(QDialog::Rejected);
}

void DownloadDialog::finish(int result)
{
    // An error, the end of its reply and an abort each close the dialog;
    // only the first counts.
    if (m_closed)
        return;
    // Set before done(), whose signals may lead receivers into another ending.
    m_closed = true;
    done(result);
}
