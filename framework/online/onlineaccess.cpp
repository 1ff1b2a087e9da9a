#include "onlineaccess.h"

#include "glogstream.h"
#include "receivedbytesrelay.h"
#include "refusedreply.h"
#include "replylimits.h"
#include "resendablereply.h"
#include "systembounds.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>
#include <QUrl>

namespace {

const char logChannel[] = "OnlineAccess";
// The address the reply last went to, for the redirect rule.
const char currentAddressProperty[] = "onlineAccessAddress";

bool isLoopbackHost(const QString &host)
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || QHostAddress(host).isLoopback();
}

bool isHttps(const QUrl &address)
{
    return address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// What one connection may receive in answer to one request: twice the cap
// and a MiB, room for headers, the framing of chunks and TLS records and
// what the network stack reads ahead of the reply's own check, which for an
// announced body comes first.
qint64 receivedBytesLimit(const OnlineLimits &limits)
{
    return 2 * limits.bodyCap + 1024 * 1024;
}

// How long an attempt's connection may take to sign in to the relay before
// the request goes again at a new port: the system retries a connection it
// dropped from a full listen queue only after seconds, and into the same
// queue. Longer with each attempt, so that a slow machine still gets in.
int signInWait(int attempts)
{
    return 2000 << qMin(attempts - 1, 2);
}

// The threads a request's network access manager starts: its own for the
// connection, and with the first manager of the process Qt's bearer thread,
// for which the GUI thread waits for ever when the system refuses it.
constexpr int threadsOfAManager = 2;

} // namespace

OnlineAccess::OnlineAccess(QObject *parent) : OnlineAccess(OnlineLimits(), parent) { }

OnlineAccess::OnlineAccess(const OnlineLimits &limits, QObject *parent)
    : QObject(parent), m_limits(limits)
{
}

void OnlineAccess::setLimits(const OnlineLimits &limits)
{
    m_limits = limits;
    if (m_relay)
        m_relay->setLimit(receivedBytesLimit(limits));
    for (ReplyLimits *running : findChildren<ReplyLimits *>())
        running->setLimits(limits);
}

bool OnlineAccess::networkCanStart()
{
    if (!m_relay) {
        auto *relay = new ReceivedBytesRelay(this);
        if (!relay->isRunning()) {
            delete relay;
            return false;
        }
        m_relay = relay;
        m_relay->setLimit(receivedBytesLimit(m_limits));
        connect(m_relay, &ReceivedBytesRelay::limitPassed, this, &OnlineAccess::refuseOverLimit);
    }
    return SystemBounds::hasRoom(SystemBounds::Bound::Threads, threadsOfAManager);
}

QNetworkAccessManager *OnlineAccess::managerFor(const QString &tag)
{
    auto *manager = new QNetworkAccessManager(this);
    manager->setProxy(m_relay->admit(tag));
    // checkRedirect answers every hop before the network stack sends it.
    manager->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    connect(manager, &QNetworkAccessManager::sslErrors, this,
            [](QNetworkReply *reply, const QList<QSslError> &errors) {
                G_WARNING(logChannel) << "TLS errors for" << reply->url().toString() << ":";
                for (const QSslError &error : errors)
                    G_WARNING(logChannel) << "SSL-ERROR:" << error.errorString();
            });
    return manager;
}

