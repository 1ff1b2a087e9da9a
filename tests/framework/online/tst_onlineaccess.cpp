#include "downloaddialog.h"
#include "feedbackdialog.h"
#include "issuesfromwebpagereceiver.h"
#include "onlineaccess.h"
#include "onlinemessagebox.h"
#include "onlinetestsupport.h"
#include "updatefeed.h"
#include "updaterdialog.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTimer>

#include <functional>
#include <memory>

using ServiceSender = std::function<QObject *(const QUrl &)>;
Q_DECLARE_METATYPE(ServiceSender)

namespace {

// A feed whose one release is newer than the running version, its notes at
// the given address.
QByteArray feedWithNotes(const QByteArray &notes)
{
    return "<rss xmlns:sparkle=\"https://veltrane.test/xml/updates\"><channel><item>"
           "<sparkle:releaseNotesLink>"
        + notes
        + "</sparkle:releaseNotesLink><enclosure sparkle:version=\"9.0\" "
          "url=\"https://downloads.test/veltrane.flatpak\"/></item></channel></rss>";
}

// Clicks the first button of every message box that comes up.
class MessageBoxCloser : public QObject
{
public:
    MessageBoxCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->buttons().constFirst()->click();
        });
        m_timer.start(10);
    }

private:
    QTimer m_timer;
};

} // namespace

// The one network policy of the online services against the loopback server:
// the rules once on a bare access, the body cap on a 100 MB update feed, and
// each service for sending through the shared access.
class TestOnlineAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void rules_data();
    void rules();
    void userAgentUnlessTheServiceNamesOne();
    void hugeFeedIsAbortedAtTheCap();
    void everyServiceUsesTheSharedAccess_data();
    void everyServiceUsesTheSharedAccess();

private:
    LoopbackServer m_server;
    LogCapture m_log;
    QStringList m_messages;
};

void TestOnlineAccess::initTestCase()
{
    qRegisterMetaType<QNetworkReply *>();
    GSettingsBase::setInMemoryMode(true);
    QVERIFY(m_log.start());
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    QSslConfiguration::setDefaultConfiguration(m_server.trustingConfiguration());
    OnlineMessageBox::setPresenter([this](OnlineMessageBox::Kind, const QString &text,
                                          const QString &) { m_messages << text; });

    m_server.setRoute("/ok", {200, {}, "answer", 0, false});
    m_server.setRoute("/at-cap", {200, {}, QByteArray(1000, 'a'), 0, false});
    m_server.setRoute("/over-cap", {200, {}, QByteArray(1001, 'a'), 0, false});
    LoopbackResponse unannounced;
    unannounced.body = QByteArray(100, 'b');
    unannounced.streamedSize = 5000;
    m_server.setRoute("/unannounced-over-cap", unannounced);
    LoopbackResponse silent;
    silent.never = true;
    m_server.setRoute("/silent", silent);
    m_server.setRoute(
        "/to-http",
        LoopbackResponse::redirect(m_server.url(LoopbackServer::Http, "/ok").toEncoded()));
    m_server.setRoute(
        "/to-https",
        LoopbackResponse::redirect(m_server.url(LoopbackServer::Https, "/ok").toEncoded()));
    m_server.setRoute("/to-elsewhere", LoopbackResponse::redirect("http://0.0.0.0:9/ok"));
    m_server.setRoute("/to-file", LoopbackResponse::redirect("file:///etc/hostname"));
    m_server.setRoute("/hop-0", {200, {}, "answer", 0, false});
    for (int hop = 1; hop <= OnlineAccess::maximumRedirects + 1; ++hop)
        m_server.setRoute(QStringLiteral("/hop-%1").arg(hop),
                          LoopbackResponse::redirect("/hop-" + QByteArray::number(hop - 1)));
}

void TestOnlineAccess::init()
{
    m_server.clearRequests();
    m_messages.clear();
    m_log.take();
}

void TestOnlineAccess::cleanupTestCase()
{
    OnlineMessageBox::setPresenter({});
}

