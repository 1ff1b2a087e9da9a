#include "downloaddialog.h"
#include "feedbackdialog.h"
#include "issuesfromwebpagereceiver.h"
#include "keyupdatingserver.h"
#include "onlineaccess.h"
#include "onlinemessagebox.h"
#include "onlinetestsupport.h"
#include "opendescriptors.h"
#include "relayedconnection.h"
#include "relaylistener.h"
#include "replylimits.h"
#include "updatefeed.h"
#include "updaterdialog.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// Clicks the first button of every message box that comes up, and keeps
// "title|text" of each.
class MessageBoxCloser : public QObject
{
public:
    MessageBoxCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxes << box->windowTitle() + QLatin1Char('|') + box->text();
                box->buttons().constFirst()->click();
            }
        });
        m_timer.start(10);
    }

    QStringList boxes;

private:
    QTimer m_timer;
};

// A service started against an address, the limits of its access shortened
// at once.
QObject *withLimits(QObject *service, const OnlineLimits &limits)
{
    service->findChild<OnlineAccess *>()->setLimits(limits);
    return service;
}

// The update check a user asks for, the limits of its access shortened.
ServiceSender manualUpdateCheck(const OnlineLimits &limits)
{
    return [limits](const QUrl &url) {
        auto *feed = new UpdateFeed([url](bool) { return url; });
        feed->check(false);
        return withLimits(feed, limits);
    };
}

// A reply whose body is all there when it ends, with no readyRead before:
// ended at once, or by end().
class UnannouncedReply : public QNetworkReply
{
public:
    explicit UnannouncedReply(const QByteArray &body) : m_body(body)
    {
        open(ReadOnly | Unbuffered);
    }
    void end()
    {
        setFinished(true);
        Q_EMIT finished();
    }
    void abort() override { }

protected:
    qint64 readData(char *data, qint64 maxLength) override
    {
        const qint64 length = qMin(maxLength, qint64(m_body.size() - m_read));
        memcpy(data, m_body.constData() + m_read, size_t(length));
        m_read += int(length);
        return length;
    }

private:
    const QByteArray m_body;
    int m_read = 0;
};

// The body of a route that streams without end, as fast as the socket takes it.
LoopbackResponse endlessBody(LoopbackResponse::Framing framing)
{
    LoopbackResponse endless;
    endless.body = QByteArray(64 * 1024, ' ');
    endless.streamedSize = qint64(1) << 40;
    endless.streamFraming = framing;
    return endless;
}

// The relay of an access with one request running.
QNetworkProxy relayOf(const OnlineAccess &access)
{
    return access.findChild<QNetworkAccessManager *>()->proxy();
}

// The relay's port for the request sent last.
quint16 newestRelayPort(const OnlineAccess &access)
{
    return access.findChildren<QNetworkAccessManager *>().constLast()->proxy().port();
}

// True when the port turns a connection away.
bool refusesConnections(const QNetworkProxy &relay)
{
    QTcpSocket socket;
    socket.connectToHost(relay.hostName(), relay.port());
    return !socket.waitForConnected(5000)
        && socket.error() == QAbstractSocket::ConnectionRefusedError;
}

sockaddr_in loopbackAddress(quint16 port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Plain sockets connected to one port, as another process would hold them;
// closed with the object.
class IdleConnections
{
public:
    IdleConnections() = default;
    IdleConnections(const IdleConnections &) = delete;
    IdleConnections &operator=(const IdleConnections &) = delete;
    ~IdleConnections()
    {
        for (const int descriptor : m_descriptors)
            ::close(descriptor);
    }

    // Connects them all at once, as fast as the port lets them in; false
    // when a socket cannot be made or a connection does not settle.
    bool open(quint16 port, int count)
    {
        const sockaddr_in address = loopbackAddress(port);
        std::vector<pollfd> connecting;
        for (int opened = 0; opened < count; ++opened) {
            const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (descriptor < 0)
                return false;
            m_descriptors.push_back(descriptor);
            if (::connect(descriptor, reinterpret_cast<const sockaddr *>(&address),
                          sizeof(address))
                    != 0
                && errno != EINPROGRESS)
                return false;
            connecting.push_back({descriptor, POLLOUT, 0});
        }
        // Connected, or turned away by the port: either way settled.
        QDeadlineTimer deadline(30000);
        while (!connecting.empty() && !deadline.hasExpired()) {
            if (::poll(connecting.data(), connecting.size(), 100) < 0)
                return false;
            connecting.erase(std::remove_if(connecting.begin(), connecting.end(),
                                            [](const pollfd &entry) { return entry.revents != 0; }),
                             connecting.end());
        }
        return connecting.empty();
    }

private:
    std::vector<int> m_descriptors;
};

// The sockets this process has open, by their inodes.
std::set<std::string> ownSockets()
{
    std::set<std::string> inodes;
    for (const QFileInfo &descriptor :
         QDir(QStringLiteral("/proc/self/fd"))
             .entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = descriptor.symLinkTarget();
        const int socket = target.indexOf(QLatin1String("socket:["));
        if (socket >= 0)
            inodes.insert(target.mid(socket + 8).chopped(1).toStdString());
    }
    return inodes;
}

// The ports this process listens at on 127.0.0.1, as any process on this
// computer can read them.
std::set<quint16> loopbackListeners()
{
    const std::set<std::string> own = ownSockets();
    std::set<quint16> ports;
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, user, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> user
            >> timeout >> inode;
        if (state == "0A" && local.compare(0, 9, "0100007F:") == 0 && own.count(inode) > 0)
            ports.insert(quint16(std::stoul(local.substr(9), nullptr, 16)));
    }
    return ports;
}

