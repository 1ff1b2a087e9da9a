#include "loopbackserver.h"
#include "onlinemessagebox.h"
#include "testmain.h"
#include "threadrefusal.h"
#include "updatefeed.h"

// The network stack starts threads and waits for some of them on the calling
// thread: the first network access manager of the process waits for its
// bearer thread for ever when the system refuses it, and the access's relay
// for its own. An update check must never block the GUI thread that way:
// where the threads cannot start, the check fails with the reason, shown only
// when the user asked. Each row is the process's first request, so the
// bearer thread has not started before.
class TestNetworkWithoutThreads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void updateChecksFailWithTheirReason_data();
    void updateChecksFailWithTheirReason();
    void theNetworkWorksOnceThreadsStartAgain();

private:
    LoopbackServer m_server;
    QStringList m_messages;
};

void TestNetworkWithoutThreads::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_server.setRoute(QStringLiteral("/feed"), {404, {}, QByteArray(), 0, false});
}

void TestNetworkWithoutThreads::init()
{
    m_messages.clear();
    m_server.clearRequests();
    OnlineMessageBox::setPresenter(
        [this](OnlineMessageBox::Kind, const QString &text, const QString &informativeText) {
            m_messages << text + QLatin1Char('|') + informativeText;
        });
}

void TestNetworkWithoutThreads::cleanup()
{
    OnlineMessageBox::setPresenter({});
}

void TestNetworkWithoutThreads::updateChecksFailWithTheirReason_data()
{
    QTest::addColumn<int>("startsAllowed");

    QTest::newRow("no thread at all") << 0;
    QTest::newRow("the relay's thread, and no other") << 1;
}

void TestNetworkWithoutThreads::updateChecksFailWithTheirReason()
{
    QFETCH(int, startsAllowed);

    const QUrl address = m_server.url(LoopbackServer::Http, QStringLiteral("/feed"));
    UpdateFeed feed([address](bool) { return address; });
    ThreadRefusal refusal(startsAllowed);
    feed.check(true);
    feed.check(false);
    // Refused replies end in the order they were made: the silent check's
    // first, without a word.
    QTRY_COMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.constFirst(),
             QStringLiteral("Update check failed|Can't read app cast feed. (The system starts no "
                            "more threads for this program, so the network cannot be reached "
                            "now.)"));
    QVERIFY(ThreadRefusal::refused() > 0);
    QVERIFY(m_server.requests().isEmpty());
}

void TestNetworkWithoutThreads::theNetworkWorksOnceThreadsStartAgain()
{
    const QUrl address = m_server.url(LoopbackServer::Http, QStringLiteral("/feed"));
    UpdateFeed feed([address](bool) { return address; });
    feed.check(false);
    QTRY_COMPARE(m_messages.size(), 1);
    QCOMPARE(m_server.requests().size(), 1);
    QVERIFY2(!m_messages.constFirst().contains(QStringLiteral("threads")),
             qPrintable(m_messages.constFirst()));
}

VELTRANE_TEST_GUILESS_MAIN(TestNetworkWithoutThreads)
#include "tst_networkwithoutthreads.moc"
