#include "relaylistener.h"

#include "relayedconnection.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <utility>

RelayListener::RelayListener(const QByteArray &password, const std::atomic<qint64> *limit)
    : m_password(password), m_limit(limit)
{
}

quint16 RelayListener::admit(const QString &tag)
{
    if (!m_server) {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, &RelayListener::acceptPending);
        if (!m_server->listen(QHostAddress::LocalHost)) {
            delete m_server;
            m_server = nullptr;
            return 0;
        }
    }
    m_admitted.insert(tag);
    return m_server->serverPort();
}

void RelayListener::release(const QString &tag)
{
    m_admitted.remove(tag);
    if (m_admitted.isEmpty())
        stopListening();
}

void RelayListener::stopListening()
{
    delete m_server;
    m_server = nullptr;
    // No request runs: whoever is still signing in is a stranger.
    for (RelayedConnection *stranger : std::exchange(m_signingIn, {}))
        stranger->drop();
}

void RelayListener::acceptPending()
{
    while (QTcpSocket *client = m_server->nextPendingConnection()) {
        if (m_signingIn.size() >= maximumSigningIn)
            m_signingIn.takeFirst()->drop();
        auto *connection = new RelayedConnection(
            client, m_password,
            [this](RelayedConnection *signing, const QString &tag) { return signIn(signing, tag); },
            m_limit, this);
        connect(connection, &RelayedConnection::limitPassed, this, &RelayListener::limitPassed);
        connect(connection, &QObject::destroyed, this,
                [this, connection] { m_signingIn.removeOne(connection); });
        if (!connection->hasSignedIn())
            m_signingIn.append(connection);
    }
}

bool RelayListener::signIn(RelayedConnection *connection, const QString &tag)
{
    if (!m_admitted.contains(tag) || m_signedIn.value(tag) >= connectionsPerRequest)
        return false;
    m_signingIn.removeOne(connection);
    ++m_signedIn[tag];
    connect(connection, &QObject::destroyed, this, [this, tag] {
        if (--m_signedIn[tag] == 0)
            m_signedIn.remove(tag);
    });
    return true;
}
