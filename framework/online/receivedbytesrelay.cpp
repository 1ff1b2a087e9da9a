/*
 * Runs a RelayListener on a thread of its own and offers it to the access as a SOCKS5 proxy. Calls
 * on the listener are handed to that thread: admit and withdrawUnused wait for the result, release
 * does not. The listener reads the limit through a pointer to an atomic, so setLimit needs no such
 * call. Without a running thread there is no listener to call, hence isRunning must be checked
 * first.
 */
#include "receivedbytesrelay.h"

#include "relaylistener.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QThread>

ReceivedBytesRelay::ReceivedBytesRelay(QObject *parent)
    : QObject(parent), m_thread(new QThread(this))
{
    // Sixteen random bytes, filled as four 32-bit words, become 32 hex characters.
    QByteArray secret(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(secret.data()),
                                          secret.size() / int(sizeof(quint32)));
    m_password = secret.toHex();
    m_thread->setObjectName(QStringLiteral("Received bytes relay"));
    m_thread->start();
    // A thread the system refused never runs what is queued to it.
    if (!m_thread->isRunning())
        return;
    m_listener = new RelayListener(m_password, &m_limit);
    m_listener->moveToThread(m_thread);
    connect(m_listener, &RelayListener::limitPassed, this, &ReceivedBytesRelay::limitPassed);
}

ReceivedBytesRelay::~ReceivedBytesRelay()
{
    RelayListener *listener = m_listener;
    if (!listener)
        return;
    // The listener is deleted on its own thread, which must still be running its events; only
    // after that may the thread quit.
    QMetaObject::invokeMethod(
        listener, [listener] { delete listener; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

QNetworkProxy ReceivedBytesRelay::admit(const QString &tag)
{
    quint16 port = 0;
    // Listening before the network stack connects.
    QMetaObject::invokeMethod(
        m_listener, [this, tag, &port] { port = m_listener->admit(tag); },
        Qt::BlockingQueuedConnection);
    if (port == 0)
        return QNetworkProxy(QNetworkProxy::NoProxy);
    return QNetworkProxy(QNetworkProxy::Socks5Proxy,
                         QHostAddress(QHostAddress::LocalHost).toString(), port, tag,
                         QString::fromLatin1(m_password));
}

void ReceivedBytesRelay::release(const QString &tag)
{
    QMetaObject::invokeMethod(m_listener, [this, tag] { m_listener->release(tag); });
}

bool ReceivedBytesRelay::withdrawUnused(const QString &tag)
{
    bool withdrawn = false;
    // On the relay's thread, so that no connection signs in between.
    QMetaObject::invokeMethod(
        m_listener, [this, tag, &withdrawn] { withdrawn = m_listener->withdrawUnused(tag); },
        Qt::BlockingQueuedConnection);
    return withdrawn;
}

void ReceivedBytesRelay::setLimit(qint64 bytes)
{
    m_limit = bytes;
}