// Another process on this computer that fires connection after connection,
// as fast as a few threads can, at every port this process starts listening
// at on 127.0.0.1, from the moment it shows, until the object goes. It keeps
// its latest connections open and never signs in.
class ConnectionFlood
{
public:
    ConnectionFlood() : m_spared(loopbackListeners())
    {
        m_threads.emplace_back([this] { watch(); });
        for (int thread = 0; thread < firingThreads; ++thread)
            m_threads.emplace_back([this] { fire(); });
    }
    ConnectionFlood(const ConnectionFlood &) = delete;
    ConnectionFlood &operator=(const ConnectionFlood &) = delete;
    ~ConnectionFlood()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
        for (const int descriptor : m_burst)
            ::close(descriptor);
    }

    // Fills the port's listen queue at once, then fires at it without end,
    // as if the port had been seen the moment it opened.
    void aimAt(quint16 port)
    {
        const sockaddr_in address = loopbackAddress(port);
        for (int connection = 0; connection < firstBurst; ++connection) {
            const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (descriptor < 0)
                break;
            ::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof(address));
            m_burst.push_back(descriptor);
        }
        const std::lock_guard<std::mutex> lock(m_targetsMutex);
        m_aimedAt.push_back(port);
    }

private:
    // Far more than a listen queue holds.
    static constexpr int firstBurst = 500;
    static constexpr int firingThreads = 3;
    static constexpr size_t keptOpen = 256;

    void watch()
    {
        while (!m_stop) {
            std::vector<quint16> targets;
            for (const quint16 port : loopbackListeners()) {
                if (m_spared.count(port) == 0)
                    targets.push_back(port);
            }
            const std::lock_guard<std::mutex> lock(m_targetsMutex);
            m_targets = targets;
            m_targets.insert(m_targets.end(), m_aimedAt.begin(), m_aimedAt.end());
        }
    }

    void fire()
    {
        std::deque<int> open;
        std::vector<quint16> targets;
        while (!m_stop) {
            {
                const std::lock_guard<std::mutex> lock(m_targetsMutex);
                targets = m_targets;
            }
            for (const quint16 port : targets) {
                const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
                if (descriptor >= 0) {
                    const sockaddr_in address = loopbackAddress(port);
                    ::connect(descriptor, reinterpret_cast<const sockaddr *>(&address),
                              sizeof(address));
                    open.push_back(descriptor);
                }
                if (open.size() > keptOpen || (descriptor < 0 && !open.empty())) {
                    ::close(open.front());
                    open.pop_front();
                }
            }
        }
        for (const int descriptor : open)
            ::close(descriptor);
    }

    const std::set<quint16> m_spared;
    std::atomic<bool> m_stop {false};
    std::mutex m_targetsMutex;
    std::vector<quint16> m_targets;
    std::vector<quint16> m_aimedAt;
    std::vector<int> m_burst;
    std::vector<std::thread> m_threads;
};

// Where initTestCase serves endlessBody in that framing.
QString endlessPath(LoopbackResponse::Framing framing)
{
    return QStringLiteral("/endless-%1").arg(framing);
}

} // namespace

// The one network policy of the online services against the loopback server:
// the rules once on a bare access, redirects refused before they leave, the
// body cap against a server as fast as the socket, the time limits, each
// limit's reason as the user sees it, and each service for sending through
// the shared access. Every address off this computer goes through the
// outside server, set as the proxy, so whatever would leave is recorded.
class TestOnlineAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void rules_data();
    void rules();
    void refusedRedirectNeverLeaves_data();
    void refusedRedirectNeverLeaves();
    void refusedReplyClosesItsConnectionAtOnce_data();
    void refusedReplyClosesItsConnectionAtOnce();
    void bodyWithoutReadyReadKeepsToTheCap_data();
    void bodyWithoutReadyReadKeepsToTheCap();
    void abortedReplyHasNoBody();
    void userAgentUnlessTheServiceNamesOne();
    void capHoldsAgainstAFastServer_data();
    void capHoldsAgainstAFastServer();
    void timeLimits_data();
    void timeLimits();
    void relayServesOnlyItsAccess_data();
    void relayServesOnlyItsAccess();
    void relayListensOnlyWhileARequestRuns();
    void strangersCannotUseUpTheDescriptors();
    void floodOfConnectionsDoesNotKeepTheRequestAway_data();
    void floodOfConnectionsDoesNotKeepTheRequestAway();
    void keyUpdatesDoNotStartTheCountAgain();
    void connectionPastTheLimitRefusesOnlyItsReply();
    void refusalIsLoggedAsWhatHappened_data();
    void refusalIsLoggedAsWhatHappened();
    void limitReachesTheUserWithItsReason_data();
    void limitReachesTheUserWithItsReason();
    void everyServiceUsesTheSharedAccess_data();
    void everyServiceUsesTheSharedAccess();

