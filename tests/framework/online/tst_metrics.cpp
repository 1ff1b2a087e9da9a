/*
 * Drives the single Metrics instance against a loopback HTTPS server and compares the records that
 * arrive with the calls made. The server, log capture, in-memory settings, TLS trust and link
 * handler are set up once for the run, while the address override, clock, hook and instance are
 * reset around each test. A typical test adjusts the clock or route, creates the instance with
 * start(), calls startSending(), tracks events and lets receive() settle before reading the
 * server's requests. Events tracked before startSending() stay queued, which several tests use to
 * inspect the queue. Timestamp generation and range labels are checked directly, without an
 * instance.
 */
#include "gsettings.h"
#include "gusageeventhook.h"
#include "metrics.h"
#include "onlinetestsupport.h"
#include "recordtimestamps.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// A whole second, as the clock hands it out. Further records in the same second are told apart by
// added thousandths, so expected values read fixedSecond + 0.001 and so on.
const qint64 fixedSecond = 1700000000;

QStringList keysOf(const QJsonObject &object)
{
    // Sorted so that a test can compare the complete key set with a literal list: an extra key
    // fails as surely as a missing one.
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

// "e" of event records, "opt:<in|out>" of consent records.
QStringList recordNames(const QList<QJsonObject> &records)
{
    // Keeps the order of the input. A record with neither key gives an empty string, so it still
    // counts in a comparison.
    QStringList names;
    for (const QJsonObject &record : records)
        names << (record.contains("opt") ? "opt:" + record.value("opt").toString()
                                         : record.value("e").toString());
    return names;
}

} // namespace

// The clock column of timestamps_data has this type; addColumn and QFETCH hand values over through
// Qt's metatype system.
Q_DECLARE_METATYPE(QList<qint64>)

// The statistics client as the analytics service sees it: the records on the
// wire, consent, the queue before the network start, the bounded wait at
// quit, timestamps, and trackEvent from other threads.
class TestMetrics : public QObject
{
    Q_OBJECT

public:
    // Records seen by the link handler.
    QStringList openedLinks;

public Q_SLOTS:
    // QDesktopServices calls this by name, so it must stay a slot taking a QUrl. It is public
    // because QTest runs private slots as tests.
    void openLink(const QUrl &url) { openedLinks << url.toString(); }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void gpuInfoIsKnownByNameFromTheStart();
    void analyticsUrl_data();
    void analyticsUrl();
    void defaultBuildSendsNothing();
    void recordAsTheServerSeesIt();
    void recordWithoutNameOrProperties();
    void consent_data();
    void consent();
    void queueIsPostedInOrderOnce();
    void optingOutDropsQueuedEventRecords();
    void firstRunStoresAnIdentifier();
    void untrustedCertificateIsLoggedAndFails();
    void waitForPendingReplies_data();
    void waitForPendingReplies();
    void timestamps_data();
    void timestamps();
    void timestampsStayUniqueBeyondAThousandPerSecond();
    void timestampsAreWrittenInPlainDecimals();
    void submitHookSeesEventRecordsOnly();
    void widgetUsageEventsReachTheService();
    void trackEventFromThreadsWhileDestroying();
    void decoratedLink_data();
    void decoratedLink();
    void rangeLabel_data();
    void rangeLabel();

private:
    // A fresh instance with the consent and tracking id, clock at fixedSecond.
    Metrics *start(bool consent, const QString &id = testTrackingId);
    // Waits until the server has count requests and nothing is pending.
    bool receive(int count);

    // Shared by all tests, and init() clears its requests but not its routes: a test that changes
    // "/p" has to put it back itself.
    LoopbackServer m_server;
    LogCapture m_log;
};

void TestMetrics::initTestCase()
{
    // Comes before anything reads or writes a setting, so that the run works on settings in
    // memory.
    GSettingsBase::setInMemoryMode(true);
    QVERIFY(m_log.start());
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    // Requests without a TLS configuration of their own take the default one, so the client
    // accepts the server's certificate with no test code inside it.
    QSslConfiguration::setDefaultConfiguration(m_server.trustingConfiguration());
    m_server.setRoute("/p", LoopbackResponse());
    // Sends https links to openLink() instead of a browser, which lets decoratedLink() see the
    // exact address opened.
    QDesktopServices::setUrlHandler("https", this, "openLink");
}

