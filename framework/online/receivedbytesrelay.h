#pragma once

#include <QNetworkProxy>
#include <QObject>
#include <QString>

#include <atomic>

class QThread;
class RelayListener;

// A SOCKS5 relay on this computer that every connection of one access goes
// through, so that the program, not the network stack, decides how much of
// an answer is read. The network stack reads a 401 or 407 answer's body
// whole before it announces anything, and no read buffer limits that; here
// every byte a connection receives is counted and, past the limit, the
// connection is announced by the tag of its request, for the access to
// refuse that reply, and closed. The relay reads from the server only as
// fast as the network stack takes the bytes, so it holds little itself.
// Each connection goes on to the server through the proxy the application
// would have used for an https address there. Each request reaches the
// relay at a port of its own, open only while it is admitted;
// RelayListener bounds what it lets in.
class ReceivedBytesRelay : public QObject
{
    Q_OBJECT

public:
    explicit ReceivedBytesRelay(QObject *parent);
    // Closes every connection and stops the relay's thread.
    ~ReceivedBytesRelay() override;

    // False when the system started no thread for the relay: then it admits
    // no request and is of no use.
    bool isRunning() const { return m_listener != nullptr; }
    // The relay as the proxy of one request's network access manager, which
    // signs in under the tag, at a new port that is open until the tag is
    // released. No proxy when it could not listen.
    QNetworkProxy admit(const QString &tag);
    void release(const QString &tag);
    // Releases the tag when no connection has signed in under it yet: true
    // when it did, and nothing of the request has gone on to its server.
    bool withdrawUnused(const QString &tag);
    // Bytes one connection may receive.
    void setLimit(qint64 bytes);

Q_SIGNALS:
    // A connection of the request with the tag received more than the limit
    // and is being closed.
    void limitPassed(const QString &tag);

private:
    // The relay runs on a thread of its own, so that it moves bytes while
    // the program waits, at quit for instance, without running its events.
    QThread *m_thread;
    RelayListener *m_listener = nullptr;
    std::atomic<qint64> m_limit {0};
    // Known only to the access, so that no other process uses the relay.
    QByteArray m_password;
};