private:
    QString http(const QString &path) const
    {
        return m_server.url(LoopbackServer::Http, path).toString();
    }
    QString https(const QString &path) const
    {
        return m_server.url(LoopbackServer::Https, path).toString();
    }

    LoopbackServer m_server;
    LoopbackServer m_outside;
    QNetworkProxy m_proxyBefore;
    LogCapture m_log;
    QStringList m_messages;
};

void TestOnlineAccess::initTestCase()
{
    qRegisterMetaType<QNetworkReply *>();
    GSettingsBase::setInMemoryMode(true);
    QVERIFY(m_log.start());
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    QVERIFY2(m_outside.start(), qPrintable(m_outside.errorString()));
    // Loopback addresses never go through a proxy; every other one would
    // reach the outside server.
    m_proxyBefore = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                      quint16(m_outside.url(LoopbackServer::Http, QString()).port())));
    QSslConfiguration::setDefaultConfiguration(m_server.trustingConfiguration());
    OnlineMessageBox::setPresenter(
        [this](OnlineMessageBox::Kind, const QString &text, const QString &informative) {
            m_messages << text + QLatin1Char('|') + informative;
        });

    m_server.setRoute("/ok", {200, {}, "answer", 0, false});
    m_server.setRoute("/at-cap", {200, {}, QByteArray(1000, 'a'), 0, false});
    m_server.setRoute("/over-cap", {200, {}, QByteArray(1001, 'a'), 0, false});
    LoopbackResponse unannounced;
    unannounced.body = QByteArray(100, 'b');
    unannounced.streamedSize = 5000;
    m_server.setRoute("/unannounced-over-cap", unannounced);
    // Far over the cap once inflated, well under it as it comes.
    m_server.setRoute("/deflated",
                      {200,
                       {{"Content-Encoding", "deflate"}},
                       qCompress(QByteArray(100000, 'z')).mid(4),
                       0,
                       false});
    LoopbackResponse silent;
    silent.never = true;
    m_server.setRoute("/silent", silent);
    LoopbackResponse trickling;
    trickling.body = QByteArray(1000, 't');
    trickling.trickleMilliseconds = 50;
    m_server.setRoute("/trickle", trickling);
    m_server.setRoute(
        "/to-http",
        LoopbackResponse::redirect(m_server.url(LoopbackServer::Http, "/ok").toEncoded(), 307));
    m_server.setRoute(
        "/to-https",
        LoopbackResponse::redirect(m_server.url(LoopbackServer::Https, "/ok").toEncoded()));
    m_server.setRoute("/to-outside",
                      LoopbackResponse::redirect("http://outside.invalid/secret", 307));
    m_server.setRoute("/via-https-to-outside",
                      LoopbackResponse::redirect(
                          m_server.url(LoopbackServer::Https, "/to-outside").toEncoded(), 307));
    m_server.setRoute(
        "/via-https-to-http",
        LoopbackResponse::redirect(m_server.url(LoopbackServer::Https, "/to-http").toEncoded()));
    LoopbackResponse stalled = endlessBody(LoopbackResponse::Unannounced);
    stalled.stallAfter = 1000;
    m_server.setRoute("/stalled", stalled);
    m_server.setRoute("/found-outside",
                      LoopbackResponse::redirect("http://outside.invalid/secret"));
    m_server.setRoute("/to-file", LoopbackResponse::redirect("file:///etc/hostname"));
    for (const auto framing : {LoopbackResponse::Unannounced, LoopbackResponse::ContentLength,
                               LoopbackResponse::Chunked})
        m_server.setRoute(endlessPath(framing), endlessBody(framing));
    // Asked for as "/over%2Fthe-cap"; the server reads the path decoded.
    m_server.setRoute("/over/the-cap", {200, {}, QByteArray(1025, 'a'), 0, false});
    LoopbackResponse quiet;
    quiet.body = QByteArray(1000, 'q');
    quiet.stallAfter = 10;
    m_server.setRoute("/quiet-after-headers", quiet);
    LoopbackResponse slowHeaders;
    slowHeaders.body = "answer";
    slowHeaders.trickleMilliseconds = 50;
    slowHeaders.trickleHeaders = true;
    m_server.setRoute("/slow-headers", slowHeaders);
    // The network stack holds such a body back until it ends.
    LoopbackResponse unauthorized = endlessBody(LoopbackResponse::ContentLength);
    unauthorized.status = 401;
    unauthorized.headers = {{"WWW-Authenticate", "Basic realm=\"updates\""}};
    m_server.setRoute("/unauthorized", unauthorized);
    LoopbackResponse proxyAuthentication = endlessBody(LoopbackResponse::Chunked);
    proxyAuthentication.status = 407;
    proxyAuthentication.headers = {{"Proxy-Authenticate", "Basic realm=\"proxy\""}};
    m_server.setRoute("/proxy-authentication", proxyAuthentication);
    m_server.setRoute("/hop-0", {200, {}, "answer", 0, false});
    for (int hop = 1; hop <= OnlineAccess::maximumRedirects + 1; ++hop)
        m_server.setRoute(QStringLiteral("/hop-%1").arg(hop),
                          LoopbackResponse::redirect("/hop-" + QByteArray::number(hop - 1)));
}

