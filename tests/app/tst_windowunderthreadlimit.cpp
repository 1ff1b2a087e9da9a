#include "boundedprogram.h"
#include "loopbackserver.h"
#include "testmain.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// A user no other process runs as, so that the bound counts the program's
// threads alone.
const uid_t userOfItsOwn = 64223;
// How long the window may take to come up on a busy machine.
const int windowBoundMilliseconds = 60000;

QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The program as a user starts it under `ulimit -u`, as a user of its own,
// with an update address on this computer: the launch's update check once
// waited for ever on the GUI thread for a thread the network stack could not
// start, after the window was drawn (the window's report, a test hook, tells
// when). Only the unsanitized tree runs it: the sanitizer's leak check needs
// a thread of its own at the end.
class TestWindowUnderThreadLimit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theWindowAnswersUnderTheBound_data();
    void theWindowAnswersUnderTheBound();

private:
    LoopbackServer m_server;
};

void TestWindowUnderThreadLimit::initTestCase()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizer's leak check cannot end under a bound of threads");
#endif
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

void TestWindowUnderThreadLimit::theWindowAnswersUnderTheBound_data()
{
    QTest::addColumn<int>("threads");

    // The window's own threads take five to seven, as many as the machine's
    // processors and the session ask for: around them the check has no
    // thread, some or all it needs.
    for (const int threads : {8, 9, 10, 12, 64})
        QTest::addRow("ulimit -u %d", threads) << threads;
}

void TestWindowUnderThreadLimit::theWindowAnswersUnderTheBound()
{
    QFETCH(int, threads);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(QFile::setPermissions(home.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                      | QFileDevice::WriteOther | QFileDevice::ExeOther));
    const QString report = home.filePath(QStringLiteral("report"));
    m_server.clearRequests();
    BoundedProgram window(0, rlim_t(threads), userOfItsOwn);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("VELTRANE_WEB_BASE_URL"),
                       m_server.url(LoopbackServer::Http, QStringLiteral("/")).toString());
    environment.insert(QStringLiteral("VELTRANE_WIDGET_REPORT"), report);
    window.setProcessEnvironment(environment);
    window.setProcessChannelMode(QProcess::MergedChannels);
    window.start(QStringLiteral(VELTRANE_PROGRAM), {});
    QVERIFY2(window.waitForStarted(), qPrintable(window.errorString()));
    QByteArray said;
    const auto refused = [&] {
        said += window.readAll();
        return said.contains("The system starts no more threads for this program");
    };
    const auto checked = [&] {
        for (const LoopbackRequest &request : m_server.requests()) {
            if (request.path.endsWith(QLatin1String("/updatecheck.php")))
                return true;
        }
        return false;
    };
    // The window is drawn first, then the launch's check runs.
    QTRY_VERIFY_WITH_TIMEOUT(fileText(report).contains("window\tMainWindow")
                                 || window.state() == QProcess::NotRunning,
                             windowBoundMilliseconds);
    if (window.state() == QProcess::NotRunning && window.exitCode() == 127)
        QSKIP("a user of its own cannot run the program from where it was built");
    QVERIFY2(window.state() == QProcess::Running, said.right(2000));
    // Either tells that the GUI thread went past the network stack's start:
    // the refusal is logged, or the request sent, from that thread.
    QTRY_VERIFY_WITH_TIMEOUT(refused() || checked(), windowBoundMilliseconds);
    window.kill();
    QVERIFY(window.waitForFinished());
}

VELTRANE_TEST_GUILESS_MAIN(TestWindowUnderThreadLimit)
#include "tst_windowunderthreadlimit.moc"
