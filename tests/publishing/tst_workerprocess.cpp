/*
 * Runs small real programs, mostly /bin/sh scripts, through WorkerProcess and checks their output,
 * how they end and what they leave behind. Functions ending in _data supply the rows for the test
 * of the same name, and some rows differ only in how the end is awaited: by blocking in
 * waitForFinished or by running the event loop until ended arrives. Each test makes its
 * WorkerProcess as a local object, so its destruction falls within the test. The pipes a test
 * passes in are closed at chosen moments, because a script that reads standard input goes on until
 * no write end is open.
 */
#include "opendescriptors.h"
#include "processstate.h"
#include "testmain.h"
#include "workerprocess.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

// The render worker's process, started sharing this process's memory until
// its program runs: what it is given, what comes back, and how it ends,
// waited for without events and through them.
class TestWorkerProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void endsAsItsProgramEnds_data();
    void endsAsItsProgramEnds();
    void programThatCannotRunEndsWithTheReason_data();
    void programThatCannotRunEndsWithTheReason();
    void killedWhileItRuns();
    void aFastWriterIsReadABoundAtATime_data();
    void aFastWriterIsReadABoundAtATime();
    void leavesNoProcessItStartedRunning_data();
    void leavesNoProcessItStartedRunning();
    void leavesNoDescriptorBehind();

private:
    QTemporaryDir m_dir;
};

namespace {

// Waits return as soon as the end comes, so the full minute is spent only when a test is about to
// fail.
const int patienceMs = 60000;

// Until it has ended, with or without running events.
bool waitForEnd(WorkerProcess *process, bool withEvents)
{
    if (!withEvents)
        return process->waitForFinished(patienceMs);
    // The spy sees only what is emitted after it is made. No events may run between the start and
    // this call unless the program is still held up, or ended could pass unseen and the wait would
    // time out.
    QSignalSpy ended(process, &WorkerProcess::ended);
    return ended.wait(patienceMs);
}

} // namespace

// As in the program, whose library ignores it.
void TestWorkerProcess::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // An ignored signal stays ignored across exec, so the row that sends itself SIGPIPE passes
    // only if the child puts the default back before its program runs.
    std::signal(SIGPIPE, SIG_IGN);
}

void TestWorkerProcess::endsAsItsProgramEnds_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("withEvents");
    QTest::addColumn<bool>("exitedNormally");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("error");

    // cat copies the request until its input ends, and then the shell looks for the kept
    // descriptor among its own. If it is not open, the list ends with status 1, so the exit code
    // differs as well as the output.
    const QString input = QStringLiteral("cat; [ -e /proc/self/fd/$KEPT ] && echo kept");
    const QString streams = QStringLiteral("echo out; echo err >&2; exit 3");
    const QString killed = QStringLiteral("echo before; kill -KILL $$");
    // Were SIGPIPE still ignored, the shell would survive this and exit normally with 0.
    const QString signalsDefault = QStringLiteral("kill -PIPE $$");
    for (const bool withEvents : {false, true}) {
        const char *mode = withEvents ? "events" : "waited";
        QTest::addRow("streams and exit code, %s", mode)
            << streams << withEvents << true << 3 << QByteArray("out\n") << QByteArray("err\n");
        QTest::addRow("standard input and the kept descriptor, %s", mode)
            << input << withEvents << true << 0 << QByteArray("request\nkept\n")
            << QByteArray();
        // After a signal, exitCode holds the signal's number. What was written before the kill
        // must still arrive.
        QTest::addRow("killed by a signal, %s", mode)
            << killed << withEvents << false << int(SIGKILL) << QByteArray("before\n")
            << QByteArray();
        QTest::addRow("a broken pipe's signal ends it, %s", mode)
            << signalsDefault << withEvents << false << int(SIGPIPE) << QByteArray()
            << QByteArray();
    }
}

