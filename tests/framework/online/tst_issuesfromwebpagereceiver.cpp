/*
 * Runs the receiver against a local HTTPS server and compares what it emits, logs and stores. Most
 * tests go through fetch(), which sets the reply for the news path, sends one request, waits for
 * the network access to finish and returns the recorded updateHelpItems emissions. initTestCase()
 * prepares what the whole process shares, namely settings mode, log capture, TLS defaults and the
 * base address in the environment, and init() resets the rest before each run. Two tests drive the
 * receiver directly because they need another address or two overlapping requests.
 */
#include "gsettings.h"
#include "ihelpitemlisthook.h"
#include "issuesfromwebpagereceiver.h"
#include "metrics.h"
#include "onlineaccess.h"
#include "onlinetestsupport.h"
#include "splittesttable.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>

namespace {

const QString newsPath = QStringLiteral("/api/veltrane_unit_tests/news");

// "id|type|ignore action|text" of each delivered item.
QStringList describe(const QList<GHelpItem> &items)
{
    QStringList texts;
    for (const GHelpItem &item : items)
        texts << QStringLiteral("%1|%2|%3|%4")
                     .arg(item.id())
                     .arg(item.type())
                     .arg(item.ignoreAction())
                     .arg(item.text());
    return texts;
}

// Drops the items whose id starts with "hidden".
class DroppingHook : public IHelpItemListHook
{
public:
    void processItems(QList<GConditionalHelpItem> &items) override
    {
        // Counted before anything is dropped, so the test learns how many items reached the hook.
        seen = items.size();
        // Goes backwards so that removing an item does not shift those still to be visited.
        for (int i = items.size() - 1; i >= 0; --i) {
            if (items.at(i).id().startsWith("hidden"))
                items.removeAt(i);
        }
    }
    // Minus one means that the hook was not called, whereas 0 would mean a call with an empty
    // list.
    int seen = -1;
};

} // namespace

// The help-item feed from the web service, as the help zone receives it:
// tables of JSON fixtures against the items emitted and the settings and
// usage records written, failures and their log, and superseded requests.
class TestIssuesFromWebpageReceiver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void requestAsTheServerSeesIt();
    void feed_data();
    void feed();
    void splitTestItemIsRecordedOnDelivery();
    void malformedSplitTestRegistersNothing();
    void unexpectedDocument_data();
    void unexpectedDocument();
    void failedReplies_data();
    void failedReplies();
    void largeBodyIsLoggedCutShort();
    void onlyTheLatestRequestIsDelivered();
    void hookSeesApplicableItemsOnly();

private:
    // Serves the body, requests once and returns the deliveries.
    QList<QVariantList> fetch(const QByteArray &body, IHelpItemListHook *hook = nullptr);

    LoopbackServer m_server;
    LogCapture m_log;
};

void TestIssuesFromWebpageReceiver::initTestCase()
{
    // A QSignalSpy can only record arguments whose type the meta-type system knows.
    qRegisterMetaType<QNetworkReply *>();
    // Comes before init() writes the first start date and clears a settings group.
    GSettingsBase::setInMemoryMode(true);
    QVERIFY(m_log.start());
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    // Requests without a TLS configuration of their own use this default, so it is set before the
    // first one is sent.
    QSslConfiguration::setDefaultConfiguration(m_server.trustingConfiguration());
    m_server.setRoute("/p", LoopbackResponse());
    // The address is taken from the running server, so this follows start(). The trailing slash is
    // removed because newsPath brings its own and the path is later compared as a whole.
    qputenv(
        "VELTRANE_API_BASE_URL",
        m_server.url(LoopbackServer::Https, QString()).toString(QUrl::StripTrailingSlash).toUtf8());
}

// Qt Test calls this before each test function and each row of a table, so rows do not see the
// requests, log or first start date of the row before.
void TestIssuesFromWebpageReceiver::init()
{
    m_server.clearRequests();
    // Taking the log empties it; feed() compares the complete log and would fail on a leftover
    // message.
    m_log.take();
    GSettings settings;
    // Counted back from today, so the day limits in feed_data() give the same result on any date.
    // With 2 days passed, a minimum of 2 and a maximum of 2 let an item through, while a minimum
    // of 3 and a maximum of 1 hold it back. Limits that are not whole numbers in range, such as
    // 2.5, 1e300 or the string "9", hold nothing back.
    settings.setValue("firstStartDate", QDate::currentDate().addDays(-2));
    settings.beginGroup("test");
    settings.removeAllExcept({});
    settings.endGroup();
    startRecordingTo(m_server);
}

