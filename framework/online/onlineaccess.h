#pragma once

#include "onlinelimits.h"

#include <QByteArray>
#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

class ReceivedBytesRelay;
class ResendableReply;
class QNetworkReply;
class QNetworkRequest;
class QUrl;

// The only way an online service reaches the network; its managers are never
// handed out. Every request follows the same rules: only https addresses,
// or http on this computer; each redirect checked against the same rule
// before the next hop is sent, never from https to http and at most
// maximumRedirects hops (a service that must re-send its body itself asks
// for manual redirects and sends the next hop through here again);
// certificate errors fail the request and are logged, never ignored; bodies
// come uncompressed, so the cap counts what is kept; the limits hold while
// the reply runs (see ReplyLimits), and a service reads the body through
// body(); a request without a User-Agent of its own carries the program's.
// Every connection goes through a relay of its own (ReceivedBytesRelay), so
// that an answer the network stack reads whole without announcing it (a
// 401 or 407 with its body) stays within the cap as well. Each request has a
// network access manager of its own, which signs in to the relay under the
// request's tag, and asks its server to close the connection after the
// answer: a connection carries one request, and the relay names the one
// reply whose connection went past the limit. The relay's ports are open to
// every process on this computer, which may fill their listen queues: a
// request none of whose connections has signed in to the relay within a
// few seconds, or whose connection was dropped before it did, has gone
// nowhere and is sent again at a new port, within its limits.
// A refused request still ends in a failed reply through finished; so does
// one sent while the system starts no thread for the network.
class OnlineAccess : public QObject
{
    Q_OBJECT

public:
    static constexpr int maximumRedirects = 10;

    explicit OnlineAccess(QObject *parent = nullptr);
    OnlineAccess(const OnlineLimits &limits, QObject *parent);

    // Hold from now on, for the replies running as well.
    void setLimits(const OnlineLimits &limits);

    QNetworkReply *get(const QNetworkRequest &request);
    QNetworkReply *post(const QNetworkRequest &request, const QByteArray &body);

    // https with a host, or http on 127.0.0.0/8, ::1 or localhost.
    static bool isAllowedAddress(const QUrl &address);
    // "<application name>/<version>".
    static QByteArray userAgent();
    // Why a limit or the redirect rule refused the reply, or why the access
    // did not send it (its address, no thread for the network); empty when
    // none did.
    static QString refusal(const QNetworkReply *reply);
    // The reply's whole body: the limits take it out of the reply as it
    // arrives, so reading the reply itself misses it. Empty once refused
    // or aborted.
    static QByteArray body(QNetworkReply *reply);
    // Why the reply failed: the refusal, else the network's error; empty
    // when it did not fail.
    static QString failure(const QNetworkReply *reply);
    // False when the reply still names a redirect target or carries an HTTP
    // status outside 200-299; a reply without status (not HTTP) passes.
    static bool hasSuccessStatus(const QNetworkReply *reply);

Q_SIGNALS:
    // Every reply, the refused ones included; the receiver deletes it later.
    void finished(QNetworkReply *reply);

private:
    QNetworkRequest ruledRequest(const QNetworkRequest &request) const;
    static QString addressRefusal(const QNetworkRequest &request);
    QNetworkReply *refusedReply(const QNetworkRequest &request, bool post, const QString &reason);
    // Starts the relay when it is not running yet, and asks for the threads
    // of a request's manager: false when the system refuses a thread, so
    // that the request fails with that reason instead of blocking the
    // calling thread in the network stack.
    bool networkCanStart();
    QNetworkReply *send(QNetworkAccessManager::Operation operation,
                        const QNetworkRequest &request, const QByteArray &body);
    // Sends the reply's request under a new tag.
    void sendAttempt(ResendableReply *reply);
    // Sends the request again when no connection of its attempt has signed
    // in to the relay, so that none will: true when it did.
    bool resendUnheard(ResendableReply *reply);
    // A manager for one attempt, admitted to the relay under the tag; it
    // goes with the attempt. The relay comes with the first request
    // (networkCanStart): an access that sends nothing keeps no thread and no
    // port.
    QNetworkAccessManager *managerFor(const QString &tag);
    void watch(ResendableReply *reply);
    static void checkRedirect(ResendableReply *reply, const QUrl &target);
    void forget(QNetworkReply *reply);
    void refuseOverLimit(const QString &tag);

    ReceivedBytesRelay *m_relay = nullptr;
    // The replies running, by the tags of their current attempts.
    QHash<QString, QNetworkReply *> m_running;
    quint64 m_lastTag = 0;
    OnlineLimits m_limits;
};
