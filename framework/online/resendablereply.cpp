#include "resendablereply.h"

#include <QMetaObject>

namespace {

// The attributes the network stack sets on a reply, past the last one Qt
// 5.15 knows.
constexpr int attributesToCopy = 64;

} // namespace

ResendableReply::ResendableReply(QNetworkAccessManager::Operation operation,
                                 const QNetworkRequest &request, const QByteArray &body,
                                 Resend resend, QObject *parent)
    : QNetworkReply(parent), m_body(body), m_resend(std::move(resend))
{
    setOperation(operation);
    setRequest(request);
    setUrl(request.url());
    open(ReadOnly | Unbuffered);
}

ResendableReply::~ResendableReply()
{
    dropAttempt();
}

void ResendableReply::resendThrough(QNetworkAccessManager *manager)
{
    dropAttempt();
    ++m_attempts;
    m_attempt = operation() == QNetworkAccessManager::PostOperation
        ? manager->post(request(), m_body)
        : manager->get(request());
    m_attempt->setReadBufferSize(readBufferSize());
    connect(m_attempt, &QNetworkReply::metaDataChanged, this, [this] {
        takeMetaData();
        Q_EMIT metaDataChanged();
    });
    connect(m_attempt, &QNetworkReply::readyRead, this, &QNetworkReply::readyRead);
    // The answer that redirects is no body: its headers are taken unannounced.
    connect(m_attempt, &QNetworkReply::redirected, this, [this](const QUrl &target) {
        takeMetaData();
        Q_EMIT redirected(target);
    });
    connect(m_attempt, &QNetworkReply::downloadProgress, this, &QNetworkReply::downloadProgress);
    connect(m_attempt, &QNetworkReply::uploadProgress, this, &QNetworkReply::uploadProgress);
    connect(m_attempt, &QNetworkReply::finished, this, &ResendableReply::attemptFinished);
}

void ResendableReply::dropAttempt()
{
    if (!m_attempt)
        return;
    QNetworkReply *attempt = m_attempt;
    m_attempt = nullptr;
    attempt->disconnect(this);
    attempt->abort();
    // The attempt is the manager's child and goes with it.
    attempt->manager()->deleteLater();
}

// Qt 5.15 connects redirectAllowed to its follow-up again for every hop it
// sends, so the signal would send the third hop four times over; the
// attempt's own slot is called instead where it has one.
void ResendableReply::allowRedirect()
{
    if (!m_attempt)
        return;
    if (m_attempt->metaObject()->indexOfSlot("followRedirect()") >= 0)
        QMetaObject::invokeMethod(m_attempt, "followRedirect", Qt::QueuedConnection);
    else
        Q_EMIT m_attempt->redirectAllowed();
}

void ResendableReply::takeMetaData()
{
    for (const QByteArray &name : rawHeaderList())
        setRawHeader(name, QByteArray());
    for (const RawHeaderPair &header : m_attempt->rawHeaderPairs())
        setRawHeader(header.first, header.second);
    for (int code = 0; code < attributesToCopy; ++code) {
        const auto attribute = QNetworkRequest::Attribute(code);
        setAttribute(attribute, m_attempt->attribute(attribute));
    }
    setUrl(m_attempt->url());
}

void ResendableReply::attemptFinished()
{
    QNetworkReply *attempt = m_attempt;
    // Only a failure on the way to the proxy may leave the request unsent.
    const bool proxyFailed
        = attempt->error() >= ProxyConnectionRefusedError && attempt->error() <= UnknownProxyError;
    if (proxyFailed && !m_aborted && m_resend(this))
        return;
    for (int code = 0; code < attributesToCopy; ++code) {
        const auto attribute = QNetworkRequest::Attribute(code);
        setAttribute(attribute, attempt->attribute(attribute));
    }
    setUrl(attempt->url());
    setFinished(true);
    if (attempt->error() != NoError) {
        setError(attempt->error(), attempt->errorString());
        Q_EMIT errorOccurred(attempt->error());
    }
    Q_EMIT finished();
}

void ResendableReply::abort()
{
    m_aborted = true;
    if (m_attempt && !isFinished())
        m_attempt->abort();
}

void ResendableReply::close()
{
    abort();
    QNetworkReply::close();
}

void ResendableReply::setReadBufferSize(qint64 size)
{
    QNetworkReply::setReadBufferSize(size);
    if (m_attempt)
        m_attempt->setReadBufferSize(size);
}

qint64 ResendableReply::bytesAvailable() const
{
    return QNetworkReply::bytesAvailable() + (m_attempt ? m_attempt->bytesAvailable() : 0);
}

qint64 ResendableReply::readData(char *data, qint64 maxSize)
{
    if (!m_attempt)
        return -1;
    return m_attempt->read(data, maxSize);
}
