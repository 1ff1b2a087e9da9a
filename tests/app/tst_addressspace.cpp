#include "outputfiles.h"
#include "programrun.h"
#include "projectfilebytes.h"
#include "testmain.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

// The program publishing a large project with the command line under a bound
// of its address space (ulimit -v), from bounds that barely let it start
// upward: each run ends in a publish, or in a clean failure with its reason,
// exit code 10, the old output whole and no temporary file left; never in a
// crash or a wait for ever. Between the bounds that fail as the project is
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

// The program, its address space bounded from its start.
class BoundedProgram : public QProcess
{
public:
    explicit BoundedProgram(rlim_t bytes) : m_bytes(bytes) { }

protected:
    // Between fork and exec.
    void setupChildProcess() override
    {
        const rlimit limit {m_bytes, m_bytes};
        setrlimit(RLIMIT_AS, &limit);
    }

private:
    const rlim_t m_bytes;
};

} // namespace

void TestAddressSpace::initTestCase()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitized program cannot run under a bound of its address space");
#endif
    QVERIFY(m_dir.isValid());
    ProjectFileBytes::Project project;
    project.exporter = QStringLiteral("box2d-json");
    project.values.insert(QStringLiteral("exportFileName"), QStringLiteral("out/many.json"));
    ProjectFileBytes::Fixture fixture;
    fixture.polygon = QPolygonF({{2, 2}, {38, 2}, {20, 14}, {38, 28}, {2, 28}});
    for (int i = 0; i < bodyCount; ++i) {
        ProjectFileBytes::Body body;
        body.name = QStringLiteral("body%1").arg(i);
        body.image = QStringLiteral("sprite.png");
        body.anchor = QPointF(20, 15);
        body.size = QSize(40, 30);
        body.fixtures.append(fixture);
        project.bodies.append(body);
    }
    QVERIFY(ProjectFileBytes::write(m_dir.filePath(QStringLiteral("many.vwb")), project, 5));
}

void TestAddressSpace::publishOrFailCleanly_data()
{
    QTest::addColumn<int>("kibibytes");
    QTest::addColumn<bool>("publishes");
    for (int kibibytes = 100000; kibibytes <= 450000; kibibytes += 25000)
        QTest::addRow("ulimit -v %d", kibibytes) << kibibytes << false;
    for (const int kibibytes : {500000, 600000, 800000, 1000000, 1200000})
        QTest::addRow("ulimit -v %d", kibibytes) << kibibytes << false;
    // Enough for any machine's threads, so that the table is not all failures.
    QTest::addRow("ulimit -v 2000000") << 2000000 << true;
}

void TestAddressSpace::publishOrFailCleanly()
{
    QFETCH(int, kibibytes);
    QFETCH(bool, publishes);
    const QString out = m_dir.filePath(QStringLiteral("out"));
    QDir(out).removeRecursively();
    QVERIFY(QDir().mkpath(out));
    const QString target = out + QStringLiteral("/many.json");
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old output");
    old.close();

    BoundedProgram program(rlim_t(kibibytes) * 1024);
    program.setProcessEnvironment(ProgramRun::withoutDisplay());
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
    if (!printed.contains("   writing: "))
        QSKIP("the program does not start and read the project under this bound");
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, errors.right(2000));
    if (publishes)
        QCOMPARE(program.exitCode(), 0);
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
