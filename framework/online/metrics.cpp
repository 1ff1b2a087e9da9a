/*
 * Turns usage events into JSON records and posts them to the analytics address. The static track
 * functions convert their properties and emit threadSafeSubmit, which reaches submit directly on
 * the instance's own thread and through the event loop from others. submit checks the consent,
 * calls the hook and builds the record; postRecord then posts it, or queues it until startSending
 * has created the network access. Consent records from setEnabled go straight to postRecord.
 * initialize has to come first, because events tracked without an instance are dropped silently.
 */
#include "metrics.h"

#include "gapplicationaddons.h"
#include "glogstream.h"
#include "gpuinfo.h"
#include "gsettings.h"
#include "gusageeventhook.h"
#include "onlineaccess.h"
#include "trackingagreement.h"
#include "usagefacts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRecursiveMutex>
#include <QThread>
#include <QUuid>

namespace {

// Recursive: a direct submit on the GUI thread may call a hook that tracks
// again while the lock is held.
QRecursiveMutex instanceMutex;
Metrics *processInstance = nullptr;

// Like the two accessors below, holds its value in a function static, so it can be set before
// initialize and outlasts every instance.
Metrics::SubmitHook &submitHook()
{
    static Metrics::SubmitHook hook;
    return hook;
}

Metrics::Clock &timestampClock()
{
    static Metrics::Clock clock;
    return clock;
}

QUrl &analyticsUrlOverride()
{
    static QUrl url;
    return url;
}

QJsonObject toJson(const QHash<QString, QVariant> &properties)
{
    QJsonObject object;
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it)
        object.insert(it.key(), QJsonValue::fromVariant(it.value()));
    return object;
}

} // namespace

Metrics::Metrics(const QString &trackingId) : m_trackingId(trackingId)
{
    // The kind of call is chosen at each emit. From another thread the arguments are copied and
    // submit runs later on this object's thread, so m_queue and m_enabled need no lock of their
    // own.
    connect(this, &Metrics::threadSafeSubmit, this, &Metrics::submit, Qt::AutoConnection);
    loadSettings();
}

Metrics::~Metrics() = default;

void Metrics::initialize(const QString &trackingId)
{
    // Known by name to variants and queued signals before any GPU facts are
    // gathered.
    GpuInfo::registerMetaType();
    auto *metrics = new Metrics(trackingId);
    {
        QMutexLocker locker(&instanceMutex);
        // Under the lock, so that no other thread is emitting through the old instance while it
        // goes. The new one is complete before the lock is taken.
        delete processInstance;
        processInstance = metrics;
    }
    // Set last, so that the first event arriving through the hook already finds an instance.
    GUsageEventHook::set(&Metrics::trackEvent);
}

Metrics *Metrics::instance()
{
    QMutexLocker locker(&instanceMutex);
    return processInstance;
}

void Metrics::destroyInstance()
{
    Metrics *metrics = nullptr;
    {
        QMutexLocker locker(&instanceMutex);
        // Once the pointer is null, emitSubmit drops new events, so the deletion can run outside
        // the lock. Submits still waiting in the event loop go with the object.
        std::swap(metrics, processInstance);
    }
    delete metrics;
}

QString Metrics::configuredTrackingId()
{
    // A tagged build keeps its statistics apart from the untagged releases.
    const QString tag = QStringLiteral(VELTRANE_BUILD_TAG);
    return tag.isEmpty() ? QStringLiteral(VELTRANE_TRACKING_ID)
                         : QStringLiteral(VELTRANE_TAGGED_TRACKING_ID);
}

QString Metrics::sendingMissingReason()
{
    const Metrics *metrics = instance();
    return metrics && !metrics->m_trackingId.isEmpty() ? QString()
                                                       : tr("This build sends no usage statistics");
}

QUrl Metrics::analyticsUrl(const QString &trackingId)
{
    if (!analyticsUrlOverride().isEmpty())
        return analyticsUrlOverride();
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // Both places are filled in one pass, so a percent sign in the id is not taken for a marker.
    // Id "42" gives "t42." followed by the domain.
    url.setHost(
        QStringLiteral("t%1.%2").arg(trackingId, QStringLiteral(VELTRANE_ANALYTICS_DOMAIN)));
    url.setPath(QStringLiteral("/p"));
    return url;
}

