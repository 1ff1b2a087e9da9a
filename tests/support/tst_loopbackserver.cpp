/*
 * Sends real requests to a LoopbackServer and checks both ends: the reply the client gets and the
 * request the server recorded. One server and one access manager serve the whole run.
 * initTestCase() starts the server, makes its trust settings the process default and sets the
 * /feed route; init() then empties the record before each case, so that counts start at zero.
 * Replies arrive through the event loop, so the cases wait with the QTRY macros, which keep it
 * running.
 */
#include "loopbackserver.h"
#include "testmain.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>

// The server that every network test talks to: what it records, what it
// answers, and that TLS trust comes only from the throw-away authority.
class TestLoopbackServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    // Qt Test calls the slot with the _data suffix first, then runs its partner once for each row.
    void recordsRequests_data();
    void recordsRequests();
    void unknownPathIsNotFound();
    void untrustedListenerFailsTheHandshake();
    void authorityIsNeededForTheTrustedListener();
    void lateAnswerArrivesAfterItsDelay();
    void neverAnsweredRequestIsRecorded();
    void streamedBodyArrivesInEachFraming_data();
    void streamedBodyArrivesInEachFraming();
    void trickledBodyArrivesWhole();

private:
    // The manager owns the reply, so one left behind by a case that fails early goes with the
    // manager.
    QNetworkReply *get(LoopbackServer::Listener listener, const QString &path)
    {
        return m_manager.get(QNetworkRequest(m_server.url(listener, path)));
    }

    // Declared before the manager, so it is destroyed after it and after the replies the manager
    // still owns.
    LoopbackServer m_server;
    QNetworkAccessManager m_manager;
};

void TestLoopbackServer::initTestCase()
{
    // A failure here makes Qt Test skip the cases.
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    // Requests without a configuration of their own use the default, which is how get() comes to
    // trust the Https listener.
    QSslConfiguration::setDefaultConfiguration(m_server.trustingConfiguration());
    m_server.setRoute(QStringLiteral("/feed"),
                      {200, {{"Content-Type", "text/xml"}}, "<rss/>", 0, false});
}

void TestLoopbackServer::init()
{
    m_server.clearRequests();
}

void TestLoopbackServer::recordsRequests_data()
{
    // The enum travels as an int, which needs no metatype declaration; the case casts it back.
    QTest::addColumn<int>("listener");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("http get") << int(LoopbackServer::Http) << QByteArray("GET") << QByteArray();
    // A blank line ends an HTTP header, so a body that holds one shows that the server does not
    // cut it there.
    QTest::newRow("http post") << int(LoopbackServer::Http) << QByteArray("POST")
                               << QByteArray("name=value\r\n\r\nafter a blank line");
    QTest::newRow("https get") << int(LoopbackServer::Https) << QByteArray("GET") << QByteArray();
    // A TLS record carries at most 16384 bytes, so this body needs at least seven and cannot
    // arrive as one.
    QTest::newRow("https post") << int(LoopbackServer::Https) << QByteArray("POST")
                                << QByteArray(100000, 'x');
}

void TestLoopbackServer::recordsRequests()
{
    QFETCH(int, listener);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, body);

    QNetworkRequest request(m_server.url(LoopbackServer::Listener(listener),
                                         QStringLiteral("/feed"),
                                         QStringLiteral("v=2.1.0&lang=de")));
    request.setRawHeader("X-Probe", "probe value");
    // Takes the method as data, so one call serves the GET and POST rows.
    QNetworkReply *reply = m_manager.sendCustomRequest(request, method, body);
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->readAll(), QByteArray("<rss/>"));
    QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(),
             QStringLiteral("text/xml"));
    reply->deleteLater();

    QCOMPARE(m_server.requests().size(), 1);
    const LoopbackRequest seen = m_server.requests().constFirst();
    QCOMPARE(seen.method, method);
    QCOMPARE(seen.path, QStringLiteral("/feed"));
    QCOMPARE(seen.query.queryItemValue(QStringLiteral("v")), QStringLiteral("2.1.0"));
    QCOMPARE(seen.query.queryItemValue(QStringLiteral("lang")), QStringLiteral("de"));
    // Sent as X-Probe and looked up in lower case, since HTTP header names ignore case.
    QCOMPARE(seen.header("x-probe"), QByteArray("probe value"));
    QCOMPARE(seen.body, body);
    QCOMPARE(seen.secure, listener != LoopbackServer::Http);
}

void TestLoopbackServer::unknownPathIsNotFound()
{
    QNetworkReply *reply = get(LoopbackServer::Http, QStringLiteral("/missing"));
    QTRY_VERIFY(reply->isFinished());
    // Qt reports a 404 twice, as the status attribute and as the reply's error, and both are
    // checked.
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    QCOMPARE(reply->error(), QNetworkReply::ContentNotFoundError);
    reply->deleteLater();
}

void TestLoopbackServer::untrustedListenerFailsTheHandshake()
{
    QNetworkReply *reply = get(LoopbackServer::UntrustedHttps, QStringLiteral("/feed"));
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->error(), QNetworkReply::SslHandshakeFailedError);
    // The handshake comes before any HTTP bytes, so a client that gives up there leaves nothing to
    // record.
    QVERIFY(m_server.requests().isEmpty());
    reply->deleteLater();
}

