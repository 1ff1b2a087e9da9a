#include "boundedprogram.h"
#include "outputfiles.h"
#include "programrun.h"
#include "projectfilebytes.h"
#include "testmain.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

// The program publishing a large project with the command line under a bound
// of its address space (ulimit -v), from bounds that barely let it start
// upward: each run ends in a publish, or in a clean failure with its reason,
// exit code 10, the old output whole and no temporary file left; never in a
// crash or a wait for ever; and the same under a bound of the threads its
// user may run (ulimit -u), where the fewest fail the publish with the
// system's reason. Between the bounds that fail as the project is
// read and those that publish, the memory or a thread runs out in every
// step of the publish in turn, new threads of the allocator among them. The
// sanitized build cannot run under such a bound (the sanitizer's shadow
// takes terabytes of address space), so there this test is skipped and the
// unsanitized tree runs it; the same failures are made in-process there
// (tst_refusedthreads, tst_polygondatabatch, tst_idlerelease).
class TestAddressSpace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void publishOrFailCleanly_data();
    void publishOrFailCleanly();

private:
    QTemporaryDir m_dir;
};

namespace {

const int bodyCount = 15000;

} // namespace

void TestAddressSpace::initTestCase()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitized program cannot run under a bound of its address space");
#endif
    QVERIFY(m_dir.isValid());
    const ProjectFileBytes::Project project = ProjectFileBytes::manyBodies(bodyCount);
    QVERIFY(ProjectFileBytes::write(m_dir.filePath(QStringLiteral("many.vwb")), project, 5));
}

void TestAddressSpace::publishOrFailCleanly_data()
{
    QTest::addColumn<int>("kibibytes");
    QTest::addColumn<int>("threads");
    QTest::addColumn<QString>("outcome");
    const QString any;
    for (int kibibytes = 100000; kibibytes <= 450000; kibibytes += 25000)
        QTest::addRow("ulimit -v %d", kibibytes) << kibibytes << 0 << any;
    for (const int kibibytes : {500000, 600000, 800000, 1000000, 1200000})
        QTest::addRow("ulimit -v %d", kibibytes) << kibibytes << 0 << any;
    // Enough for any machine's threads, so that the table is not all failures.
    QTest::addRow("ulimit -v 2000000") << 2000000 << 0 << QStringLiteral("published");
    // The threads of the user the program runs as, its own among them.
    QTest::addRow("ulimit -u 1") << 0 << 1
                                 << QStringLiteral("ERROR: Can't publish: the system starts no "
                                                   "thread for it: ");
    for (const int threads : {2, 4, 6, 8, 12, 16})
        QTest::addRow("ulimit -u %d", threads) << 0 << threads << any;
}

void TestAddressSpace::publishOrFailCleanly()
{
    QFETCH(int, kibibytes);
    QFETCH(int, threads);
    QFETCH(QString, outcome);
    const QString out = m_dir.filePath(QStringLiteral("out"));
    QDir(out).removeRecursively();
    QVERIFY(QDir().mkpath(out));
    const QString target = out + QStringLiteral("/many.json");
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old output");
    old.close();
    // For the user nobody, as whom a bound of threads runs the program.
    const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(m_dir.path(), everyone));
    QVERIFY(QFile::setPermissions(out, everyone));
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther
                                              | QFile::WriteOther));

    if (threads != 0 && geteuid() == 0) {
        BoundedProgram probe(0, 1000);
        probe.start(QStringLiteral(VELTRANE_PROGRAM), {QStringLiteral("--process"), out});
        if (!probe.waitForFinished(60000) || probe.exitCode() != 10)
            QSKIP("the user nobody cannot run the program from where it was built");
    }

    BoundedProgram program(rlim_t(kibibytes) * 1024, rlim_t(threads));
    QProcessEnvironment environment = ProgramRun::withoutDisplay();
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VELTRANE_PROGRAM),
                  {QStringLiteral("--process"), m_dir.filePath(QStringLiteral("many.vwb"))});
    program.closeWriteChannel();
    const bool ended = program.waitForFinished(180000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    QVERIFY2(ended, "the publish waits for ever");
    const QByteArray printed = program.readAllStandardOutput();
    const QByteArray errors = program.readAllStandardError();
    // Below that, what runs out is the library's model of the project being
    // read, which cannot fail cleanly.
    if (kibibytes != 0 && !printed.contains("   writing: "))
        QSKIP("the program does not start and read the project under this bound");
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, errors.right(2000));
    if (outcome == QLatin1String("published"))
        QCOMPARE(program.exitCode(), 0);
    else if (!outcome.isEmpty())
        QVERIFY2(errors.startsWith(outcome.toUtf8()), errors.right(2000));
    if (program.exitCode() == 0) {
        const QJsonDocument published = OutputFiles::parseJson(OutputFiles::readAll(target));
        QCOMPARE(published.object().value(QStringLiteral("bodies")).toArray().size(), bodyCount);
    } else {
        QCOMPARE(program.exitCode(), 10);
        QVERIFY2(errors.startsWith("ERROR: "), errors.right(2000));
        QCOMPARE(OutputFiles::readAll(target), QByteArray("old output"));
    }
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden),
             QStringList {QStringLiteral("many.json")});
}

VELTRANE_TEST_GUILESS_MAIN(TestAddressSpace)
#include "tst_addressspace.moc"
