/*
 * Fills the dialog from the feed's values, then loads the notes in steps that each end in a
 * signal. The constructor posts the request; the reply reaches replyFinished, which decodes the
 * text and starts the background read; the end of that read calls showReleaseNotes, which writes
 * the result into the browser. m_notesBlank carries one fact about the received text from the
 * reply to that last step. The three buttons work from the copied values whether or not notes
 * arrive, and each closes the dialog.
 */
#include "updaterdialog.h"

#include "backgroundmarkupread.h"
#include "gapplicationaddons.h"
#include "gsettings.h"
#include "onlineaccess.h"
#include "outsidemarkup.h"
#include "outsidetext.h"
#include "releasenotesbrowser.h"
#include "theme.h"
#include "updatefeed.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Unlike the feeds, the notes need an HTTP answer: a reply without status
// shows none.
bool isSuccess(const QNetworkReply *reply)
{
    return OnlineAccess::failure(reply).isEmpty()
        && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()
        && OnlineAccess::hasSuccessStatus(reply);
}

} // namespace

// The feed pointer is used only in here and not kept. The notes link is stored fully encoded, so a
// space in its path becomes %20 in the address shown to the user.
UpdaterDialog::UpdaterDialog(UpdateFeed *feed)
    : QDialog(nullptr), m_downloadUrl(feed->downloadUrl()), m_version(feed->latestVersion()),
      m_downloadSignature(feed->downloadSignature()),
      m_releaseNotesLink(
          QUrl(feed->releaseNotesLink(), QUrl::TolerantMode).toString(QUrl::FullyEncoded))
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Creates the widgets; the style sheet, texts and connections below dereference them, so it
    // has to run first.
    setupUi();
    setThemedStyleSheet(m_textBrowser, [] {
        return QStringLiteral("QAbstractScrollArea { border: 1px solid palette(dark); }");
    });
    m_access = new OnlineAccess(this);
    // Connected before the request goes out, so that the reply finds its receiver.
    connect(m_access, &OnlineAccess::finished, this, &UpdaterDialog::replyFinished);
    requestReleaseNotes(feed->releaseNotesLink());
    m_iconLabel->setPixmap(GApplicationAddons::applicationPixmap().scaled(
        128, 128, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    const QString applicationName = QGuiApplication::applicationDisplayName();
    m_headerLabel->setText(tr("A newer version of %1 is available!").arg(applicationName));
    connect(m_skipVersionButton, &QPushButton::clicked, this,
            &UpdaterDialog::onSkipVersionButtonClicked);
    connect(m_remindMeLaterButton, &QPushButton::clicked, this,
            &UpdaterDialog::onRemindMeLaterButtonClicked);
    connect(m_installUpdateButton, &QPushButton::clicked, this,
            &UpdaterDialog::onInstallUpdateButtonClicked);
    connect(m_textBrowser, &QTextBrowser::anchorClicked, this, &UpdaterDialog::openLink);
    // Connected before replyFinished can hand the watcher a future, so the end of a quick read is
    // not missed.
    connect(&m_notesReading, &QFutureWatcherBase::finished, this, &UpdaterDialog::showReleaseNotes);
    // The three-argument arg() replaces all places in one pass, so a "%3" inside the version text
    // stays as it is. Only the label gets the version in its shown form; m_version keeps the
    // feed's text.
    m_detailLabel->setText(
        tr("%1 %2 is now available - you have %3. Would you like to download it now?")
            .arg(applicationName, OutsideText::shown(m_version, OutsideText::name),
                 QCoreApplication::applicationVersion()));
}

void UpdaterDialog::setupUi()
{
    setObjectName(QStringLiteral("UpdaterDialog"));
    resize(580, 439);
    setWindowTitle(tr("New version available"));
    auto *horizontalLayout_2 = new QHBoxLayout(this);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSizeConstraint(QLayout::SetMinimumSize);

    auto *verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    horizontalLayout_2->addLayout(verticalLayout);
    m_iconLabel = new QLabel(this);
    m_iconLabel->setObjectName(QStringLiteral("iconLabel"));
    verticalLayout->addWidget(m_iconLabel);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *verticalLayout_2 = new QVBoxLayout;
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    horizontalLayout_2->addLayout(verticalLayout_2);
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    m_headerLabel = new QLabel(this);
    m_headerLabel->setObjectName(QStringLiteral("headerLabel"));
    m_headerLabel->setFont(bold);
    verticalLayout_2->addWidget(m_headerLabel);
    m_detailLabel = new QLabel(this);
    m_detailLabel->setObjectName(QStringLiteral("detailLabel"));
    m_detailLabel->setMargin(0);
    // It names the feed's version.
    m_detailLabel->setTextFormat(Qt::PlainText);
    verticalLayout_2->addWidget(m_detailLabel);
    auto *label = new QLabel(tr("Release Notes:"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setFont(bold);
    verticalLayout_2->addWidget(label);
    m_textBrowser = new ReleaseNotesBrowser(this);
    m_textBrowser->setObjectName(QStringLiteral("textBrowser"));
    m_textBrowser->setMinimumHeight(300);
    // Links are handed to openLink, which lets only web addresses out.
    m_textBrowser->setOpenLinks(false);
    // With both switches off the browser still emits anchorClicked, the signal that leads to
    // openLink.
    m_textBrowser->setOpenExternalLinks(false);
    verticalLayout_2->addWidget(m_textBrowser);

    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    verticalLayout_2->addLayout(horizontalLayout);
    m_skipVersionButton = new QPushButton(tr("Skip This Version"), this);
    m_skipVersionButton->setObjectName(QStringLiteral("skipVersionButton"));
    horizontalLayout->addWidget(m_skipVersionButton);
    horizontalLayout->addItem(
        new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_remindMeLaterButton = new QPushButton(tr("Remind Me Later"), this);
    m_remindMeLaterButton->setObjectName(QStringLiteral("remindMeLaterButton"));
    horizontalLayout->addWidget(m_remindMeLaterButton);
    m_installUpdateButton = new QPushButton(tr("Install Update"), this);
    m_installUpdateButton->setObjectName(QStringLiteral("installUpdateButton"));
    horizontalLayout->addWidget(m_installUpdateButton);

    // The keyboard order is the reverse of the layout: install, remind, skip, although the buttons
    // stand as skip, remind, install from left to right.
    setTabOrder(m_installUpdateButton, m_remindMeLaterButton);
    setTabOrder(m_remindMeLaterButton, m_skipVersionButton);
}

// Posts an empty body to the notes address. Without an address nothing is sent, so replyFinished
// does not run and the browser stays empty.
void UpdaterDialog::requestReleaseNotes(const QString &releaseNotesLink)
{
    const QUrl address(releaseNotesLink, QUrl::TolerantMode);
    if (address.isEmpty())
        return;
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
    m_access->post(request, QByteArray());
}

void UpdaterDialog::replyFinished(QNetworkReply *reply)
{
    // Scheduled first so that the early return frees the reply too; it stays readable until
    // control is back in the event loop.
    reply->deleteLater();
    if (!isSuccess(reply))
        return;
    // Decoded whole: a NUL byte does not end the notes.
    const QByteArray body = OnlineAccess::body(reply);
    const QString notes = QString::fromUtf8(body.constData(), body.size());
    // Remembered here because a read without blocks does not tell why it is empty. Notes of only
    // spaces and line breaks count as blank, and showReleaseNotes then gives no notice about them.
    m_notesBlank = notes.trimmed().isEmpty();
    // The parse takes time that grows with the notes, up to a few hundred
    // milliseconds at the limit; the GUI thread only writes what it gives.
    m_notesReading.setFuture(
        BackgroundMarkupRead::start(notes, Qt::AutoText, OutsideMarkup::notesLimits));
}

void UpdaterDialog::showReleaseNotes()
{
    // Called by the watcher's finished signal, so result() returns without blocking the GUI
    // thread.
    WrittenText notes = m_notesReading.result();
    QString notice = tr("The release notes were shortened here. Read them whole at");
    // Text did arrive, yet the read gave no blocks: the other notice is chosen, and the flag is
    // set although nothing was cut, so that the notice and its link are written.
    if (notes.blocks.isEmpty() && !m_notesBlank) {
        notice = tr("The release notes hold no text that can be shown here. Read them at");
        notes.shortened = true;
    }
    OutsideMarkup::write(m_textBrowser->document(), notes, notice, m_releaseNotesLink);
}

void UpdaterDialog::openLink(const QUrl &link)
{
    const QString scheme = link.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        QDesktopServices::openUrl(link);
}

void UpdaterDialog::onSkipVersionButtonClicked()
{
    // Stores the version as the feed gave it, not the form shown in the label. The dialog result
    // is the same as for "Remind Me Later"; this entry is the only difference.
    GSettings().addSkippedVersion(m_version);
    done(QDialog::Rejected);
}

void UpdaterDialog::onRemindMeLaterButtonClicked()
{
    done(QDialog::Rejected);
}

void UpdaterDialog::onInstallUpdateButtonClicked()
{
    // Emitted before done(), so directly connected slots run before the dialog finishes. The
    // signal carries the address together with its signature, both copied from the same feed
    // state.
    Q_EMIT installUpdateClicked(m_downloadUrl, m_downloadSignature);
    done(QDialog::Accepted);
}