// Runs after a failed test too, so recording does not continue into the next one.
void TestIssuesFromWebpageReceiver::cleanup()
{
    stopRecording();
}

QList<QVariantList> TestIssuesFromWebpageReceiver::fetch(const QByteArray &body,
                                                         IHelpItemListHook *hook)
{
    LoopbackResponse response;
    response.body = body;
    response.headers = {{"Content-Type", "application/json"}};
    m_server.setRoute(newsPath, response);
    IssuesFromWebpageReceiver receiver;
    // The hook stays with the caller and must outlive the receiver, which is local to this
    // function. Null stands for no hook.
    receiver.setItemListHook(hook);
    QSignalSpy delivered(&receiver, &GHelpItemProvider::updateHelpItems);
    // Waits on the network access, a child of the receiver, and not on the delivery: a body that
    // cannot be parsed gives no delivery, and waiting for one would last until the timeout. Both
    // spies have to exist before the request is sent.
    QSignalSpy finished(receiver.findChild<OnlineAccess *>(), &OnlineAccess::finished);
    receiver.requestItems("box2d-json", 3);
    // A timeout looks like a reply without delivery, so the tests that expect no delivery from
    // here also check the log.
    if (!finished.wait(5000))
        return {};
    // Handles events still queued when the access finished, so that a delivery posted behind it is
    // counted.
    QCoreApplication::processEvents();
    // The spy is itself a list of argument lists; the returned copy outlives both spy and
    // receiver.
    return delivered;
}

