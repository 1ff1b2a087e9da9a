/*
 * Drives Metrics against a loopback server and checks the JSON records that arrive there, then the
 * consent text and the digests kept for it in the settings. Settings are held in memory and the
 * machine facts come from a fake installed once in initTestCase, so most expected values can be
 * literals. Before every test function and every data row, init empties the server's request list
 * and starts recording; cleanup stops it again. Tests that send something wait in settledRecords
 * for a given number of records and compare what it returns. A test that depends on a settings key
 * writes or removes that key first.
 */
#include "error.h"
#include "gsettings.h"
#include "metrics.h"
#include "onlinetestsupport.h"
#include "trackingagreement.h"
#include "usagefacts.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QSslConfiguration>

namespace {

// Kept in the order QStringList::sort() produces, because it is compared element by element with
// sortedKeys(). A shorter string sorts before a longer one that begins with it, so "cpu" precedes
// "cpu cores" and "version" precedes "version number". A new fact has to be inserted at its sorted
// place.
const QStringList startFactKeys {"country=",       "cpu",
                                 "cpu cores",      "cpu name",
                                 "dark mode",      "days since first start",
                                 "display server", "environment",
                                 "form factor",    "os",
                                 "os language",    "os main version",
                                 "os type",        "os version",
                                 "screen height",  "screen width",
                                 "system memory",  "version",
                                 "version number"};

QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

// Records keyed by "e"; those without an event name under "".
QMultiMap<QString, QJsonObject> byEvent(const QList<QJsonObject> &records)
{
    // A multimap keeps records that share a name, so a surplus record still shows in size(). For
    // such duplicates value() returns the one inserted last.
    QMultiMap<QString, QJsonObject> map;
    for (const QJsonObject &record : records)
        map.insert(record.value("e").toString(), record);
    return map;
}

} // namespace

// What the usage records say: the start-up facts from a faked machine, the
// keys of every event, the language code, and the consent text with the
// list of carried items it shares with the preferences.
class TestUsageEvents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void sessionStartRecords();
    void sessionStartWithoutConsentQueuesNothing();
    void firstStartRecords();
    void eventKeys_data();
    void eventKeys();
    void osLanguage_data();
    void osLanguage();
    void daysSinceFirstStart_data();
    void daysSinceFirstStart();
    void agreementIsMarkedOncePerText();
    void agreementListsExactlyTheCarriedItems();
    void localizedAgreementText();

private:
    // One server serves the whole run; only its list of requests is reset between tests.
    LoopbackServer m_server;
};

void TestUsageEvents::initTestCase()
{
    GSettingsBase::setInMemoryMode(true);
    SystemInquiry::setInstance(new FakeSystemInquiry);
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    // The default configuration applies to connections that are given none of their own, so the
    // code under test needs no special setting to reach the server. It is taken from the server
    // only after start() has succeeded.
    QSslConfiguration::setDefaultConfiguration(m_server.trustingConfiguration());
    m_server.setRoute("/p", LoopbackResponse());
}

void TestUsageEvents::init()
{
    // Emptied before recording starts, so that the requests counted later belong to the coming
    // test.
    m_server.clearRequests();
    startRecordingTo(m_server);
}

void TestUsageEvents::cleanup()
{
    stopRecording();
}

void TestUsageEvents::sessionStartRecords()
{
    // Has to be stored before the tracking call that gathers the facts; four days back gives the 4
    // expected under "days since first start".
    GSettings().setValue("firstStartDate", QDate::currentDate().addDays(-4));
    Metrics::trackSessionStart();
    const QList<QJsonObject> received = settledRecords(m_server, 2);
    QCOMPARE(received.size(), 2);
    const QMultiMap<QString, QJsonObject> events = byEvent(received);
    const QJsonObject start = events.value("vn start").value("p").toObject();
    const QJsonObject companion = events.value("").value("p").toObject();
    QCOMPARE(sortedKeys(start), startFactKeys);
    QVERIFY(!events.value("").contains("e"));
    // take() removes the key from this copy, so one call checks the user id and leaves the rest
    // for comparison. The companion record must therefore be the start facts plus "mm user id" and
    // nothing else.
    QJsonObject withoutUserId = companion;
    QCOMPARE(withoutUserId.take("mm user id").toString(), Metrics::instance()->userId());
    QCOMPARE(withoutUserId, start);

    const QScreen *screen = QGuiApplication::primaryScreen();
    // JSON objects compare by key and value, so the order here is free, but types count: "dark
    // mode" has to be the number 0, not false. Language, core count and screen size depend on the
    // machine running the test and are computed the same way here; without a primary screen both
    // sizes are expected to be 0.
    const QJsonObject expected {
        {"version", "2.1.0"},
        {"version number", 20100},
        {"os", "debian"},
        {"os version", "12.4"},
        {"os main version", "12"},
        {"os language", UsageFacts::osLanguage(QLocale::system())},
        {"country=", "country_iso"},
        {"dark mode", 0},
        {"days since first start", 4},
        {"environment", "native"},
        {"display server", "wayland"},
        {"os type", "Linux"},
        {"cpu", "intel"},
        {"cpu name", "Test CPU 3000"},
        {"cpu cores", QThread::idealThreadCount()},
        {"system memory", 16384},
        {"form factor", "laptop"},
        {"screen width", screen ? screen->size().width() : 0},
        {"screen height", screen ? screen->size().height() : 0},
    };
    QCOMPARE(start, expected);
}

