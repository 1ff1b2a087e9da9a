#include "onlineaccess.h"

#include "glogstream.h"
#include "refusedreply.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QUrl>

namespace {

const char logChannel[] = "OnlineAccess";
// The address the reply last went to, for the redirect rule.
const char currentAddressProperty[] = "onlineAccessAddress";
const char failureProperty[] = "onlineAccessFailure";

bool isLoopbackHost(const QString &host)
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || QHostAddress(host).isLoopback();
}

bool isHttps(const QUrl &address)
{
    return address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

} // namespace

OnlineLimits OnlineLimits::forDownloads()
{
    OnlineLimits limits;
    limits.bodyCap = qint64(512) * 1024 * 1024;
    return limits;
}

OnlineAccess::OnlineAccess(QObject *parent) : OnlineAccess(OnlineLimits(), parent) { }

OnlineAccess::OnlineAccess(const OnlineLimits &limits, QObject *parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)), m_limits(limits)
{
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    connect(m_manager, &QNetworkAccessManager::sslErrors, this,
            [](QNetworkReply *reply, const QList<QSslError> &errors) {
                G_WARNING(logChannel) << "TLS errors for" << reply->url().toString() << ":";
                for (const QSslError &error : errors)
                    G_WARNING(logChannel) << "SSL-ERROR:" << error.errorString();
            });
}

bool OnlineAccess::isAllowedAddress(const QUrl &address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    return isHttps(address)
        || (address.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
            && isLoopbackHost(address.host()));
}

QByteArray OnlineAccess::userAgent()
{
    return (QCoreApplication::applicationName() + QLatin1Char('/')
            + QCoreApplication::applicationVersion())
        .toUtf8();
}

bool OnlineAccess::hasSuccessStatus(const QNetworkReply *reply)
{
    if (reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid())
        return false;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return !status.isValid() || (status.toInt() >= 200 && status.toInt() <= 299);
}

QString OnlineAccess::failure(const QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    return reply->property(failureProperty).toString();
}

QNetworkReply *OnlineAccess::get(const QNetworkRequest &request)
{
    if (!isAllowedAddress(request.url()))
        return refusal(request, false);
    return watch(m_manager->get(ruledRequest(request)));
}

QNetworkReply *OnlineAccess::post(const QNetworkRequest &request, const QByteArray &body)
{
    if (!isAllowedAddress(request.url()))
        return refusal(request, true);
    return watch(m_manager->post(ruledRequest(request), body));
}

QNetworkRequest OnlineAccess::ruledRequest(const QNetworkRequest &request) const
{
    QNetworkRequest ruled(request);
    ruled.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    ruled.setMaximumRedirectsAllowed(maximumRedirects);
    ruled.setTransferTimeout(m_limits.transferTimeoutMilliseconds);
    // Only a service that re-sends its body itself keeps the manual policy;
    // the network stack refuses https to http, checkRedirect the rest.
    if (request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt()
        != QNetworkRequest::ManualRedirectPolicy)
        ruled.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                           QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!ruled.hasRawHeader("User-Agent"))
        ruled.setRawHeader("User-Agent", userAgent());
    return ruled;
}

QNetworkReply *OnlineAccess::refusal(const QNetworkRequest &request, bool post)
{
    const QString reason
        = tr("Only https addresses, or http addresses on this computer, may be reached: \"%1\"")
              .arg(request.url().toString());
    G_WARNING(logChannel) << reason;
    auto *reply = new RefusedReply(post ? QNetworkAccessManager::PostOperation
                                        : QNetworkAccessManager::GetOperation,
                                   request, reason, this);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { Q_EMIT finished(reply); });
    return reply;
}

QNetworkReply *OnlineAccess::watch(QNetworkReply *reply)
{
    reply->setProperty(currentAddressProperty, reply->request().url());
    connect(reply, &QNetworkReply::redirected, this,
            [this, reply](const QUrl &target) { checkRedirect(reply, target); });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            checkSize(reply, length.toLongLong());
    });
    // The network thread holds back what does not fit the buffer, so no
    // more than about the cap is ever kept.
    reply->setReadBufferSize(m_limits.bodyCap + 1);
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply](qint64 received, qint64) { checkSize(reply, received); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // A body just over the cap can land whole before any check: the
        // reply then fails all the same and keeps nothing.
        if (reply->error() == QNetworkReply::NoError
            && reply->bytesAvailable() > m_limits.bodyCap) {
            logTooLarge(reply);
            reply->setProperty(failureProperty, tr("reply too large"));
            reply->skip(reply->bytesAvailable());
        }
        Q_EMIT finished(reply);
    });
    return reply;
}

void OnlineAccess::logTooLarge(const QNetworkReply *reply) const
{
    G_WARNING(logChannel) << QStringLiteral("reply too large: \"%1\" passed the cap of %2 bytes "
                                            "(%3 bytes kept), aborted")
                                 .arg(reply->url().toString())
                                 .arg(m_limits.bodyCap)
                                 .arg(reply->bytesAvailable());
}

void OnlineAccess::checkRedirect(QNetworkReply *reply, const QUrl &target)
{
    // The stack has queued the next hop; an abort now keeps it from leaving.
    const QUrl current = reply->property(currentAddressProperty).toUrl();
    const QUrl next = current.resolved(target);
    if (isAllowedAddress(next) && !(isHttps(current) && !isHttps(next))) {
        reply->setProperty(currentAddressProperty, next);
        return;
    }
    G_WARNING(logChannel) << QStringLiteral("Refused the redirect from \"%1\" to \"%2\"")
                                 .arg(current.toString(), next.toString());
    reply->abort();
}

void OnlineAccess::checkSize(QNetworkReply *reply, qint64 announcedOrReceived)
{
    if (announcedOrReceived <= m_limits.bodyCap || !reply->isRunning())
        return;
    logTooLarge(reply);
    reply->abort();
}
