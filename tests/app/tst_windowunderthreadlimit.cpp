#include "boundedprogram.h"
#include "displaytool.h"
#include "loopbackserver.h"
#include "reachablecopy.h"
#include "testmain.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Users no other process runs as, so that the bound counts the program's
// threads alone: one for each platform, whose runs CTest may start at once.
const uid_t userOffscreen = 64223;
const uid_t userOnScreen = 64224;
// How long the window may take to come up on a busy machine.
const int windowBoundMilliseconds = 60000;
// How long the start waits for refused threads where a test waits for it to
// give up, in place of the program's own.
const int threadWaitMilliseconds = 2000;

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
// when). On the X11 platform, on a virtual screen, the window was once never
// shown: the GUI thread waited for ever for a thread of Qt's image
// conversion that the system had refused, converting the window's icon.
// Qt's bus thread, which its accessibility on X11 waits for as the window
// comes up, once waited for ever where the system had refused it for a moment.
// Only the unsanitized tree runs it: the sanitizer's leak check needs a
// thread of its own at the end.
class TestWindowUnderThreadLimit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theWindowAnswersUnderTheBound_data();
    void theWindowAnswersUnderTheBound();
    void theWindowComesUpOnTheScreenUnderTheBound_data();
    void theWindowComesUpOnTheScreenUnderTheBound();
    void theWindowComesUpOnceTheBusThreadIsGiven();
    void theStartWithoutThreadsGivesUpWithTheReason_data();
    void theStartWithoutThreadsGivesUpWithTheReason();
    void theStartWithoutThreadsShowsTheReasonOnTheScreen_data();
    void theStartWithoutThreadsShowsTheReasonOnTheScreen();

private:
    // Starts the window on the platform under the bound; it must be drawn
    // and then go past the launch's check.
    void runWindow(int threads, const QString &platform, uid_t user);
    // Starts the window, as the user and under the bound, with its report
    // in the home; the wait for refused threads is the program's own for 0.
    void startWindow(BoundedProgram &window, const QTemporaryDir &home, const QString &platform,
                     int threadWaitMs = 0);
    // Waits for the window's end: the failure code and the reason.
    void checkGaveUp(BoundedProgram &window, QByteArray said);

    LoopbackServer m_server;
    // The built programs and what they read, where the window's user can
    // run them.
    std::unique_ptr<ReachableCopy> m_copy;
};

void TestWindowUnderThreadLimit::initTestCase()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizer's leak check cannot end under a bound of threads");
#endif
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_copy = ReachableCopy::ofProgram(QStringLiteral(VELTRANE_PROGRAM));
    QVERIFY2(m_copy->isValid(), qPrintable(m_copy->errorString()));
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
    runWindow(threads, QStringLiteral("offscreen"), userOffscreen);
}

void TestWindowUnderThreadLimit::theWindowComesUpOnTheScreenUnderTheBound_data()
{
    QTest::addColumn<int>("threads");

    // Where the window's own threads leave Qt's pool none: the refusal met
    // the icon's conversion in half the launches.
    for (const int threads : {6, 7, 8}) {
        for (int run = 1; run <= 2; ++run)
            QTest::addRow("ulimit -u %d, run %d", threads, run) << threads;
    }
    QTest::addRow("ulimit -u 64") << 64;
}

void TestWindowUnderThreadLimit::theWindowComesUpOnTheScreenUnderTheBound()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("no X display: CTest runs this on a virtual screen of its own, as "
              "unsanitized_windowunderthreadlimit_screen");
    QFETCH(int, threads);
    runWindow(threads, QStringLiteral("xcb"), userOnScreen);
}

void TestWindowUnderThreadLimit::theWindowComesUpOnceTheBusThreadIsGiven()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("no X display: CTest runs this on a virtual screen of its own, as "
              "unsanitized_windowunderthreadlimit_screen");
    // Other processes of the window's user leave it its first two threads
    // under the bound, the GUI thread and Qt's X11 reader, and no more.
    const int threads = 6;
    std::vector<std::unique_ptr<BoundedProgram>> holders;
    for (int held = 0; held < threads - 2; ++held) {
        holders.push_back(std::make_unique<BoundedProgram>(0, rlim_t(64), userOnScreen));
        holders.back()->start(QStringLiteral("sleep"), {QStringLiteral("600")});
        QVERIFY2(holders.back()->waitForStarted(), qPrintable(holders.back()->errorString()));
    }
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString report = home.filePath(QStringLiteral("report"));
    BoundedProgram window(0, rlim_t(threads), userOnScreen);
    startWindow(window, home, QStringLiteral("xcb"));
    if (QTest::currentTestFailed())
        return;
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += window.readAll()).contains("Thread creation error")
                                 || window.state() == QProcess::NotRunning,
                             windowBoundMilliseconds);
    if (window.state() == QProcess::NotRunning && window.exitCode() == 127)
        QSKIP("the system does not let the test run the window as a user of its own");
    QVERIFY2(window.state() == QProcess::Running, said.right(2000));
    // Qt was refused its bus thread; now the system has threads again.
    for (const auto &holder : holders) {
        holder->kill();
        QVERIFY(holder->waitForFinished());
    }
    QTRY_VERIFY_WITH_TIMEOUT(fileText(report).contains("window\tMainWindow")
                                 || window.state() == QProcess::NotRunning,
                             windowBoundMilliseconds);
    said += window.readAll();
    QVERIFY2(window.state() == QProcess::Running, said.right(2000));
    window.kill();
    QVERIFY(window.waitForFinished());
}

void TestWindowUnderThreadLimit::theStartWithoutThreadsGivesUpWithTheReason_data()
{
    QTest::addColumn<int>("threads");

    // Qt's bus thread, which the start waits for, is never given.
    QTest::newRow("ulimit -u 1") << 1;
}