void TestMetrics::init()
{
    m_server.clearRequests();
    m_log.take();
    // Without the override the address would be built from the tracking id and point away from
    // this computer.
    Metrics::setAnalyticsUrlOverride(m_server.url(LoopbackServer::Https, "/p"));
    Metrics::setClock([] { return fixedSecond; });
}

void TestMetrics::cleanup()
{
    // QTest runs this after a failed test too. Some tests install a clock or hook that captures
    // their local variables by reference; those are gone by now, so no event may be tracked before
    // the resets below.
    Metrics::destroyInstance();
    Metrics::setSubmitHook({});
    Metrics::setClock({});
    Metrics::setAnalyticsUrlOverride(QUrl());
}

Metrics *TestMetrics::start(bool consent, const QString &id)
{
    // The consent goes into the settings first because initialize() takes only the id and the new
    // instance finds the consent there. The returned pointer is good until destroyInstance().
    GSettings().setSendStatisticsEnabled(consent);
    Metrics::initialize(id);
    return Metrics::instance();
}

bool TestMetrics::receive(int count)
{
    // Tests for equality, so a surplus record fails like a missing one. With a count of 0 it
    // checks that nothing came.
    return settledRecords(m_server, count).size() == count;
}

// No GPU facts are gathered in this program.
void TestMetrics::gpuInfoIsKnownByNameFromTheStart()
{
    start(false, QString());
    // The lookup by name gives UnknownType for a type nobody registered. It has to succeed after
    // start() alone, even with no consent and no tracking id.
    QVERIFY(QMetaType::type("GpuInfo") != QMetaType::UnknownType);
}

void TestMetrics::analyticsUrl_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QUrl>("override");
    QTest::addColumn<QString>("url");
    // An empty override leaves the address to be built: id 12345678 becomes the host label
    // t12345678 in front of this domain, with the path "/p".
    const QString domain = QStringLiteral(VELTRANE_TEST_ANALYTICS_DOMAIN);
    QTest::newRow("tracking id as host label")
        << "12345678" << QUrl() << "https://t12345678." + domain + "/p";
    QTest::newRow("another id") << "00000001" << QUrl() << "https://t00000001." + domain + "/p";
    QTest::newRow("override wins")
        << "12345678" << QUrl("https://127.0.0.1:4433/p") << "https://127.0.0.1:4433/p";
}

void TestMetrics::analyticsUrl()
{
    QFETCH(QString, id);
    QFETCH(QUrl, override);
    Metrics::setAnalyticsUrlOverride(override);
    QTEST(Metrics::analyticsUrl(id).toString(), "url");
}

void TestMetrics::defaultBuildSendsNothing()
{
    QVERIFY(Metrics::configuredTrackingId().isEmpty());
    Metrics *metrics = start(true, Metrics::configuredTrackingId());
    metrics->setEnabled(true);
    Metrics::trackEvent("vn start", {{"version", "2.1.0"}});
    // With an empty tracking id, neither the opt-in from setEnabled(true) nor the event leaves a
    // record, although consent is given.
    QCOMPARE(metrics->queuedRecordCount(), 0);
    metrics->startSending();
    Metrics::trackEvent("vn quit");
    metrics->setEnabled(false);
    QCOMPARE(metrics->pendingReplyCount(), 0);
    QCoreApplication::processEvents();
    QVERIFY(m_server.requests().isEmpty());
    QVERIFY(GSettings().value("sendStatisticsEnabled").isValid());
}