void TestOnlineAccess::init()
{
    m_server.clearRequests();
    m_outside.clearRequests();
    m_messages.clear();
    m_log.take();
}

void TestOnlineAccess::cleanupTestCase()
{
    OnlineMessageBox::setPresenter({});
    QNetworkProxy::setApplicationProxy(m_proxyBefore);
}

void TestOnlineAccess::rules_data()
{
    QTest::addColumn<QString>("address");
    // The body as the service reads it; null where the request fails.
    QTest::addColumn<QByteArray>("body");
    // Requests the server saw; -1 where the network stack may send one again.
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("logged");

    const QByteArray answer("answer");
    const QString refused = QStringLiteral("Only https addresses");

    QTest::newRow("https") << https("/ok") << answer << 1 << QString();
    QTest::newRow("http on this computer") << http("/ok") << answer << 1 << QString();
    QTest::newRow("http elsewhere") << "http://0.0.0.0:9/ok" << QByteArray() << 0 << refused;
    QTest::newRow("no address") << QString() << QByteArray() << 0 << refused;
    QTest::newRow("local file") << "file:///etc/hostname" << QByteArray() << 0 << refused;
    QTest::newRow("redirect from http to https") << http("/to-https") << answer << 2 << QString();
    QTest::newRow("redirect to a file") << http("/to-file") << QByteArray() << 1 << QString();
    QTest::newRow("the most redirects") << http("/hop-10") << answer << -1 << QString();
    QTest::newRow("one redirect too many") << http("/hop-11") << QByteArray() << -1 << QString();
    QTest::newRow("untrusted certificate")
        << m_server.url(LoopbackServer::UntrustedHttps, "/ok").toString() << QByteArray() << -1
        << QStringLiteral("TLS errors for");
    QTest::newRow("body at the cap") << http("/at-cap") << QByteArray(1000, 'a') << 1 << QString();
    QTest::newRow("announced body over the cap")
        << http("/over-cap") << QByteArray() << 1 << QStringLiteral("Reply too large");
    QTest::newRow("unannounced body over the cap")
        << http("/unannounced-over-cap") << QByteArray() << 1 << QStringLiteral("Reply too large");
    QTest::newRow("compressed body, as it came")
        << http("/deflated") << qCompress(QByteArray(100000, 'z')).mid(4) << -1 << QString();
}

void TestOnlineAccess::rules()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, body);
    QFETCH(int, requests);
    QFETCH(QString, logged);

    OnlineLimits limits;
    limits.bodyCap = 1000;
    OnlineAccess access(limits, nullptr);
    QSignalSpy finished(&access, &OnlineAccess::finished);
    QNetworkReply *reply = access.get(QNetworkRequest(QUrl(address)));
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.constFirst().constFirst().value<QNetworkReply *>(), reply);
    const QString failure = OnlineAccess::failure(reply);
    const bool success = failure.isEmpty() && OnlineAccess::hasSuccessStatus(reply);
    QVERIFY2(success == !body.isNull(), qPrintable(failure));
    if (success)
        QCOMPARE(OnlineAccess::body(reply), body);
    if (requests >= 0)
        QCOMPARE(m_server.requests().size(), requests);
    QCOMPARE(m_outside.requests().size(), 0);
    const QString log = m_log.take();
    if (!logged.isEmpty())
        QVERIFY2(log.contains(logged), qPrintable(log));
    delete reply;
}

void TestOnlineAccess::refusedRedirectNeverLeaves_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("post");
    QTest::addColumn<QStringList>("served");

    QTest::newRow("302 of a GET to http elsewhere")
        << http("/found-outside") << false << QStringList {"/found-outside"};
    QTest::newRow("307 of a POST to http elsewhere")
        << http("/to-outside") << true << QStringList {"/to-outside"};
    QTest::newRow("307 from https to http elsewhere")
        << https("/to-outside") << true << QStringList {"/to-outside"};
    QTest::newRow("307 from https to http on this computer")
        << https("/to-http") << true << QStringList {"/to-http"};
    QTest::newRow("allowed hop to https, then to http elsewhere")
        << http("/via-https-to-outside") << true
        << QStringList {"/via-https-to-outside", "/to-outside"};
    QTest::newRow("allowed hop to https, then to http on this computer")
        << http("/via-https-to-http") << false << QStringList {"/via-https-to-http", "/to-http"};
}

