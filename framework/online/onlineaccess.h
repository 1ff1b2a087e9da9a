#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QUrl;

// The limits of one online access. Every body has a cap; downloads are held
// whole until their signature is checked, so theirs is larger.
struct OnlineLimits
{
    qint64 bodyCap = 4 * 1024 * 1024;
    // Aborts a transfer that moves no byte for this long.
    int transferTimeoutMilliseconds = 30000;

    static OnlineLimits forDownloads();
};

// The only way an online service reaches the network; its manager is never
// handed out. Every request follows the same rules: only https addresses,
// or http on this computer; redirects followed by the network stack within
// the same rule, never from https to http and at most maximumRedirects hops
// (a service that must re-send its body itself asks for manual redirects and
// sends the next hop through here again); certificate errors fail the
// request and are logged, never ignored; a stalled transfer is aborted; a
// body over the cap is aborted with "reply too large" in the log; a request
// without a User-Agent of its own carries the program's. A refused request
// still ends in a failed reply through finished.
class OnlineAccess : public QObject
{
    Q_OBJECT

public:
    static constexpr int maximumRedirects = 10;

    explicit OnlineAccess(QObject *parent = nullptr);
    OnlineAccess(const OnlineLimits &limits, QObject *parent);

    QNetworkReply *get(const QNetworkRequest &request);
    QNetworkReply *post(const QNetworkRequest &request, const QByteArray &body);

    // https with a host, or http on 127.0.0.0/8, ::1 or localhost.
    static bool isAllowedAddress(const QUrl &address);
    // "<application name>/<version>".
    static QByteArray userAgent();
    // Why the reply failed: the network's error, or the policy's reason for
    // one the network delivered whole over the cap (its body dropped);
    // empty when it did not fail.
    static QString failure(const QNetworkReply *reply);
    // False when the reply still names a redirect target or carries an HTTP
    // status outside 200-299; a reply without status (not HTTP) passes.
    static bool hasSuccessStatus(const QNetworkReply *reply);

Q_SIGNALS:
    // Every reply, the refused ones included; the receiver deletes it later.
    void finished(QNetworkReply *reply);

private:
    QNetworkRequest ruledRequest(const QNetworkRequest &request) const;
    QNetworkReply *refusal(const QNetworkRequest &request, bool post);
    QNetworkReply *watch(QNetworkReply *reply);
    void checkRedirect(QNetworkReply *reply, const QUrl &target);
    void checkSize(QNetworkReply *reply, qint64 announcedOrReceived);
    void logTooLarge(const QNetworkReply *reply) const;

    QNetworkAccessManager *m_manager;
    OnlineLimits m_limits;
};
