/*
 * Serves HTTP and HTTPS on the loopback address from a table of routes, and can answer slowly,
 * partly or not at all. start() makes the certificates and the listeners, so it has to succeed
 * before url() gives a usable port or trustingConfiguration() is called. Each connection gathers
 * its bytes in a buffer until readRequest() finds a whole request, records it and picks the
 * route's response. answer() then sends that at once, or hands it to stream() or trickle(), which
 * go on from the socket's signals or a timer.
 */
#include "loopbackserver.h"

#include <QHostAddress>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include <memory>

namespace {

// A listener that speaks TLS with one certificate and key.
class TlsListener : public QTcpServer
{
public:
    TlsListener(const QSslCertificate &certificate, const QSslKey &key, QObject *parent)
        : QTcpServer(parent), m_certificate(certificate), m_key(key)
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // The certificate and key have to be in place before the handshake starts at the end of
        // this method.
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        // Queues the socket as the base class would; without this, nextPendingConnection() would
        // never hand it to acceptConnections().
        addPendingConnection(socket);
        socket->startServerEncryption();
    }

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
};

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// The length of the head including its blank line, or -1 while incomplete.
int headLength(const QByteArray &buffer)
{
    // The 4 is the length of the blank line's mark: for "GET / HTTP/1.1" followed by it, the mark
    // is found at 14 and the head is 18 bytes long.
    const int end = buffer.indexOf("\r\n\r\n");
    return end < 0 ? -1 : end + 4;
}

} // namespace

QByteArray LoopbackRequest::header(const QByteArray &name) const
{
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    }
    return QByteArray();
}

LoopbackResponse LoopbackResponse::redirect(const QByteArray &location, int status)
{
    LoopbackResponse response;
    response.status = status;
    response.headers = {{"Location", location}};
    return response;
}

LoopbackServer::LoopbackServer(QObject *parent) : QObject(parent) { }

bool LoopbackServer::start()
{
    m_certificates = std::make_unique<TestCertificates>();
    if (!m_certificates->isValid()) {
        m_error = m_certificates->errorString();
        return false;
    }
    if (!QSslSocket::supportsSsl()) {
        m_error = QStringLiteral("Qt was built without TLS support");
        return false;
    }
    m_listeners[Http] = new QTcpServer(this);
    m_listeners[Https]
        = new TlsListener(m_certificates->serverCertificate(), m_certificates->serverKey(), this);
    m_listeners[UntrustedHttps] = new TlsListener(m_certificates->untrustedCertificate(),
                                                  m_certificates->untrustedKey(), this);
    // Counts through the listeners in the order of the enumeration, in which Http comes first and
    // is the one without TLS. listen() gets no port, so the system picks a free one, which url()
    // reads back.
    for (int listener = Http; listener <= UntrustedHttps; ++listener) {
        if (!m_listeners[listener]->listen(QHostAddress::LocalHost)) {
            m_error = m_listeners[listener]->errorString();
            return false;
        }
        acceptConnections(m_listeners[listener], listener != Http);
    }
    return true;
}

QUrl LoopbackServer::url(Listener listener, const QString &path, const QString &query) const
{
    QUrl address;
    address.setScheme(listener == Http ? QStringLiteral("http") : QStringLiteral("https"));
    address.setHost(QStringLiteral("127.0.0.1"));
    address.setPort(m_listeners[listener] ? m_listeners[listener]->serverPort() : 0);
    address.setPath(path);
    if (!query.isEmpty())
        address.setQuery(query);
    return address;
}

void LoopbackServer::setRoute(const QString &path, const LoopbackResponse &response)
{
    m_routes.insert(path, response);
}

QSslConfiguration LoopbackServer::trustingConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Replaces the default list instead of adding to it, so a client with this configuration
    // accepts the test authority and none of the system's.
    configuration.setCaCertificates({m_certificates->authority()});
    return configuration;
}