void TestIssuesFromWebpageReceiver::requestAsTheServerSeesIt()
{
    fetch("[]");
    const QList<LoopbackRequest> requests = m_server.requests();
    // One call to requestItems() must cause exactly one request, with no redirect or retry. The
    // values "box2d-json" and 3 that fetch() passes come back below as exporter and api.
    QCOMPARE(requests.size(), 1);
    const LoopbackRequest request = requests.first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, newsPath);
    QVERIFY(request.secure);
    QCOMPARE(request.query.queryItemValue("version"), QStringLiteral("2.1.0"));
    QCOMPARE(request.query.queryItemValue("exporter"), QStringLiteral("box2d-json"));
    QCOMPARE(request.query.queryItemValue("api"), QStringLiteral("3"));
    // Only the presence is checked, so the test does not depend on which language is sent.
    QVERIFY(request.query.hasQueryItem("lang"));
    QCOMPARE(request.header("User-Agent"), QByteArray("sheetloom"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
}

// Split tests stay registered for the process: each row names its own.
void TestIssuesFromWebpageReceiver::feed_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("empty array") << QByteArray("[]") << QStringList();
    QTest::newRow("empty object") << QByteArray("{}") << QStringList();
    // Shows the defaults the other rows build on: type 0 and ignore action 1.
    QTest::newRow("defaults") << QByteArray(R"({"a": {"message": "Hello"}})")
                              << QStringList {"a|0|1|Hello"};
    QTest::newRow("warning") << QByteArray(R"({"a": {"message": "M", "type": "warning"}})")
                             << QStringList {"a|1|1|M"};
    // An unknown type string drops only its own item; the neighbour is still delivered.
    QTest::newRow("unknown type yields nothing")
        << QByteArray(R"({"a": {"message": "M", "type": "error"}, "b": {"message": "N"}})")
        << QStringList {"b|0|1|N"};
    // A number is no type name at all, so the item gets the default and is kept, unlike one with
    // an unknown string.
    QTest::newRow("type of the wrong JSON type counts as absent")
        << QByteArray(R"({"a": {"message": "M", "type": 1}})") << QStringList {"a|0|1|M"};
    // The names have to match exactly: one letter too many, or a number in place of the string,
    // falls back to action 1.
    QTest::newRow("ignore actions")
        << QByteArray(R"({"a": {"message": "A", "ignoreAction": "IgnoreGloballyOrRemindMeLater"},
                          "b": {"message": "B", "ignoreAction": "IgnoreGlobally"},
                          "c": {"message": "C", "ignoreAction": "IgnoreGloballyy"},
                          "d": {"message": "D", "ignoreAction": 0}})")
        << QStringList {"a|0|2|A", "b|0|0|B", "c|0|1|C", "d|0|1|D"};
    // An item needs a message that is a non-empty string; anything else drops it without affecting
    // the others.
    QTest::newRow("no message, empty message, message not a string")
        << QByteArray(R"({"a": {"type": "info"}, "b": {"message": ""}, "c": {"message": 5},
                          "d": {"message": "kept"}})")
        << QStringList {"d|0|1|kept"};
    QTest::newRow("empty id") << QByteArray(R"({"": {"message": "M"}})") << QStringList();
    // The body lists "b" before "a", yet the items come out by id, since QJsonObject keeps its
    // keys sorted. Values that are neither an object nor a usable array are passed over.
    QTest::newRow("ids in sorted order, other values skipped")
        << QByteArray(R"({"b": {"message": "2"}, "a": {"message": "1"}, "c": 3, "d": "x",
                          "e": null, "f": {"message": "6", "extra": [1, 2]}})")
        << QStringList {"a|0|1|1", "b|0|1|2", "f|0|1|6"};
    // The first start was two days ago.
    QTest::newRow("days since first start")
        << QByteArray(R"({"from3": {"message": "a", "minDaysSinceFirstStart": 3},
                          "from2": {"message": "b", "minDaysSinceFirstStart": 2},
                          "until1": {"message": "c", "maxDaysSinceFirstStart": 1},
                          "until2": {"message": "d", "maxDaysSinceFirstStart": 2},
                          "fraction": {"message": "e", "minDaysSinceFirstStart": 2.5},
                          "huge": {"message": "f", "minDaysSinceFirstStart": 1e300},
                          "text": {"message": "g", "minDaysSinceFirstStart": "9"}})")
        << QStringList {"fraction|0|1|e", "from2|0|1|b", "huge|0|1|f", "text|0|1|g",
                        "until2|0|1|d"};
    // An array in place of an object makes the entry a split test. With a single treatment there
    // is nothing to choose between, so the row has a fixed result.
    QTest::newRow("split test of one treatment")
        << QByteArray(R"({"s": [{"treatment": "t1", "message": "Try", "type": "warning"}]})")
        << QStringList {"s|1|1|Try"};
    // One bad element rejects the whole array, although the first element would do alone; the
    // entry after it is not affected.
    QTest::newRow("split test, second element without treatment")
        << QByteArray(R"({"s": [{"treatment": "t1", "message": "Try"}, {"message": "Other"}],
                          "z": {"message": "Z"}})")
        << QStringList {"z|0|1|Z"};
    QTest::newRow("split test with an empty element")
        << QByteArray(R"({"s": [{"treatment": "t1", "message": "Try"}, {}]})") << QStringList();
    QTest::newRow("split test with a scalar element")
        << QByteArray(R"({"s": [{"treatment": "t1", "message": "Try"}, 4]})") << QStringList();
    // Replacing leaves one treatment named "t", so the choice is again certain and the newer
    // message must appear.
    QTest::newRow("split test, later element of one name replaces the earlier")
        << QByteArray(R"({"replaced": [{"treatment": "t", "message": "Old"},
                                       {"treatment": "t", "message": "New"}]})")
        << QStringList {"replaced|0|1|New"};
    QTest::newRow("split test whose treatment yields no item")
        << QByteArray(R"({"bogus": [{"treatment": "t", "type": "bogus", "message": "M"}]})")
        << QStringList();
}

void TestIssuesFromWebpageReceiver::feed()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, items);
    const QList<QVariantList> delivered = fetch(body);
    // One delivery is expected for every row, including those without items: an empty result is
    // announced with an empty list.
    QCOMPARE(delivered.size(), 1);
    QCOMPARE(delivered.first().at(0).toString(), QStringLiteral("server feed"));
    QCOMPARE(describe(delivered.first().at(1).value<QList<GHelpItem>>()), items);
    // Entries that are skipped or rejected leave no trace in the log; only a wrong document as a
    // whole does, as unexpectedDocument() checks.
    QCOMPARE(m_log.take(), QString());
}

