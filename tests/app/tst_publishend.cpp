#include "outputfiles.h"
#include "processstate.h"
#include "programrun.h"
#include "projectfilebytes.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <csignal>
#include <sys/types.h>

// However a publish of the command line ends, it ends all it started: an
// exporter's plug-in starts a process that waits for ever, and its render
// waits for ever too, until the program is asked to end.
namespace {

// Long enough for a sanitized program and its worker to start on a busy
// machine.
const int startMilliseconds = 120 * 1000;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A split exporter of that name with that template.
QString writeExporter(const QString &exporters, const QString &name, const QByteArray &text)
{
    const QString folder = exporters + QLatin1Char('/') + name;
    if (!QDir().mkpath(folder))
        qFatal("cannot make %s", qPrintable(folder));
    writeFile(folder + QStringLiteral("/exporter.xml"),
              "<exporter><name>" + name.toUtf8()
                  + "</name><template>t.json</template><fileExtension>json</fileExtension>"
                    "<multiFileMode>true</multiFileMode><yAxisDirection>up</yAxisDirection>"
                    "<origin><type>anchorpoint</type></origin>"
                    "<physicsEngine>generic</physicsEngine></exporter>");
    writeFile(folder + QStringLiteral("/t.json"), text);
    return folder;
}

// The entries of the folder, hidden ones too.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                  | QDir::NoDotAndDotDot);
}

} // namespace

class TestPublishEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void endSignalsEndAllAPublishStarted_data();
    void endSignalsEndAllAPublishStarted();
    void whatAKilledProgramLeftIsEndedByTheNextPublish_data();
    void whatAKilledProgramLeftIsEndedByTheNextPublish();

private:
    // Starts the publish whose plug-in leaves a process running and hangs;
    // the processes it started, once they run, and their group.
    void startHangingPublish(QProcess *program, QList<qint64> *started, qint64 *group);
    QString output() const { return m_dir.filePath(QStringLiteral("out")); }

    QTemporaryDir m_dir;
};

void TestPublishEnd::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString exporters = m_dir.filePath(QStringLiteral("exporters"));
    const QString hanging
        = writeExporter(exporters, QStringLiteral("hanging"),
                        "--- a.json ---\n{% load fenceprobe %}{% probe survive group %}"
                        "{% probe hang %}");
    QVERIFY(QDir().mkpath(hanging + QStringLiteral("/grantlee/5.2")));
    QVERIFY(QFile::copy(QStringLiteral(FENCE_PROBE_PLUGIN),
                        hanging + QStringLiteral("/grantlee/5.2/fenceprobe.so")));
    writeExporter(exporters, QStringLiteral("plain"), "--- a.json ---\nnew");
    QSettings settings(QStringLiteral("veltrane.org"), QStringLiteral("Veltrane"));
    settings.setValue(QStringLiteral("customExporterPath"), exporters);
    settings.sync();

    ProjectFileBytes::Project project;
    project.values.insert(QStringLiteral("exportFileName"), QStringLiteral("out"));
    for (const QString &exporter : {QStringLiteral("hanging"), QStringLiteral("plain")}) {
        project.exporter = exporter;
        QVERIFY(
            ProjectFileBytes::write(m_dir.filePath(exporter + QStringLiteral(".vwb")), project, 5));
    }
}

// The output folder holds the old output only.
void TestPublishEnd::init()
{
    QVERIFY(QDir(output()).removeRecursively());
    QVERIFY(QDir().mkpath(output()));
    writeFile(output() + QStringLiteral("/a.json"), "old");
}

void TestPublishEnd::startHangingPublish(QProcess *program, QList<qint64> *started, qint64 *group)
{
    program->setProcessEnvironment(ProgramRun::withoutDisplay());
    program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program->start(QStringLiteral(VELTRANE_PROGRAM),
                   {QStringLiteral("--process"), m_dir.filePath(QStringLiteral("hanging.vwb"))});
    const auto pluginStarted = [&] {
        *started = startedInWorkerGroup(program->processId(), group);
        return !started->isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(pluginStarted(), startMilliseconds);
}

// Ctrl+C, a closed terminal and SIGTERM: the program ends the worker's whole
// group, lets its staging folder go and ends by the signal, as the shell
// expects (128 + its number).
void TestPublishEnd::endSignalsEndAllAPublishStarted_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGTERM") << SIGTERM;
}

void TestPublishEnd::endSignalsEndAllAPublishStarted()
{
    QFETCH(int, signal);
    QProcess program;
    QList<qint64> started;
    qint64 group = 0;
    startHangingPublish(&program, &started, &group);
    QVERIFY(!started.isEmpty());
    QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(startMilliseconds));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(program.exitCode(), signal);
    QVERIFY(!killStillRunning(started));
    QCOMPARE(entriesOf(output()), QStringList {QStringLiteral("a.json")});
    QCOMPARE(OutputFiles::readAll(output() + QStringLiteral("/a.json")), QByteArray("old"));
}

// A program killed outright takes its worker with it, but not what the
// plug-in started; the next publish into the folder ends that, where the
// program can prove it recorded the group, and only there.
void TestPublishEnd::whatAKilledProgramLeftIsEndedByTheNextPublish_data()
{
    QTest::addColumn<bool>("recordChanged");
    QTest::newRow("the program's record") << false;
    QTest::newRow("a record changed since") << true;
}

void TestPublishEnd::whatAKilledProgramLeftIsEndedByTheNextPublish()
{
    QFETCH(bool, recordChanged);
    QProcess program;
    QList<qint64> started;
    qint64 group = 0;
    startHangingPublish(&program, &started, &group);
    QVERIFY(!started.isEmpty());
    QCOMPARE(::kill(pid_t(program.processId()), SIGKILL), 0);
    QVERIFY(program.waitForFinished(startMilliseconds));
    QTRY_VERIFY_WITH_TIMEOUT(!isProcessRunning(pid_t(group)), startMilliseconds);
    for (const qint64 pid : started)
        QVERIFY(isProcessRunning(pid_t(pid)));

    if (recordChanged) {
        const QStringList staging = QDir(output()).entryList({QStringLiteral(".*.vlt-partial")},
                                                             QDir::Dirs | QDir::Hidden);
        QCOMPARE(staging.size(), 1);
        QFile record(output() + QLatin1Char('/') + staging.constFirst()
                     + QStringLiteral("/worker-group"));
        QVERIFY(record.open(QIODevice::ReadWrite));
        QByteArray bytes = record.readAll();
        QVERIFY(!bytes.isEmpty());
        bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 1);
        QVERIFY(record.seek(0));
        QCOMPARE(record.write(bytes), qint64(bytes.size()));
        record.close();
    }

    const ProgramRun next = ProgramRun::run(
        {QStringLiteral("--process"), m_dir.filePath(QStringLiteral("plain.vwb"))},
        QProcessEnvironment::systemEnvironment(), startMilliseconds);
    QCOMPARE(next.exitCode, 0);
    QCOMPARE(OutputFiles::readAll(output() + QStringLiteral("/a.json")), QByteArray("new"));
    QCOMPARE(killStillRunning(started), recordChanged);
}

VELTRANE_TEST_GUILESS_MAIN(TestPublishEnd)
#include "tst_publishend.moc"