// The refused hop is answered before the network stack sends it: neither
// the outside server nor this computer's http listener ever sees it, not
// even after the refusal.
void TestOnlineAccess::refusedRedirectNeverLeaves()
{
    QFETCH(QString, address);
    QFETCH(bool, post);
    QFETCH(QStringList, served);

    OnlineAccess access;
    QSignalSpy finished(&access, &OnlineAccess::finished);
    QNetworkRequest request {QUrl(address)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
    std::unique_ptr<QNetworkReply> reply(post ? access.post(request, "the secret message")
                                              : access.get(request));
    QVERIFY(finished.wait(10000));
    QVERIFY2(OnlineAccess::failure(reply.get()).startsWith(QStringLiteral("Refused the redirect")),
             qPrintable(OnlineAccess::failure(reply.get())));
    QVERIFY(m_log.take().contains(QStringLiteral("Refused the redirect")));

    // Sent after the refusal through the same access, this one reaches the
    // outside server (asking it for a tunnel) after any hop that got out.
    const std::unique_ptr<QNetworkReply> marker(
        access.get(QNetworkRequest(QUrl(QStringLiteral("https://outside.invalid/marker")))));
    const auto methods = [this] {
        QByteArrayList seen;
        for (const LoopbackRequest &request : m_outside.requests())
            seen << request.method;
        return seen;
    };
    QTRY_VERIFY(methods().contains("CONNECT"));
    QCOMPARE(methods(), QByteArrayList {"CONNECT"});
    QStringList paths;
    for (const LoopbackRequest &seen : m_server.requests())
        paths << seen.path;
    QCOMPARE(paths, served);
}

void TestOnlineAccess::refusedReplyClosesItsConnectionAtOnce_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("overCap");
    QTest::addColumn<QString>("reason");

    QTest::newRow("download over its cap")
        << http(endlessPath(LoopbackResponse::Unannounced)) << true
        << QStringLiteral("Reply too large: over 1.00 MiB");
    QTest::newRow("download past its deadline")
        << http("/stalled") << false << QStringLiteral("No complete answer within 0.3 s");
}

// The server would go on sending for ever; after the refusal it gets rid of
// no more than the socket buffers took, and the connection closes.
void TestOnlineAccess::refusedReplyClosesItsConnectionAtOnce()
{
    QFETCH(QString, address);
    QFETCH(bool, overCap);
    QFETCH(QString, reason);

    OnlineLimits limits = OnlineLimits::forDownloads();
    if (overCap)
        limits.bodyCap = 1024 * 1024;
    else
        limits.deadlineMilliseconds = 300;
    OnlineAccess access(limits, nullptr);
    QSignalSpy finished(&access, &OnlineAccess::finished);
    std::unique_ptr<QNetworkReply> reply(access.get(QNetworkRequest(QUrl(address))));
    QVERIFY(finished.wait(20000));
    const qint64 streamedAtRefusal = m_server.streamedBytes();
    QCOMPARE(OnlineAccess::failure(reply.get()), reason);
    QTRY_COMPARE(m_server.openConnections(), 0);
    const qint64 streamedAfter = m_server.streamedBytes() - streamedAtRefusal;
    QVERIFY2(streamedAfter < 16 * 1024 * 1024, qPrintable(QString::number(streamedAfter)));
}

void TestOnlineAccess::bodyWithoutReadyReadKeepsToTheCap_data()
{
    QTest::addColumn<bool>("endedFirst");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("reason");

    const QString tooLarge = QStringLiteral("Reply too large: over 10 bytes");
    QTest::newRow("ended before the limits, at the cap") << true << 10 << QString();
    QTest::newRow("ended before the limits, over the cap") << true << 11 << tooLarge;
    QTest::newRow("ended under the limits, at the cap") << false << 10 << QString();
    QTest::newRow("ended under the limits, over the cap") << false << 11 << tooLarge;
}

void TestOnlineAccess::bodyWithoutReadyReadKeepsToTheCap()
{
    QFETCH(bool, endedFirst);
    QFETCH(int, size);
    QFETCH(QString, reason);

    UnannouncedReply reply(QByteArray(size, 'u'));
    if (endedFirst)
        reply.end();
    OnlineLimits limits;
    limits.bodyCap = 10;
    new ReplyLimits(&reply, limits);
    if (!endedFirst)
        reply.end();
    QCOMPARE(OnlineAccess::body(&reply), reason.isEmpty() ? QByteArray(size, 'u') : QByteArray());
    QCOMPARE(OnlineAccess::failure(&reply), reason);
}

// Part of the body had come when the service gave up on the reply.
void TestOnlineAccess::abortedReplyHasNoBody()
{
    OnlineAccess access;
    std::unique_ptr<QNetworkReply> reply(access.get(QNetworkRequest(QUrl(http("/trickle")))));
    QSignalSpy arrived(reply.get(), &QNetworkReply::readyRead);
    QVERIFY(arrived.wait(10000));
    reply->abort();
    QCOMPARE(OnlineAccess::body(reply.get()), QByteArray());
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

void TestOnlineAccess::capHoldsAgainstAFastServer_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("length unannounced") << endlessPath(LoopbackResponse::Unannounced);
    QTest::newRow("chunked") << endlessPath(LoopbackResponse::Chunked);
    QTest::newRow("length announced") << endlessPath(LoopbackResponse::ContentLength);
    // The network stack reads these whole before it announces anything.
    QTest::newRow("401, length announced") << QStringLiteral("/unauthorized");
    QTest::newRow("407, chunked") << QStringLiteral("/proxy-authentication");
}