void TestOnlineAccess::rules_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("answered");
    // Requests the server saw; -1 where the network stack may send one again.
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("logged");

    const auto http
        = [this](const char *path) { return m_server.url(LoopbackServer::Http, path).toString(); };
    const auto https
        = [this](const char *path) { return m_server.url(LoopbackServer::Https, path).toString(); };
    const QString refused = QStringLiteral("Only https addresses");
    const QString refusedRedirect = QStringLiteral("Refused the redirect");

    QTest::newRow("https") << https("/ok") << true << 1 << QString();
    QTest::newRow("http on this computer") << http("/ok") << true << 1 << QString();
    // 0.0.0.0 is not the loopback host, yet a request that slipped through
    // would still stay on this computer.
    QTest::newRow("http elsewhere") << "http://0.0.0.0:9/ok" << false << 0 << refused;
    QTest::newRow("no address") << QString() << false << 0 << refused;
    QTest::newRow("local file") << "file:///etc/hostname" << false << 0 << refused;
    QTest::newRow("redirect from https to http") << https("/to-http") << false << 1 << QString();
    QTest::newRow("redirect from http to https") << http("/to-https") << true << 2 << QString();
    QTest::newRow("redirect to http elsewhere")
        << http("/to-elsewhere") << false << 1 << refusedRedirect;
    QTest::newRow("redirect to a file") << http("/to-file") << false << 1 << QString();
    QTest::newRow("the most redirects") << http("/hop-10") << true << -1 << QString();
    QTest::newRow("one redirect too many") << http("/hop-11") << false << -1 << QString();
    QTest::newRow("untrusted certificate")
        << m_server.url(LoopbackServer::UntrustedHttps, "/ok").toString() << false << -1
        << QStringLiteral("TLS errors for");
    QTest::newRow("stalled transfer") << http("/silent") << false << 1 << QString();
    QTest::newRow("body at the cap") << http("/at-cap") << true << 1 << QString();
    QTest::newRow("announced body over the cap")
        << http("/over-cap") << false << 1 << QStringLiteral("reply too large");
    QTest::newRow("unannounced body over the cap")
        << http("/unannounced-over-cap") << false << 1 << QStringLiteral("reply too large");
}

void TestOnlineAccess::rules()
{
    QFETCH(QString, address);
    QFETCH(bool, answered);
    QFETCH(int, requests);
    QFETCH(QString, logged);

    OnlineLimits limits;
    limits.bodyCap = 1000;
    limits.transferTimeoutMilliseconds = 3000;
    OnlineAccess access(limits, nullptr);
    QSignalSpy finished(&access, &OnlineAccess::finished);
    QNetworkReply *reply = access.get(QNetworkRequest(QUrl(address)));
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.constFirst().constFirst().value<QNetworkReply *>(), reply);
    const QString failure = OnlineAccess::failure(reply);
    const bool success = failure.isEmpty() && OnlineAccess::hasSuccessStatus(reply);
    QVERIFY2(success == answered, qPrintable(failure));
    if (answered)
        QVERIFY(reply->readAll().startsWith(address.endsWith("/at-cap") ? "aaa" : "answer"));
    if (requests >= 0)
        QCOMPARE(m_server.requests().size(), requests);
    const QString log = m_log.take();
    if (!logged.isEmpty())
        QVERIFY2(log.contains(logged), qPrintable(log));
    delete reply;
}

void TestOnlineAccess::userAgentUnlessTheServiceNamesOne()
{
    OnlineAccess access;
    QSignalSpy finished(&access, &OnlineAccess::finished);
    QNetworkRequest plain(m_server.url(LoopbackServer::Https, "/ok"));
    QNetworkRequest named(plain);
    named.setRawHeader("User-Agent", "mm-qt");
    access.get(plain)->setParent(this);
    access.post(named, "{}")->setParent(this);
    QTRY_COMPARE(finished.size(), 2);
    QByteArrayList agents;
    for (const LoopbackRequest &request : m_server.requests())
        agents << request.header("User-Agent");
    // The network stack may send a request again on a closed connection.
    std::sort(agents.begin(), agents.end());
    agents.erase(std::unique(agents.begin(), agents.end()), agents.end());
    QCOMPARE(agents, QByteArrayList({"mm-qt", "veltrane_unit_tests/2.1.0"}));
}

