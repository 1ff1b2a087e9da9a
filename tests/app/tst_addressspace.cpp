#include "boundedprogram.h"
#include "outputfiles.h"
#include "programrun.h"
#include "projectfilebytes.h"
#include "reachablecopy.h"
#include "testmain.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <unistd.h>

// The program publishing a large project with the command line under a bound
// of its address space (ulimit -v), from bounds that barely let it start
// upward: each run ends in a publish, or in a clean failure with its reason,
// exit code 10, the old output whole and no temporary file left; never in a
// crash or a wait for ever; and the same under a bound of the threads its
// user may run (ulimit -u), where the fewest fail the publish with the
// system's reason. Between the bounds that fail as the project is
// read and those that publish, the memory or a thread runs out in every
// step of the publish in turn, new threads of the allocator among them. A
// failure names its cause: the program's memory, a thread, or the worker's
// memory with the bound it ran under, never a template that merely stopped.
// The sanitized build cannot run under such a bound (the sanitizer's shadow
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
    void runawayTemplateNamesTheBound_data();
    void runawayTemplateNamesTheBound();

private:
    // How a publish under a bound ended.
    enum class Outcome { NotStarted, Published, Failed };

    // Publishes the project of the test's folder with the command line under
    // those bounds (none for 0), into out/many.json, which holds an old
    // output first; checks that it ends in a publish or in exit code 10 with
    // a reason and the old output whole, with no other file beside it.
    void publish(const QString &project, int kibibytes, int threads, Outcome *outcome,
                 QByteArray *errors);

    QTemporaryDir m_dir;
    // The built programs, where the user nobody can run them.
    std::unique_ptr<ReachableCopy> m_copy;
};