void TestLoopbackServer::authorityIsNeededForTheTrustedListener()
{
    QNetworkRequest request(m_server.url(LoopbackServer::Https, QStringLiteral("/feed")));
    // Starts from the default that initTestCase() installed and changes only the authorities, so
    // the missing one is what makes the handshake fail.
    QSslConfiguration systemTrust = QSslConfiguration::defaultConfiguration();
    systemTrust.setCaCertificates(QSslConfiguration::systemCaCertificates());
    request.setSslConfiguration(systemTrust);
    // A manager of its own, so no cached session of a trusted connection helps.
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(request);
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->error(), QNetworkReply::SslHandshakeFailedError);
    reply->deleteLater();
}

void TestLoopbackServer::lateAnswerArrivesAfterItsDelay()
{
    LoopbackResponse late;
    late.body = "late";
    late.delayMilliseconds = 300;
    m_server.setRoute(QStringLiteral("/late"), late);

    // Started before the request is sent, so the measured time includes the server's whole delay.
    QElapsedTimer clock;
    clock.start();
    QNetworkReply *reply = get(LoopbackServer::Http, QStringLiteral("/late"));
    // The request must be on record while its answer is still held back; the 300 ms delay leaves
    // time to see that state.
    QTRY_COMPARE(m_server.requests().size(), 1);
    QVERIFY(!reply->isFinished());
    QTRY_VERIFY(reply->isFinished());
    QVERIFY(clock.elapsed() >= late.delayMilliseconds);
    QCOMPARE(reply->readAll(), QByteArray("late"));
    reply->deleteLater();
}

void TestLoopbackServer::neverAnsweredRequestIsRecorded()
{
    LoopbackResponse silence;
    silence.never = true;
    m_server.setRoute(QStringLiteral("/silent"), silence);

    QNetworkRequest request(m_server.url(LoopbackServer::Https, QStringLiteral("/silent")));
    // Nothing else would end this request: after 300 ms without transfer Qt aborts it and reports
    // OperationCanceledError.
    request.setTransferTimeout(300);
    QNetworkReply *reply = m_manager.get(request);
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    QCOMPARE(m_server.requests().size(), 1);
    QCOMPARE(m_server.requests().constFirst().path, QStringLiteral("/silent"));
    reply->deleteLater();
}

void TestLoopbackServer::streamedBodyArrivesInEachFraming_data()
{
    QTest::addColumn<int>("framing");
    // Names the one framing header the reply should carry.
    QTest::addColumn<QByteArray>("header");

    QTest::newRow("unannounced") << int(LoopbackResponse::Unannounced) << QByteArray();
    QTest::newRow("content length")
        << int(LoopbackResponse::ContentLength) << QByteArray("Content-Length");
    QTest::newRow("chunked") << int(LoopbackResponse::Chunked) << QByteArray("Transfer-Encoding");
}

void TestLoopbackServer::streamedBodyArrivesInEachFraming()
{
    QFETCH(int, framing);
    QFETCH(QByteArray, header);

    LoopbackResponse streamed;
    streamed.body = "0123456789";
    // The 10-byte body is repeated up to 25 bytes: twice in full, then its first five.
    streamed.streamedSize = 25;
    streamed.streamFraming = LoopbackResponse::Framing(framing);
    m_server.setRoute(QStringLiteral("/streamed"), streamed);
    // The counter is not reset between rows, so the case compares the growth.
    const qint64 streamedBefore = m_server.streamedBytes();

    QNetworkReply *reply = get(LoopbackServer::Http, QStringLiteral("/streamed"));
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->readAll(), QByteArray("0123456789012345678901234"));
    // Checks presence and absence together: in the chunked row Transfer-Encoding must be there and
    // Content-Length must not.
    for (const QByteArray &name : {QByteArray("Content-Length"), QByteArray("Transfer-Encoding")})
        QCOMPARE(reply->hasRawHeader(name), name == header);
    QCOMPARE(m_server.streamedBytes() - streamedBefore, qint64(25));
    // The connection may close a little after the reply finishes, so the count is polled.
    QTRY_COMPARE(m_server.openConnections(), 0);
    reply->deleteLater();
}

void TestLoopbackServer::trickledBodyArrivesWhole()
{
    LoopbackResponse trickled;
    trickled.body = "drops";
    trickled.trickleMilliseconds = 10;
    m_server.setRoute(QStringLiteral("/trickle"), trickled);

    QNetworkReply *reply = get(LoopbackServer::Http, QStringLiteral("/trickle"));
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->readAll(), QByteArray("drops"));
    // The announced length is that of the whole body, five bytes, even with a trickle interval
    // set.
    QCOMPARE(reply->header(QNetworkRequest::ContentLengthHeader).toInt(), 5);
    reply->deleteLater();
}

// The moc output is included below because the Q_OBJECT class is declared in a source file, not in
// a header.
VELTRANE_TEST_GUILESS_MAIN(TestLoopbackServer)
#include "tst_loopbackserver.moc"