void TestWorkerProcess::endsAsItsProgramEnds()
{
    QFETCH(QString, script);
    QFETCH(bool, withEvents);
    QFETCH(bool, exitedNormally);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, error);

    int request[2];
    QVERIFY(pipe2(request, O_CLOEXEC) == 0);
    int kept[2];
    // Both ends close on exec, so the program does not simply inherit them; it has the descriptor
    // only if the setup hands it over.
    QVERIFY(pipe2(kept, O_CLOEXEC) == 0);
    // Eight bytes fit in the pipe's buffer, so this does not block though nobody reads yet. With
    // the write end closed before the start, cat finds the end of input right after the request.
    QVERIFY(write(request[1], "request\n", 8) == 8);
    ::close(request[1]);
    WorkerProcess::ChildSetup setup;
    setup.standardInput = request[0];
    setup.keptDescriptor = kept[0];
    QStringList environment = QProcessEnvironment::systemEnvironment().toStringList();
    environment << QStringLiteral("KEPT=%1").arg(WorkerProcess::keptInChild);

    WorkerProcess process;
    QByteArray outputRead;
    QByteArray errorRead;
    connect(&process, &WorkerProcess::readyReadStandardOutput, this,
            [&] { outputRead += process.readAllStandardOutput(); });
    connect(&process, &WorkerProcess::readyReadStandardError, this,
            [&] { errorRead += process.readAllStandardError(); });
    QVERIFY(process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, environment,
                          setup));
    ::close(request[0]);
    ::close(kept[0]);
    ::close(kept[1]);
    // Must hold even if the short script is already done, since neither a wait nor an event has
    // yet had the chance to notice its end.
    QVERIFY(process.isRunning());
    QVERIFY(waitForEnd(&process, withEvents));

    QVERIFY(!process.isRunning());
    QVERIFY(!process.failedToStart());
    QCOMPARE(process.exitedNormally(), exitedNormally);
    QCOMPARE(process.exitCode(), exitCode);
    // The signals may have taken all, part or none of the output by now; what they collected and
    // what is left must together be the whole, in order.
    QCOMPARE(outputRead + process.readAllStandardOutput(), output);
    QCOMPARE(errorRead + process.readAllStandardError(), error);
}

void TestWorkerProcess::programThatCannotRunEndsWithTheReason_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << false << QStringLiteral("No such file or directory");
    QTest::newRow("not executable") << true << QStringLiteral("Permission denied");
}

void TestWorkerProcess::programThatCannotRunEndsWithTheReason()
{
    QFETCH(bool, exists);
    QFETCH(QString, reason);
    const QString path = m_dir.filePath(QStringLiteral("program"));
    // Both rows use the same path, so a file from an earlier row has to go first.
    QFile::remove(path);
    if (exists) {
        // A file made by QFile has no execute permission. Its content is a valid script, so the
        // permission alone is what stops it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 0\n");
    }

    WorkerProcess process;
    // Made before the start, so that an ended emitted inside start would be counted too.
    QSignalSpy ended(&process, &WorkerProcess::ended);
    QVERIFY(!process.start(path, {}, {}, WorkerProcess::ChildSetup()));
    QVERIFY(process.failedToStart());
    QCOMPARE(process.startFailure(), reason);
    QVERIFY(!process.isRunning());
    QVERIFY(!process.waitForFinished(patienceMs));
    // This wait succeeds only on a signal that arrives during it. With the count of 1, that shows
    // ended comes once, from the event loop, and not from within start or waitForFinished.
    QVERIFY(ended.wait(patienceMs));
    QCOMPARE(ended.count(), 1);
}

void TestWorkerProcess::killedWhileItRuns()
{
    WorkerProcess process;
    QVERIFY(process.start(QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"), QStringLiteral("sleep 600")}, {},
                          WorkerProcess::ChildSetup()));
    // Running out of time returns false and must leave the process as it was, still running and
    // able to be killed.
    QVERIFY(!process.waitForFinished(10));
    QVERIFY(process.isRunning());
    process.kill();
    QVERIFY(process.waitForFinished(patienceMs));
    QVERIFY(!process.exitedNormally());
    QCOMPARE(process.exitCode(), int(SIGKILL));
}

void TestWorkerProcess::aFastWriterIsReadABoundAtATime_data()
{
    QTest::addColumn<bool>("withEvents");
    QTest::newRow("waited") << false;
    QTest::newRow("events") << true;
}

// A worker writing faster than the program reads is told of a bounded part
// at a time, so that the program can stop it before it holds more.
void TestWorkerProcess::aFastWriterIsReadABoundAtATime()
{
    QFETCH(bool, withEvents);
    const int enough = 16 * 1024 * 1024;
    WorkerProcess process;
    int largest = 0;
    qint64 total = 0;
    // Reading everything at each signal makes largest the most that was held at one time. Output
    // may still arrive after the kill, so total can pass enough and kill can be called again.
    connect(&process, &WorkerProcess::readyReadStandardOutput, this, [&] {
        const int read = int(process.readAllStandardOutput().size());
        largest = std::max(largest, read);
        total += read;
        if (total >= enough)
            process.kill();
    });
    // The input never ends, so only the kill in the handler stops it; in the waited row that
    // handler has to be called from within waitForFinished. With exec, cat takes the shell's place
    // and the kill reaches the writer itself.
    QVERIFY(process.start(QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"), QStringLiteral("exec cat /dev/zero")}, {},
                          WorkerProcess::ChildSetup()));
    QVERIFY(waitForEnd(&process, withEvents));
    QVERIFY(total >= enough);
    QVERIFY2(largest <= WorkerProcess::readBytesAtOnce, qPrintable(QString::number(largest)));
}