void Metrics::setAnalyticsUrlOverride(const QUrl &url)
{
    analyticsUrlOverride() = url;
}

void Metrics::setClock(Clock clock)
{
    timestampClock() = std::move(clock);
}

void Metrics::emitSubmit(const QString &event, const QJsonObject &properties)
{
    // Held across the emit and not just the test, or another thread could see the instance deleted
    // between the two.
    QMutexLocker locker(&instanceMutex);
    if (processInstance)
        Q_EMIT processInstance->threadSafeSubmit(event, properties);
}

void Metrics::trackEvent(const QString &event, const QHash<QString, QVariant> &properties)
{
    emitSubmit(event, toJson(properties));
}

void Metrics::trackProperties(const QHash<QString, QVariant> &properties)
{
    trackEvent(QString(), properties);
}

void Metrics::trackProperty(const QString &name, const QJsonValue &value)
{
    emitSubmit(QString(), QJsonObject {{name, value}});
}

void Metrics::setSubmitHook(SubmitHook hook)
{
    submitHook() = std::move(hook);
}

void Metrics::trackSessionStart()
{
    Metrics *metrics = instance();
    const auto *addons = dynamic_cast<GApplicationAddons *>(QCoreApplication::instance());
    if (!metrics || !addons)
        return;
    QHash<QString, QVariant> properties = UsageFacts::startFacts();
    collectSystemFacts(properties);
    trackEvent(addons->shortName() + QStringLiteral(" start"), properties);
    // Added after the start event was built, so only the unnamed record lists the id among its
    // properties; both carry it as "u" in any case.
    properties.insert(QStringLiteral("mm user id"), metrics->userId());
    trackEvent(QString(), properties);
}

void Metrics::collectSystemFacts(QHash<QString, QVariant> &properties)
{
    UsageFacts::addSystemFacts(properties);
}

void Metrics::trackFirstStart()
{
    Metrics *metrics = instance();
    if (!metrics)
        return;
    trackEvent(QStringLiteral("first start"), UsageFacts::versionFacts());
    trackEvent(QString(),
               {{QStringLiteral("tracking session"), QStringLiteral("new-user")},
                {QStringLiteral("mm user id"), metrics->userId()}});
}

QString Metrics::agreementText()
{
    return TrackingAgreement::text();
}

bool Metrics::isAgreementPresented()
{
    return GSettings().isTrackingAgreementPresented(agreementText());
}

void Metrics::markAgreementPresented()
{
    GSettings().setTrackingAgreementPresented(agreementText());
}

QString Metrics::localizedAgreementText(bool plain)
{
    if (!isTrackingAllowed())
        return QString();
    return TrackingAgreement::localizedText(plain);
}

bool Metrics::isTrackingAllowed()
{
    const auto *addons = dynamic_cast<GApplicationAddons *>(QCoreApplication::instance());
    return addons && addons->usageTrackingEnabled();
}

QString Metrics::rangeLabel(int value, const QList<int> &bounds)
{
    // lower is the first value of the bucket being tested. With bounds 0, 1, 5, 10 the value 1
    // gives "1", 3 gives "2-5" and 12 gives ">10". A negative value falls into the first bucket.
    int lower = 0;
    for (int bound : bounds) {
        if (bound >= value)
            return bound == lower ? QString::number(bound)
                                  : QStringLiteral("%1-%2").arg(lower).arg(bound);
        lower = bound + 1;
    }
    return bounds.isEmpty() ? QString() : QStringLiteral(">%1").arg(bounds.last());
}

void Metrics::loadSettings()
{
    GSettings settings;
    m_userId = settings.statisticsUUID();
    m_enabled = settings.sendStatisticsEnabled();
    if (!m_userId.isEmpty())
        return;
    // 32 hexadecimal digits without braces or hyphens, so the id needs no escaping in
    // decoratedLink. It is created whatever the consent is.
    m_userId = QUuid::createUuid().toString(QUuid::Id128);
    settings.setStatisticsUUID(m_userId);
    settings.setSendStatisticsEnabled(m_enabled);
}