void TestOnlineAccess::hugeFeedIsAbortedAtTheCap()
{
    constexpr qint64 hugeSize = 100 * 1024 * 1024;
    LoopbackResponse huge;
    huge.body = QByteArray(64 * 1024, ' ');
    huge.streamedSize = hugeSize;
    m_server.setRoute("/huge-feed", huge);
    const qint64 streamedBefore = m_server.streamedBytes();
    const QUrl address = m_server.url(LoopbackServer::Http, "/huge-feed");
    UpdateFeed feed([address](bool) { return address; });
    feed.check(false);
    QTRY_COMPARE_WITH_TIMEOUT(m_messages, QStringList {QStringLiteral("Update check failed")},
                              20000);

    const QString log = m_log.take();
    QVERIFY2(log.contains("reply too large"), qPrintable(log));
    const QRegularExpressionMatch kept
        = QRegularExpression(QStringLiteral("\\((\\d+) bytes kept\\)")).match(log);
    QVERIFY2(kept.hasMatch(), qPrintable(log));
    // Chunks the network thread has queued before the abort still land, more
    // of them on a busy machine: a few caps' worth, never the feed.
    const qint64 cap = OnlineLimits().bodyCap;
    QVERIFY2(kept.captured(1).toLongLong() <= 4 * cap, qPrintable(kept.captured(1)));
    // The server stopped soon after the cap: the rest was never asked for.
    const qint64 streamed = m_server.streamedBytes() - streamedBefore;
    QVERIFY2(streamed < hugeSize / 4, qPrintable(QString::number(streamed)));
}

void TestOnlineAccess::everyServiceUsesTheSharedAccess_data()
{
    QTest::addColumn<ServiceSender>("send");
    QTest::addColumn<QByteArray>("userAgent");

    const QByteArray program("veltrane_unit_tests/2.1.0");
    QTest::newRow("update feed") << ServiceSender([](const QUrl &url) {
        auto *feed = new UpdateFeed([url](bool) { return url; });
        feed->check(true);
        return feed;
    }) << program;
    QTest::newRow("release notes") << ServiceSender([](const QUrl &url) {
        UpdateFeed feed({});
        feed.parseXML(feedWithNotes(url.toEncoded()), true);
        return new UpdaterDialog(&feed);
    }) << program;
    QTest::newRow("download") << ServiceSender([](const QUrl &url) {
        return new DownloadDialog(url.toString(), QString(), QString());
    }) << program;
    QTest::newRow("statistics") << ServiceSender([](const QUrl &url) {
        Metrics::setAnalyticsUrlOverride(url);
        Metrics::initialize(testTrackingId);
        Metrics::instance()->startSending();
        Metrics::instance()->setEnabled(true);
        return nullptr;
    }) << QByteArray("mm-qt");
    QTest::newRow("feedback") << ServiceSender([](const QUrl &url) {
        auto *dialog = new FeedbackDialog(nullptr);
        dialog->sendFeedback(url);
        return dialog;
    }) << program;
    QTest::newRow("help items") << ServiceSender([](const QUrl &url) {
        QUrl base = url;
        base.setPath(QString());
        qputenv("VELTRANE_API_BASE_URL", base.toEncoded());
        auto *receiver = new IssuesFromWebpageReceiver;
        receiver->requestItems(QStringLiteral("box2d"), 1);
        return receiver;
    }) << QByteArray("sheetloom");
}

void TestOnlineAccess::everyServiceUsesTheSharedAccess()
{
    QFETCH(ServiceSender, send);
    QFETCH(QByteArray, userAgent);
    const MessageBoxCloser closer;

    // On the wire, with the policy's user agent or the one the service names.
    m_server.setRoute("/api/veltrane_unit_tests/news", {200, {}, "[]", 0, false});
    std::unique_ptr<QObject> sender(send(m_server.url(LoopbackServer::Https, "/service")));
    QTRY_COMPARE(m_server.requests().size(), 1);
    QCOMPARE(m_server.requests().constFirst().header("User-Agent"), userAgent);
    sender.reset();
    Metrics::destroyInstance();

    // An address outside the rule is refused before anything is sent.
    m_log.take();
    // A local file: a service that went around the policy would read it
    // instead, and still nothing would leave this computer.
    sender.reset(send(QUrl(QStringLiteral("file:///nonexistent/service"))));
    QString log;
    QTRY_VERIFY2((log += m_log.take()).contains(QStringLiteral("Only https addresses")),
                 qPrintable(log));
    QCOMPARE(m_server.requests().size(), 1);
    sender.reset();
    stopRecording();
    qunsetenv("VELTRANE_API_BASE_URL");
}

VELTRANE_TEST_ONLINE_MAIN(TestOnlineAccess)
#include "tst_onlineaccess.moc"
