/*
 * Exercises SplitTestTable and the free functions over the process-wide table: which treatment a
 * lookup returns, when it is written to the settings, and when it is reported to the server. A
 * fresh SplitTestTable plays the part of a new launch, while the in-memory settings carry a
 * recorded treatment from one table to the next. The second argument of treatment() is true for a
 * lookup that leaves no trace and false for one that records. init() empties the settings and
 * starts the recording that cleanup() stops.
 */
#include "gsettings.h"
#include "metrics.h"
#include "onlinetestsupport.h"
#include "splittesttable.h"

#include <QSslConfiguration>

// Split-test assignments: stable within a process and across launches while
// the feed still offers the recorded treatment, recorded and reported once,
// and nothing recorded for a test that was never registered.
class TestSplitTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void registration_data();
    void registration();
    void firstRegistrationWins();
    void recordedTreatmentSurvivesARestart_data();
    void recordedTreatmentSurvivesARestart();
    void firstRecordingLookupStoresAndReports();
    void lookupWithoutRecordingWritesNothing();
    void unregisteredLookupRecordsNothing();
    void processTableBehindTheFreeFunctions();

private:
    LoopbackServer m_server;
};

void TestSplitTests::initTestCase()
{
    GSettingsBase::setInMemoryMode(true);
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    QSslConfiguration::setDefaultConfiguration(m_server.trustingConfiguration());
    m_server.setRoute("/p", LoopbackResponse());
}

void TestSplitTests::init()
{
    m_server.clearRequests();
    GSettings settings;
    settings.beginGroup("test");
    // With no exceptions given the whole group goes. A treatment left over from one test would
    // otherwise decide the lookups of the next.
    settings.removeAllExcept({});
    settings.endGroup();
    startRecordingTo(m_server);
}

void TestSplitTests::cleanup()
{
    stopRecording();
}

void TestSplitTests::registration_data()
{
    QTest::addColumn<QStringList>("treatments");
    QTest::addColumn<bool>("registered");
    QTest::newRow("one treatment") << QStringList {"only"} << true;
    QTest::newRow("three treatments") << QStringList {"a", "b", "c"} << true;
    QTest::newRow("no treatments ignored") << QStringList {} << false;
}

void TestSplitTests::registration()
{
    QFETCH(QStringList, treatments);
    QFETCH(bool, registered);
    QSet<QString> chosen;
    // Each round builds a new table and looks up without recording, so every round draws afresh.
    for (int launch = 0; launch < 60; ++launch) {
        SplitTestTable table;
        table.registerSplitTest("banner", treatments);
        QCOMPARE(table.contains("banner"), registered);
        const QString treatment = table.treatment("banner", true);
        QCOMPARE(treatment.isEmpty(), !registered);
        if (registered)
            QVERIFY(treatments.contains(treatment));
        // A test that was not registered adds the empty string each time, which leaves a set of
        // one element.
        chosen << treatment;
    }
    // Sixty draws from three leave none out but with a chance of 3 * (2/3)^60.
    QCOMPARE(chosen.size(), registered ? treatments.size() : 1);
}

void TestSplitTests::firstRegistrationWins()
{
    SplitTestTable table;
    table.registerSplitTest("banner", {"first"});
    table.registerSplitTest("banner", {"second", "third"});
    table.registerSplitTest("banner", {});
    QCOMPARE(table.treatment("banner", true), QStringLiteral("first"));
}

void TestSplitTests::recordedTreatmentSurvivesARestart_data()
{
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("still offered") << QStringList {"a", "b", "c", "d"} << "c";
    QTest::newRow("no longer offered") << QStringList {"x"} << "x";
}

void TestSplitTests::recordedTreatmentSurvivesARestart()
{
    QFETCH(QStringList, offered);
    QFETCH(QString, chosen);
    // Recorded ahead of the first table. Four treatments drawn at random would give "c" twenty
    // times in a row with a chance of only (1/4)^20.
    GSettings().setSplitTestValue("banner", "c");
    for (int launch = 0; launch < 20; ++launch) {
        SplitTestTable table;
        table.registerSplitTest("banner", offered);
        QCOMPARE(table.treatment("banner", false), chosen);
    }
    // Even where "x" was returned, the record still says "c" and nothing was reported: a recording
    // lookup does not overwrite an existing record.
    QCOMPARE(GSettings().splitTestValue("banner"), QStringLiteral("c"));
    QVERIFY(settledRecords(m_server, 0).isEmpty());
}

void TestSplitTests::firstRecordingLookupStoresAndReports()
{
    SplitTestTable table;
    table.registerSplitTest("banner", {"only"});
    QCOMPARE(table.treatment("banner", false), QStringLiteral("only"));
    // The second lookup finds the record of the first, so the server must still hold a single
    // report at the end.
    QCOMPARE(table.treatment("banner", false), QStringLiteral("only"));
    QCOMPARE(GSettings().splitTestValue("banner"), QStringLiteral("only"));
    const QList<QJsonObject> received = settledRecords(m_server, 1);
    QCOMPARE(received.size(), 1);
    QVERIFY(!received.first().contains("e"));
    // The report names the test behind the prefix "split test " and gives the treatment as its
    // value.
    QCOMPARE(received.first().value("p").toObject(), (QJsonObject {{"split test banner", "only"}}));
    QCOMPARE(settledRecords(m_server, 0).size(), 1);
}

void TestSplitTests::lookupWithoutRecordingWritesNothing()
{
    SplitTestTable table;
    table.registerSplitTest("banner", {"only"});
    QCOMPARE(table.treatment("banner", true), QStringLiteral("only"));
    QVERIFY(!GSettings().hasSplitTestValue("banner"));
    QVERIFY(settledRecords(m_server, 0).isEmpty());
}

void TestSplitTests::unregisteredLookupRecordsNothing()
{
    SplitTestTable table;
    QCOMPARE(table.treatment("never registered", false), QString());
    QVERIFY(!GSettings().hasSplitTestValue("never registered"));
    QVERIFY(settledRecords(m_server, 0).isEmpty());
}

void TestSplitTests::processTableBehindTheFreeFunctions()
{
    // No other test uses this name, since the process-wide table outlives a single test function.
    QVERIFY(!hasSplitTest("process banner"));
    registerSplitTest("process banner", {"only"});
    QVERIFY(hasSplitTest("process banner"));
    QCOMPARE(splitTestTreatment("process banner", true), QStringLiteral("only"));
    // A table made on the spot does not share the registrations of the process-wide one.
    QVERIFY(!SplitTestTable().contains("process banner"));
}

VELTRANE_TEST_ONLINE_MAIN(TestSplitTests)
#include "tst_splittests.moc"
