#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>

class QTcpServer;
class RelayedConnection;

// The door of the received-bytes relay, on the relay's thread. Each admitted
// request has a port of its own on 127.0.0.1, a new one each time, open only
// while the request is admitted, and its connections sign in there alone.
// What the door lets in stays within bounds, so that no other process on
// this computer can use up the program's descriptors through it: on each
// port at most maximumSigningIn connections wait to sign in, a new one
// closing the oldest that has sent nothing yet (the access's own sends its
// greeting as soon as it is in, a silent stranger's never does), else the
// oldest. Signed-in connections are counted apart, at most
// connectionsPerRequest under each tag, so strangers never take their room.
// A port is drained a few connections at a time, so that a flood of
// connections on it never keeps the relay from moving the others' bytes.
class RelayListener : public QObject
{
    Q_OBJECT

public:
    // A few requests' worth of connections signing in together, far below
    // the 1,024 descriptors a desktop session commonly allows.
    static constexpr int maximumSigningIn = 32;
    // What the network stack opens to one host at most; each request has a
    // network access manager of its own and asks one answer per connection.
    static constexpr int connectionsPerRequest = 6;

    RelayListener(const QByteArray &password, const std::atomic<qint64> *limit);

    // Opens a port of its own for the request's connections, which sign in
    // under the tag; the port, 0 when it cannot listen.
    quint16 admit(const QString &tag);
    // No more connections sign in under the tag and its port closes, with
    // the connections still signing in there.
    void release(const QString &tag);
    // Releases the tag when no connection has signed in under it yet, so
    // that none ever will: true when it did, and nothing of the request can
    // have gone on to its server.
    bool withdrawUnused(const QString &tag);

Q_SIGNALS:
    void limitPassed(const QString &tag);

private:
    void acceptPending(QTcpServer *server, const QString &tag);
    void makeRoom(QList<RelayedConnection *> &signingIn);
    bool signIn(RelayedConnection *connection, const QString &tag);

    const QByteArray m_password;
    const std::atomic<qint64> *m_limit;
    QHash<QString, QTcpServer *> m_servers;
    // The tags a connection has signed in under.
    QSet<QString> m_used;
    QHash<QString, int> m_signedIn;
    // By the tag of their port, oldest first.
    QHash<QString, QList<RelayedConnection *>> m_signingIn;
};