void OnlineAccess::refuseOverLimit(const QString &tag)
{
    if (QNetworkReply *reply = m_running.value(tag))
        ReplyLimits::of(reply)->refuseTooLarge();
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

QString OnlineAccess::refusal(const QNetworkReply *reply)
{
    if (qobject_cast<const RefusedReply *>(reply))
        return reply->errorString();
    return ReplyLimits::reason(reply);
}

QByteArray OnlineAccess::body(QNetworkReply *reply)
{
    return ReplyLimits::body(reply);
}

QString OnlineAccess::failure(const QNetworkReply *reply)
{
    const QString refused = refusal(reply);
    if (!refused.isEmpty())
        return refused;
    return reply->error() == QNetworkReply::NoError ? QString() : reply->errorString();
}

QNetworkReply *OnlineAccess::get(const QNetworkRequest &request)
{
    if (!isAllowedAddress(request.url()))
        return refusedReply(request, false, addressRefusal(request));
    return send(QNetworkAccessManager::GetOperation, request, QByteArray());
}

QNetworkReply *OnlineAccess::post(const QNetworkRequest &request, const QByteArray &body)
{
    if (!isAllowedAddress(request.url()))
        return refusedReply(request, true, addressRefusal(request));
    return send(QNetworkAccessManager::PostOperation, request, body);
}

QNetworkReply *OnlineAccess::send(QNetworkAccessManager::Operation operation,
                                  const QNetworkRequest &request, const QByteArray &body)
{
    if (!networkCanStart())
        return refusedReply(
            request, operation == QNetworkAccessManager::PostOperation,
            tr("The system starts no more threads for this program, so the network cannot be "
               "reached now."));
    auto *reply = new ResendableReply(
        operation, ruledRequest(request), body,
        [this](ResendableReply *failed) { return resendUnheard(failed); }, this);
    watch(reply);
    sendAttempt(reply);
    return reply;
}

void OnlineAccess::sendAttempt(ResendableReply *reply)
{
    const QString tag = QString::number(++m_lastTag);
    m_running.insert(tag, reply);
    reply->resendThrough(managerFor(tag));
    // Owned by the reply and connected in the access's context, so that it
    // ends with whichever of the two goes first.
    auto *signInTimer = new QTimer(reply);
    signInTimer->setSingleShot(true);
    connect(signInTimer, &QTimer::timeout, this, [this, reply, tag] {
        if (m_running.value(tag) == reply)
            resendUnheard(reply);
    });
    signInTimer->start(signInWait(reply->attempts()));
}

bool OnlineAccess::resendUnheard(ResendableReply *reply)
{
    const QString tag = m_running.key(reply);
    if (tag.isEmpty() || !m_relay->withdrawUnused(tag))
        return false;
    m_running.remove(tag);
    sendAttempt(reply);
    return true;
}

QNetworkRequest OnlineAccess::ruledRequest(const QNetworkRequest &request) const
{
    QNetworkRequest ruled(request);
    ruled.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    ruled.setMaximumRedirectsAllowed(maximumRedirects);
    // The network stack would inflate a compressed body whole, before any
    // cap could count it.
    ruled.setRawHeader("Accept-Encoding", "identity");
    // Each hop on a connection of its own, so that the relay's count of a
    // connection is one answer's.
    ruled.setRawHeader("Connection", "close");
    // Only a service that re-sends its body itself keeps the manual policy;
    // every other request follows the manager's.
    const QVariant policy = request.attribute(QNetworkRequest::RedirectPolicyAttribute);
    if (policy.isValid() && policy.toInt() != QNetworkRequest::ManualRedirectPolicy)
        ruled.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QVariant());
    if (!ruled.hasRawHeader("User-Agent"))
        ruled.setRawHeader("User-Agent", userAgent());
    return ruled;
}

QString OnlineAccess::addressRefusal(const QNetworkRequest &request)
{
    return tr("Only https addresses, or http addresses on this computer, may be reached: \"%1\"")
        .arg(request.url().toString());
}

QNetworkReply *OnlineAccess::refusedReply(const QNetworkRequest &request, bool post,
                                          const QString &reason)
{
    G_WARNING(logChannel) << reason;
    auto *reply = new RefusedReply(post ? QNetworkAccessManager::PostOperation
                                        : QNetworkAccessManager::GetOperation,
                                   request, reason, this);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { Q_EMIT finished(reply); });
    return reply;
}

void OnlineAccess::watch(ResendableReply *reply)
{
    reply->setProperty(currentAddressProperty, reply->request().url());
    new ReplyLimits(reply, m_limits);
    connect(reply, &QNetworkReply::redirected, this,
            [reply](const QUrl &target) { checkRedirect(reply, target); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        forget(reply);
        Q_EMIT finished(reply);
    });
    // A reply deleted while it runs never finishes.
    connect(reply, &QObject::destroyed, this, [this, reply] { forget(reply); });
}

void OnlineAccess::forget(QNetworkReply *reply)
{
    const QString tag = m_running.key(reply);
    if (m_running.remove(tag) > 0)
        m_relay->release(tag);
}

void OnlineAccess::checkRedirect(ResendableReply *reply, const QUrl &target)
{
    // The network stack waits for the answer before it sends the next hop.
    const QUrl current = reply->property(currentAddressProperty).toUrl();
    const QUrl next = current.resolved(target);
    if (isAllowedAddress(next) && !(isHttps(current) && !isHttps(next))) {
        reply->setProperty(currentAddressProperty, next);
        reply->allowRedirect();
        return;
    }
    ReplyLimits::of(reply)->refuse(
        tr("Refused the redirect from \"%1\" to \"%2\"").arg(current.toString(), next.toString()));
}
