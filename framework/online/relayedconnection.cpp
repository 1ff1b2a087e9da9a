/*
 * Speaks the server side of SOCKS5 to the network stack and copies bytes between it and the target
 * server. Input collects in m_pending, and the handshake moves m_state from Greeting through
 * SigningIn and Request to Connecting; upstreamConnected then starts Relaying. Client bytes go up
 * through readClient, server bytes come down through pump, which counts them against the limit.
 * Refused is the last state, and the client's disconnect leads to end, which frees the object.
 */
#include "relayedconnection.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QTcpSocket>
#include <QUrl>
#include <QtEndian>

#include <sys/ioctl.h>

namespace {

// What waits on either side of the relay at most before it reads on.
constexpr qint64 relayWindow = 64 * 1024;

constexpr char socksVersion = 5;
constexpr char userAndPassword = 2;
constexpr char signInVersion = 1;
constexpr char noAcceptableMethod = char(0xff);
constexpr char connectCommand = 1;
constexpr char ipv4Address = 1;
constexpr char domainName = 3;
constexpr char ipv6Address = 4;
constexpr char succeeded = 0;
constexpr char generalFailure = 1;
constexpr char networkUnreachable = 3;
constexpr char hostUnreachable = 4;
constexpr char connectionRefused = 5;
constexpr char commandNotSupported = 7;

// The answer to a connect request, with an empty bound address.
QByteArray socksReply(char status)
{
    // The length is given because the literal begins with a zero byte. The ten bytes are version,
    // status, a reserved zero, the IPv4 type, four address and two port bytes.
    return QByteArray(1, socksVersion) + status + QByteArray("\x00\x01\x00\x00\x00\x00\x00\x00", 8);
}

} // namespace

RelayedConnection::RelayedConnection(QTcpSocket *client, const QByteArray &password,
                                     SignInCheck check, const std::atomic<qint64> *limit,
                                     QObject *parent)
    : QObject(parent), m_client(client), m_upstream(new QTcpSocket(this)), m_password(password),
      m_check(std::move(check)), m_limit(limit)
{
    m_client->setParent(this);
    // A stranger that connects and stays silent holds a descriptor until then.
    m_signInDeadline.setSingleShot(true);
    connect(&m_signInDeadline, &QTimer::timeout, this, &RelayedConnection::drop);
    m_signInDeadline.start(signInMilliseconds);
    // With its buffer full the socket stops reading, so TCP itself slows down a server that is
    // faster than the client.
    m_upstream->setReadBufferSize(relayWindow);
    connect(m_client, &QTcpSocket::readyRead, this, &RelayedConnection::readClient);
    connect(m_client, &QTcpSocket::bytesWritten, this, &RelayedConnection::pump);
    connect(m_client, &QTcpSocket::disconnected, this, &RelayedConnection::end);
    connect(m_upstream, &QTcpSocket::connected, this, &RelayedConnection::upstreamConnected);
    connect(m_upstream, &QTcpSocket::readyRead, this, &RelayedConnection::pump);
    // The server's close goes to pump rather than to end, so that bytes still buffered reach the
    // client first.
    connect(m_upstream, &QTcpSocket::disconnected, this, &RelayedConnection::pump);
    connect(m_upstream, &QTcpSocket::errorOccurred, this, &RelayedConnection::upstreamFailed);
    // The client may have sent its greeting before readyRead was connected.
    readClient();
}

bool RelayedConnection::hasSpoken() const
{
    if (m_state != Greeting || !m_pending.isEmpty() || m_client->bytesAvailable() > 0)
        return true;
    // What the system holds for the socket, before the relay's thread has
    // come round to read it.
    int waiting = 0;
    return ::ioctl(int(m_client->socketDescriptor()), FIONREAD, &waiting) == 0 && waiting > 0;
}

// A message may come in pieces, so a step returns until its own is complete. The states are tested
// in sequence without else, so one call can also take several messages that arrived together.
void RelayedConnection::readClient()
{
    m_pending += m_client->readAll();
    if (m_state == Greeting)
        readGreeting();
    if (m_state == SigningIn)
        readSignIn();
    if (m_state == Request)
        readRequest();
    if (m_state == Relaying && !m_pending.isEmpty()) {
        m_upstream->write(m_pending);
        m_pending.clear();
    }
}

void RelayedConnection::readGreeting()
{
    if (m_pending.size() < 2)
        return;
    // Read as unsigned, since a count above 127 would otherwise turn negative where char is
    // signed.
    const int methods = quint8(m_pending.at(1));
    if (m_pending.size() < 2 + methods)
        return;
    // Every process on this computer may connect: only the access that
    // knows the password is relayed.
    if (m_pending.at(0) != socksVersion || !m_pending.mid(2, methods).contains(userAndPassword)) {
        hangUp(QByteArray(1, socksVersion) + noAcceptableMethod);
        return;
    }
    m_pending.remove(0, 2 + methods);
    m_client->write(QByteArray(1, socksVersion) + userAndPassword);
    m_state = SigningIn;
}

