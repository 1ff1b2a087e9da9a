#pragma once

#include "xmlbounds.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class OnlineAccess;
class QNetworkReply;

// Asks the web service which releases exist and keeps the newest one above
// the running version. Interactive checks tell the user every outcome;
// silent ones only announce a release that was not skipped. The four fields
// belong together: a feed that reaches its channel resets them, one that
// fails earlier leaves them as they were. A received feed is parsed on a
// worker thread, within bounds that refuse it as broken past them.
class UpdateFeed : public QObject
{
    Q_OBJECT

public:
    // The feed's address for the beta flag. An empty address means that no
    // web base is configured: then no request is sent.
    using UpdateCheckUrl = std::function<QUrl(bool beta)>;

    explicit UpdateFeed(UpdateCheckUrl updateCheckUrl, QObject *parent = nullptr);

    // Sends one request; silent for the automatic check at launch.
    void check(bool silent);

    QString latestVersion() const { return m_latestVersion; }
    QString releaseNotesLink() const { return m_releaseNotesLink; }
    QString downloadUrl() const { return m_downloadUrl; }
    QString downloadSignature() const { return m_downloadSignature; }

public Q_SLOTS:
    void replyFinished(QNetworkReply *reply);
    void parseXML(const QByteArray &data, bool interactiveMode);

Q_SIGNALS:
    void updateAvailable(bool interactiveMode);

private:
    // Reads the parsed feed on the GUI thread; data is the received bytes,
    // for the log.
    void takeFeed(const XmlBounds::Parsed &parsed, const QByteArray &data, bool interactiveMode);
    void reportFailure(bool interactiveMode, const QString &informativeText);

    UpdateCheckUrl m_updateCheckUrl;
    OnlineAccess *m_access;
    QString m_latestVersion;
    QString m_releaseNotesLink;
    QString m_downloadUrl;
    QString m_downloadSignature;
};