// The server writes without end as fast as the socket takes it: the reply
// is refused once it keeps more than the cap, and the connection closes,
// whatever the status, long before any time limit.
void TestOnlineAccess::capHoldsAgainstAFastServer()
{
    QFETCH(QString, path);

    OnlineLimits limits;
    limits.bodyCap = 1024 * 1024;
    OnlineAccess access(limits, nullptr);
    QSignalSpy finished(&access, &OnlineAccess::finished);
    const qint64 streamedBefore = m_server.streamedBytes();
    std::unique_ptr<QNetworkReply> reply(
        access.get(QNetworkRequest(m_server.url(LoopbackServer::Http, path))));
    QVERIFY(finished.wait(20000));
    QCOMPARE(OnlineAccess::failure(reply.get()), QStringLiteral("Reply too large: over 1.00 MiB"));

    const QString log = m_log.take();
    const QRegularExpressionMatch kept
        = QRegularExpression(QStringLiteral("\\((\\d+) bytes kept\\)")).match(log);
    QVERIFY2(kept.hasMatch(), qPrintable(log));
    QVERIFY2(kept.captured(1).toLongLong() <= 2 * limits.bodyCap, qPrintable(log));
    QTRY_COMPARE(m_server.openConnections(), 0);
    // What the socket buffers took before the close, never the stream.
    const qint64 streamed = m_server.streamedBytes() - streamedBefore;
    QVERIFY2(streamed < 64 * limits.bodyCap, qPrintable(QString::number(streamed)));
}

void TestOnlineAccess::timeLimits_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("silence");
    QTest::addColumn<int>("deadline");
    QTest::addColumn<QString>("reason");

    QTest::newRow("silent server")
        << http("/silent") << 200 << 60000
        << QStringLiteral("The answer's headers did not complete within 0.2 s");
    QTest::newRow("silent after the headers") << http("/quiet-after-headers") << 200 << 60000
                                              << QStringLiteral("No data arrived for 0.2 s");
    QTest::newRow("byte after byte, never silent")
        << http("/trickle") << 10000 << 300 << QStringLiteral("No complete answer within 0.3 s");
    QTest::newRow("deadline spans the redirects")
        << https("/to-trickle") << 10000 << 300
        << QStringLiteral("No complete answer within 0.3 s");
}

void TestOnlineAccess::timeLimits()
{
    QFETCH(QString, address);
    QFETCH(int, silence);
    QFETCH(int, deadline);
    QFETCH(QString, reason);

    m_server.setRoute("/to-trickle", LoopbackResponse::redirect("/trickle"));
    OnlineLimits limits;
    limits.silenceMilliseconds = silence;
    limits.deadlineMilliseconds = deadline;
    OnlineAccess access(limits, nullptr);
    QSignalSpy finished(&access, &OnlineAccess::finished);
    std::unique_ptr<QNetworkReply> reply(access.get(QNetworkRequest(QUrl(address))));
    QVERIFY(finished.wait(20000));
    QCOMPARE(OnlineAccess::failure(reply.get()), reason);
    QVERIFY(m_log.take().contains(reason));
}

void TestOnlineAccess::relayServesOnlyItsAccess_data()
{
    QTest::addColumn<QByteArray>("greeting");
    QTest::addColumn<QByteArray>("answer");

    QTest::newRow("without a password")
        << QByteArray("\x05\x01\x00", 3) << QByteArray("\x05\xff", 2);
    QTest::newRow("with a wrong password")
        << QByteArray("\x05\x01\x02\x01\x06" "access" "\x05" "wrong", 17)
        << QByteArray("\x05\x02\x01\x01", 4);
    QTest::newRow("silent until the time to sign in is up") << QByteArray() << QByteArray();
}

// Any process on this computer may reach the relay's port while a request
// runs; it relays the access alone, which knows the password.
void TestOnlineAccess::relayServesOnlyItsAccess()
{
    QFETCH(QByteArray, greeting);
    QFETCH(QByteArray, answer);

    OnlineAccess access;
    std::unique_ptr<QNetworkReply> reply(access.get(QNetworkRequest(QUrl(http("/silent")))));
    const QNetworkProxy relay = relayOf(access);
    QCOMPARE(relay.type(), QNetworkProxy::Socks5Proxy);

    QTcpSocket stranger;
    QByteArray received;
    connect(&stranger, &QTcpSocket::readyRead, this, [&] { received += stranger.readAll(); });
    stranger.connectToHost(relay.hostName(), relay.port());
    stranger.write(greeting);
    QTRY_COMPARE_WITH_TIMEOUT(stranger.state(), QAbstractSocket::UnconnectedState,
                              3 * RelayedConnection::signInMilliseconds);
    QCOMPARE(received, answer);
    QCOMPARE(reply->isFinished(), false);
    QTRY_COMPARE(m_server.requests().size(), 1);
}

