#pragma once

#include <QNetworkProxy>
#include <QObject>
#include <QString>

#include <atomic>

class QThread;

// A SOCKS5 relay on this computer that every connection of one access goes
// through, so that the program, not the network stack, decides how much of
// an answer is read. The network stack reads a 401 or 407 answer's body
// whole before it announces anything, and no read buffer limits that; here
// the bytes a connection receives after its last sending are counted and,
// past the limit, the connection is announced, for the access to refuse
// its reply, and closed. The relay reads from the server
// only as fast as the network stack takes the bytes, so it holds little
// itself. Each connection goes on to the server through the proxy the
// application would have used for an https address there.
class ReceivedBytesRelay : public QObject
{
    Q_OBJECT

public:
    explicit ReceivedBytesRelay(QObject *parent);
    // Closes every connection and stops the relay's thread.
    ~ReceivedBytesRelay() override;

    // The relay as a proxy for a network access manager; no proxy when it
    // could not listen.
    QNetworkProxy proxy() const;
    // Bytes one connection may receive in answer to what it sent last.
    void setLimit(qint64 bytes);

Q_SIGNALS:
    // A connection to the host and port received more than the limit and
    // is being closed.
    void limitPassed(const QString &host, quint16 port);

private:
    // The relay runs on a thread of its own, so that it moves bytes while
    // the program waits, at quit for instance, without running its events.
    QThread *m_thread;
    QObject *m_listener = nullptr;
    std::atomic<qint64> m_limit {0};
    quint16 m_port = 0;
    // Known only to the access, so that no other process uses the relay.
    QByteArray m_password;
};
