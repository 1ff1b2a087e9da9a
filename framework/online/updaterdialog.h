#pragma once

#include "writtentext.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QString>

class OnlineAccess;
class QLabel;
class QNetworkReply;
class QPushButton;
class QTextBrowser;
class QUrl;
class UpdateFeed;

// Offers the feed's chosen release: its version, its notes and three
// choices. The dialog copies the release when it is built, so a later check
// does not change an open dialog. Release notes come from the web, so the
// browser opens no link itself: only http and https links go to the
// desktop's handler, and a failed or non-success reply shows no notes.
// The notes are read on a worker thread and written anew (OutsideMarkup):
// long ones are shortened with a link to the whole notes, and notes with
// nothing to show say so with the same link.
class UpdaterDialog : public QDialog
{
    Q_OBJECT

public:
    explicit UpdaterDialog(UpdateFeed *feed);

public Q_SLOTS:
    void replyFinished(QNetworkReply *reply);
    void onSkipVersionButtonClicked();
    void onRemindMeLaterButtonClicked();
    void onInstallUpdateButtonClicked();

Q_SIGNALS:
    void installUpdateClicked(const QString &downloadUrl, const QString &downloadSignature);

private:
    void setupUi();
    void requestReleaseNotes(const QString &releaseNotesLink);
    void openLink(const QUrl &link);
    void showReleaseNotes();

    QLabel *m_iconLabel = nullptr;
    QLabel *m_headerLabel = nullptr;
    QLabel *m_detailLabel = nullptr;
    QTextBrowser *m_textBrowser = nullptr;
    QPushButton *m_skipVersionButton = nullptr;
    QPushButton *m_remindMeLaterButton = nullptr;
    QPushButton *m_installUpdateButton = nullptr;
    OnlineAccess *m_access = nullptr;
    QString m_downloadUrl;
    QString m_version;
    QString m_downloadSignature;
    // Where the whole notes are, for the user to read when they are not shown
    // whole.
    QString m_releaseNotesLink;
    QFutureWatcher<WrittenText> m_notesReading;
    bool m_notesBlank = true;
};