void TestIssuesFromWebpageReceiver::splitTestItemIsRecordedOnDelivery()
{
    // The first start was 2 days ago, so the limit of 30 holds "later" back while "tip" is
    // delivered.
    const QByteArray body = R"({"tip": [{"treatment": "short", "message": "Short"}],
                                "later": [{"treatment": "x", "message": "Later",
                                           "minDaysSinceFirstStart": 30}]})";
    QCOMPARE(fetch(body).size(), 1);
    GSettings settings;
    QCOMPARE(settings.splitTestValue("tip"), QStringLiteral("short"));
    // Registered, but not shown: not recorded.
    QVERIFY(!settings.hasSplitTestValue("later"));
    const QList<QJsonObject> records = settledRecords(m_server, 0);
    // Keeps the last "p" object that is not empty, because records without such content may lie
    // around it.
    QJsonObject reported;
    for (const QJsonObject &record : records)
        reported = record.value("p").toObject().isEmpty() ? reported : record.value("p").toObject();
    QCOMPARE(reported, (QJsonObject {{"split test tip", "short"}}));
    // Cleared so that the count below covers the second delivery alone.
    m_server.clearRequests();
    QCOMPARE(fetch(body).size(), 1);
    QCOMPARE(settledRecords(m_server, 0).size(), 1);
}

void TestIssuesFromWebpageReceiver::malformedSplitTestRegistersNothing()
{
    // The second entry starts with a usable treatment, so this also shows that nothing is
    // registered before all elements have been checked. Neither name occurs in another test, where
    // it could have been registered already.
    fetch(R"({"noTreatments": [], "secondBad": [{"treatment": "a", "message": "A"}, {}]})");
    QVERIFY(!hasSplitTest("noTreatments"));
    QVERIFY(!hasSplitTest("secondBad"));
}

void TestIssuesFromWebpageReceiver::unexpectedDocument_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("deliveries");
    QTest::addColumn<QString>("log");
    // Separates two failures: valid JSON of the wrong kind is still delivered, as an empty list,
    // whereas text that does not parse gives no delivery. Both are logged.
    QTest::newRow("non-empty array")
        << QByteArray(R"([{"message": "x"}])") << 1 << "expected object or empty list";
    QTest::newRow("number") << QByteArray("42") << 1 << "expected object or empty list";
    QTest::newRow("string") << QByteArray(R"("news")") << 1 << "expected object or empty list";
    QTest::newRow("not JSON") << QByteArray("<html>oops</html>") << 0
                              << "JSON parser error: \"illegal value\" \"<html>oops</html>\"";
    // A single scalar parses, but two of them with a comma are not one document and must be
    // refused.
    QTest::newRow("two scalars") << QByteArray("1, 2") << 0 << "JSON parser error:";
    QTest::newRow("truncated object")
        << QByteArray(R"({"a": {"message": "x")") << 0 << "JSON parser error:";
}

void TestIssuesFromWebpageReceiver::unexpectedDocument()
{
    QFETCH(QByteArray, body);
    QFETCH(int, deliveries);
    QFETCH(QString, log);
    const QList<QVariantList> delivered = fetch(body);
    QCOMPARE(delivered.size(), deliveries);
    // The list is read only when a delivery is expected, since first() must not be called on an
    // empty list.
    if (deliveries)
        QVERIFY(delivered.first().at(1).value<QList<GHelpItem>>().isEmpty());
    const QString written = m_log.take();
    QVERIFY2(written.contains("IssuesFromWebpageReceiver"), qPrintable(written));
    QVERIFY2(written.contains(log), qPrintable(written));
}

void TestIssuesFromWebpageReceiver::failedReplies_data()
{
    QTest::addColumn<LoopbackResponse>("response");
    QTest::addColumn<bool>("untrusted");
    QTest::addColumn<QString>("log");
    LoopbackResponse notFound;
    notFound.status = 404;
    // The body is a valid feed on purpose: if the receiver parsed error pages, this item would be
    // delivered and the test would fail.
    notFound.body = R"({"a": {"message": "from an error page"}})";
    QTest::newRow("HTTP error") << notFound << false << "(404)";
    // The connection fails before there is an HTTP reply, so the number in brackets is 0 and not a
    // status such as 404.
    QTest::newRow("untrusted certificate") << LoopbackResponse() << true << "(0)";
    QTest::newRow("redirect to plain HTTP")
        << LoopbackResponse::redirect("http://127.0.0.1:1/elsewhere") << false
        << "connection error";
}