void TestMetrics::recordAsTheServerSeesIt()
{
    Metrics *metrics = start(true);
    metrics->startSending();
    Metrics::trackEvent("vn publish",
                        {{"exporter", "box2d-json"}, {"number of sprites", 3}, {"flag", true}});
    QVERIFY(receive(1));
    const LoopbackRequest request = m_server.requests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QStringLiteral("/p"));
    QVERIFY(request.query.isEmpty());
    QVERIFY(request.secure);
    QCOMPARE(request.header("User-Agent"), QByteArray("mm-qt"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    const QJsonObject record = QJsonDocument::fromJson(request.body).object();
    // Writing the parsed record out again must give the same bytes, so the body is compact JSON
    // with nothing before or after it.
    QCOMPARE(request.body, QJsonDocument(record).toJson(QJsonDocument::Compact));
    QCOMPARE(keysOf(record), (QStringList {"c", "e", "p", "ts", "u"}));
    QCOMPARE(record.value("c").toString(), testTrackingId);
    QCOMPARE(record.value("u").toString(), metrics->userId());
    QCOMPARE(record.value("ts").toDouble(), double(fixedSecond));
    QCOMPARE(record.value("e").toString(), QStringLiteral("vn publish"));
    const QJsonObject properties = record.value("p").toObject();
    QCOMPARE(properties.value("exporter"), QJsonValue("box2d-json"));
    QCOMPARE(properties.value("number of sprites"), QJsonValue(3));
    QCOMPARE(properties.value("flag"), QJsonValue(true));
}

void TestMetrics::recordWithoutNameOrProperties()
{
    start(true)->startSending();
    Metrics::trackEvent(QString());
    QVERIFY(receive(1));
    // A missing name and missing properties are left out of the record altogether, not sent as
    // empty values.
    QCOMPARE(keysOf(receivedRecords(m_server).first()), (QStringList {"c", "ts", "u"}));
}

void TestMetrics::consent_data()
{
    QTest::addColumn<bool>("consent");
    QTest::addColumn<QList<int>>("switches");
    QTest::addColumn<QStringList>("records");
    // Each event is tracked after the switch before it; -1 means no switch.
    QTest::newRow("on") << true << QList<int> {-1} << QStringList {"vn start"};
    QTest::newRow("off") << false << QList<int> {-1} << QStringList {};
    // Switching makes a consent record of its own, ahead of the event tracked after it.
    QTest::newRow("switched on") << false << QList<int> {1} << QStringList {"opt:in", "vn start"};
    QTest::newRow("switched off") << true << QList<int> {0} << QStringList {"opt:out"};
    // Each setEnabled(false) is reported, even when consent was already off; the events tracked in
    // between are not.
    QTest::newRow("off twice still reported")
        << false << QList<int> {0, 0} << QStringList {"opt:out", "opt:out"};
    // The first event goes out under the initial consent, the switch to 0 gives opt:out and
    // swallows the second event, and the switch to 1 gives opt:in and lets the third through.
    QTest::newRow("on, off, on") << true << QList<int> {-1, 0, 1}
                                 << QStringList {"vn start", "opt:out", "opt:in", "vn start"};
}

void TestMetrics::consent()
{
    QFETCH(bool, consent);
    QFETCH(QList<int>, switches);
    QFETCH(QStringList, records);
    Metrics *metrics = start(consent);
    metrics->startSending();
    for (int change : switches) {
        if (change >= 0)
            metrics->setEnabled(change == 1);
        Metrics::trackEvent("vn start");
        // The stored setting must follow the instance after each switch, since the next instance
        // starts from it.
        QCOMPARE(GSettings().sendStatisticsEnabled(), metrics->isEnabled());
    }
    QVERIFY(receive(records.size()));
    QStringList received = recordNames(receivedRecords(m_server));
    // Each record on its own connection: compare without the arrival order.
    received.sort();
    records.sort();
    QCOMPARE(received, records);
}

void TestMetrics::queueIsPostedInOrderOnce()
{
    qint64 second = fixedSecond;
    Metrics::setClock([&second] { return second; });
    Metrics *metrics = start(true);
    Metrics::trackEvent("one");
    Metrics::trackEvent("two");
    second += 5;
    Metrics::trackEvent("three");
    QCOMPARE(metrics->queuedRecordCount(), 3);
    QVERIFY(m_server.requests().isEmpty());
    // Time passes between tracking and sending. The timestamps checked below must not contain
    // these 100 seconds, because a record is stamped when it is tracked.
    second += 100;
    metrics->startSending();
    QCOMPARE(metrics->queuedRecordCount(), 0);
    QVERIFY(receive(3));
    // A second start must not post the queue again, so the server still has three requests
    // afterwards.
    metrics->startSending();
    QCoreApplication::processEvents();
    QCOMPARE(m_server.requests().size(), 3);
    // Arrival order proves nothing, so the map sorts by timestamp: "one" at the fixed second,
    // "two" a thousandth later, "three" five seconds later.
    QMap<double, QString> byTimestamp;
    for (const QJsonObject &record : receivedRecords(m_server))
        byTimestamp.insert(record.value("ts").toDouble(), record.value("e").toString());
    QCOMPARE(byTimestamp.keys(),
             (QList<double> {double(fixedSecond), fixedSecond + 0.001, double(fixedSecond + 5)}));
    QCOMPARE(byTimestamp.values(), (QStringList {"one", "two", "three"}));
}

void TestMetrics::optingOutDropsQueuedEventRecords()
{
    Metrics *metrics = start(true);
    Metrics::trackEvent("vn start");
    Metrics::trackEvent("vn publish");
    metrics->setEnabled(false);
    Metrics::trackEvent("vn quit");
    // The two queued events are dropped and the later one is never queued; the one record left is
    // the opt-out itself.
    QCOMPARE(metrics->queuedRecordCount(), 1);
    metrics->startSending();
    QVERIFY(receive(1));
    QCOMPARE(recordNames(receivedRecords(m_server)), QStringList {"opt:out"});
}

void TestMetrics::firstRunStoresAnIdentifier()
{
    // Removing both keys makes a first run. The test calls initialize() directly because start()
    // would store a consent.
    GSettings().remove("statisticsUUID");
    GSettings().remove("sendStatisticsEnabled");
    Metrics::initialize(testTrackingId);
    const QString id = Metrics::instance()->userId();
    QVERIFY2(QRegularExpression("^[0-9a-f]{32}$").match(id).hasMatch(), qPrintable(id));
    QCOMPARE(GSettings().statisticsUUID(), id);
    QCOMPARE(GSettings().value("sendStatisticsEnabled"), QVariant(false));
    QVERIFY(Metrics::instance()->userIdIfEnabled().isEmpty());
    // A second instance has to read the stored identifier back instead of making a new one.
    Metrics::destroyInstance();
    Metrics::initialize(testTrackingId);
    QCOMPARE(Metrics::instance()->userId(), id);
}

void TestMetrics::untrustedCertificateIsLoggedAndFails()
{
    Metrics::setAnalyticsUrlOverride(m_server.url(LoopbackServer::UntrustedHttps, "/p"));
    Metrics *metrics = start(true);
    metrics->startSending();
    Metrics::trackEvent("vn start");
    // The reply is pending right after the event and must leave the count when the handshake
    // fails, or a wait at quit would go on for it.
    QCOMPARE(metrics->pendingReplyCount(), 1);
    QTRY_COMPARE(metrics->pendingReplyCount(), 0);
    QVERIFY(m_server.requests().isEmpty());
    const QString log = m_log.take();
    QVERIFY2(log.contains("TLS errors for"), qPrintable(log));
    QVERIFY2(log.contains("127.0.0.1"), qPrintable(log));
}

void TestMetrics::waitForPendingReplies_data()
{
    QTest::addColumn<bool>("sending");
    QTest::addColumn<bool>("never");
    QTest::addColumn<int>("minimumMilliseconds");
    QTest::newRow("before the network start") << false << false << 0;
    QTest::newRow("answered") << true << false << 0;
    // At least 1800 ms here and under 3000 ms in every row: the wait must really be given to a
    // silent server, yet end by itself.
    QTest::newRow("never answered") << true << true << 1800;
}

void TestMetrics::waitForPendingReplies()
{
    QFETCH(bool, sending);
    QFETCH(bool, never);
    QFETCH(int, minimumMilliseconds);
    LoopbackResponse response;
    response.never = never;
    m_server.setRoute("/p", response);
    Metrics *metrics = start(true);
    if (sending)
        metrics->startSending();
    Metrics::trackEvent("vn quit");
    QElapsedTimer timer;
    timer.start();
    metrics->waitForPendingReplies();
    const qint64 elapsed = timer.elapsed();
    // Restored before the first check, because a failing QVERIFY2 returns at once and would leave
    // later tests with a route that never answers.
    m_server.setRoute("/p", LoopbackResponse());
    QVERIFY2(elapsed < 3000, qPrintable(QString::number(elapsed)));
    QVERIFY2(elapsed >= minimumMilliseconds, qPrintable(QString::number(elapsed)));
    // Running out of time does not drop the unanswered reply: it still counts as pending. Before
    // the network start the event stays in the queue instead.
    QCOMPARE(metrics->pendingReplyCount(), never ? 1 : 0);
    QCOMPARE(metrics->queuedRecordCount(), sending ? 0 : 1);
}

void TestMetrics::timestamps_data()
{
    QTest::addColumn<QList<qint64>>("clock");
    QTest::addColumn<QList<double>>("timestamps");
    const qint64 s = fixedSecond;
    QTest::newRow("three in one second, then the next")
        << QList<qint64> {s, s, s, s + 1}
        << QList<double> {double(s), s + 0.001, s + 0.002, double(s + 1)};
    // A clock reading below the last timestamp is not used; the thousandths go on from the second
    // already reached, until s + 1 is ahead of s + 0.002 and is taken as it is.
    QTest::newRow("clock steps back")
        << QList<qint64> {s, s - 10, s - 10, s + 1}
        << QList<double> {double(s), s + 0.001, s + 0.002, double(s + 1)};
    QTest::newRow("gap of seconds")
        << QList<qint64> {s, s + 60} << QList<double> {double(s), double(s + 60)};
}

void TestMetrics::timestamps()
{
    QFETCH(QList<qint64>, clock);
    QFETCH(QList<double>, timestamps);
    RecordTimestamps source;
    QList<double> handedOut;
    for (qint64 now : clock)
        handedOut << source.next(now);
    QCOMPARE(handedOut, timestamps);
}

void TestMetrics::timestampsStayUniqueBeyondAThousandPerSecond()
{
    RecordTimestamps source;
    double previous = 0;
    for (int i = 0; i < 2500; ++i) {
        const double next = source.next(fixedSecond);
        QVERIFY2(next > previous, qPrintable(QString::number(i)));
        previous = next;
    }
    // The calls are steps 0 to 2499 at a thousand per second, so the last one lies 2 seconds and
    // 499 thousandths after the start.
    QCOMPARE(previous, fixedSecond + 2 + 0.499);
    // The clock reaching the seconds already used continues after them.
    QCOMPARE(source.next(fixedSecond + 2), fixedSecond + 2.5);
    // Once the clock is past everything handed out, timestamps return to the plain second.
    QCOMPARE(source.next(fixedSecond + 3), double(fixedSecond + 3));
}

void TestMetrics::timestampsAreWrittenInPlainDecimals()
{
    qint64 second = fixedSecond;
    Metrics::setClock([&second] { return second; });
    Metrics *metrics = start(true);
    metrics->startSending();
    for (int i = 0; i < 3; ++i)
        Metrics::trackEvent("e", {{"i", i}});
    second = 4102444800;
    Metrics::trackEvent("e", {{"i", 3}});
    Metrics::trackEvent("e", {{"i", 4}});
    QVERIFY(receive(5));
    QStringList texts;
    // Reads the number from the raw body, since parsing the JSON would hide whether it was written
    // with an exponent or with stray digits.
    for (const LoopbackRequest &request : m_server.requests()) {
        const QRegularExpressionMatch match
            = QRegularExpression("\"ts\":([^,}]*)").match(QString::fromUtf8(request.body));
        texts << match.captured(1);
    }
    // Sorting as text matches the order in time here, because all the whole parts have ten digits.
    texts.sort();
    QCOMPARE(texts,
             (QStringList {"1700000000", "1700000000.001", "1700000000.002", "4102444800",
                           "4102444800.001"}));
}

void TestMetrics::submitHookSeesEventRecordsOnly()
{
    QStringList seen;
    Metrics::setSubmitHook([&seen](const QString &event, const QJsonObject &properties) {
        seen << event + "/" + QString::number(properties.size());
    });
    Metrics *metrics = start(false);
    Metrics::trackEvent("while off");
    metrics->setEnabled(true);
    Metrics::trackEvent("vn publish", {{"exporter", "x"}});
    Metrics::trackProperty("split test a", QJsonValue("b"));
    // The event tracked while off and the consent record of the switch are absent. A property
    // arrives as an event with an empty name and one entry. No startSending() is needed: the hook
    // is called on submission.
    QCOMPARE(seen, (QStringList {"vn publish/1", "/1"}));
}

void TestMetrics::widgetUsageEventsReachTheService()
{
    start(true)->startSending();
    GUsageEventHook::report("help item displayed", {{"id", "tip"}});
    QVERIFY(receive(1));
    const QJsonObject record = receivedRecords(m_server).first();
    QCOMPARE(record.value("e").toString(), QStringLiteral("help item displayed"));
    QCOMPARE(record.value("p").toObject().value("id").toString(), QStringLiteral("tip"));
    Metrics::destroyInstance();
    // Nothing is compared after this call; a report that still reached the deleted instance would
    // show as a crash or a sanitizer report.
    GUsageEventHook::report("help item displayed", {{"id", "after"}});
}

// Threads keep submitting while the GUI thread destroys the instance; the
// sanitizers report a pointer read racing the deletion.
void TestMetrics::trackEventFromThreadsWhileDestroying()
{
    for (int round = 0; round < 10; ++round) {
        // Consent is off, so the threads exercise access to the instance without building up
        // records or requests.
        start(false);
        std::atomic<bool> stop {false};
        std::atomic<int> submitted {0};
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back(QThread::create([&stop, &submitted] {
                while (!stop) {
                    Metrics::trackEvent("vn publish", {{"number of sprites", 1}});
                    ++submitted;
                }
            }));
            threads.back()->start();
        }
        // Makes sure the threads are submitting before the instance goes. They are stopped only
        // after destroyInstance(), so they also call trackEvent() with no instance there.
        QTRY_VERIFY(submitted > 100);
        QCoreApplication::processEvents();
        Metrics::destroyInstance();
        QCoreApplication::processEvents();
        stop = true;
        // The threads use stop and submitted by reference, so they must have ended before this
        // round's variables go out of scope.
        for (const auto &thread : threads)
            QVERIFY(thread->wait(5000));
        QCoreApplication::processEvents();
    }
    QVERIFY(!Metrics::instance());
}