double Metrics::nextTimestamp()
{
    const Clock &clock = timestampClock();
    const qint64 now = clock ? clock() : QDateTime::currentSecsSinceEpoch();
    return m_timestamps.next(now);
}

QJsonObject Metrics::recordHead()
{
    return QJsonObject {{QStringLiteral("c"), m_trackingId},
                        {QStringLiteral("u"), m_userId},
                        {QStringLiteral("ts"), nextTimestamp()}};
}

void Metrics::submit(const QString &event, const QJsonObject &properties)
{
    // Tested when submit runs, not when the event was tracked, so an event still on its way from
    // another thread is dropped after opting out.
    if (!m_enabled)
        return;
    // Works on a copy, so a hook may replace itself while it runs. An event it tracks on this
    // thread is posted or queued before the outer one, whose record is not yet begun.
    if (const SubmitHook hook = submitHook())
        hook(event, properties);
    QJsonObject record = recordHead();
    if (!event.isEmpty())
        record.insert(QStringLiteral("e"), event);
    if (!properties.isEmpty())
        record.insert(QStringLiteral("p"), properties);
    postRecord(record, RecordKind::Event);
}

void Metrics::setEnabled(bool enabled)
{
    m_enabled = enabled;
    GSettings().setSendStatisticsEnabled(enabled);
    if (!enabled) {
        // Keeps the consent records in their order, so earlier choices are still reported.
        m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                     [](const QueuedRecord &queued) {
                                         return queued.kind == RecordKind::Event;
                                     }),
                      m_queue.end());
    }
    // Goes around submit, which would drop the opt-out record now that m_enabled is false.
    QJsonObject record = recordHead();
    record.insert(QStringLiteral("opt"), enabled ? QStringLiteral("in") : QStringLiteral("out"));
    postRecord(record, RecordKind::Consent);
}

void Metrics::postRecord(const QJsonObject &record, RecordKind kind)
{
    // Returns before the queue as well, so it does not grow in a build that cannot send.
    if (m_trackingId.isEmpty())
        return;
    // Address, body and timestamp are fixed here, even for a record that waits; a later change of
    // the override does not reach it.
    QNetworkRequest request(analyticsUrl(m_trackingId));
    request.setRawHeader("User-Agent", "mm-qt");
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    const QByteArray body = QJsonDocument(record).toJson(QJsonDocument::Compact);
    if (m_access)
        post(request, body);
    else
        m_queue.append({request, body, kind});
}

void Metrics::post(const QNetworkRequest &request, const QByteArray &body)
{
    m_pending.insert(m_access->post(request, body));
}

void Metrics::startSending()
{
    if (m_access)
        return;
    m_access = new OnlineAccess(this);
    connect(m_access, &OnlineAccess::finished, this, &Metrics::replyFinished);
    // Emptied before the loop, which then walks a list that nothing called from post can change.
    const QList<QueuedRecord> queue = std::exchange(m_queue, {});
    for (const QueuedRecord &queued : queue) {
        if (queued.kind == RecordKind::Consent || m_enabled)
            post(queued.request, queued.body);
    }
}

void Metrics::replyFinished(QNetworkReply *reply)
{
    m_pending.remove(reply);
    reply->deleteLater();
}

void Metrics::waitForPendingReplies()
{
    // Replies finish only while events are processed, and replyFinished then shrinks m_pending;
    // sleeping alone would never empty it. User input is held back so that no click is handled
    // during the wait.
    for (int pass = 0; pass < waitPasses && !m_pending.isEmpty(); ++pass) {
        QThread::msleep(100);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

QString Metrics::userIdIfEnabled() const
{
    return m_enabled ? m_userId : QString();
}

QString Metrics::decoratedLink(const QString &link) const
{
    if (!m_enabled)
        return link;
    // "page" becomes "page?_mm=<id>" and "page?x=1" becomes "page?x=1&_mm=<id>".
    return link
        + QStringLiteral("%1_mm=%2")
              .arg(link.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?"),
                   m_userId);
}

void Metrics::openDecoratedLink(const QString &link)
{
    QDesktopServices::openUrl(QUrl(decoratedLink(link), QUrl::TolerantMode));
}