void TestUsageEvents::sessionStartWithoutConsentQueuesNothing()
{
    // The instance is destroyed, the setting changed and a new instance made, in this order, so
    // consent is already withdrawn whenever the new instance looks at it.
    Metrics::destroyInstance();
    GSettings().setSendStatisticsEnabled(false);
    Metrics::initialize(testTrackingId);
    Metrics::trackSessionStart();
    QCOMPARE(Metrics::instance()->queuedRecordCount(), 0);
    // Sending is started and the event loop run once, so that a record that had slipped into the
    // queue would show up as a pending reply or a request.
    Metrics::instance()->startSending();
    QCoreApplication::processEvents();
    QCOMPARE(Metrics::instance()->pendingReplyCount(), 0);
    QVERIFY(m_server.requests().isEmpty());
}

void TestUsageEvents::firstStartRecords()
{
    Metrics::trackFirstStart();
    // Here the two records share no facts: the named one carries just the two version entries, the
    // unnamed one the session marker and the user id. At session start the unnamed record repeats
    // all the facts instead.
    const QMultiMap<QString, QJsonObject> events = byEvent(settledRecords(m_server, 2));
    QCOMPARE(events.size(), 2);
    QCOMPARE(events.value("first start").value("p").toObject(),
             (QJsonObject {{"version", "2.1.0"}, {"version number", 20100}}));
    QCOMPARE(events.value("").value("p").toObject(),
             (QJsonObject {{"tracking session", "new-user"},
                           {"mm user id", Metrics::instance()->userId()}}));
}

void TestUsageEvents::eventKeys_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QVariantHash>("properties");
    QTest::addColumn<QStringList>("recordKeys");
    // An event without properties has no "p" key at all, rather than an empty object under it.
    QTest::newRow("vn quit") << "vn quit" << QVariantHash() << QStringList {"c", "e", "ts", "u"};
    QTest::newRow("vn publish") << "vn publish"
                                << QVariantHash {{"exporter", "box2d-json"},
                                                 {"number of sprites", 12}}
                                << QStringList {"c", "e", "p", "ts", "u"};
    QTest::newRow("help item displayed") << "help item displayed" << QVariantHash {{"id", "tip"}}
                                         << QStringList {"c", "e", "p", "ts", "u"};
    QTest::newRow("help item url clicked")
        << "help item url clicked" << QVariantHash {{"id", "tip"}, {"url", "https://x.test/"}}
        << QStringList {"c", "e", "p", "ts", "u"};
}

void TestUsageEvents::eventKeys()
{
    QFETCH(QString, event);
    QFETCH(QVariantHash, properties);
    QFETCH(QStringList, recordKeys);
    Metrics::trackEvent(event, properties);
    const QList<QJsonObject> received = settledRecords(m_server, 1);
    QCOMPARE(received.size(), 1);
    QCOMPARE(sortedKeys(received.first()), recordKeys);
    // Without "p" the value is undefined and toObject() yields an empty object, which matches the
    // empty hash of "vn quit". The int 12 may come back from JSON as another numeric type, but
    // QVariant compares numbers by value.
    QCOMPARE(received.first().value("p").toObject().toVariantHash(), properties);
}

