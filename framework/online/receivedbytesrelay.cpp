#include "receivedbytesrelay.h"

#include "relayedconnection.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

ReceivedBytesRelay::ReceivedBytesRelay(QObject *parent)
    : QObject(parent), m_thread(new QThread(this))
{
    QByteArray secret(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(secret.data()),
                                          secret.size() / int(sizeof(quint32)));
    m_password = secret.toHex();
    m_thread->setObjectName(QStringLiteral("Received bytes relay"));
    m_thread->start();
    m_listener = new QObject;
    m_listener->moveToThread(m_thread);
    // The server listens from the thread it answers on.
    QMetaObject::invokeMethod(
        m_listener,
        [this] {
            auto *server = new QTcpServer(m_listener);
            connect(server, &QTcpServer::newConnection, server, [this, server] {
                while (QTcpSocket *client = server->nextPendingConnection()) {
                    auto *connection
                        = new RelayedConnection(client, m_password, &m_limit, m_listener);
                    connect(connection, &RelayedConnection::limitPassed, this,
                            &ReceivedBytesRelay::limitPassed);
                }
            });
            if (server->listen(QHostAddress::LocalHost))
                m_port = server->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

ReceivedBytesRelay::~ReceivedBytesRelay()
{
    QObject *listener = m_listener;
    QMetaObject::invokeMethod(
        listener, [listener] { delete listener; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

QNetworkProxy ReceivedBytesRelay::proxy() const
{
    if (m_port == 0)
        return QNetworkProxy(QNetworkProxy::NoProxy);
    return QNetworkProxy(QNetworkProxy::Socks5Proxy,
                         QHostAddress(QHostAddress::LocalHost).toString(), m_port,
                         QStringLiteral("access"), QString::fromLatin1(m_password));
}

void ReceivedBytesRelay::setLimit(qint64 bytes)
{
    m_limit = bytes;
}
