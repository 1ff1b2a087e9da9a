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

// The door of the received-bytes relay, on the relay's thread. It listens on
// 127.0.0.1 only while a request is admitted, at a new port each time, and
// keeps what it lets in within bounds, so that no other process on this
// computer can use up the program's descriptors through it. Connections
// that have not signed in yet are at most maximumSigningIn; a new one closes
// the oldest, since the access's own connection signs in as soon as it is
// in and a stranger's never does. Signed-in connections are counted apart,
// at most connectionsPerRequest under each admitted request's tag, so
// strangers never take their room.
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

    // Lets the request's connections sign in under the tag and listens from
    // now on; the port, 0 when it cannot listen.
    quint16 admit(const QString &tag);
    // No more connections sign in under the tag; once no tag is left, the
    // listener stops listening and closes the connections still signing in.
    void release(const QString &tag);

Q_SIGNALS:
    void limitPassed(const QString &tag);

private:
    void acceptPending();
    bool signIn(RelayedConnection *connection, const QString &tag);
    void stopListening();

    const QByteArray m_password;
    const std::atomic<qint64> *m_limit;
    QTcpServer *m_server = nullptr;
    QSet<QString> m_admitted;
    QHash<QString, int> m_signedIn;
    // Oldest first.
    QList<RelayedConnection *> m_signingIn;
};
