#include "boundedprogram.h"
#include "loopbackserver.h"
#include "onlinemessagebox.h"
#include "reachablecopy.h"
#include "testmain.h"
#include "updatefeed.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <memory>

#include <cstdio>

namespace {

// Set in the child to the update address it checks.
const char childVariable[] = "VELTRANE_TEST_UPDATE_ADDRESS";
// A user no other process runs as, so that the bound counts the child's
// threads alone.
const uid_t userOfItsOwn = 64222;
// How long the child may take to answer on a busy machine; it answers at
// once unless it hangs.
const int childBoundMilliseconds = 60000;

// In the child: the launch's silent check and then the one a user asks for,
// each box written out; the program quits after the second, whatever it says.
int checkForUpdates(const QUrl &address)
{
    OnlineMessageBox::setPresenter(
        [](OnlineMessageBox::Kind, const QString &text, const QString &informativeText) {
            std::printf("%s|%s\n", qPrintable(text), qPrintable(informativeText));
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    UpdateFeed feed([address](bool) { return address; });
    feed.check(true);
    feed.check(false);
    return QCoreApplication::exec();
}

} // namespace

// Under `ulimit -u` as a user of its own, with an update address on this
// computer, the program must go on answering: the network stack waits for
// ever on the calling thread for a thread the system refused. Only the
// unsanitized tree runs it: the sanitizer's leak check needs a thread of its
// own at the end.
class TestNetworkUnderThreadLimit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void updateChecksAnswerUnderTheBound_data();
    void updateChecksAnswerUnderTheBound();

private:
    LoopbackServer m_server;
    // This program, where the child's user can run it.
    std::unique_ptr<ReachableCopy> m_copy;
};

void TestNetworkUnderThreadLimit::initTestCase()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizer's leak check cannot end under a bound of threads");
#endif
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_server.setRoute(QStringLiteral("/feed"), {404, {}, QByteArray(), 0, false});
    const QFileInfo program(QCoreApplication::applicationFilePath());
    m_copy
        = std::make_unique<ReachableCopy>(program.absolutePath(), QStringList {program.fileName()});
    QVERIFY2(m_copy->isValid(), qPrintable(m_copy->errorString()));
}

void TestNetworkUnderThreadLimit::updateChecksAnswerUnderTheBound_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("reached");

    const QString refused
        = QStringLiteral("Update check failed|Can't read app cast feed. (The system starts no "
                         "more threads for this program, so the network cannot be reached now.)");
    // The program's own thread counts.
    QTest::newRow("ulimit -u 1") << 1 << refused << false;
    QTest::newRow("ulimit -u 2: the relay's thread") << 2 << refused << false;
    QTest::newRow("ulimit -u 3: one thread short") << 3 << refused << false;
    QTest::newRow("ulimit -u 64") << 64
                                  << QStringLiteral(
                                         "Update check failed|Can't read app cast feed. (No XML)")
                                  << true;
}

void TestNetworkUnderThreadLimit::updateChecksAnswerUnderTheBound()
{
    QFETCH(int, threads);
    QFETCH(QString, box);
    QFETCH(bool, reached);

    m_server.clearRequests();
    BoundedProgram child(0, rlim_t(threads), userOfItsOwn);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(childVariable),
                       m_server.url(LoopbackServer::Http, QStringLiteral("/feed")).toString());
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(m_copy->path());
    child.start(m_copy->copyOf(QCoreApplication::applicationFilePath()), {});
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
    // The parent's loop serves the child's requests while it waits.
    QEventLoop waiting;
    connect(&child, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &waiting,
            &QEventLoop::quit);
    QTimer::singleShot(childBoundMilliseconds, &waiting, &QEventLoop::quit);
    if (child.state() != QProcess::NotRunning)
        waiting.exec();
    QVERIFY2(child.state() == QProcess::NotRunning, "the child answers no more");
    if (child.exitCode() == 127)
        QSKIP("the system does not let the test run its child as a user of its own");
    const QByteArray errors = child.readAllStandardError();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, errors.right(2000));
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), box + QLatin1Char('\n'));
    QCOMPARE(!m_server.requests().isEmpty(), reached);
}

int main(int argc, char *argv[])
{
    isolateTestEnvironment();
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(childVariable))
        return checkForUpdates(QUrl(qEnvironmentVariable(childVariable)));
    TestNetworkUnderThreadLimit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_networkunderthreadlimit.moc"