void RelayedConnection::readSignIn()
{
    if (m_pending.size() < 2)
        return;
    const int userLength = quint8(m_pending.at(1));
    if (m_pending.size() < 3 + userLength)
        return;
    const int passwordLength = quint8(m_pending.at(2 + userLength));
    // Two length bytes and the version are the 3: a user of 5 and a password of 32 bytes make 40.
    const int length = 3 + userLength + passwordLength;
    if (m_pending.size() < length)
        return;
    m_user = QString::fromLatin1(m_pending.mid(2, userLength));
    const bool signedIn = m_pending.at(0) == signInVersion
        && m_pending.mid(3 + userLength, passwordLength) == m_password && m_check(this, m_user);
    m_pending.remove(0, length);
    if (!signedIn) {
        hangUp(QByteArray(1, signInVersion) + char(1));
        return;
    }
    m_signedIn = true;
    m_signInDeadline.stop();
    m_client->write(QByteArray(1, signInVersion) + char(0));
    m_state = Request;
}

void RelayedConnection::readRequest()
{
    if (m_pending.size() < 5)
        return;
    int addressLength = 0;
    switch (m_pending.at(3)) {
    case ipv4Address:
        addressLength = 4;
        break;
    case ipv6Address:
        addressLength = 16;
        break;
    case domainName:
        addressLength = 1 + quint8(m_pending.at(4));
        break;
    default:
        refuse(commandNotSupported);
        return;
    }
    // A domain name counts its length byte too: for "localhost" addressLength is 1 + 9 = 10 and
    // the request 4 + 10 + 2 = 16 bytes.
    const int length = 4 + addressLength + 2;
    if (m_pending.size() < length)
        return;
    if (m_pending.at(0) != socksVersion || m_pending.at(1) != connectCommand) {
        refuse(commandNotSupported);
        return;
    }
    const QByteArray address = m_pending.mid(4, addressLength);
    if (m_pending.at(3) == domainName)
        m_host = QString::fromLatin1(address.mid(1));
    else if (m_pending.at(3) == ipv4Address)
        m_host = QHostAddress(qFromBigEndian<quint32>(address.constData())).toString();
    else
        m_host = QHostAddress(reinterpret_cast<const quint8 *>(address.constData())).toString();
    m_port = qFromBigEndian<quint16>(m_pending.constData() + 4 + addressLength);
    m_pending.remove(0, length);
    m_state = Connecting;
    m_upstream->setProxy(upstreamProxy());
    m_upstream->connectToHost(m_host, m_port);
}

// The proxy the application would use for an https address there: nothing
// else leaves this computer.
QNetworkProxy RelayedConnection::upstreamProxy() const
{
    QUrl address;
    address.setScheme(QStringLiteral("https"));
    address.setHost(m_host);
    address.setPort(m_port);
    for (const QNetworkProxy &proxy :
         QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(address))) {
        // A proxy that cannot tunnel could not carry an arbitrary TCP connection, so it is passed
        // over.
        if (proxy.capabilities() & QNetworkProxy::TunnelingCapability
            || proxy.type() == QNetworkProxy::NoProxy)
            return proxy;
    }
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

void RelayedConnection::upstreamConnected()
{
    m_client->write(socksReply(succeeded));
    m_state = Relaying;
    // Sends on what the client wrote during Connecting, which stayed in m_pending until now.
    readClient();
}

void RelayedConnection::upstreamFailed()
{
    if (m_state == Connecting) {
        // So that the network stack names the failure as it would have.
        switch (m_upstream->error()) {
        case QAbstractSocket::HostNotFoundError:
            refuse(hostUnreachable);
            break;
        case QAbstractSocket::ConnectionRefusedError:
            refuse(connectionRefused);
            break;
        case QAbstractSocket::NetworkError:
            refuse(networkUnreachable);
            break;
        default:
            refuse(generalFailure);
        }
        return;
    }
    pump();
}

void RelayedConnection::refuse(char status)
{
    m_upstream->abort();
    hangUp(socksReply(status));
}

void RelayedConnection::hangUp(const QByteArray &answer)
{
    m_client->write(answer);
    m_client->disconnectFromHost();
    m_state = Refused;
}

// Moves what the server sent on, as fast as the network stack takes it.
void RelayedConnection::pump()
{
    if (m_state != Relaying)
        return;
    // Stops once 64 KiB wait for the client; bytesWritten calls pump again as they drain. A chunk
    // is written whole, so just under twice the window can wait at most.
    while (m_upstream->bytesAvailable() > 0 && m_client->bytesToWrite() < relayWindow) {
        const QByteArray bytes = m_upstream->read(relayWindow);
        m_received += bytes.size();
        // Raw bytes count, so headers and TLS records use up the limit as well. With a limit of
        // 1000, a total of 1000 passes, and the chunk that brings it to 1001 is not relayed at
        // all.
        if (m_received > m_limit->load()) {
            // Announced before the close, so that the access hears of it
            // before the network stack reports the connection's end. The
            // close lets what was relayed arrive: an abort could throw away
            // what the network stack holds unread.
            Q_EMIT limitPassed(m_user);
            // Set before the abort, whose disconnected signal calls pump again: that call must
            // return at once.
            m_state = Refused;
            m_upstream->abort();
            m_client->disconnectFromHost();
            return;
        }
        m_client->write(bytes);
    }
    // If the full window left bytes behind, a later bytesWritten comes back here to finish.
    if (m_upstream->state() == QAbstractSocket::UnconnectedState
        && m_upstream->bytesAvailable() == 0)
        m_client->disconnectFromHost();
}

void RelayedConnection::drop()
{
    m_state = Refused;
    m_client->abort();
    // The abort may already have run end through disconnected, but a closed socket emits nothing.
    // Running end twice has no further effect.
    end();
}

void RelayedConnection::end()
{
    m_upstream->abort();
    // Deferred, because a signal of one of the sockets owned here may still be running.
    deleteLater();
}