void TestIssuesFromWebpageReceiver::failedReplies()
{
    QFETCH(LoopbackResponse, response);
    QFETCH(bool, untrusted);
    QFETCH(QString, log);
    m_server.setRoute(newsPath, response);
    if (untrusted)
        qputenv("VELTRANE_API_BASE_URL",
                m_server.url(LoopbackServer::UntrustedHttps, QString())
                    .toString(QUrl::StripTrailingSlash)
                    .toUtf8());
    IssuesFromWebpageReceiver receiver;
    QSignalSpy delivered(&receiver, &GHelpItemProvider::updateHelpItems);
    QSignalSpy finished(receiver.findChild<OnlineAccess *>(), &OnlineAccess::finished);
    receiver.requestItems(QString(), 1);
    // The result is kept and checked only after the address has been restored. A failing QVERIFY
    // returns at once and would leave the changed variable to all later tests, as the environment
    // belongs to the process.
    const bool done = finished.wait(5000);
    qputenv(
        "VELTRANE_API_BASE_URL",
        m_server.url(LoopbackServer::Https, QString()).toString(QUrl::StripTrailingSlash).toUtf8());
    QVERIFY(done);
    QCoreApplication::processEvents();
    QCOMPARE(delivered.size(), 0);
    const QString written = m_log.take();
    QVERIFY2(written.contains("\"connection error: "), qPrintable(written));
    QVERIFY2(written.contains(log), qPrintable(written));
}

void TestIssuesFromWebpageReceiver::largeBodyIsLoggedCutShort()
{
    // 9 characters, 10000 times "x" and 4 more make 10013 bytes, the size the log has to name.
    // "TAIL" at the end shows whether the body was really cut.
    const QByteArray body = "not json " + QByteArray(10000, 'x') + "TAIL";
    QCOMPARE(fetch(body).size(), 0);
    const QString written = m_log.take();
    QVERIFY2(written.contains("JSON parser error:"), qPrintable(written));
    QVERIFY2(written.contains("\"not json xxx"), qPrintable(written));
    QVERIFY2(written.contains("... 10013 bytes"), qPrintable(written));
    QVERIFY(!written.contains("TAIL"));
    // Limits everything logged for this request, not just the quoted part of the body.
    QVERIFY2(written.size() < 600, qPrintable(QString::number(written.size())));
}

void TestIssuesFromWebpageReceiver::onlyTheLatestRequestIsDelivered()
{
    LoopbackResponse first;
    first.body = R"({"first": {"message": "1"}})";
    // Keeps the first reply pending long enough for the second request to overtake it.
    first.delayMilliseconds = 400;
    m_server.setRoute(newsPath, first);
    IssuesFromWebpageReceiver receiver;
    QSignalSpy delivered(&receiver, &GHelpItemProvider::updateHelpItems);
    QSignalSpy finished(receiver.findChild<OnlineAccess *>(), &OnlineAccess::finished);
    receiver.requestItems("a", 1);
    // The route may change only once the first request has arrived, or that request could be
    // answered with the second body.
    QTRY_COMPARE(m_server.requests().size(), 1);
    LoopbackResponse second;
    second.body = R"({"second": {"message": "2"}})";
    m_server.setRoute(newsPath, second);
    receiver.requestItems("b", 1);
    // The superseded request finishes as well, so two signals are expected. Waiting for both gives
    // the outdated reply its chance to be delivered by mistake before the deliveries are counted.
    QTRY_COMPARE(finished.size(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(delivered.size(), 1);
    QCOMPARE(describe(delivered.first().at(1).value<QList<GHelpItem>>()),
             QStringList {"second|0|1|2"});
}

void TestIssuesFromWebpageReceiver::hookSeesApplicableItemsOnly()
{
    DroppingHook hook;
    const QList<QVariantList> delivered
        = fetch(R"({"hidden": {"message": "h"}, "shown": {"message": "s"},
                   "tooEarly": {"message": "t", "minDaysSinceFirstStart": 99}})",
                &hook);
    // Of the three items "tooEarly" is removed first, as 99 days have not passed, so the hook gets
    // two. It then drops "hidden", and what remains in its list is what is delivered.
    QCOMPARE(hook.seen, 2);
    QCOMPARE(delivered.size(), 1);
    QCOMPARE(describe(delivered.first().at(1).value<QList<GHelpItem>>()),
             QStringList {"shown|0|1|s"});
}

VELTRANE_TEST_ONLINE_MAIN(TestIssuesFromWebpageReceiver)
#include "tst_issuesfromwebpagereceiver.moc"
