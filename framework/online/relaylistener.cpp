/*
 * Opens one local port for each admitted tag, takes its connections in by small batches and lets
 * them sign in under that tag alone. A connection starts in the list of those signing in, moves to
 * a bare count once signIn() accepts it, and leaves either one when it is destroyed. Releasing a
 * tag closes its port and drops those still waiting, while connections already signed in run on
 * and keep their count.
 */
#include "relaylistener.h"

#include "relayedconnection.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace {

// Connections a port takes in before the relay's other events run again.
constexpr int acceptedAtOnce = 8;

} // namespace

RelayListener::RelayListener(const QByteArray &password, const std::atomic<qint64> *limit)
    : m_password(password), m_limit(limit)
{
}

quint16 RelayListener::admit(const QString &tag)
{
    auto *server = new QTcpServer(this);
    // Past this many the server stops taking connections in until the
    // queued call below has taken them.
    server->setMaxPendingConnections(acceptedAtOnce);
    if (!server->listen(QHostAddress::LocalHost)) {
        delete server;
        return 0;
    }
    connect(server, &QTcpServer::newConnection, this, [this, server, tag] {
        // Queued, so that other events of this thread run between two batches. One call may take
        // what several signals announced; the later calls then find nothing pending.
        QMetaObject::invokeMethod(
            this, [this, server, tag] { acceptPending(server, tag); }, Qt::QueuedConnection);
    });
    m_servers.insert(tag, server);
    return server->serverPort();
}

void RelayListener::release(const QString &tag)
{
    delete m_servers.take(tag);
    m_used.remove(tag);
    // Nobody signs in here any more: whoever is still signing in is a
    // stranger.
    for (RelayedConnection *stranger : m_signingIn.take(tag))
        stranger->drop();
}

bool RelayListener::withdrawUnused(const QString &tag)
{
    // m_used outlasts the connections, unlike the count: a tag whose single connection has come
    // and gone counts 0 but stays used.
    if (!m_servers.contains(tag) || m_used.contains(tag))
        return false;
    release(tag);
    return true;
}

void RelayListener::acceptPending(QTcpServer *server, const QString &tag)
{
    // Released since the call was queued.
    if (m_servers.value(tag) != server)
        return;
    while (QTcpSocket *client = server->nextPendingConnection()) {
        QList<RelayedConnection *> &signingIn = m_signingIn[tag];
        if (signingIn.size() >= maximumSigningIn)
            makeRoom(signingIn);
        auto *connection = new RelayedConnection(
            client, m_password,
            [this, tag](RelayedConnection *signing, const QString &user) {
                return user == tag && signIn(signing, tag);
            },
            m_limit, this);
        connect(connection, &RelayedConnection::limitPassed, this, &RelayListener::limitPassed);
        connect(connection, &QObject::destroyed, this, [this, connection, tag] {
            const auto signingIn = m_signingIn.find(tag);
            if (signingIn != m_signingIn.end() && signingIn->removeOne(connection)
                && signingIn->isEmpty())
                m_signingIn.erase(signingIn);
        });
        // The connection may have signed in during its construction; listed after that, it could
        // be dropped as a stranger by makeRoom() or release().
        if (!connection->hasSignedIn())
            signingIn.append(connection);
    }
}

void RelayListener::makeRoom(QList<RelayedConnection *> &signingIn)
{
    const auto silent = std::find_if(signingIn.begin(), signingIn.end(),
                                     [](const RelayedConnection *connection) {
                                         return !connection->hasSpoken();
                                     });
    RelayedConnection *dropped = silent != signingIn.end() ? *silent : signingIn.constFirst();
    // Taken off the list first, so that the destroyed handler finds nothing to remove if drop()
    // deletes the connection at once.
    signingIn.removeOne(dropped);
    dropped->drop();
}

bool RelayListener::signIn(RelayedConnection *connection, const QString &tag)
{
    // With five signed in, the sixth is let in and the count becomes 6; a seventh is refused until
    // one of them is destroyed.
    if (!m_servers.contains(tag) || m_signedIn.value(tag) >= connectionsPerRequest)
        return false;
    m_signingIn[tag].removeOne(connection);
    m_used.insert(tag);
    ++m_signedIn[tag];
    connect(connection, &QObject::destroyed, this, [this, tag] {
        if (--m_signedIn[tag] == 0)
            m_signedIn.remove(tag);
    });
    return true;
}
