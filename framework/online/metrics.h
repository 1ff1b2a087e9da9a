#pragma once

#include "recordtimestamps.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class OnlineAccess;
class QNetworkReply;

// The process-wide client of the outside analytics service. With the user's
// consent ("sendStatisticsEnabled") each usage event becomes one compact JSON
// record {"c", "u", "ts", "e", "p"} posted to the analytics address; every
// change of the consent is reported as a record with "opt". Records made
// before startSending wait in a queue; opting out drops the queued event
// records. Without a tracking id nothing is ever posted.
//
// trackEvent, trackProperties and trackProperty may be called from any
// thread: the instance pointer is read and the signal emitted under one
// lock, which destroyInstance takes to clear the pointer. Everything else
// runs on the GUI thread.
class Metrics : public QObject
{
    Q_OBJECT

public:
    using SubmitHook = std::function<void(const QString &event, const QJsonObject &properties)>;
    // Whole seconds since the Unix epoch.
    using Clock = std::function<qint64()>;

    // "version number" of the start-up facts.
    static constexpr int versionNumber = 20100;
    // Passes of waitForPendingReplies, each a 100 ms sleep and one event run.
    static constexpr int waitPasses = 20;

    // Creates the instance; the widget library's usage events go to
    // trackEvent from then on, and the GPU facts type is known by name.
    static void initialize(const QString &trackingId);
    static Metrics *instance();
    static void destroyInstance();

    // The tracking id of this build: VELTRANE_TAGGED_TRACKING_ID when
    // VELTRANE_BUILD_TAG is set, else VELTRANE_TRACKING_ID; empty unless a
    // release build sets it.
    static QString configuredTrackingId();
    // Why no record can go out: no client, or one without a tracking id (as
    // in every build that does not set one); empty when records can.
    static QString sendingMissingReason();
    // https://t<tracking id>.<analytics domain>/p, or the override.
    static QUrl analyticsUrl(const QString &trackingId);
    // Sends every record to this address instead (tests); empty restores.
    static void setAnalyticsUrlOverride(const QUrl &url);
    // The timestamps' clock; empty restores the system clock.
    static void setClock(Clock clock);

    static void trackEvent(const QString &event, const QHash<QString, QVariant> &properties = {});
    static void trackProperties(const QHash<QString, QVariant> &properties);
    // A record without event name holding this one property.
    static void trackProperty(const QString &name, const QJsonValue &value);
    static void setSubmitHook(SubmitHook hook);

    // "vn start" with the start-up facts, then the same facts with
    // "mm user id" and no event name. Needs the framework application.
    static void trackSessionStart();
    static void collectSystemFacts(QHash<QString, QVariant> &properties);
    static void trackFirstStart();

    // The consent text, its digest in "trackingAgreementPresented" and its
    // translation; see TrackingAgreement.
    static QString agreementText();
    static bool isAgreementPresented();
    static void markAgreementPresented();
    static QString localizedAgreementText(bool plain);
    // The framework application's usage-tracking flag; false without one.
    static bool isTrackingAllowed();

    // "a-b" for the bucket of ascending upper bounds holding value, "b" when
    // the bucket has one value, ">last" above every bound.
    static QString rangeLabel(int value, const QList<int> &bounds);

    bool isEnabled() const { return m_enabled; }
    // Stores the consent and posts a consent record, also when unchanged.
    void setEnabled(bool enabled);
    // Posts the queue; later calls do nothing.
    void startSending();
    // At most about two seconds; the requests still pending are abandoned.
    void waitForPendingReplies();
    QString userId() const { return m_userId; }
    QString userIdIfEnabled() const;
    // The link with "_mm=<user id>" appended while enabled.
    QString decoratedLink(const QString &link) const;
    int queuedRecordCount() const { return m_queue.size(); }
    int pendingReplyCount() const { return m_pending.size(); }

public Q_SLOTS:
    void openDecoratedLink(const QString &link);

Q_SIGNALS:
    void threadSafeSubmit(const QString &event, const QJsonObject &properties);

private Q_SLOTS:
    void submit(const QString &event, const QJsonObject &properties);
    void replyFinished(QNetworkReply *reply);

private:
    enum class RecordKind { Event, Consent };
    struct QueuedRecord
    {
        QNetworkRequest request;
        QByteArray body;
        RecordKind kind;
    };

    explicit Metrics(const QString &trackingId);
    ~Metrics() override;

    static void emitSubmit(const QString &event, const QJsonObject &properties);
    void loadSettings();
    double nextTimestamp();
    QJsonObject recordHead();
    void postRecord(const QJsonObject &record, RecordKind kind);
    void post(const QNetworkRequest &request, const QByteArray &body);

    QString m_trackingId;
    QString m_userId;
    RecordTimestamps m_timestamps;
    bool m_enabled = false;
    OnlineAccess *m_access = nullptr;
    QList<QueuedRecord> m_queue;
    QSet<QNetworkReply *> m_pending;
};
