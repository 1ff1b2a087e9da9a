/*
 * Checks the crash log functions against the time of the last check kept in GSettings, and the
 * file association handler's answer to native events. The check tests put a known time into the
 * settings, collect, and read back what the collection wrote there. A collector defined here
 * returns one log and keeps the time it was given; the other tests get theirs from
 * createCrashLogCollector through a holder.
 */
#include "gcrashlogcollector.h"
#include "gcrashlogcollectorimpldummy.h"
#include "gfileassociationhandler.h"
#include "gsettings.h"
#include "testmain.h"

namespace {

// Remembers the moment it was asked about.
class RecordingCollector : public GCrashLogCollectorImpl
{
public:
    // Returns one entry, so a caller that dropped the collector's result would fail the
    // comparison.
    QStringList collect(const QDateTime &since) override
    {
        asked = since;
        return {QStringLiteral("log")};
    }

    QDateTime asked;
};

const QString lastCheckKey = QStringLiteral("crashlogger-last-check");

} // namespace

class TestPlatformStubs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachCheckRewritesTheLastCheck_data();
    void eachCheckRewritesTheLastCheck();
    void collectorAsksForLogsSinceTheStoredMoment();
    void holderLifecycle();
    void crashLogDirectory();
    void fileAssociationHandlerLetsEventsPass();
};

void TestPlatformStubs::eachCheckRewritesTheLastCheck_data()
{
    QTest::addColumn<QDateTime>("stored");
    QTest::newRow("first run") << QDateTime();
    QTest::newRow("checked a year ago") << QDateTime::currentDateTime().addYears(-1);
    QTest::newRow("clock set back") << QDateTime::currentDateTime().addDays(30);
}

void TestPlatformStubs::eachCheckRewritesTheLastCheck()
{
    QFETCH(QDateTime, stored);
    // An invalid time stands for the first run: the key is removed here and stays away until the
    // check writes it.
    GSettings().remove(lastCheckKey);
    if (stored.isValid())
        GSettings().setCrashLoggerLastCheck(stored);
    GCrashLogCollectorHolder holder;
    createCrashLogCollector(holder);
    QVERIFY(dynamic_cast<GCrashLogCollectorImplDummy *>(holder.get()));

    const QDateTime before = QDateTime::currentDateTime();
    QCOMPARE(collectCrashLogsSinceLastCheck(holder.get()), QStringList());
    const QDateTime after = QDateTime::currentDateTime();

    QVERIFY(GSettings().contains(lastCheckKey));
    const QDateTime written = GSettings().crashLoggerLastCheck();
    // The lower bound gives way by a second, so a time stored without milliseconds passes:
    // 12:00:00.700 may come back as 12:00:00.
    QVERIFY(written >= before.addMSecs(-1000) && written <= after);
    destroyCrashLogCollector(holder);
}

void TestPlatformStubs::collectorAsksForLogsSinceTheStoredMoment()
{
    const QDateTime stored = QDateTime::currentDateTime().addDays(-3);
    GSettings().setCrashLoggerLastCheck(stored);
    RecordingCollector collector;
    QCOMPARE(collectCrashLogsSinceLastCheck(&collector), QStringList {"log"});
    // Whole seconds, since this time has been through the settings; the direct call below hands
    // its time on and is compared exactly.
    QCOMPARE(collector.asked.toSecsSinceEpoch(), stored.toSecsSinceEpoch());
    // stored lies three days back, so a value later than two days ago shows that the check wrote a
    // new one.
    QVERIFY(GSettings().crashLoggerLastCheck() > stored.addDays(1));

    QCOMPARE(collectCrashLogsSince(&collector, stored.addDays(-1)), QStringList {"log"});
    QCOMPARE(collector.asked, stored.addDays(-1));
}

void TestPlatformStubs::holderLifecycle()
{
    GCrashLogCollectorHolder holder;
    destroyCrashLogCollector(holder);
    QVERIFY(!holder);
    createCrashLogCollector(holder);
    QVERIFY(holder);
    destroyCrashLogCollector(holder);
    QVERIFY(!holder);
}

void TestPlatformStubs::crashLogDirectory()
{
    QCoreApplication::setApplicationName(QStringLiteral("VelTrane"));
    QCOMPARE(::crashLogDirectory(), QDir::tempPath() + QStringLiteral("/veltrane-crashlogs"));
}

void TestPlatformStubs::fileAssociationHandlerLetsEventsPass()
{
    GFileAssociationHandler handler;
    handler.registerFileType(QStringLiteral("Veltrane.SpriteSheet"),
                             QStringLiteral("Veltrane Sheet"), QStringLiteral(".vwb"),
                             QStringLiteral("document.ico"));
    // A start value other than 0 shows that the handler leaves the result alone.
    long result = 7;
    QVERIFY(!handler.nativeEvent("xcb_generic_event_t", nullptr, &result));
    QCOMPARE(result, 7L);
}

VELTRANE_TEST_GUILESS_MAIN(TestPlatformStubs)
#include "tst_platformstubs.moc"