// Before the first request and after the last one nothing listens.
void TestOnlineAccess::relayListensOnlyWhileARequestRuns()
{
    OnlineAccess access;
    QSignalSpy finished(&access, &OnlineAccess::finished);
    std::unique_ptr<QNetworkReply> reply(access.get(QNetworkRequest(QUrl(http("/silent")))));
    const QNetworkProxy relay = relayOf(access);
    QTcpSocket stranger;
    stranger.connectToHost(relay.hostName(), relay.port());
    QVERIFY(stranger.waitForConnected(5000));
    reply->abort();
    QCOMPARE(finished.size(), 1);
    QTRY_VERIFY(refusesConnections(relay));

    // The next request has the relay listen again.
    reply.reset(access.get(QNetworkRequest(QUrl(https("/ok")))));
    QVERIFY(finished.wait(10000));
    QCOMPARE(OnlineAccess::failure(reply.get()), QString());
    QCOMPARE(OnlineAccess::body(reply.get()), QByteArray("answer"));
}

// Another process on this computer opens connection after connection and
// never signs in: the relay holds few of them at a time, and the access's
// own requests still go through it.
void TestOnlineAccess::strangersCannotUseUpTheDescriptors()
{
    constexpr int strangers = 2000;
    OnlineAccess access;
    QSignalSpy finished(&access, &OnlineAccess::finished);
    std::unique_ptr<QNetworkReply> running(access.get(QNetworkRequest(QUrl(http("/silent")))));
    const int descriptorsBefore = openDescriptors();
    IdleConnections idle;
    QVERIFY(idle.open(relayOf(access).port(), strangers));

    std::vector<std::unique_ptr<QNetworkReply>> own;
    for (const QString &address : {https("/ok"), http("/ok"), https("/ok")})
        own.emplace_back(access.get(QNetworkRequest(QUrl(address))));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), int(own.size()), 20000);
    for (const auto &reply : own) {
        QCOMPARE(OnlineAccess::failure(reply.get()), QString());
        QCOMPARE(OnlineAccess::body(reply.get()), QByteArray("answer"));
    }
    const int held = openDescriptors() - descriptorsBefore - strangers;
    QVERIFY2(held <= RelayListener::maximumSigningIn + 32, qPrintable(QString::number(held)));
}

void TestOnlineAccess::floodOfConnectionsDoesNotKeepTheRequestAway_data()
{
    QTest::addColumn<QString>("address");

    // A run may pass by luck; several in a row do not.
    for (int run = 1; run <= 4; ++run)
        QTest::addRow("https, run %d", run) << https("/ok");
    QTest::newRow("http") << http("/ok");
}

// Another process on this computer fires connections without pause at
// every port of the relay it sees, and it saw the request's first one before
// the network stack connected, so that its listen queue is full: the
// access's own request still reaches the server, within its time.
void TestOnlineAccess::floodOfConnectionsDoesNotKeepTheRequestAway()
{
    QFETCH(QString, address);

    OnlineLimits limits;
    limits.silenceMilliseconds = 15000;
    OnlineAccess access(limits, nullptr);
    ConnectionFlood flood;
    std::unique_ptr<QNetworkReply> own(access.get(QNetworkRequest(QUrl(address))));
    // The network stack connects once the event loop runs.
    flood.aimAt(newestRelayPort(access));
    QTRY_VERIFY_WITH_TIMEOUT(own->isFinished(), limits.silenceMilliseconds + 5000);
    QCOMPARE(OnlineAccess::failure(own.get()), QString());
    QCOMPARE(OnlineAccess::body(own.get()), QByteArray("answer"));
}

// The server asks the client to update its keys after every 128 KiB, so the
// client sends while the endless 401 streams: the count of what the
// connection received goes on, and the cap holds.
void TestOnlineAccess::keyUpdatesDoNotStartTheCountAgain()
{
    const TestCertificates certificates;
    QVERIFY2(certificates.isValid(), qPrintable(certificates.errorString()));
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.setCaCertificates(trusting.caCertificates() << certificates.authority());
    QSslConfiguration::setDefaultConfiguration(trusting);
    KeyUpdatingServer server(certificates, 64 * 1024 * 1024);
    QVERIFY2(server.start(), qPrintable(server.errorString()));

    OnlineLimits limits;
    limits.bodyCap = 1024 * 1024;
    OnlineAccess access(limits, nullptr);
    QSignalSpy finished(&access, &OnlineAccess::finished);
    std::unique_ptr<QNetworkReply> reply(access.get(
        QNetworkRequest(QUrl(QStringLiteral("https://127.0.0.1:%1/feed").arg(server.port())))));
    QVERIFY(finished.wait(60000));
    QTRY_VERIFY_WITH_TIMEOUT(server.hasEnded(), 20000);
    QCOMPARE(OnlineAccess::failure(reply.get()), QStringLiteral("Reply too large: over 1.00 MiB"));
    QVERIFY(server.keyUpdates() > 0);
    QVERIFY2(server.sentBytes() < 16 * limits.bodyCap,
             qPrintable(QString::number(server.sentBytes())));
}

