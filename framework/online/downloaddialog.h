#pragma once

#include <QDialog>
#include <QNetworkReply>
#include <QString>
#include <QUrl>

class OnlineAccess;
class QLabel;
class QProgressBar;
class QPushButton;

// Fetches an update package, checks the whole package against its Ed25519
// signature and saves it in the downloads folder only when it is valid. A
// bad key or signature, of whatever length, is a failed check like any
// other. The saved file never replaces an existing one, and a save that does
// not land every byte is reported, not announced.
class DownloadDialog : public QDialog
{
    Q_OBJECT

public:
    DownloadDialog(const QString &downloadUrl, const QString &publicKey, const QString &signature,
                   QWidget *parent = nullptr);

public Q_SLOTS:
    void download(const QUrl &fileToLoad);
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void error(QNetworkReply::NetworkError code);
    void abortClicked();
    void replyFinished(QNetworkReply *reply);

Q_SIGNALS:
    // Emitted after the dialog closed as accepted.
    void downloadFinished(const QString &installerFile);

private:
    void setupUi();
    bool signatureIsValid(const QByteArray &package) const;
    void save(const QByteArray &package);
    void reportSaveFailure(const QString &informativeText);
    void finish(int result);

    QLabel *m_iconLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_progressLabel = nullptr;
    QPushButton *m_abortButton = nullptr;
    QNetworkReply *m_currentReply = nullptr;
    OnlineAccess *m_access = nullptr;
    QString m_downloadUrl;
    QString m_publicKey;
    QString m_signature;
    bool m_closed = false;
};