void LoopbackServer::acceptConnections(QTcpServer *listener, bool secure)
{
    connect(listener, &QTcpServer::newConnection, this, [this, listener, secure] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket *socket = listener->nextPendingConnection()) {
            // A request may arrive in pieces. The buffer is shared with the readyRead handler,
            // which keeps it alive as long as the connection to that signal exists.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this,
                    [this, socket, buffer, secure] { readRequest(socket, buffer.get(), secure); });
            ++m_openConnections;
            connect(socket, &QTcpSocket::disconnected, this, [this] { --m_openConnections; });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

void LoopbackServer::readRequest(QTcpSocket *socket, QByteArray *buffer, bool secure)
{
    buffer->append(socket->readAll());
    const int head = headLength(*buffer);
    // Nothing is taken from the buffer while the head is incomplete; the next readyRead adds to it
    // and looks again.
    if (head < 0)
        return;

    LoopbackRequest request;
    request.secure = secure;
    const QList<QByteArray> lines = buffer->left(head - 4).split('\n');
    // value() gives an empty text for a missing part, so a malformed line does not end the
    // program. "GET /a?x=1 HTTP/1.1" becomes the method GET, the path /a and the query x=1.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    const QUrl target(QString::fromLatin1(requestLine.value(1)));
    request.path = target.path();
    request.query = QUrlQuery(target);
    // Stays 0 without a Content-Length header or with one that is no number, and the request then
    // counts as having no body.
    int contentLength = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines.at(i).left(colon).trimmed();
        const QByteArray value = lines.at(i).mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toInt();
    }
    // With a head of 80 bytes and a length of 20, the request waits for 100 bytes; until then the
    // head is parsed afresh at every arrival.
    if (buffer->size() < head + contentLength)
        return;
    request.body = buffer->mid(head, contentLength);
    // Emptied so that a later readyRead on this socket does not record the same request again.
    buffer->clear();

    m_requests.append(request);
    LoopbackResponse response;
    response.status = 404;
    response.body = "not found";
    // A path without a route gets the 404. The response is copied before the signal goes out, so a
    // slot that changes the route affects the next request, not this one.
    response = m_routes.value(request.path, response);
    Q_EMIT requestReceived();
    // The connection is left open without a byte, so the client has to give up by itself.
    if (response.never)
        return;
    // The socket is the timer's context: if the client leaves and the socket is deleted before the
    // delay ends, the answer is dropped with it.
    if (response.delayMilliseconds > 0)
        QTimer::singleShot(response.delayMilliseconds, socket,
                           [this, socket, response] { answer(socket, response); });
    else
        answer(socket, response);
}

void LoopbackServer::answer(QTcpSocket *socket, const LoopbackResponse &response)
{
    QByteArray message = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
        + reasonPhrase(response.status) + "\r\n";
    // Streaming goes before trickling, and trickling before stalling, when a response asks for
    // more than one.
    const bool streamed = response.streamedSize > 0;
    if (!streamed)
        message += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    else if (response.streamFraming == LoopbackResponse::ContentLength)
        message += "Content-Length: " + QByteArray::number(response.streamedSize) + "\r\n";
    else if (response.streamFraming == LoopbackResponse::Chunked)
        message += "Transfer-Encoding: chunked\r\n";
    // With neither a length nor chunks announced, the closing of the connection is what marks the
    // end of a streamed body.
    message += "Connection: close\r\n";
    for (const auto &header : response.headers)
        message += header.first + ": " + header.second + "\r\n";
    if (streamed) {
        socket->write(message + "\r\n");
        stream(socket, response.body, response.streamedSize,
               response.streamFraming == LoopbackResponse::Chunked);
        return;
    }
    if (response.trickleMilliseconds > 0) {
        const QByteArray head = message + "\r\n";
        if (!response.trickleHeaders)
            socket->write(head);
        // The head trickles too when asked for; otherwise it has already gone out whole and only
        // the body is sent byte by byte.
        trickle(socket, response.trickleHeaders ? head + response.body : response.body,
                response.trickleMilliseconds);
        return;
    }
    // The head promises the whole body: with 10 bytes and a stall after 4, the client reads 4 and
    // waits for the rest on an open connection. A stall after 0 sends the head alone.
    if (response.stallAfter >= 0) {
        socket->write(message + "\r\n" + response.body.left(response.stallAfter));
        return;
    }
    message += "\r\n" + response.body;
    socket->write(message);
    // Closes only after the bytes still waiting have been written.
    socket->disconnectFromHost();
}

void LoopbackServer::stream(QTcpSocket *socket, const QByteArray &chunk, qint64 size, bool chunked)
{
    // At most this much waits in the socket's own buffer at any time.
    constexpr qint64 pendingLimit = 64 * 1024;
    // Shared because connect() copies the lambda: the first call below and the later ones from the
    // signal must count down the same number.
    auto remaining = std::make_shared<qint64>(size);
    auto writeMore = [this, socket, chunk, remaining, chunked] {
        while (*remaining > 0 && socket->bytesToWrite() < pendingLimit) {
            // The last piece is cut to what remains: a chunk of 4 and a size of 10 go out as 4, 4
            // and 2 bytes.
            const QByteArray piece = chunk.left(int(qMin<qint64>(chunk.size(), *remaining)));
            // Chunked framing gives each piece's length in hexadecimal, so 16 bytes are announced
            // as "10".
            socket->write(chunked ? QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n"
                                  : piece);
            *remaining -= piece.size();
            m_streamedBytes += piece.size();
        }
        // bytesWritten also fires for the last bytes, after the closing has begun; the test of the
        // state keeps the end from being sent twice.
        if (*remaining > 0 || socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (chunked)
            socket->write("0\r\n\r\n");
        socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, this, writeMore);
    // The signal comes only after something was written, so the first round is started by hand.
    writeMore();
}

void LoopbackServer::trickle(QTcpSocket *socket, const QByteArray &body, int intervalMilliseconds)
{
    // As a child of the socket, the timer goes with it when the client leaves early.
    auto *timer = new QTimer(socket);
    auto sent = std::make_shared<int>(0);
    connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent] {
        // The end is noticed one tick after the last byte: 3 bytes at 10 ms go out at about 10, 20
        // and 30 ms, and the closing follows at 40.
        if (*sent == body.size()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(body.mid((*sent)++, 1));
    });
    timer->start(intervalMilliseconds);
}