namespace {

const int bodyCount = 15000;
// For the user nobody, as whom a bound of threads runs the program.
const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
    | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
const int kibibytesPerMebibyte = 1024;
// The least memory bound that follows the data: the bound of data as small
// as the runaway project's.
const int leastBoundMiB = 512;

// An exporter whose template is t.json, in the folder, which the program
// started with that configuration folder loads besides the shipped ones.
bool writeExporter(const QString &configuration, const QString &exporters, const QString &name,
                   const QByteArray &templateText)
{
    const QString folder = exporters + QLatin1Char('/') + name;
    QFile xml(folder + QStringLiteral("/exporter.xml"));
    QFile text(folder + QStringLiteral("/t.json"));
    if (!QDir().mkpath(folder) || !xml.open(QIODevice::WriteOnly)
        || !text.open(QIODevice::WriteOnly) || text.write(templateText) != templateText.size())
        return false;
    xml.write("<exporter><name>" + name.toUtf8()
              + "</name><template>t.json</template><fileExtension>json</fileExtension>"
                "<yAxisDirection>up</yAxisDirection><origin><type>anchorpoint</type></origin>"
                "<physicsEngine>generic</physicsEngine></exporter>");
    QSettings settings(configuration + QStringLiteral("/veltrane.org/Veltrane.conf"),
                       QSettings::IniFormat);
    settings.setValue(QStringLiteral("customExporterPath"), exporters);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// The bound in MiB that a failure of the worker's memory names, or -1.
int namedBoundMiB(const QByteArray &errors)
{
    static const QRegularExpression named(
        QStringLiteral("^ERROR: Can't publish: the exporter's template \\S+ used more than "
                       "(\\d+) MiB\\n"));
    const QRegularExpressionMatch match = named.match(QString::fromUtf8(errors));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

void TestAddressSpace::initTestCase()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitized program cannot run under a bound of its address space");
#endif
    QVERIFY(m_dir.isValid());
    QVERIFY(QFile::setPermissions(m_dir.path(), everyone));
    m_copy = ReachableCopy::ofProgram(QStringLiteral(VELTRANE_PROGRAM));
    QVERIFY2(m_copy->isValid(), qPrintable(m_copy->errorString()));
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
    if (threads != 0 && geteuid() == 0) {
        BoundedProgram probe(0, 1000);
        probe.start(m_copy->copyOf(QStringLiteral(VELTRANE_PROGRAM)),
                    {QStringLiteral("--process"), m_dir.path()});
        if (!probe.waitForFinished(60000) || probe.exitCode() != 10)
            QSKIP("the system does not let the test run the program as the user nobody");
    }
    Outcome ended = Outcome::NotStarted;
    QByteArray errors;
    publish(QStringLiteral("many.vwb"), kibibytes, threads, &ended, &errors);
    if (QTest::currentTestFailed())
        return;
    if (ended == Outcome::NotStarted)
        QSKIP("the program does not start under this bound");
    if (outcome == QLatin1String("published"))
        QVERIFY2(ended == Outcome::Published, errors.right(2000));
    else if (!outcome.isEmpty())
        QVERIFY2(errors.startsWith(outcome.toUtf8()), errors.right(2000));
    if (ended == Outcome::Published) {
        const QJsonDocument published = OutputFiles::parseJson(
            OutputFiles::readAll(m_dir.filePath(QStringLiteral("out/many.json"))));
        QCOMPARE(published.object().value(QStringLiteral("bodies")).toArray().size(), bodyCount);
        return;
    }
    const int boundMiB = namedBoundMiB(errors);
    if (boundMiB < 0) {
        QVERIFY2(errors.startsWith("ERROR: Out of memory\n")
                     || errors.startsWith("ERROR: Can't publish: the system starts no thread for "
                                          "it: "),
                 errors.right(2000));
    } else if (kibibytes != 0) {
        // The one the program was started under, or a lower one that
        // follows the data.
        const int startedUnderMiB = kibibytes / kibibytesPerMebibyte;
        QVERIFY2(boundMiB == startedUnderMiB
                     || (boundMiB >= leastBoundMiB && boundMiB < startedUnderMiB),
                 errors.right(2000));
    }
}

// A template that runs the worker out of memory, however its address space
// is bounded (by the bound that follows the data, or by the lower one the
// program was started under, which the worker inherits), ends in the
// worker's answer naming that bound: as an allocation fails while text it
// wrote is still held, and as its loop records are freed by a recursion
// deeper than the stack had grown.
void TestAddressSpace::runawayTemplateNamesTheBound_data()
{
    QTest::addColumn<QByteArray>("templateText");
    QTest::addColumn<int>("kibibytes");
    const QByteArray loop = "{% with \"x\"|center:2000000|make_list as L %}{% for a in L %}";
    // The inner loop reads the outer record, whose parentloop chain grows a
    // link with each outer turn.
    const QByteArray nested = "{% for b in bodies %}{% if forloop.parentloop.first %}{% endif %}"
                              "{% endfor %}{% endfor %}{% endwith %}";
    for (const int kibibytes : {250000, 300000, 400000, 600000}) {
        QTest::addRow("loop records, ulimit -v %d", kibibytes) << loop + nested << kibibytes;
        QTest::addRow("loop records and text, ulimit -v %d", kibibytes)
            << loop + "{{ a }}" + nested << kibibytes;
    }
}

void TestAddressSpace::runawayTemplateNamesTheBound()
{
    QFETCH(QByteArray, templateText);
    QFETCH(int, kibibytes);
    QVERIFY(writeExporter(m_dir.path(), m_dir.filePath(QStringLiteral("exporters")),
                          QStringLiteral("runaway"), templateText));
    ProjectFileBytes::Project project = ProjectFileBytes::manyBodies(2);
    project.exporter = QStringLiteral("runaway");
    QVERIFY(ProjectFileBytes::write(m_dir.filePath(QStringLiteral("runaway.vwb")), project, 5));
    Outcome ended = Outcome::NotStarted;
    QByteArray errors;
    publish(QStringLiteral("runaway.vwb"), kibibytes, 0, &ended, &errors);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(ended == Outcome::Failed, errors.right(2000));
    QVERIFY2(namedBoundMiB(errors) == std::min(kibibytes / kibibytesPerMebibyte, leastBoundMiB),
             errors.right(2000));
}

void TestAddressSpace::publish(const QString &project, int kibibytes, int threads, Outcome *outcome,
                               QByteArray *errors)
{
    const QString out = m_dir.filePath(QStringLiteral("out"));
    QDir(out).removeRecursively();
    QVERIFY(QDir().mkpath(out));
    const QString target = out + QStringLiteral("/many.json");
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old output");
    old.close();
    QVERIFY(QFile::setPermissions(out, everyone));
    QVERIFY(QFile::setPermissions(
        target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther));

    BoundedProgram program(rlim_t(kibibytes) * 1024, rlim_t(threads));
    QProcessEnvironment environment = ProgramRun::withoutDisplay();
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.path());
    program.setProcessEnvironment(environment);
    program.start(m_copy->copyOf(QStringLiteral(VELTRANE_PROGRAM)),
                  {QStringLiteral("--process"), m_dir.filePath(project)});
    program.closeWriteChannel();
    const bool ended = program.waitForFinished(180000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    QVERIFY2(ended, "the publish waits for ever");
    const QByteArray printed = program.readAllStandardOutput();
    *errors = program.readAllStandardError();
    // Below the bound that lets it start nothing is asked of it; a project
    // that does not fit fails like any other step, since the reader stops
    // while Qt's model of it still has room to grow.
    if (kibibytes != 0 && !printed.startsWith("Processing "))
        return;
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, errors->right(2000));
    if (program.exitCode() == 0) {
        *outcome = Outcome::Published;
    } else {
        QCOMPARE(program.exitCode(), 10);
        QVERIFY2(errors->startsWith("ERROR: "), errors->right(2000));
        QCOMPARE(OutputFiles::readAll(target), QByteArray("old output"));
        *outcome = Outcome::Failed;
    }
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden),
             QStringList {QStringLiteral("many.json")});
}

VELTRANE_TEST_GUILESS_MAIN(TestAddressSpace)
#include "tst_addressspace.moc"