void TestWindowUnderThreadLimit::theStartWithoutThreadsGivesUpWithTheReason()
{
    QFETCH(int, threads);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    BoundedProgram window(0, rlim_t(threads), userOffscreen);
    startWindow(window, home, QStringLiteral("offscreen"), threadWaitMilliseconds);
    if (QTest::currentTestFailed())
        return;
    checkGaveUp(window, QByteArray());
}

void TestWindowUnderThreadLimit::theStartWithoutThreadsShowsTheReasonOnTheScreen_data()
{
    QTest::addColumn<int>("threads");

    // No thread besides the GUI thread; Qt's X11 reader alone.
    QTest::newRow("ulimit -u 1") << 1;
    QTest::newRow("ulimit -u 2") << 2;
}

void TestWindowUnderThreadLimit::theStartWithoutThreadsShowsTheReasonOnTheScreen()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("no X display: CTest runs this on a virtual screen of its own, as "
              "unsanitized_windowunderthreadlimit_screen");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QFETCH(int, threads);
    BoundedProgram window(0, rlim_t(threads), userOnScreen);
    startWindow(window, home, QStringLiteral("xcb"), threadWaitMilliseconds);
    if (QTest::currentTestFailed())
        return;
    QByteArray box;
    QTRY_VERIFY_WITH_TIMEOUT(
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Veltrane$")},
                &box)
            || window.state() == QProcess::NotRunning,
        windowBoundMilliseconds);
    QByteArray said = window.readAll();
    if (window.state() == QProcess::NotRunning && window.exitCode() == 127)
        QSKIP("the system does not let the test run the window as a user of its own");
    QVERIFY2(window.state() == QProcess::Running, said.right(2000));
    // Painted: more colours than the box's background.
    const QString boxId = QString::fromLatin1(box.split('\n').first());
    QByteArray colours;
    QTRY_VERIFY_WITH_TIMEOUT(runTool(QStringLiteral("import"),
                                     {QStringLiteral("-window"), boxId, QStringLiteral("-format"),
                                      QStringLiteral("%k"), QStringLiteral("info:")},
                                     &colours)
                                 && colours.toInt() > 1,
                             windowBoundMilliseconds);
    QVERIFY(runTool(
        QStringLiteral("xdotool"),
        {QStringLiteral("key"), QStringLiteral("--window"), boxId, QStringLiteral("space")}));
    checkGaveUp(window, said);
}

void TestWindowUnderThreadLimit::checkGaveUp(BoundedProgram &window, QByteArray said)
{
    QTRY_VERIFY_WITH_TIMEOUT(window.state() == QProcess::NotRunning, windowBoundMilliseconds);
    said += window.readAll();
    if (window.exitCode() == 127)
        QSKIP("the system does not let the test run the window as a user of its own");
    QVERIFY2(window.exitStatus() == QProcess::NormalExit, said.right(2000));
    QCOMPARE(window.exitCode(), 10);
    QVERIFY2(said.contains("ERROR: Can't start: the system starts no thread for the window: "
                           + QByteArray(std::strerror(EAGAIN))),
             said.right(2000));
    QVERIFY2(said.contains("(ulimit -u)"), said.right(2000));
}

void TestWindowUnderThreadLimit::startWindow(BoundedProgram &window, const QTemporaryDir &home,
                                             const QString &platform, int threadWaitMs)
{
    QVERIFY(QFile::setPermissions(home.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                      | QFileDevice::WriteOther | QFileDevice::ExeOther));
    m_server.clearRequests();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("VELTRANE_WEB_BASE_URL"),
                       m_server.url(LoopbackServer::Http, QStringLiteral("/")).toString());
    environment.insert(QStringLiteral("VELTRANE_WIDGET_REPORT"),
                       home.filePath(QStringLiteral("report")));
    if (threadWaitMs != 0)
        environment.insert(QStringLiteral("VELTRANE_THREAD_WAIT_MS"),
                           QString::number(threadWaitMs));
    // The screen's key, where the window's user can read it.
    const QString key = qEnvironmentVariable("XAUTHORITY");
    if (!key.isEmpty()) {
        const QString copy = home.filePath(QStringLiteral("xauthority"));
        QVERIFY(QFile::copy(key, copy));
        QVERIFY(QFile::setPermissions(
            copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        environment.insert(QStringLiteral("XAUTHORITY"), copy);
    }
    window.setProcessEnvironment(environment);
    window.setProcessChannelMode(QProcess::MergedChannels);
    window.setWorkingDirectory(home.path());
    window.start(m_copy->copyOf(QStringLiteral(VELTRANE_PROGRAM)), {});
    QVERIFY2(window.waitForStarted(), qPrintable(window.errorString()));
}

void TestWindowUnderThreadLimit::runWindow(int threads, const QString &platform, uid_t user)
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString report = home.filePath(QStringLiteral("report"));
    BoundedProgram window(0, rlim_t(threads), user);
    startWindow(window, home, platform);
    if (QTest::currentTestFailed())
        return;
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
        QSKIP("the system does not let the test run the window as a user of its own");
    said += window.readAll();
    QVERIFY2(window.state() == QProcess::Running, said.right(2000));
    // Either tells that the GUI thread went past the network stack's start:
    // the refusal is logged, or the request sent, from that thread.
    QTRY_VERIFY_WITH_TIMEOUT(refused() || checked(), windowBoundMilliseconds);
    window.kill();
    QVERIFY(window.waitForFinished());
}

VELTRANE_TEST_GUILESS_MAIN(TestWindowUnderThreadLimit)
#include "tst_windowunderthreadlimit.moc"