// Two requests to one host: the connection of the endless 401 passes the
// limit while the other reply still waits for its headers, and only the 401
// is refused.
void TestOnlineAccess::connectionPastTheLimitRefusesOnlyItsReply()
{
    OnlineLimits limits;
    limits.bodyCap = 1024 * 1024;
    OnlineAccess access(limits, nullptr);
    QSignalSpy finished(&access, &OnlineAccess::finished);
    std::unique_ptr<QNetworkReply> honest(
        access.get(QNetworkRequest(QUrl(http("/slow-headers")))));
    std::unique_ptr<QNetworkReply> endless(
        access.get(QNetworkRequest(QUrl(http("/unauthorized")))));
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.constFirst().constFirst().value<QNetworkReply *>(), endless.get());
    QCOMPARE(OnlineAccess::failure(endless.get()),
             QStringLiteral("Reply too large: over 1.00 MiB"));
    QVERIFY(finished.size() == 2 || finished.wait(20000));
    QCOMPARE(OnlineAccess::failure(honest.get()), QString());
    QCOMPARE(OnlineAccess::body(honest.get()), QByteArray("answer"));
}

void TestOnlineAccess::refusalIsLoggedAsWhatHappened_data()
{
    QTest::addColumn<QString>("path");
    // Short only where the silence is the reason: a loaded machine may take
    // longer to move the 401's MiB through the relay.
    QTest::addColumn<int>("silence");
    QTest::addColumn<QString>("reason");

    QTest::newRow("escapes in the address")
        << "/over%2Fthe-cap" << 30000 << QStringLiteral("Reply too large: over 1.00 KiB");
    QTest::newRow("headers trickling in")
        << "/slow-headers" << 300
        << QStringLiteral("The answer's headers did not complete within 0.3 s");
    QTest::newRow("401 with an endless body")
        << "/unauthorized" << 30000 << QStringLiteral("Reply too large: over 1.00 KiB");
}

// One line: the reason, the address as it is written and the bytes kept.
void TestOnlineAccess::refusalIsLoggedAsWhatHappened()
{
    QFETCH(QString, path);
    QFETCH(int, silence);
    QFETCH(QString, reason);

    OnlineLimits limits;
    limits.bodyCap = 1024;
    limits.silenceMilliseconds = silence;
    OnlineAccess access(limits, nullptr);
    QSignalSpy finished(&access, &OnlineAccess::finished);
    // Written out, so its escapes stay escapes.
    const QString address = http(QString()) + path;
    std::unique_ptr<QNetworkReply> reply(access.get(QNetworkRequest(QUrl(address))));
    QVERIFY(finished.wait(20000));
    QCOMPARE(OnlineAccess::failure(reply.get()), reason);
    const QString log = m_log.take();
    const QString line = reason + ": \"" + address + "\", aborted (0 bytes kept)";
    QVERIFY2(log.contains(line), qPrintable(log));
}

void TestOnlineAccess::limitReachesTheUserWithItsReason_data()
{
    QTest::addColumn<ServiceSender>("send");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");

    OnlineLimits shortDeadline;
    shortDeadline.deadlineMilliseconds = 300;
    OnlineLimits smallCap;
    smallCap.bodyCap = 1024 * 1024;
    OnlineLimits shortSilence;
    shortSilence.silenceMilliseconds = 200;
    const QString endless = endlessPath(LoopbackResponse::Unannounced);

    QTest::newRow("update check past its deadline")
        << manualUpdateCheck(shortDeadline) << "/trickle"
        << "Update check failed|Can't read app cast feed. (No complete answer within 0.3 s)";
    QTest::newRow("update check over the cap")
        << manualUpdateCheck(smallCap) << endless
        << "Update check failed|Can't read app cast feed. (Reply too large: over 1.00 MiB)";
    QTest::newRow("update check answered 401 without end")
        << manualUpdateCheck(smallCap) << "/unauthorized"
        << "Update check failed|Can't read app cast feed. (Reply too large: over 1.00 MiB)";
    QTest::newRow("download over the cap") << ServiceSender([smallCap](const QUrl &url) {
        return withLimits(new DownloadDialog(url.toString(), QString(), QString()), smallCap);
    }) << endless << "Download failed|Reply too large: over 1.00 MiB";
    QTest::newRow("feedback to a silent server")
        << ServiceSender([shortSilence](const QUrl &url) {
               auto *dialog = new FeedbackDialog(nullptr);
               withLimits(dialog, shortSilence);
               dialog->sendFeedback(url);
               return dialog;
           })
        << "/silent"
        << "Sending message failed|The answer's headers did not complete within 0.2 s";
}

void TestOnlineAccess::limitReachesTheUserWithItsReason()
{
    QFETCH(ServiceSender, send);
    QFETCH(QString, path);
    QFETCH(QString, message);

    MessageBoxCloser closer;
    const std::unique_ptr<QObject> service(send(m_server.url(LoopbackServer::Http, path)));
    QTRY_COMPARE_WITH_TIMEOUT(m_messages + closer.boxes, QStringList {message}, 20000);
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