// The process starts others that would outlive it, and writes their numbers
// on its standard output; it ends on its own, is killed, or goes with the
// object. None of them runs once it has ended.
void TestWorkerProcess::leavesNoProcessItStartedRunning_data()
{
    QTest::addColumn<QString>("starts");
    QTest::addColumn<QString>("end");
    // This sleep inherits the shell's standard output and holds it open, so waiting for the end of
    // output would last as long as the sleep.
    const QString child = QStringLiteral("sleep 600 & echo $!");
    // The inner shell exits at once and leaves its sleep without a parent of its own.
    const QString grandchild = QStringLiteral("sh -c 'sleep 600 & echo $!' </dev/null");
    // The number written is the inner shell's, which ignores the three signals, and so does the
    // sleep it starts.
    const QString ignoringTheEnd
        = QStringLiteral("sh -c 'trap \"\" HUP TERM INT; sleep 600' </dev/null & echo $!");
    for (const char *end : {"exits", "killed", "deleted"}) {
        QTest::addRow("a child, the process %s", end) << child << end;
        QTest::addRow("a child's child, the process %s", end) << grandchild << end;
        QTest::addRow("a child deaf to hang-ups, the process %s", end) << ignoringTheEnd << end;
    }
}

void TestWorkerProcess::leavesNoProcessItStartedRunning()
{
    QFETCH(QString, starts);
    QFETCH(QString, end);
    int input[2];
    // The write end must not reach the program: its own copy would keep cat waiting after input[1]
    // is closed here.
    QVERIFY(pipe2(input, O_CLOEXEC) == 0);
    WorkerProcess::ChildSetup setup;
    setup.standardInput = input[0];
    QByteArray output;
    {
        WorkerProcess process;
        connect(&process, &WorkerProcess::readyReadStandardOutput, this,
                [&] { output += process.readAllStandardOutput(); });
        // Until its standard input ends.
        QVERIFY(process.start(QStringLiteral("/bin/sh"),
                              {QStringLiteral("-c"), starts + QStringLiteral("; cat >/dev/null")},
                              {}, setup));
        ::close(input[0]);
        // The newline shows that the number is complete and that the other process was started
        // before anything is ended.
        QTRY_VERIFY_WITH_TIMEOUT(output.endsWith('\n'), patienceMs);
        if (end == QLatin1String("exits")) {
            ::close(input[1]);
            QVERIFY(waitForEnd(&process, true));
        } else if (end == QLatin1String("killed")) {
            process.kill();
            QVERIFY(waitForEnd(&process, true));
        }
    }
    // Closed only now in the other two cases, so that the end of input cannot finish the shell
    // before the kill or the destructor does.
    if (end != QLatin1String("exits"))
        ::close(input[1]);
    // Text that is not a number gives 0, which the next check refuses.
    const pid_t survivor = pid_t(output.trimmed().toLong());
    QVERIFY(survivor > 0);
    // Checked once, without retrying: the other process must be gone by the time ended arrives or
    // the destructor returns.
    QVERIFY2(!isProcessRunning(survivor), output.constData());
}

// Ended, not started, or gone while it runs.
void TestWorkerProcess::leavesNoDescriptorBehind()
{
    const int before = openDescriptors();
    {
        WorkerProcess process;
        QVERIFY(process.start(QStringLiteral("/bin/true"), {}, {}, WorkerProcess::ChildSetup()));
        QVERIFY(process.waitForFinished(patienceMs));
    }
    {
        WorkerProcess process;
        QVERIFY(!process.start(m_dir.filePath(QStringLiteral("missing")), {}, {},
                               WorkerProcess::ChildSetup()));
    }
    {
        WorkerProcess process;
        QVERIFY(process.start(QStringLiteral("/bin/sh"),
                              {QStringLiteral("-c"), QStringLiteral("sleep 600")}, {},
                              WorkerProcess::ChildSetup()));
    }
    // One count over all three blocks, so a descriptor left by any of these ends shows here.
    QCOMPARE(openDescriptors(), before);
}

VELTRANE_TEST_GUILESS_MAIN(TestWorkerProcess)
#include "tst_workerprocess.moc"
