#include "opendescriptors.h"
#include "testmain.h"
#include "workerprocess.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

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
    void leavesNoDescriptorBehind();

private:
    QTemporaryDir m_dir;
};

namespace {

const int patienceMs = 60000;

// Until it has ended, with or without running events.
bool waitForEnd(WorkerProcess *process, bool withEvents)
{
    if (!withEvents)
        return process->waitForFinished(patienceMs);
    QSignalSpy ended(process, &WorkerProcess::ended);
    return ended.wait(patienceMs);
}

} // namespace

// As in the program, whose library ignores it.
void TestWorkerProcess::initTestCase()
{
    QVERIFY(m_dir.isValid());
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

    const QString limits = QStringLiteral("ulimit -s; ulimit -t");
    const QString input = QStringLiteral("cat; [ -e /proc/self/fd/$KEPT ] && echo kept");
    const QString streams = QStringLiteral("echo out; echo err >&2; exit 3");
    const QString killed = QStringLiteral("echo before; kill -KILL $$");
    const QString signalsDefault = QStringLiteral("kill -PIPE $$");
    for (const bool withEvents : {false, true}) {
        const char *mode = withEvents ? "events" : "waited";
        QTest::addRow("streams and exit code, %s", mode)
            << streams << withEvents << true << 3 << QByteArray("out\n") << QByteArray("err\n");
        QTest::addRow("limits, %s", mode)
            << limits << withEvents << true << 0 << QByteArray("262144\n7\n") << QByteArray();
        QTest::addRow("standard input and the kept descriptor, %s", mode)
            << input << withEvents << true << 0 << QByteArray("request\nkept\n")
            << QByteArray();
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
    QVERIFY(pipe2(kept, O_CLOEXEC) == 0);
    QVERIFY(write(request[1], "request\n", 8) == 8);
    ::close(request[1]);
    WorkerProcess::ChildSetup setup;
    setup.stackBytes = 256 * 1024 * 1024;
    setup.processorSeconds = 7;
    setup.standardInput = request[0];
    setup.keptDescriptor = kept[0];
    QStringList environment = QProcessEnvironment::systemEnvironment().toStringList();
    environment << QStringLiteral("KEPT=%1").arg(kept[0]);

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
    QVERIFY(process.isRunning());
    QVERIFY(waitForEnd(&process, withEvents));

    QVERIFY(!process.isRunning());
    QVERIFY(!process.failedToStart());
    QCOMPARE(process.exitedNormally(), exitedNormally);
    QCOMPARE(process.exitCode(), exitCode);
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
    QFile::remove(path);
    if (exists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 0\n");
    }

    WorkerProcess process;
    QSignalSpy ended(&process, &WorkerProcess::ended);
    QVERIFY(!process.start(path, {}, {}, WorkerProcess::ChildSetup()));
    QVERIFY(process.failedToStart());
    QCOMPARE(process.startFailure(), reason);
    QVERIFY(!process.isRunning());
    QVERIFY(!process.waitForFinished(patienceMs));
    QVERIFY(ended.wait(patienceMs));
    QCOMPARE(ended.count(), 1);
}

void TestWorkerProcess::killedWhileItRuns()
{
    WorkerProcess process;
    QVERIFY(process.start(QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"), QStringLiteral("sleep 600")}, {},
                          WorkerProcess::ChildSetup()));
    QVERIFY(!process.waitForFinished(10));
    QVERIFY(process.isRunning());
    process.kill();
    QVERIFY(process.waitForFinished(patienceMs));
    QVERIFY(!process.exitedNormally());
    QCOMPARE(process.exitCode(), int(SIGKILL));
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
    QCOMPARE(openDescriptors(), before);
}

VELTRANE_TEST_GUILESS_MAIN(TestWorkerProcess)
#include "tst_workerprocess.moc"
