#pragma once

#include "testcertificates.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

class QTcpServer;
class QTcpSocket;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// One request as the loopback server received it.
struct LoopbackRequest
{
    QByteArray method;
    QString path;
    QUrlQuery query;
    HttpHeaders headers;
    QByteArray body;
    bool secure = false;

    // The first header of that name, compared without regard to case.
    QByteArray header(const QByteArray &name) const;
};

// The answer of one route. A delay answers late; never keeps the connection
// open without an answer until the client gives up; stallAfter sends the
// headers and that many bytes of the body, then keeps the connection open;
// a positive trickleMilliseconds sends the announced body one byte at a
// time, one every trickleMilliseconds, and with trickleHeaders the status
// line and headers before it as well.
// A positive streamedSize repeats the body up to that many bytes, framed as
// streamFraming says, written as fast as the socket takes them and no
// faster, so a huge answer costs the server no memory.
struct LoopbackResponse
{
    // Unannounced ends the body with the connection.
    enum Framing { Unannounced, ContentLength, Chunked };

    int status = 200;
    HttpHeaders headers;
    QByteArray body;
    int delayMilliseconds = 0;
    bool never = false;
    int stallAfter = -1;
    int trickleMilliseconds = 0;
    bool trickleHeaders = false;
    qint64 streamedSize = 0;
    Framing streamFraming = Unannounced;

    static LoopbackResponse redirect(const QByteArray &location, int status = 302);
};
Q_DECLARE_METATYPE(LoopbackResponse)

// An HTTP and HTTPS server on 127.0.0.1 for the network tests. It has three
// listeners: plain HTTP, HTTPS with a certificate of a throw-away authority
// that trustingConfiguration() trusts, and HTTPS with a self-signed
// certificate that nothing trusts. Every listener serves the same routes by
// path (query ignored) and answers other paths with 404. Each connection
// carries one request and is closed after the answer.
class LoopbackServer : public QObject
{
    Q_OBJECT

public:
    enum Listener { Http, Https, UntrustedHttps };

    explicit LoopbackServer(QObject *parent = nullptr);

    // Makes the certificates and starts the listeners; false with
    // errorString() when that fails.
    bool start();
    QString errorString() const { return m_error; }

    // The address of the listener with the path and an optional query text.
    QUrl url(Listener listener, const QString &path, const QString &query = QString()) const;

    void setRoute(const QString &path, const LoopbackResponse &response);
    QList<LoopbackRequest> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // The body bytes of streamed answers handed to the network so far.
    qint64 streamedBytes() const { return m_streamedBytes; }
    // Connections accepted and not yet closed by either side.
    int openConnections() const { return m_openConnections; }

    // The default configuration with the throw-away authority as the only
    // trusted one; tests install it with QSslConfiguration::setDefaultConfiguration.
    QSslConfiguration trustingConfiguration() const;

Q_SIGNALS:
    void requestReceived();

private:
    void acceptConnections(QTcpServer *listener, bool secure);
    void readRequest(QTcpSocket *socket, QByteArray *buffer, bool secure);
    void answer(QTcpSocket *socket, const LoopbackResponse &response);
    void stream(QTcpSocket *socket, const QByteArray &chunk, qint64 size, bool chunked);
    void trickle(QTcpSocket *socket, const QByteArray &body, int intervalMilliseconds);

    std::unique_ptr<TestCertificates> m_certificates;
    QTcpServer *m_listeners[3] = {};
    QHash<QString, LoopbackResponse> m_routes;
    QList<LoopbackRequest> m_requests;
    QString m_error;
    qint64 m_streamedBytes = 0;
    int m_openConnections = 0;
};