void TestMetrics::decoratedLink_data()
{
    QTest::addColumn<bool>("consent");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("decorated");
    QTest::newRow("off") << false << "https://veltrane.test/a"
                         << "https://veltrane.test/a";
    // %1 stands for the user id, which is known only once the instance exists; the test fills it
    // in.
    QTest::newRow("no query") << true << "https://veltrane.test/a"
                              << "https://veltrane.test/a?_mm=%1";
    QTest::newRow("with query") << true << "https://veltrane.test/a?x=1"
                                << "https://veltrane.test/a?x=1&_mm=%1";
}

void TestMetrics::decoratedLink()
{
    QFETCH(bool, consent);
    QFETCH(QString, link);
    QFETCH(QString, decorated);
    Metrics *metrics = start(consent);
    const QString expected
        = decorated.contains("%1") ? decorated.arg(metrics->userId()) : decorated;
    QCOMPARE(metrics->decoratedLink(link), expected);
    // The list keeps growing across rows, so it is emptied before the one link expected here.
    openedLinks.clear();
    metrics->openDecoratedLink(link);
    QCOMPARE(openedLinks, QStringList {expected});
}

void TestMetrics::rangeLabel_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("label");
    QTest::newRow("0") << 0 << "0";
    QTest::newRow("1") << 1 << "1";
    QTest::newRow("3") << 3 << "2-5";
    QTest::newRow("5") << 5 << "2-5";
    QTest::newRow("7") << 7 << "6-10";
    QTest::newRow("20") << 20 << ">10";
}

void TestMetrics::rangeLabel()
{
    QFETCH(int, value);
    // The bounds are inclusive upper ends: 3 lies above 1 and up to 5, giving "2-5". A range
    // holding one value is written as that number, and 20, above the last bound, gives ">10".
    QTEST(Metrics::rangeLabel(value, {0, 1, 5, 10}), "label");
}

VELTRANE_TEST_ONLINE_MAIN(TestMetrics)
#include "tst_metrics.moc"
