#pragma once

#include "gapplicationaddons.h"
#include "gsettings.h"
#include "logcapture.h"
#include "loopbackserver.h"
#include "metrics.h"
#include "systeminquiry.h"
#include "testmain.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>

// The framework application as the online services see it, under the
// framework's unit-test name and the short name "vn".
class TestApplication : public QApplication, public GApplicationAddons
{
public:
    TestApplication(int &argc, char **argv)
        : QApplication(argc, argv),
          GApplicationAddons(QStringLiteral("veltrane_unit_tests"), QStringLiteral("vn"))
    {
        setApplicationName(QStringLiteral("veltrane_unit_tests"));
        setApplicationVersion(QStringLiteral("2.1.0"));
    }
};

#define VELTRANE_TEST_ONLINE_MAIN(TestObject)                                                      \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        isolateTestEnvironment();                                                                  \
        TestApplication app(argc, argv);                                                           \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// Fixed answers in place of the machine's.
class FakeSystemInquiry : public SystemInquiry
{
public:
    QString osName() const override { return QStringLiteral("debian"); }
    QString osType() const override { return QStringLiteral("Linux"); }
    QString osVersion() const override { return QStringLiteral("12.4"); }
    QString osMainVersion() const override { return QStringLiteral("12"); }
    int systemMemory() const override { return 16384; }
    QString cpuName() const override { return QStringLiteral("Test CPU 3000"); }
    QString formFactor() const override { return QStringLiteral("laptop"); }
    QString environment() const override { return QStringLiteral("native"); }
    QString displayServer() const override { return QStringLiteral("wayland"); }
    QString cpuType(bool *flag) const override
    {
        if (flag)
            *flag = false;
        return QStringLiteral("intel");
    }
};

// The bodies of the requests the server received, as JSON objects.
inline QList<QJsonObject> receivedRecords(const LoopbackServer &server)
{
    QList<QJsonObject> records;
    for (const LoopbackRequest &request : server.requests())
        records << QJsonDocument::fromJson(request.body).object();
    return records;
}

const QString testTrackingId = QStringLiteral("12345678");

// A statistics client with the consent given, posting to the server's "/p".
inline void startRecordingTo(const LoopbackServer &server)
{
    Metrics::setAnalyticsUrlOverride(server.url(LoopbackServer::Https, QStringLiteral("/p")));
    GSettings().setSendStatisticsEnabled(true);
    Metrics::initialize(testTrackingId);
    Metrics::instance()->startSending();
}

inline void stopRecording()
{
    Metrics::destroyInstance();
    Metrics::setAnalyticsUrlOverride(QUrl());
}

// The records once the server has count of them and nothing is in flight, so
// that 0 also catches a record posted a moment ago; empty after 5 s.
inline QList<QJsonObject> settledRecords(const LoopbackServer &server, int count)
{
    const bool settled = QTest::qWaitFor(
        [&] {
            return server.requests().size() >= count
                && Metrics::instance()->pendingReplyCount() == 0;
        },
        5000);
    return settled ? receivedRecords(server) : QList<QJsonObject>();
}
