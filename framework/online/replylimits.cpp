#include "replylimits.h"

#include "glogstream.h"

#include <QLocale>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVariant>

namespace {

const char logChannel[] = "OnlineAccess";
// What the network thread may hold ahead of the checks; it waits for them
// to take it before it reads on.
constexpr qint64 readAhead = 256 * 1024;

QString seconds(int milliseconds)
{
    return QString::number(milliseconds / 1000.0);
}

} // namespace

ReplyLimits::ReplyLimits(QNetworkReply *reply, const OnlineLimits &limits)
    : QObject(reply), m_reply(reply)
{
    m_sent.start();
    m_silence.setSingleShot(true);
    m_deadline.setSingleShot(true);
    connect(&m_silence, &QTimer::timeout, this, [this] {
        // Before the headers are whole the network stack announces nothing,
        // whether bytes come or not.
        const QString silence = seconds(m_limits.silenceMilliseconds);
        refuse(m_headersComplete
                   ? tr("No data arrived for %1 s").arg(silence)
                   : tr("The answer's headers did not complete within %1 s").arg(silence));
    });
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        refuse(tr("No complete answer within %1 s").arg(seconds(m_limits.deadlineMilliseconds)));
    });

    reply->setReadBufferSize(readAhead);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        m_headersComplete = true;
        restartSilence();
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            checkSize(length.toLongLong());
    });
    connect(reply, &QNetworkReply::readyRead, this, &ReplyLimits::takeArrived);
    connect(reply, &QNetworkReply::uploadProgress, this, &ReplyLimits::restartSilence);
    connect(reply, &QNetworkReply::redirected, this, [this] {
        m_headersComplete = false;
        restartSilence();
    });
    connect(reply, &QNetworkReply::finished, this, [this] {
        m_silence.stop();
        m_deadline.stop();
        // A body that ends with its connection may come whole with the end;
        // it is refused before the service hears of the end.
        if (m_reply->isOpen())
            takeArrived();
    });
    setLimits(limits);
}

void ReplyLimits::setLimits(const OnlineLimits &limits)
{
    m_limits = limits;
    if (m_reply->isFinished())
        return;
    m_silence.setInterval(m_limits.silenceMilliseconds);
    m_silence.start();
    m_deadline.start(int(qMax<qint64>(0, m_limits.deadlineMilliseconds - m_sent.elapsed())));
    checkSize(m_body.size());
}

void ReplyLimits::takeArrived()
{
    restartSilence();
    // Taking the bytes out lets the network thread read on; a reply that
    // nobody reads is held back by the network stack at times for good.
    m_body += m_reply->readAll();
    checkSize(m_body.size());
}

void ReplyLimits::restartSilence()
{
    if (m_silence.isActive())
        m_silence.start();
}

void ReplyLimits::checkSize(qint64 announcedOrKept)
{
    if (announcedOrKept > m_limits.bodyCap)
        refuse(tooLarge());
}

QString ReplyLimits::tooLarge() const
{
    return tr("Reply too large: over %1")
        .arg(QLocale().formattedDataSize(m_limits.bodyCap, 2, QLocale::DataSizeIecFormat));
}

void ReplyLimits::refuseTooLarge()
{
    if (!m_reply->isFinished())
        refuse(tooLarge());
}

void ReplyLimits::refuse(const QString &reason)
{
    if (!m_reason.isEmpty())
        return;
    // One arg for all: a second one would fill the address's own "%2F".
    G_WARNING(logChannel) << QStringLiteral("%1: \"%2\", aborted (%3 bytes kept)")
                                 .arg(reason, m_reply->url().toString(),
                                      QString::number(m_body.size()));
    m_reason = reason;
    m_body.clear();
    // A reply that ended with its body whole, unseen until now, has nothing
    // left to abort.
    if (!m_reply->isFinished())
        m_reply->abort();
}

ReplyLimits *ReplyLimits::of(const QNetworkReply *reply)
{
    return reply->findChild<ReplyLimits *>(QString(), Qt::FindDirectChildrenOnly);
}

QString ReplyLimits::reason(const QNetworkReply *reply)
{
    const ReplyLimits *limits = of(reply);
    return limits ? limits->m_reason : QString();
}

QByteArray ReplyLimits::body(QNetworkReply *reply)
{
    // An aborted reply's bytes are no body, and its device is closed.
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return QByteArray();
    ReplyLimits *limits = of(reply);
    if (!limits)
        return reply->readAll();
    // A reply may end with bytes that no readyRead announced.
    limits->takeArrived();
    return limits->m_body;
}