void TestUsageEvents::osLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("code");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "de";
    // The script is expected for Chinese, where it separates two written forms. The Serbian row
    // shows that a script set on the locale is not added for other languages as a matter of
    // course.
    QTest::newRow("Simplified Chinese")
        << QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China) << "zh-Hans";
    QTest::newRow("Traditional Chinese")
        << QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan) << "zh-Hant";
    QTest::newRow("Serbian in Latin keeps no script")
        << QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia) << "sr";
    // Guards against cutting the code to two letters, which would turn "fil" into "fi", the code
    // for Finnish.
    QTest::newRow("Filipino (three letters)")
        << QLocale(QLocale::Filipino, QLocale::Philippines) << "fil";
}

void TestUsageEvents::osLanguage()
{
    QFETCH(QLocale, locale);
    QTEST(UsageFacts::osLanguage(locale), "code");
}

void TestUsageEvents::daysSinceFirstStart_data()
{
    QTest::addColumn<QDate>("firstStart");
    QTest::addColumn<int>("days");
    QTest::newRow("not set") << QDate() << 0;
    QTest::newRow("today") << QDate::currentDate() << 0;
    QTest::newRow("ten days ago") << QDate::currentDate().addDays(-10) << 10;
}

void TestUsageEvents::daysSinceFirstStart()
{
    QFETCH(QDate, firstStart);
    GSettings settings;
    // The null date of the "not set" row stands for a missing key. Removing the key also clears a
    // date left by an earlier row or test.
    if (firstStart.isValid())
        settings.setValue("firstStartDate", firstStart);
    else
        settings.remove("firstStartDate");
    QTEST(UsageFacts::daysSinceFirstStart(), "days");
}

void TestUsageEvents::agreementIsMarkedOncePerText()
{
    GSettings().remove("trackingAgreementPresented");
    QVERIFY(!Metrics::agreementText().isEmpty());
    QVERIFY(!Metrics::isAgreementPresented());
    Metrics::markAgreementPresented();
    // The second call must not add the digest again; the stored list is expected to hold exactly
    // one entry.
    Metrics::markAgreementPresented();
    // The stored mark is the hex MD5 of the text in UTF-8, so any change of wording, however
    // small, makes the agreement count as not presented.
    const QString digest
        = QCryptographicHash::hash(Metrics::agreementText().toUtf8(), QCryptographicHash::Md5)
              .toHex();
    QCOMPARE(GSettings().value("trackingAgreementPresented").toStringList(), QStringList {digest});
    QVERIFY(Metrics::isAgreementPresented());
    // The digest of an earlier wording does not count for the current one.
    GSettings().setValue(
        "trackingAgreementPresented",
        QStringList {QCryptographicHash::hash("earlier text", QCryptographicHash::Md5).toHex()});
    QVERIFY(!Metrics::isAgreementPresented());
}

void TestUsageEvents::agreementListsExactlyTheCarriedItems()
{
    const QString html = Metrics::agreementText();
    // The lazy match ends at the nearest closing tag; a greedy one would swallow all items in a
    // single match. The dot also has to match line breaks, since an item may span several lines.
    const QRegularExpression listItem("<li>(.*?)</li>",
                                      QRegularExpression::DotMatchesEverythingOption);
    QStringList listed;
    // simplified() reduces line breaks and indentation inside an item to single spaces. The lists
    // are then compared in order, so a swapped or repeated item fails as well.
    for (auto it = listItem.globalMatch(html); it.hasNext();)
        listed << it.next().captured(1).simplified();
    QCOMPARE(listed, TrackingAgreement::carriedItems());
    QVERIFY(html.contains("privacy policy"));
}

void TestUsageEvents::localizedAgreementText()
{
    // The switch for usage tracking sits on the application object, so the cast needs the
    // application made by the test's main to derive from GApplicationAddons.
    auto *addons = dynamic_cast<GApplicationAddons *>(QCoreApplication::instance());
    QCOMPARE(Metrics::localizedAgreementText(false), Metrics::agreementText());
    QVERIFY_EXCEPTION_THROWN(Metrics::localizedAgreementText(true), Error);
    addons->setUsageTrackingEnabled(false);
    QVERIFY(!Metrics::isTrackingAllowed());
    QVERIFY(Metrics::localizedAgreementText(false).isEmpty());
    // The application object outlives this test, so tracking is switched on again for whatever
    // runs afterwards.
    addons->setUsageTrackingEnabled(true);
}

VELTRANE_TEST_ONLINE_MAIN(TestUsageEvents)
#include "tst_usageevents.moc"
