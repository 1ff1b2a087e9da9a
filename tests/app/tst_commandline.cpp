/*
 * Writes project files into a temporary folder, runs the built program on them as a child process
 * and compares its exit code, its two output streams and the files it leaves. A project is put
 * together from ProjectFileBytes values, written in a chosen file version by writeProject and
 * handed over after --process. The tests share m_dir, where initTestCase puts the sprite, and the
 * program's stored settings, through which some of them point the program at exporters of their
 * own. Exit code 0 stands for success and 10 for the failures and refusals tested here.
 */
#include "guardedfifo.h"
#include "outputfiles.h"
#include "programrun.h"
#include "projectfilebytes.h"
#include "testlocales.h"
#include "testmain.h"
#include "tinytmpfs.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

#include <csignal>
#include <limits>
#include <memory>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Lets a whole project travel through a test's data table: addColumn and QFETCH keep the values in
// a form that needs the type registered, and the registration has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(ProjectFileBytes::Project)

namespace {

// Compared byte for byte with standard output, so a change to the wording or spacing the program
// prints has to be made here as well. commandLineMode also uses it to tell a usage answer, which
// comes without an ERROR line, from other failures.
const QByteArray usageText = "USAGE: Veltrane\n"
                             "   --flush-settings      - restore all settinhs to default\n"
                             "   --gui [file.vwb ...]  - open the editor, with these projects\n"
                             "   --process <file.vwb>  - process a .vwb file\n"
                             "   --tracing             - verbose log output\n"
                             "\n";

using OutputFiles::parseJson;
using OutputFiles::readAll;

// Opens the same store the program reads, under the same two names. The caller owns the object and
// holds it in a short scope: its destructor writes pending changes, which have to be on disk
// before the program starts.
QSettings *programSettings()
{
    return new QSettings(QStringLiteral("veltrane.org"), QStringLiteral("Veltrane"));
}

// A project that publishes with the exporter to the file, relative to the
// project's folder.
ProjectFileBytes::Project exportingProject(const QString &exporter, const QString &exportFileName)
{
    ProjectFileBytes::Project project;
    project.exporter = exporter;
    // A project without this value is refused, as missingExportFileNameIsNamedPlainly checks.
    project.values.insert(QStringLiteral("exportFileName"), exportFileName);
    return project;
}

// Makes a body as large as sprite.png, 40 x 30, with two polygon fixtures that carry the same
// values. everyFileVersion compares the published numbers with the ones set here, and the tests
// that append a fixture rely on there being two, since the messages they expect speak of fixture
// 3.
ProjectFileBytes::Body body(const QString &name, const QString &image)
{
    ProjectFileBytes::Body body;
    body.name = name;
    body.image = image;
    body.anchor = QPointF(20, 10);
    body.size = QSize(40, 30);
    ProjectFileBytes::Fixture square;
    square.polygon = QPolygonF({{0, 0}, {40, 0}, {40, 10}, {0, 10}});
    // The fractions are stored in single precision on purpose: 0.3f widened to a double is about
    // 0.300000012, and the published text still has to read 0.3. The mask 65533 is 65535 - 2, all
    // sixteen bits but the one set as the category.
    square.values
        = {{QStringLiteral("density"), 0.3f},          {QStringLiteral("friction"), 0.2f},
           {QStringLiteral("restitution"), 0.1f},      {QStringLiteral("isSensor"), true},
           {QStringLiteral("filter_categoryBits"), 2}, {QStringLiteral("filter_maskBits"), 65533},
           {QStringLiteral("filter_groupIndex"), -3}};
    // An L with its inner corner at (10, 20). It is not convex, so it has to be published in
    // pieces, and everyFileVersion expects two of them.
    ProjectFileBytes::Fixture ell;
    ell.polygon = QPolygonF({{0, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 30}, {0, 30}});
    ell.values = square.values;
    body.fixtures = {square, ell};
    return body;
}

// The file a row of damaged values publishes to, named after the row.
QString damagedRowTarget()
{
    // The row "NaN density" gives damaged-NaN-density.json. A name for each row keeps a file
    // published by one row from satisfying, or failing, the existence check of another. It needs a
    // running data row, because the tag comes from there.
    return QStringLiteral("damaged-%1.json")
        .arg(QTest::currentDataTag())
        .replace(QLatin1Char(' '), QLatin1Char('-'));
}

// The body of the rows of damaged values: two polygons and, third, a circle.
ProjectFileBytes::Body heroWithCircle()
{
    // The circle goes last so that damagedGeometryIsBroughtWithin can reach it as fixtures[2],
    // while damagedNumbersAreBroughtWithin damages the polygons at 0 and 1.
    ProjectFileBytes::Body hero = body(QStringLiteral("hero"), QStringLiteral("sprite.png"));
    ProjectFileBytes::Fixture circle;
    circle.center = QPointF(5, 5);
    circle.radius = 4;
    hero.fixtures.append(circle);
    return hero;
}

// Every file below the folder, by relative path.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    // Hidden files are listed too, so a temporary file left behind under a dot name would show.
    // Empty folders do not appear, and neither do FIFOs or dangling links, which Qt lists only
    // with QDir::System.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator promises no order; sorting lets two listings be compared directly.
    files.sort();
    return files;
}

// An exporter with a parameter of every type, printed as JSON.
void writeAllTypesExporter(const QString &folder)
{
    // Projects choose this exporter by the name in its description, all-types, whatever the folder
    // is called: strangersTextReachesTheTerminalShown puts it into a folder named "including" and
    // still publishes with all-types. Two callers write it first and then replace t.json with a
    // template of their own.
    QDir().mkpath(folder);
    QFile description(folder + QStringLiteral("/exporter.xml"));
    // QVERIFY would merely return from this helper and let the test run on without an exporter, so
    // a failure ends the whole run instead.
    if (!description.open(QIODevice::WriteOnly))
        qFatal("cannot write the exporter");
    // The defaults are part of what is tested: sameBytesInEveryLocale clears a fixture's values
    // and looks for the density of 1.5 in the output. The parameters cover float, enum, string,
    // bool, int and uint16, spread over the global, body and fixture levels.
    description.write(
        "<exporter><name>all-types</name><template>t.json</template>"
        "<fileExtension>json</fileExtension><yAxisDirection>up</yAxisDirection>"
        "<origin><type>anchorpoint</type></origin><physicsEngine>generic</physicsEngine>"
        "<global><parameter><name>scale</name><type>float</type><default>0.25</default>"
        "</parameter></global>"
        "<body><parameter><name>kind</name><type>enum</type><values><value><name>a</name>"
        "</value><value><name>b</name></value></values><default>a</default></parameter>"
        "<parameter><name>note</name><type>string</type><default>n</default></parameter>"
        "<parameter><name>damping</name><type>float</type><default>0.5</default></parameter>"
        "</body><fixture><parameter><name>density</name><type>float</type>"
        "<default>1.5</default></parameter><parameter><name>flag</name><type>bool</type>"
        "<default>false</default></parameter><parameter><name>group</name><type>int</type>"
        "<default>-2</default></parameter><parameter><name>bits</name><type>uint16</type>"
        "<default>3</default></parameter></fixture></exporter>");
    QFile templateFile(folder + QStringLiteral("/t.json"));
    if (!templateFile.open(QIODevice::WriteOnly))
        qFatal("cannot write the template");
    // Escaping for HTML is switched off because the output is JSON; the free text of the note goes
    // through escapejs instead. Numbers are printed bare, so one written with a decimal comma
    // would change the bytes and break the JSON, which is what the locale test looks for.
    templateFile.write(
        "{% autoescape off %}{\"scale\": {{ global.scale }}, \"bodies\": ["
        "{% for b in bodies %}{\"kind\": \"{{ b.kind }}\", \"note\": \"{{ b.note|escapejs }}\", "
        "\"damping\": {{ b.damping }}, \"anchor\": [{{ b.anchorPointRel.x }}, "
        "{{ b.anchorPointRel.y }}], \"fixtures\": [{% for f in b.fixtures %}"
        "{\"density\": {{ f.density }}, \"flag\": {% if f.flag %}true{% else %}false{% endif %}, "
        "\"group\": {{ f.group }}, \"bits\": {{ f.bits }}, \"hull\": [{% for p in f.hull %}"
        "[{{ p.x }}, {{ p.y }}]{% if not forloop.last %}, {% endif %}{% endfor %}]}"
        "{% if not forloop.last %}, {% endif %}{% endfor %}]}"
        "{% if not forloop.last %}, {% endif %}{% endfor %}]}{% endautoescape %}");
}

// The characters a terminal would obey in its output, but the line breaks
// between its lines: C0 and C1 controls, delete and bidirectional controls.
QString obeyedControls(const QByteArray &output)
{
    // Collects the offenders as text, so a failed comparison with an empty string names them: an
    // escape character gives "U+001b " and a right-to-left override "U+202e ". Going through UCS-4
    // keeps a character outside the basic plane in one piece instead of testing its two
    // surrogates.
    QString found;
    for (const uint c : QString::fromUtf8(output).toUcs4()) {
        // The first range ends below the space and leaves out the line feed; the second runs from
        // delete, 0x7F, through the last C1 control, 0x9F.
        const bool control = (c < 0x20 && c != '\n') || (c >= 0x7F && c < 0xA0);
        // Covers the direction marks, the embeddings and overrides from U+202A to U+202E and the
        // isolates from U+2066 to U+2069.
        const bool bidirectional = c == 0x061C || c == 0x200E || c == 0x200F
            || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
        if (control || bidirectional)
            found += QStringLiteral("U+%1 ").arg(c, 4, 16, QLatin1Char('0'));
    }
    return found;
}

// The program with a limit on the size of the files it writes. SIGXFSZ is
// ignored, so that a write past the limit fails with EFBIG instead of
// ending the program.
class SizeLimitedProcess : public QProcess
{
public:
    // Passing RLIM_INFINITY gives a process without a limit, which lets one test use the same
    // class for both of its rows.
    explicit SizeLimitedProcess(rlim_t bytes) : m_bytes(bytes) { }

protected:
    // QProcess calls this in the child, after the fork and before the program is loaded, so the
    // test process keeps its own limit and signal handling. A signal that is ignored stays ignored
    // when the program is loaded, and the limit stays as well, so both reach the program.
    void setupChildProcess() override
    {
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are the same, so the program cannot raise its own limit again
        // without privileges.
        const rlimit limit {m_bytes, m_bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
    }

private:
    rlim_t m_bytes;
};

} // namespace

// Runs the built program: its command line, exit codes, printed lines and
// the files it publishes.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void commandLineMode_data();
    void commandLineMode();
    void guiMode_data();
    void guiMode();
    void windowProgramMissingIsNamed();
    void publishesWithoutADisplay();
    void flushKeepsOnlyTheKeptKeys_data();
    void flushKeepsOnlyTheKeptKeys();
    void everyFileVersion_data();
    void everyFileVersion();
    void firstProcessArgumentWins();
    void projectsThatCannotBeReadAreNamedWithTheReason_data();
    void projectsThatCannotBeReadAreNamedWithTheReason();
    void unknownExporterStopsBeforeWriting();
    void failedWriteIsAnError();
    void failedWriteKeepsTheOldFileAndNamesTheReason_data();
    void failedWriteKeepsTheOldFileAndNamesTheReason();
    void deepDescriptionIsRefusedAndTheShippedExporterStillPublishes();
    void templateIncludingItselfIsAnError_data();
    void templateIncludingItselfIsAnError();
    void splitOutputWritesSubFolders();
    void splitPublishWaitsForAnotherOfItsFolder();
    void problemsOfTheOutputAreWarnedOf_data();
    void problemsOfTheOutputAreWarnedOf();
    void strangersTextReachesTheTerminalShown_data();
    void strangersTextReachesTheTerminalShown();
    void splitOutputRefusesNamesLeavingTheFolder_data();
    void splitOutputRefusesNamesLeavingTheFolder();
    void shippedExportersWriteValidJson_data();
    void shippedExportersWriteValidJson();
    void emptyProjectPublishesWithEveryShippedExporter_data();
    void emptyProjectPublishesWithEveryShippedExporter();
    void targetsThatDoNotFitAreRefused_data();
    void targetsThatDoNotFitAreRefused();
    void missingExportFileNameIsNamedPlainly();
    void damagedValuesAreRefused_data();
    void damagedValuesAreRefused();
    void damagedNumbersAreBroughtWithin_data();
    void damagedNumbersAreBroughtWithin();
    void damagedGeometryIsBroughtWithin_data();
    void damagedGeometryIsBroughtWithin();
    void pathsOfHalfACharacterAreMadeWhole();
    void bodyWithoutSizePublishesZeros_data();
    void bodyWithoutSizePublishesZeros();
    void sameBytesInEveryLocale();

private:
    // Writes the project in the file format of the given version into m_dir and returns the full
    // path, ready to follow --process. Relative targets and sprites in the project are then looked
    // up in m_dir too.
    QString writeProject(const ProjectFileBytes::Project &project, quint32 version,
                         const QString &name = QStringLiteral("project.vwb"));

    // Lives as long as the test object, so files stay from one test to the next; a check that a
    // file is missing needs a name that no earlier test or row has published to.
    QTemporaryDir m_dir;
};

void TestCommandLine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The same 40 x 30 that body() stores, so loading this sprite does not change a body's size.
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(m_dir.filePath(QStringLiteral("sprite.png"))));
}

void TestCommandLine::init()
{
    // Qt Test calls init before each test function and each row, so a customExporterPath stored by
    // one test does not make the next one load its exporters.
    QScopedPointer<QSettings> settings(programSettings());
    settings->clear();
}

QString TestCommandLine::writeProject(const ProjectFileBytes::Project &project, quint32 version,
                                      const QString &name)
{
    const QString path = m_dir.filePath(name);
    // QVERIFY cannot be used in a function that returns a value, and a run without its project
    // would only fail later with a misleading message.
    if (!ProjectFileBytes::write(path, project, version))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestCommandLine::commandLineMode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");

    QTest::newRow("tracing alone") << QStringList {"--tracing"} << 10 << usageText;
    QTest::newRow("process last") << QStringList {"--process"} << 10 << usageText;
    QTest::newRow("process last after tracing")
        << QStringList {"--tracing", "--process"} << 10 << usageText;
    QTest::newRow("unknown") << QStringList {"--help"} << 10 << usageText;
    QTest::newRow("file name alone") << QStringList {"a.vwb"} << 10 << usageText;
    QTest::newRow("language") << QStringList {"--language=de"} << 10 << usageText;
    QTest::newRow("report crash") << QStringList {"--report-crash"} << 10 << usageText;
    QTest::newRow("case matters") << QStringList {"--GUI"} << 10 << usageText;
    // The text counts only at the start of an argument: guiMode opens the editor for
    // "-psn_0_12345", while this one gets the usage.
    QTest::newRow("psn in the middle") << QStringList {"x-psn"} << 10 << usageText;
    QTest::newRow("flushsettings") << QStringList {"--flushsettings"} << 0 << QByteArray();
    QTest::newRow("flush-settings") << QStringList {"--flush-settings"} << 0 << QByteArray();
    // The missing project would give exit code 10 and a Processing line if it were tried. Exit
    // code 0 and empty output show that the flush replaces the publishing, although it comes later
    // on the command line.
    QTest::newRow("flush wins over process")
        << QStringList {"--process", "missing.vwb", "--flush-settings"} << 0 << QByteArray();
    // Fails after the arguments were accepted, so standard output holds the Processing line
    // instead of the usage, and the reason goes to standard error.
    QTest::newRow("missing file") << QStringList {"--process", "/nonexistent/missing.vwb"} << 10
                                  << QByteArray("Processing /nonexistent/missing.vwb\n");
}

void TestCommandLine::commandLineMode()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);

    const ProgramRun run = ProgramRun::run(arguments);
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.out, out);
    QCOMPARE(run.exitCode, exitCode);
    // An ERROR line is expected exactly when the program fails without printing its usage.
    // "--help" exits with 10 but prints the usage, so none is expected; the missing file exits
    // with 10 and no usage, so one is; a flush exits with 0, so none is.
    QCOMPARE(run.err.contains("ERROR: "), exitCode != 0 && out != usageText);
}

void TestCommandLine::guiMode_data()
{
    QTest::addColumn<QStringList>("arguments");

    // Files named beside the switches are opened, so they must be readable.
    const QString project = QStringLiteral(VELTRANE_EXAMPLES_DIR "/shapes/shapes.vwb");
    QTest::newRow("no argument") << QStringList();
    QTest::newRow("gui") << QStringList {"--gui"};
    QTest::newRow("gui anywhere") << QStringList {project, "--gui"};
    QTest::newRow("psn") << QStringList {"-psn_0_12345"};
    // With --process winning, the program would publish and end, and guiMode would not find it
    // still running.
    QTest::newRow("gui wins over process") << QStringList {"--gui", "--process", project};
    // guiMode's last check, that the stored exporter path is still there, is what shows that the
    // flush did not happen.
    QTest::newRow("gui wins over flush") << QStringList {"--flush-settings", "--gui"};
}

// The editor runs its event loop until it is closed: it logs its start from
// the running loop and is still running then, with nothing printed on
// standard output and the settings untouched.
void TestCommandLine::guiMode()
{
    QFETCH(QStringList, arguments);

    {
        // The value is a probe for the end of the test. The scope closes the settings before the
        // editor starts, so the editor finds it stored.
        QScopedPointer<QSettings> settings(programSettings());
        settings->setValue(QStringLiteral("customExporterPath"), QStringLiteral("/x"));
    }
    // Starts from an environment without a display and then names the offscreen platform, so the
    // editor can open its window on a machine that has no screen.
    QProcessEnvironment environment = ProgramRun::withoutDisplay();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    QByteArray err;
    // The log arrives in pieces and is gathered here while the wait below runs the event loop. The
    // gathered text is also the message if the wait runs out.
    connect(&process, &QProcess::readyReadStandardError, this,
            [&] { err += process.readAllStandardError(); });
    process.start(QStringLiteral(VELTRANE_PROGRAM), arguments);
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY2_WITH_TIMEOUT(err.contains("| Editor started"), err, 30000);
    QCOMPARE(process.state(), QProcess::Running);
    // The editor would go on running by itself. Killing it also means that it cannot save anything
    // while closing, so the settings checked below are those of the running editor.
    process.kill();
    process.waitForFinished();
    // Standard output has been buffered apart from the log since the start, so this covers the
    // whole run.
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QScopedPointer<QSettings> settings(programSettings());
    QCOMPARE(settings->value(QStringLiteral("customExporterPath")).toString(),
             QStringLiteral("/x"));
}

// The window is a program of its own beside the command line's: where it is
// missing, the command line says where it looked and why it failed.
void TestCommandLine::windowProgramMissingIsNamed()
{
    const QString alone = m_dir.filePath(QStringLiteral("Veltrane"));
    // QFile::copy takes the permissions along, so the copy can be started. It stands in a folder
    // without a veltrane-window beside it, which is the situation under test.
    QVERIFY(QFile::copy(QStringLiteral(VELTRANE_PROGRAM), alone));
    const ProgramRun run = ProgramRun::runProgram(alone, {"--gui"});

    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 10);
    QCOMPARE(run.out, QByteArray());
    // The program names its folder with links resolved. The temporary folder may itself be reached
    // through a link, so the expected path is resolved in the same way.
    const QString looked = QDir(m_dir.path()).canonicalPath() + QStringLiteral("/veltrane-window");
    QCOMPARE(QString::fromUtf8(run.err),
             QStringLiteral("ERROR: Can't open the window: %1: No such file or directory\n")
                 .arg(looked));
}

// The command line publishes on machines without any display: the program
// must not even try to open one.
void TestCommandLine::publishesWithoutADisplay()
{
    ProjectFileBytes::Project project
        = exportingProject(QStringLiteral("box2d-json"), QStringLiteral("headless.json"));
    project.bodies = {body(QStringLiteral("hero"), QStringLiteral("sprite.png"))};
    const QString path = writeProject(project, 5, QStringLiteral("headless.vwb"));

    const QProcessEnvironment environment = ProgramRun::withoutDisplay();
    // Checks the helper before relying on it: with one of these variables left, the program could
    // find a display or a platform, and a successful run would prove nothing.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        QVERIFY2(!environment.contains(QLatin1String(name)), name);
    const ProgramRun run = ProgramRun::run({"--process", path});

    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    // Empty standard error matters as much as the exit code, because a failed attempt to reach a
    // display would usually complain there.
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    const QJsonObject root = parseJson(readAll(m_dir.filePath("headless.json"))).object();
    QCOMPARE(root.value("bodies").toArray().at(0).toObject().value("name").toString(),
             QStringLiteral("hero"));
}

void TestCommandLine::flushKeepsOnlyTheKeptKeys_data()
{
    QTest::addColumn<QString>("argument");
    QTest::newRow("flushsettings") << "--flushsettings";
    QTest::newRow("flush-settings") << "--flush-settings";
}

void TestCommandLine::flushKeepsOnlyTheKeptKeys()
{
    QFETCH(QString, argument);

    // These four keys survive a flush; whatever else is stored has to go. Each gets a value made
    // from its own name, so that a mixed-up value would show as well.
    const QStringList kept {"firstStart", "firstStartDate", "statisticsUUID", "trackingSession"};
    {
        QScopedPointer<QSettings> settings(programSettings());
        for (const QString &key : kept)
            settings->setValue(key, key + QStringLiteral("-value"));
        // Three keys that have to go: a plain one, one inside a group, and FirstStart, which
        // differs from a kept key only in its first letter, so the keys must be compared with
        // regard to case.
        settings->setValue(QStringLiteral("customExporterPath"), QStringLiteral("/x"));
        settings->setValue(QStringLiteral("windowSettings/geometry"), 1);
        settings->setValue(QStringLiteral("FirstStart"), 2);
    }
    const ProgramRun run = ProgramRun::run({argument});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());

    QScopedPointer<QSettings> settings(programSettings());
    QStringList keys = settings->allKeys();
    keys.sort();
    QStringList expected = kept;
    expected.sort();
    // Compares the complete list, so both a lost key and a leftover one fail. allKeys names keys
    // in groups too, such as windowSettings/geometry.
    QCOMPARE(keys, expected);
    QCOMPARE(settings->value(QStringLiteral("statisticsUUID")).toString(),
             QStringLiteral("statisticsUUID-value"));
}

void TestCommandLine::everyFileVersion_data()
{
    QTest::addColumn<quint32>("version");
    for (quint32 version = 1; version <= 5; ++version)
        QTest::addRow("version %u", version) << version;
}

// Versions 1 and 2 name no exporter and cannot be published; the others
// publish the same numbers.
void TestCommandLine::everyFileVersion()
{
    QFETCH(quint32, version);

    // The version is part of the name, so a row cannot pass on the file an earlier row published.
    const QString output = QStringLiteral("out-v%1.json").arg(version);
    ProjectFileBytes::Project project = exportingProject(QStringLiteral("generic-json"), output);
    project.filterNames = QStringList {"ground", "player"};
    project.bodies = {body(QStringLiteral("hero"), QStringLiteral("sprite.png"))};
    const QString path = writeProject(project, version);

    const ProgramRun run = ProgramRun::run({"--process", path});
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    // The project is read, as the Processing line shows, and is refused only when it comes to
    // publishing.
    if (version <= 2) {
        QCOMPARE(run.exitCode, 10);
        QVERIFY2(run.out.startsWith("Processing " + path.toLocal8Bit() + "\n"), run.out);
        QCOMPARE(run.err, QByteArray("ERROR: Can't publish: the document has no exporter\n"));
        return;
    }
    QVERIFY2(run.exitCode == 0, run.err);
    const QString target = m_dir.filePath(output);
    // The target is stored relative to the project and printed in full, resolved against the
    // project's folder.
    QCOMPARE(run.out, ("Processing " + path + "\n   writing: " + target + "\n").toLocal8Bit());

    const QJsonObject root = parseJson(readAll(target)).object();
    if (version == 3)
        QCOMPARE(root.value("collisionBitNames").toArray(), QJsonArray({"ground", "player"}));
    const QJsonObject hero = root.value("bodies").toArray().at(0).toObject();
    QCOMPARE(hero.value("name").toString(), QStringLiteral("hero"));
    QCOMPARE(hero.value("size").toObject(), QJsonObject({{"width", 40}, {"height", 30}}));
    const QJsonArray fixtures = hero.value("fixtures").toArray();
    QCOMPARE(fixtures.size(), 2);
    const QJsonObject square = fixtures.at(0).toObject();
    // 0.3 exactly as the user typed it, not the float's binary value.
    QVERIFY2(readAll(target).contains("\"density\": 0.3,"), readAll(target));
    // The text 0.2 parses to the double 0.2. The float's own value, about 0.200000003, is further
    // off than QCOMPARE's tolerance for doubles and would fail.
    QCOMPARE(square.value("friction").toDouble(), 0.2);
    QCOMPARE(square.value("isSensor").toBool(), true);
    QCOMPARE(square.value("filter").toObject(),
             QJsonObject({{"categoryBits", 2}, {"maskBits", 65533}, {"groupIndex", -3}}));
    // The L-shaped second fixture cannot be one convex polygon; it comes out as two.
    QCOMPARE(fixtures.at(1).toObject().value("polygons").toArray().size(), 2);
}

void TestCommandLine::firstProcessArgumentWins()
{
    const ProjectFileBytes::Project project
        = exportingProject(QStringLiteral("generic-json"), QStringLiteral("first.json"));
    const QString path = writeProject(project, 5, QStringLiteral("first.vwb"));

    // The second project does not exist, so taking the last argument, or both, would end in exit
    // code 10.
    const ProgramRun run = ProgramRun::run({"--process", path, "--process", "missing.vwb"});
    QVERIFY2(run.exitCode == 0, run.err);
    QVERIFY(parseJson(readAll(m_dir.filePath(QStringLiteral("first.json")))).isObject());
}

void TestCommandLine::projectsThatCannotBeReadAreNamedWithTheReason_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing.vwb"
                             << "No such file or directory";
    QTest::newRow("folder") << "folder.vwb"
                            << "it is a folder";
    // Opening it would wait for a writer for ever.
    QTest::newRow("FIFO") << "fifo.vwb"
                          << "it is not a regular file";
}

void TestCommandLine::projectsThatCannotBeReadAreNamedWithTheReason()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const QString path = m_dir.filePath(name);
    // Made for all the rows, since mkpath also succeeds on a folder that is already there. The row
    // "missing" asks for another name and does not meet it.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("folder.vwb"))));
    // Declared outside the condition so that the FIFO is still in place while the program runs,
    // and is gone when the row ends.
    std::unique_ptr<GuardedFifo> fifo;
    if (name == QLatin1String("fifo.vwb")) {
        fifo = std::make_unique<GuardedFifo>(path, std::chrono::seconds(10));
        QVERIFY(fifo->isReady());
    }

    const ProgramRun run = ProgramRun::run({"--process", path});
    QCOMPARE(run.exitCode, 10);
    QCOMPARE(QString::fromLocal8Bit(run.err),
             QStringLiteral("ERROR: Failed to open file %1: %2\n").arg(path, reason));
}

void TestCommandLine::unknownExporterStopsBeforeWriting()
{
    const ProjectFileBytes::Project project
        = exportingProject(QStringLiteral("no-such-exporter"), QStringLiteral("never.json"));
    const QString path = writeProject(project, 5, QStringLiteral("unknown.vwb"));

    const ProgramRun run = ProgramRun::run({"--process", path});
    QCOMPARE(run.exitCode, 10);
    // A publish that reaches its target also prints a "writing:" line, as everyFileVersion shows.
    // Its absence here tells that the program stopped before that.
    QCOMPARE(run.out, ("Processing " + path + "\n").toLocal8Bit());
    QCOMPARE(run.err,
             QByteArray("ERROR: File was created using unknown exporter "
                        "no-such-exporter. Please install this exporter.\n"));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("never.json"))));
}

void TestCommandLine::failedWriteIsAnError()
{
    // An ordinary file stands where the target needs a folder. Nothing can be created below it
    // even by a privileged user, which a folder without write permission would not ensure.
    QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ProjectFileBytes::Project project
        = exportingProject(QStringLiteral("generic-json"), QStringLiteral("blocker/out.json"));
    const QString path = writeProject(project, 5, QStringLiteral("blocked.vwb"));

    const ProgramRun run = ProgramRun::run({"--process", path});
    QCOMPARE(run.exitCode, 10);
    // Only the start is compared, up to the path; the reason that follows is left open here.
    QVERIFY2(run.err.startsWith("ERROR: Failed to write "
                                + m_dir.filePath("blocker/out.json").toLocal8Bit()),
             run.err);
}

void TestCommandLine::failedWriteKeepsTheOldFileAndNamesTheReason_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<QString>("reason");
    QTest::newRow("file size limit") << false << "File too large";
    QTest::newRow("full disk") << true << "No space left on device";
}

// The published file outgrows the limit or the page left on the disk.
void TestCommandLine::failedWriteKeepsTheOldFileAndNamesTheReason()
{
    QFETCH(bool, fullDisk);
    QFETCH(QString, reason);
    // Constructed for both rows, but only the full-disk row needs the mount and is skipped without
    // it; the row with the size limit runs either way.
    TinyTmpfs disk;
    if (fullDisk && !disk.isMounted())
        QSKIP("no tmpfs can be mounted here");
    const QString target = fullDisk ? disk.filePath(QStringLiteral("out.json"))
                                    : m_dir.filePath(QStringLiteral("limited.json"));
    ProjectFileBytes::Project project = exportingProject(QStringLiteral("generic-json"), target);
    // Twenty bodies make the output far longer than the 1000 bytes allowed and than one page, so
    // the write fails part of the way through rather than at the first byte.
    for (int i = 0; i < 20; ++i)
        project.bodies << body(QStringLiteral("body%1").arg(i), QStringLiteral("sprite.png"));
    const QString path = writeProject(project, 5, QStringLiteral("limited.vwb"));
    // Small enough for both limits, and made of one letter that no partly written JSON could be
    // mistaken for.
    const QByteArray old(100, 'o');
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(old), qint64(old.size()));
    file.close();

    // In the row without a full disk, the program may write at most 1000 bytes to a file. The
    // other row has no such limit, so there the error can only come from the disk.
    SizeLimitedProcess process(fullDisk ? RLIM_INFINITY : 1000);
    // Filled after the old file is written, so that file does not use up the room that is left.
    // The project itself lies in m_dir, outside the small disk.
    if (fullDisk)
        QVERIFY(disk.fill(1));
    // ProgramRun is not used to start the program here, because the size limit has to be set
    // inside the child by SizeLimitedProcess.
    process.setProcessEnvironment(ProgramRun::withoutDisplay());
    process.start(QStringLiteral(VELTRANE_PROGRAM), {"--process", path});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 10);
    QCOMPARE(process.readAllStandardError(),
             QStringLiteral("ERROR: Failed to write %1: %2\n").arg(target, reason).toLocal8Bit());
    // Opened again by its name, so it would also show a new file that had been moved into the old
    // one's place.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
}

// 25,000 empty elements nested in a description once ended every start of
// the program with a crash, whatever exporter the project used.
void TestCommandLine::deepDescriptionIsRefusedAndTheShippedExporterStillPublishes()
{
    // The stored path names a folder whose subfolders are exporters, which is why the broken
    // description lies one level further down.
    const QString exporters = m_dir.filePath(QStringLiteral("deep-exporters"));
    const QString deep = exporters + QStringLiteral("/deep");
    QVERIFY(QDir().mkpath(deep));
    QFile description(deep + QStringLiteral("/exporter.xml"));
    QVERIFY(description.open(QIODevice::WriteOnly));
    // The nesting is the only thing wrong with it: every element is closed again. The 25,000
    // opening tags of 3 bytes and closing tags of 4 make about 175,000 bytes, so the file is deep
    // without being large.
    description.write("<exporter><description>" + QByteArray("<x>").repeated(25000)
                      + QByteArray("</x>").repeated(25000) + "</description></exporter>");
    description.close();
    {
        QScopedPointer<QSettings> settings(programSettings());
        settings->setValue(QStringLiteral("customExporterPath"), exporters);
    }
    const QString path = writeProject(
        exportingProject(QStringLiteral("generic-json"), QStringLiteral("beside-deep.json")), 5,
        QStringLiteral("beside-deep.vwb"));

    const ProgramRun run = ProgramRun::run({"--process", path});
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QVERIFY2(run.exitCode == 0, run.err);
    // The broken exporter is reported under its folder's name, since its description could not be
    // read, and the run still ends with 0. The sign U+21B5 stands where the message breaks its
    // line, which keeps the report on one line.
    QCOMPARE(QString::fromUtf8(run.err),
             QStringLiteral("Failed to load exporter 'deep':\u21B5Can't read %1: elements nested "
                            "deeper than 32\n")
                 .arg(deep + QStringLiteral("/exporter.xml")));
    QVERIFY(QFileInfo::exists(m_dir.filePath(QStringLiteral("beside-deep.json"))));
}

void TestCommandLine::templateIncludingItselfIsAnError_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::newRow("include") << "{% include \"t.json\" %}";
    QTest::newRow("extends") << "{% extends \"t.json\" %}";
}

// Ends with the message where the engine ran out of stack or memory before.
void TestCommandLine::templateIncludingItselfIsAnError()
{
    QFETCH(QString, templateText);
    const QString exporters = m_dir.filePath(QStringLiteral("looping-exporters"));
    // The complete exporter is written first and then only its template is replaced, so the
    // description is a valid one and the error can come from nothing but the template.
    writeAllTypesExporter(exporters + QStringLiteral("/all-types"));
    QFile templateFile(exporters + QStringLiteral("/all-types/t.json"));
    QVERIFY(templateFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    templateFile.write(templateText.toUtf8());
    // Closing puts the text on disk; the program would otherwise read a template that is still
    // empty.
    templateFile.close();
    {
        QScopedPointer<QSettings> settings(programSettings());
        settings->setValue(QStringLiteral("customExporterPath"), exporters);
    }
    const QString path = writeProject(
        exportingProject(QStringLiteral("all-types"), QStringLiteral("looping.json")), 5,
        QStringLiteral("looping.vwb"));

    const ProgramRun run = ProgramRun::run({"--process", path});
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 10);
    QCOMPARE(run.err, QByteArray("ERROR: Exporter error: template t.json includes itself\n"));
    // The template fails while it is being rendered, and no half-made output may be left at the
    // target.
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("looping.json"))));
}

void TestCommandLine::splitOutputWritesSubFolders()
{
    ProjectFileBytes::Project project
        = exportingProject(QStringLiteral("generic-json-multi"), QStringLiteral("split"));
    // The slash in the second name becomes a folder below the target, while the name inside the
    // published file keeps it: props/crate is written to split/props/crate.json and still calls
    // itself "props/crate".
    project.bodies = {body(QStringLiteral("hero"), QStringLiteral("sprite.png")),
                      body(QStringLiteral("props/crate"), QStringLiteral("sprite.png"))};
    const QString path = writeProject(project, 5, QStringLiteral("split.vwb"));

    const ProgramRun run = ProgramRun::run({"--process", path});
    QVERIFY2(run.exitCode == 0, run.err);
    const QString folder = m_dir.filePath(QStringLiteral("split"));
    QCOMPARE(parseJson(readAll(folder + "/hero.json")).object().value("name").toString(),
             QStringLiteral("hero"));
    QCOMPARE(parseJson(readAll(folder + "/props/crate.json")).object().value("name").toString(),
             QStringLiteral("props/crate"));
}

// Another publish of the split's folder holds it, stopped in its renames:
// the command line says it waits, and publishes once the folder is let go.
void TestCommandLine::splitPublishWaitsForAnotherOfItsFolder()
{
    ProjectFileBytes::Project project
        = exportingProject(QStringLiteral("generic-json-multi"), QStringLiteral("waiting"));
    project.bodies = {body(QStringLiteral("hero"), QStringLiteral("sprite.png"))};
    const QString path = writeProject(project, 5, QStringLiteral("waiting.vwb"));
    const QString folder = m_dir.filePath(QStringLiteral("waiting"));
    QVERIFY(QDir().mkpath(folder));
    // The lock belongs to the open folder, not to the process, and a child that inherited the
    // descriptor would keep it locked after letGo. O_CLOEXEC closes the child's copy when the
    // program is loaded.
    int held = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(held >= 0);
    // Safe to call twice: the first call closes the folder and leaves -1, so the second does
    // nothing. The test calls it in the middle, and the guard calls it at the end or when a check
    // fails before that.
    const auto letGo = [&held] {
        if (held >= 0)
            ::close(std::exchange(held, -1));
    };
    const auto letGoAtTheEnd = qScopeGuard(letGo);
    QCOMPARE(::flock(held, LOCK_EX), 0);
    QProcess process;
    process.setProcessEnvironment(ProgramRun::withoutDisplay());
    QByteArray out;
    connect(&process, &QProcess::readyReadStandardOutput, this,
            [&] { out += process.readAllStandardOutput(); });
    process.start(QStringLiteral(VELTRANE_PROGRAM), {"--process", path});
    // The line break in front makes sure that the message starts a line of its own.
    const QByteArray waiting = "\n   waiting for another publish of this folder\n";
    // Also stops when the program has ended, so a program that does not wait fails at once with
    // its output shown instead of using up the five minutes.
    QTRY_VERIFY_WITH_TIMEOUT(out.contains(waiting) || process.state() == QProcess::NotRunning,
                             300000);
    QVERIFY2(out.contains(waiting), out);
    // The program has said that it waits and the lock is still held, so nothing may have appeared
    // in the folder yet.
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/hero.json")));
    letGo();
    QVERIFY(process.waitForFinished(300000));
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/hero.json")));
}

// A third fixture of the body "hero", or a second body of its name, and the
// file or folder the project publishes to.
void TestCommandLine::problemsOfTheOutputAreWarnedOf_data()
{
    QTest::addColumn<ProjectFileBytes::Project>("project");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("warning");

    const ProjectFileBytes::Body hero = body(QStringLiteral("hero"), QStringLiteral("sprite.png"));
    ProjectFileBytes::Project line
        = exportingProject(QStringLiteral("generic-json"), QStringLiteral("line.json"));
    ProjectFileBytes::Fixture outline = hero.fixtures.first();
    // The three points share x = 4.5 and differ only in y, so they lie on one line and the area is
    // 0. Appended after the body's two fixtures, it is number 3, as the messages count from one.
    outline.polygon = QPolygonF({{4.5, 8}, {4.5, 2}, {4.5, 9}});
    line.bodies = {hero};
    line.bodies.first().fixtures.append(outline);
    QTest::newRow("polygon without area")
        << line << "line.json"
        << QByteArray("WARNING: Body \"hero\", fixture 3: the polygon encloses no area and is "
                      "published without convex pieces\n");

    ProjectFileBytes::Project ring
        = exportingProject(QStringLiteral("box2d-json"), QStringLiteral("ring.json"));
    ProjectFileBytes::Fixture circle = hero.fixtures.first();
    circle.center = QPointF(20, 15);
    // Copied from the first polygon, so it carries valid values, and only the radius is at fault.
    circle.radius = -5;
    ring.bodies = {hero};
    ring.bodies.first().fixtures.append(circle);
    QTest::newRow("circle of a negative radius")
        << ring << "ring.json"
        << QByteArray("WARNING: Body \"hero\", fixture 3: the circle's radius is -5, so it "
                      "encloses no area\n");

    ProjectFileBytes::Project twins
        = exportingProject(QStringLiteral("generic-json-multi"), QStringLiteral("twins"));
    // The first and the third body both go to hero.json, so it is written twice. The crate between
    // them shows that the two need not be neighbours to be noticed.
    twins.bodies = {hero, body(QStringLiteral("crate"), QStringLiteral("sprite.png")), hero};
    QTest::newRow("two bodies of one name, a file each")
        << twins << "twins/hero.json"
        << QByteArray("WARNING: File \"hero.json\": written 2 times, for the bodies \"hero\", "
                      "\"hero\"; it holds the last of them\n");
}

// Written all the same, and exit 0: the warning tells what the output lacks.
void TestCommandLine::problemsOfTheOutputAreWarnedOf()
{
    QFETCH(ProjectFileBytes::Project, project);
    QFETCH(QString, written);
    QFETCH(QByteArray, warning);
    const QString path = writeProject(project, 5, QStringLiteral("warned.vwb"));

    const ProgramRun run = ProgramRun::run({"--process", path});
    QVERIFY2(run.exitCode == 0, run.err);
    // The whole of standard error is compared, so the sound fixtures and bodies of the same
    // project must not bring a warning of their own.
    QCOMPARE(run.err, warning);
    QVERIFY(QFileInfo::exists(m_dir.filePath(written)));
}

// A stranger's names that would retitle the terminal, ring it, erase the
// line and turn it around.
void TestCommandLine::strangersTextReachesTheTerminalShown_data()
{
    QTest::addColumn<ProjectFileBytes::Project>("project");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("line");

    // In the expected text, controls below 0x20 become their pictures at 0x2400 plus the code:
    // escape, 0x1B, becomes U+241B and the bell, 0x07, becomes U+2407. U+009B has no such picture
    // and becomes U+FFFD, the line break U+0085 becomes U+21B5, and the override U+202E is
    // dropped, so "y" and "z" stand side by side.
    const QString hostile = QStringLiteral("x\u001B]0;owned\u0007\u001B[2K\u009B1A\u0085y\u202Ez");
    // A line break of any kind is a sign on the terminal's one line.
    const QString shown = QStringLiteral("x\u241B]0;owned\u2407\u241B[2K\uFFFD1A\u21B5yz");
    QTest::newRow("an unknown exporter's name")
        << exportingProject(hostile, QStringLiteral("never.json")) << 10
        << QStringLiteral("ERROR: File was created using unknown exporter %1. Please install "
                          "this exporter.\n")
               .arg(shown);

    // The name reaches the message by way of the template: the test's exporter includes a template
    // named after each body, and none of this name exists.
    ProjectFileBytes::Project included
        = exportingProject(QStringLiteral("all-types"), QStringLiteral("included.json"));
    included.bodies = {body(hostile, QStringLiteral("sprite.png"))};
    QTest::newRow("a template not found")
        << included << 10 << QStringLiteral("Template not found, %1\n").arg(shown);

    // Uses a shipped exporter and a flat polygon, so the project publishes with exit code 0 and
    // the name is printed inside a warning rather than an error.
    ProjectFileBytes::Project line
        = exportingProject(QStringLiteral("generic-json"), QStringLiteral("hostile-line.json"));
    line.bodies = {body(hostile, QStringLiteral("sprite.png"))};
    ProjectFileBytes::Fixture outline = line.bodies.first().fixtures.first();
    outline.polygon = QPolygonF({{4.5, 8}, {4.5, 2}, {4.5, 9}});
    line.bodies.first().fixtures.append(outline);
    QTest::newRow("a warning")
        << line << 0
        << QStringLiteral("WARNING: Body \"%1\", fixture 3: the polygon encloses no area and is "
                          "published without convex pieces\n")
               .arg(shown);

    // Lines of the name's choosing, and so many that a cap on the message's
    // lines would cut the warning's own reason.
    const QStringList names {QStringLiteral("A\nNOTICE: published 1 body to o.json\nB"),
                             QStringLiteral("a") + QString(40, QLatin1Char('\n'))};
    // The first name has two line breaks and tries to pass its middle line off as one of the
    // program's notices; the second has forty.
    for (const QString &name : names) {
        ProjectFileBytes::Project ring
            = exportingProject(QStringLiteral("box2d-json"), QStringLiteral("ring.json"));
        ring.bodies = {body(name, QStringLiteral("sprite.png"))};
        ProjectFileBytes::Fixture circle = ring.bodies.first().fixtures.first();
        circle.center = QPointF(20, 15);
        circle.radius = -1;
        ring.bodies.first().fixtures.append(circle);
        // Each line break turns into one sign and none are merged, so the second name is expected
        // as "a" followed by forty signs.
        QString shownName = name;
        shownName.replace(QLatin1Char('\n'), QChar(0x21B5));
        // The number of line breaks plus one, so the rows are called "a name of 3 lines" and "a
        // name of 41 lines".
        QTest::newRow(qPrintable(QStringLiteral("a name of %1 lines").arg(name.count('\n') + 1)))
            << ring << 0
            << QStringLiteral("WARNING: Body \"%1\", fixture 3: the circle's radius is -1, so it "
                              "encloses no area\n")
                   .arg(shownName);
    }
}

void TestCommandLine::strangersTextReachesTheTerminalShown()
{
    QFETCH(ProjectFileBytes::Project, project);
    QFETCH(int, exitCode);
    QFETCH(QString, line);
    const QString exporters = m_dir.filePath(QStringLiteral("including-exporters"));
    // Set up for all the rows, though just the one with all-types publishes with it; the others
    // name a shipped or an unknown exporter and find this one installed beside.
    writeAllTypesExporter(exporters + QStringLiteral("/including"));
    QFile templateFile(exporters + QStringLiteral("/including/t.json"));
    QVERIFY(templateFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The body's name is used as a template's name, which brings a stranger's text into the
    // engine's own error message.
    templateFile.write("{% for b in bodies %}{% include b.name %}{% endfor %}");
    templateFile.close();
    {
        QScopedPointer<QSettings> settings(programSettings());
        settings->setValue(QStringLiteral("customExporterPath"), exporters);
    }
    const QString path = writeProject(project, 5, QStringLiteral("hostile.vwb"));
    // A terminal of UTF-8, which can show every sign.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));

    const ProgramRun run = ProgramRun::run({"--process", path}, environment);
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QVERIFY2(run.exitCode == exitCode, run.err);
    QCOMPARE(obeyedControls(run.err), QString());
    QCOMPARE(obeyedControls(run.out), QString());
    // Only the end is compared, because the line about a missing template follows other text on
    // the same line. How the line begins is checked below.
    QVERIFY2(QString::fromUtf8(run.err).endsWith(line), run.err);
    // Catches names that break out of their line. If the breaks of the three-line name were
    // printed, its last part would start a line with "B", which is none of the three words.
    const QRegularExpression programsWord(QStringLiteral("^(ERROR|WARNING|NOTICE): "));
    for (const QString &errorLine : QString::fromUtf8(run.err).split('\n', Qt::SkipEmptyParts))
        QVERIFY2(programsWord.match(errorLine).hasMatch(), qPrintable(errorLine));
}

void TestCommandLine::splitOutputRefusesNamesLeavingTheFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../escaped";
    QTest::newRow("absolute") << m_dir.filePath(QStringLiteral("escaped"));
}

void TestCommandLine::splitOutputRefusesNamesLeavingTheFolder()
{
    QFETCH(QString, name);

    // The target lies one folder below "refused", so the name "../escaped" would land in
    // refused/escaped.json and still be inside the temporary folder, where the test can look for
    // it.
    ProjectFileBytes::Project project
        = exportingProject(QStringLiteral("generic-json-multi"), QStringLiteral("refused/out"));
    project.bodies = {body(name, QStringLiteral("sprite.png"))};
    const QString path = writeProject(project, 5, QStringLiteral("refused.vwb"));

    const ProgramRun run = ProgramRun::run({"--process", path});
    QCOMPARE(run.exitCode, 10);
    QVERIFY2(run.err.startsWith("ERROR: Failed to write "), run.err);
    // The two places a file could escape to: the first belongs to the parent row, the second to
    // the absolute one. Both are checked in either row.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("refused/escaped.json"))));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("escaped.json"))));
}

void TestCommandLine::shippedExportersWriteValidJson_data()
{
    QTest::addColumn<QString>("exporter");
    QTest::addColumn<bool>("multiFile");
    QTest::newRow("box2d") << "box2d-json" << false;
    QTest::newRow("chipmunk") << "chipmunk-json" << false;
    QTest::newRow("generic") << "generic-json" << false;
    QTest::newRow("generic multi") << "generic-json-multi" << true;
}

// Names that need escaping, or that would break a "--- name ---" line of
// multi-file output, with a circle and a polygon in every exporter: every
// file is JSON and every body is in exactly one of them, under its exact name.
void TestCommandLine::shippedExportersWriteValidJson()
{
    QFETCH(QString, exporter);
    QFETCH(bool, multiFile);

    // An exporter of many files publishes to a folder and the others to one file, which gives
    // generic-json-multi-out and box2d-json.json.
    const QString target = exporter + (multiFile ? QStringLiteral("-out") : QStringLiteral(".json"));
    ProjectFileBytes::Project project = exportingProject(exporter, target);
    // A quote and a backslash in the filter names as well, since they have to be escaped in JSON
    // just like the names of bodies.
    project.values.insert(QStringLiteral("filter_bitfield"), QStringList {"a\"b", "c\\d"});
    // The names mix quotes, backslashes, control characters, Unicode's line separator and
    // characters beyond ASCII. The one with "--- evil.json ---" would start a file of its own if
    // it were taken for a dividing line, and the name of a single line break leaves hardly
    // anything to call a file.
    const QStringList names {QStringLiteral("say \"hi\"\\ \u00e4"),
                             QStringLiteral("plain"),
                             QStringLiteral("nul") + QChar(0) + QStringLiteral("x"),
                             QStringLiteral("tab\tx"),
                             QStringLiteral("cr\rx"),
                             QStringLiteral("lf\nx"),
                             QStringLiteral("crlf\r\n--- evil.json ---\nx"),
                             QStringLiteral("ls\u2028x"),
                             QStringLiteral("esc\x1b[31m"),
                             QStringLiteral("\n"),
                             QStringLiteral("\u65e5\u672c \U0001F600")};
    for (const QString &name : names) {
        ProjectFileBytes::Body withCircle = body(name, QStringLiteral("sprite.png"));
        ProjectFileBytes::Fixture circle;
        circle.center = QPointF(5, 5);
        circle.radius = 4;
        withCircle.fixtures.append(circle);
        project.bodies.append(withCircle);
    }
    const QString path = writeProject(project, 5, exporter + QStringLiteral(".vwb"));

    const ProgramRun run = ProgramRun::run({"--process", path});
    QVERIFY2(run.exitCode == 0, run.err);
    const QString output = m_dir.filePath(target);
    QStringList published;
    if (multiFile) {
        // Found by listing the folder and identified by the name inside, so the test does not
        // depend on how a name such as a lone line break is turned into a file name.
        for (const QString &file : filesBelow(output)) {
            const QJsonDocument document = parseJson(readAll(output + QLatin1Char('/') + file));
            QVERIFY2(document.isObject(), qPrintable(file));
            published.append(document.object().value("name").toString());
        }
    } else {
        const QJsonDocument document = parseJson(readAll(output));
        QVERIFY(document.isObject());
        for (const QJsonValue &value : document.object().value("bodies").toArray())
            published.append(value.toObject().value("name").toString());
    }
    // Files are listed by file name and the bodies were added in another order, so both lists are
    // sorted. Comparing them whole fails on a body that is missing, published twice or renamed.
    published.sort();
    QStringList expected = names;
    expected.sort();
    QCOMPARE(published, expected);
}

void TestCommandLine::emptyProjectPublishesWithEveryShippedExporter_data()
{
    // Borrows the rows of the other test, so an exporter added there is tried with an empty
    // project too.
    shippedExportersWriteValidJson_data();
}

void TestCommandLine::emptyProjectPublishesWithEveryShippedExporter()
{
    QFETCH(QString, exporter);
    QFETCH(bool, multiFile);

    // The prefix keeps these targets apart from those of shippedExportersWriteValidJson, whose
    // files would otherwise be found in the folder checked below.
    const QString target = QStringLiteral("empty-") + exporter
        + (multiFile ? QStringLiteral("-out") : QStringLiteral(".json"));
    const QString path = writeProject(exportingProject(exporter, target), 5,
                                      QStringLiteral("empty-") + exporter + QStringLiteral(".vwb"));

    const ProgramRun run = ProgramRun::run({"--process", path});
    QVERIFY2(run.exitCode == 0, run.err);
    QCOMPARE(run.err, QByteArray());
    const QString output = m_dir.filePath(target);
    // The listing is empty both for an empty folder and for one that was never made, so either is
    // accepted.
    if (multiFile)
        QCOMPARE(filesBelow(output), QStringList());
    else
        QCOMPARE(parseJson(readAll(output)).object().value("bodies").toArray(), QJsonArray());
}

void TestCommandLine::targetsThatDoNotFitAreRefused_data()
{
    QTest::addColumn<QString>("target");
    // Tells what the test puts in place before the run: a file, a folder or a FIFO at the target
    // itself, or a link there that leads to one of them or to nothing. The test compares these
    // words literally, so a new kind needs a branch there.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    const QString extension
        = QStringLiteral("the exporter generic-json writes files ending in \".json\"");
    QTest::newRow("existing file without the extension") << "dot-profile" << "file" << extension;
    QTest::newRow("new file without the extension") << "new-file" << "" << extension;
    QTest::newRow("another extension") << "notes.txt" << "file" << extension;
    QTest::newRow("extension inside the name") << "out.json.sh" << "file" << extension;
    // The window asks for another target here too.
    QTest::newRow("extension in capitals") << "out.JSON" << "" << extension;
    QTest::newRow("folder") << "folder.json" << "folder"
                            << "it is a folder";
    QTest::newRow("fifo") << "pipe.json" << "fifo"
                          << "it is not a regular file";
    QTest::newRow("link to a fifo") << "linked-pipe.json" << "fifo link"
                                    << "it is not a regular file";
    QTest::newRow("link to a file without the extension")
        << "linked.json" << "file link"
        << "it is a link to DIR/dot-profile, which does not end in \".json\"";
    QTest::newRow("dangling link to a name without the extension")
        << "dangling.json" << "dangling link"
        << "it is a link to DIR/autostart.desktop, which does not end in \".json\"";
}

// A project received from someone else must not make the command line
// overwrite a file the exporter would never write.
void TestCommandLine::targetsThatDoNotFitAreRefused()
{
    QFETCH(QString, target);
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    // A folder for each row, holding nothing but what the row puts there; the project is written
    // to m_dir instead, so it does not appear in the listings.
    QTemporaryDir dir;
    const QString path = dir.filePath(target);
    // The rows are made before this folder exists, so they write DIR where its path belongs.
    reason.replace(QStringLiteral("DIR"), dir.path());
    // The file whose content must survive: with a link to a file it is the file behind the link,
    // otherwise the target itself.
    const QString kept = kind == QLatin1String("file link") ? dir.filePath("dot-profile") : path;
    if (kind == QLatin1String("file") || kind == QLatin1String("file link")) {
        QFile file(kept);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind.startsWith(QLatin1String("fifo"))) {
        // Nothing reads from this FIFO, so a program that simply opened it for writing would wait
        // without end instead of refusing.
        const QString fifo = kind == QLatin1String("fifo") ? path : dir.filePath("real-pipe.json");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    }
    if (kind == QLatin1String("fifo link"))
        QVERIFY(QFile::link(dir.filePath("real-pipe.json"), path));
    else if (kind == QLatin1String("file link"))
        QVERIFY(QFile::link(kept, path));
    else if (kind == QLatin1String("dangling link"))
        QVERIFY(QFile::link(dir.filePath("autostart.desktop"), path));
    ProjectFileBytes::Project project = exportingProject(QStringLiteral("generic-json"), path);
    project.bodies = {body(QStringLiteral("hero"), m_dir.filePath(QStringLiteral("sprite.png")))};
    const QString projectPath = writeProject(project, 5, QStringLiteral("target.vwb"));
    // Taken after everything is in place. A file made by the program would then show as a new
    // entry: a temporary file, the autostart.desktop that writing through the dangling link would
    // create, or a regular file that took the place of the FIFO.
    const QStringList before = filesBelow(dir.path());

    const ProgramRun run = ProgramRun::run({"--process", projectPath});
    QCOMPARE(run.exitCode, 10);
    QCOMPARE(run.err, ("ERROR: Refusing to write " + path + ": " + reason + "\n").toUtf8());
    QCOMPARE(filesBelow(dir.path()), before);
    // The listing compares names alone, so the content is checked apart from it.
    if (kind == QLatin1String("file") || kind == QLatin1String("file link"))
        QCOMPARE(readAll(kept), QByteArray("keep"));
}

void TestCommandLine::missingExportFileNameIsNamedPlainly()
{
    // Built by hand, because exportingProject would set the very value that has to be missing.
    ProjectFileBytes::Project project;
    project.exporter = QStringLiteral("generic-json");
    const QString path = writeProject(project, 5, QStringLiteral("unnamed.vwb"));

    const ProgramRun run = ProgramRun::run({"--process", path});
    QCOMPARE(run.exitCode, 10);
    QCOMPARE(run.err, QByteArray("ERROR: Can't publish: the document has no export file name\n"));
}

void TestCommandLine::damagedValuesAreRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("error");

    // The message gives the value together with its type, since the fault is a number where the
    // name of an enum value is expected.
    QTest::newRow("number in an enum") << "type number"
                                       << "Body \"hero\": parameter \"type\" holds 2 (int), which "
                                          "is no enum value";
}

// Values a damaged or hand-made project can hold: refused with the place
// named, and nothing written.
void TestCommandLine::damagedValuesAreRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, error);

    const QString target = damagedRowTarget();
    ProjectFileBytes::Project project = exportingProject(QStringLiteral("box2d-json"), target);
    ProjectFileBytes::Body hero = heroWithCircle();
    // A row with another word for its damage would leave the body as it is and publish, so a new
    // row needs a branch here.
    if (damage == QLatin1String("type number"))
        hero.values.insert(QStringLiteral("type"), 2);
    project.bodies = {hero};
    const QString path = writeProject(project, 5, target + QStringLiteral(".vwb"));

    const ProgramRun run = ProgramRun::run({"--process", path});
    QCOMPARE(run.exitCode, 10);
    QCOMPARE(QString::fromUtf8(run.err), QStringLiteral("ERROR: ") + error + QLatin1Char('\n'));
    // The name is the row's own, so a file found here could only come from this run.
    QVERIFY(!QFileInfo::exists(m_dir.filePath(target)));
}

void TestCommandLine::damagedNumbersAreBroughtWithin_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("notice");

    // What is no number goes to a fixed value, here 1. The infinite values below go to the nearer
    // end of the range instead: plus infinity to the maximum of 1000, minus infinity to the
    // minimum of 0.001.
    QTest::newRow("NaN density") << "density nan"
                                 << "The value of parameter density was no number and was "
                                    "brought to 1.";
    QTest::newRow("infinite damping") << "damping inf"
                                      << "The value of parameter linearDamping was more than "
                                         "1000, its maximum and was brought to 1000.";
    QTest::newRow("negative infinite ratio") << "ptm -inf"
                                             << "The value of parameter ptm_ratio was less than "
                                                "0.001, its minimum and was brought to 0.001.";
    // The text stored is "0,6". It is not read as 0.6, nor as the 0 in front of the comma; the
    // value becomes 0.2.
    QTest::newRow("text in a float") << "friction text"
                                     << "The value of parameter friction was no number and was "
                                        "brought to 0.2.";
    // The text "-3" would make a valid number, yet it is not converted either: text in a number's
    // place counts as no number, and the value becomes 0.
    QTest::newRow("text in an int") << "group text"
                                    << "The value of parameter filter_groupIndex was no number "
                                       "and was brought to 0.";
}

// A number parameter's value past its rule is brought within at reading,
// which says so, and the project publishes.
void TestCommandLine::damagedNumbersAreBroughtWithin()
{
    QFETCH(QString, damage);
    QFETCH(QString, notice);

    const double inf = std::numeric_limits<double>::infinity();
    const QString target = damagedRowTarget();
    ProjectFileBytes::Project project = exportingProject(QStringLiteral("box2d-json"), target);
    ProjectFileBytes::Body hero = heroWithCircle();
    // The last branch, without a condition, serves the row "group text". A new row needs a branch
    // above it, or it would damage the group index instead.
    if (damage == QLatin1String("density nan"))
        hero.fixtures[1].values.insert(QStringLiteral("density"),
                                       std::numeric_limits<float>::quiet_NaN());
    else if (damage == QLatin1String("damping inf"))
        hero.values.insert(QStringLiteral("linearDamping"), float(inf));
    else if (damage == QLatin1String("ptm -inf"))
        project.values.insert(QStringLiteral("ptm_ratio"), -inf);
    else if (damage == QLatin1String("friction text"))
        hero.fixtures[0].values.insert(QStringLiteral("friction"), QStringLiteral("0,6"));
    else
        hero.fixtures[0].values.insert(QStringLiteral("filter_groupIndex"), QStringLiteral("-3"));
    project.bodies = {hero};
    const QString path = writeProject(project, 5, target + QStringLiteral(".vwb"));

    const ProgramRun run = ProgramRun::run({"--process", path});
    QVERIFY2(run.exitCode == 0, run.err);
    // The full text is compared, so exactly one notice may appear: the sound values of the other
    // fixtures must be left alone without a word.
    QCOMPARE(QString::fromUtf8(run.err), QStringLiteral("NOTICE: ") + notice + QLatin1Char('\n'));
    QVERIFY(QFileInfo::exists(m_dir.filePath(target)));
}

void TestCommandLine::damagedGeometryIsBroughtWithin_data()
{
    QTest::addColumn<QString>("damage");
    // The rows carry no text of their own, because the notice is the same for all three: it names
    // the body, counted from one, and not the anchor, radius or centre at fault.
    QTest::newRow("NaN anchor") << "anchor nan";
    QTest::newRow("infinite radius") << "radius inf";
    QTest::newRow("infinite centre") << "centre inf";
}

// A coordinate or radius that is no number is brought within the coordinate
// range at reading, which says so, and the project publishes.
void TestCommandLine::damagedGeometryIsBroughtWithin()
{
    QFETCH(QString, damage);

    const double inf = std::numeric_limits<double>::infinity();
    const QString target = damagedRowTarget();
    ProjectFileBytes::Project project = exportingProject(QStringLiteral("box2d-json"), target);
    ProjectFileBytes::Body hero = heroWithCircle();
    // The radius and the centre belong to the circle, which heroWithCircle puts third. The last
    // branch serves "centre inf", so a new row needs a condition of its own above it.
    if (damage == QLatin1String("anchor nan"))
        hero.anchor = QPointF(std::numeric_limits<double>::quiet_NaN(), 3);
    else if (damage == QLatin1String("radius inf"))
        hero.fixtures[2].radius = inf;
    else
        hero.fixtures[2].center = QPointF(1, inf);
    project.bodies = {hero};
    const QString path = writeProject(project, 5, target + QStringLiteral(".vwb"));

    const ProgramRun run = ProgramRun::run({"--process", path});
    QVERIFY2(run.exitCode == 0, run.err);
    QCOMPARE(QString::fromUtf8(run.err),
             QStringLiteral("NOTICE: Body 1 held a coordinate or radius that was no number or lay "
                            "more than 1000000 pixels out; it was brought within.\n"));
    QVERIFY(QFileInfo::exists(m_dir.filePath(target)));
}

// A path holding half of a character names the file the terminal shows: the
// reader makes it whole, with a notice, so that the target written and the
// sprite read are those of U+FFFD, never those of the "?" the system would
// be handed for the half.
void TestCommandLine::pathsOfHalfACharacterAreMadeWhole()
{
    // U+D800 is the first half of a surrogate pair without its second half, so it stands for no
    // character and has no form in UTF-8.
    const QString half(QChar(0xD800));
    const QString whole(QChar(QChar::ReplacementCharacter));
    // Puts the middle between two fixed parts and returns the full path, so the variants of a name
    // differ in just that one character.
    const auto named = [this](const QString &start, const QString &middle, const QString &end) {
        return m_dir.filePath(start + middle + end);
    };
    const auto writeSprite = [](const QString &path, int side) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        return image.save(path);
    };
    // The two sprites differ in size so that the output tells which one was read: 4 x 4 under the
    // name with U+FFFD and 7 x 7 under the one with "?". The body itself is stored as 40 x 30,
    // which would be published if neither had been loaded.
    QVERIFY(writeSprite(named(QStringLiteral("cr"), whole, QStringLiteral("x.png")), 4));
    QVERIFY(writeSprite(named(QStringLiteral("cr"), QStringLiteral("?"), QStringLiteral("x.png")),
                        7));
    ProjectFileBytes::Project project = exportingProject(
        QStringLiteral("generic-json"), QStringLiteral("o") + half + QStringLiteral("x.json"));
    project.bodies = {
        body(QStringLiteral("hero"), named(QStringLiteral("cr"), half, QStringLiteral("x.png")))};
    const QString path = writeProject(project, 5, QStringLiteral("halves.vwb"));

    const ProgramRun run = ProgramRun::run({"--process", path});
    QVERIFY2(run.exitCode == 0, run.err);
    const QString notice = QStringLiteral("NOTICE: %1 held half of a character (a lone "
                                          "surrogate), which cannot be written; it was replaced "
                                          "by \uFFFD.\n");
    // One notice for the target and one for the sprite, in this order and with nothing else
    // printed.
    QCOMPARE(QString::fromUtf8(run.err),
             notice.arg(QStringLiteral("The project's publish target"))
                 + notice.arg(QStringLiteral("A sprite's path of body 1")));
    const QString target = named(QStringLiteral("o"), whole, QStringLiteral("x.json"));
    QVERIFY2(QString::fromUtf8(run.out).contains(target), run.out);
    QVERIFY(!QFileInfo::exists(named(QStringLiteral("o"), QStringLiteral("?"),
                                     QStringLiteral("x.json"))));
    const QJsonObject published
        = parseJson(readAll(target)).object().value("bodies").toArray().at(0).toObject();
    // The size of the sprite named with U+FFFD, which shows that it was found and loaded.
    QCOMPARE(published.value("size").toObject(), QJsonObject({{"width", 4}, {"height", 4}}));
}

void TestCommandLine::bodyWithoutSizePublishesZeros_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QJsonObject>("publishedSize");
    QTest::addColumn<QJsonObject>("relative");

    QTest::newRow("zero") << QSize(0, 0) << QJsonObject({{"width", 0}, {"height", 0}})
                          << QJsonObject({{"x", 0}, {"y", 0}});
    // A default QSize is -1 x -1; it has to be published as zeros and not as negative numbers.
    QTest::newRow("never stored") << QSize() << QJsonObject({{"width", 0}, {"height", 0}})
                                  << QJsonObject({{"x", 0}, {"y", 0}});
    // The anchor is (20, 30). With a width of 0 there is nothing to divide by, so x is 0. The
    // height of 40 does count: 30 / 40 is 0.75, and the published y runs the other way, which
    // leaves 1 - 0.75 = 0.25.
    QTest::newRow("zero width") << QSize(0, 40) << QJsonObject({{"width", 0}, {"height", 40}})
                                << QJsonObject({{"x", 0}, {"y", 0.25}});
}

// A body whose image never loaded keeps the size stored in the project.
void TestCommandLine::bodyWithoutSizePublishesZeros()
{
    QFETCH(QSize, size);
    QFETCH(QJsonObject, publishedSize);
    QFETCH(QJsonObject, relative);

    const QString target = QStringLiteral("sizeless-%1.json").arg(QTest::currentDataTag())
                               .replace(QLatin1Char(' '), QLatin1Char('-'));
    ProjectFileBytes::Project project = exportingProject(QStringLiteral("generic-json"), target);
    // No image of this name is put into m_dir, so nothing can be loaded that would replace the
    // size set below.
    ProjectFileBytes::Body hero = body(QStringLiteral("hero"), QStringLiteral("missing.png"));
    hero.size = size;
    hero.anchor = QPointF(20, 30);
    project.bodies = {hero};
    const QString path = writeProject(project, 5, target + QStringLiteral(".vwb"));

    const ProgramRun run = ProgramRun::run({"--process", path});
    QVERIFY2(run.exitCode == 0, run.err);
    const QJsonObject published
        = parseJson(readAll(m_dir.filePath(target))).object().value("bodies").toArray().at(0)
              .toObject();
    QCOMPARE(published.value("size").toObject(), publishedSize);
    QCOMPARE(published.value("anchorPointRelative").toObject(), relative);
}

// QCoreApplication takes LC_NUMERIC from the environment; under a locale
// with a decimal comma no number may lose its fraction or exponent.
void TestCommandLine::sameBytesInEveryLocale()
{
    const QStringList locales {QStringLiteral("de_DE.UTF-8"), QStringLiteral("fr_FR.UTF-8")};
    TestLocales built;
    // The locales are built for the test rather than expected on the system, and the test is
    // skipped where that is not possible. The decimal point is checked as well: a locale without
    // the comma would let the comparison below pass without testing anything.
    for (const QString &locale : locales) {
        if (!built.build(locale))
            QSKIP(qPrintable(QStringLiteral("localedef cannot build %1 (the locales package is "
                                            "missing?); scripts/install-deps installs it")
                                 .arg(locale)));
        QCOMPARE(built.decimalPoint(locale), QByteArray(","));
    }

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString exporters = dir.filePath(QStringLiteral("exporters"));
    writeAllTypesExporter(exporters + QStringLiteral("/all-types"));
    {
        QScopedPointer<QSettings> settings(programSettings());
        settings->setValue(QStringLiteral("customExporterPath"), exporters);
    }
    ProjectFileBytes::Project project
        = exportingProject(QStringLiteral("all-types"), QStringLiteral("all-types.json"));
    // So small that it is printed with an exponent: the output has to read 1.5e-07, and a number
    // cut off at a comma would lose both the fraction and the exponent.
    project.values.insert(QStringLiteral("scale"), 1.5e-7f);
    ProjectFileBytes::Body hero = body(QStringLiteral("hero"), m_dir.filePath("sprite.png"));
    hero.anchor = QPointF(10.5, 7.25);
    // The note holds a comma and a point inside ordinary text, neither of which may be touched by
    // whatever keeps the numbers right.
    hero.values = {{QStringLiteral("kind"), QStringLiteral("b")},
                   {QStringLiteral("note"), QStringLiteral("1,5 und 2.5")},
                   {QStringLiteral("damping"), 0.7f}};
    // 65535 is the largest value that fits the uint16 parameter, and the group is negative, so
    // sign and range are covered along with the fraction.
    hero.fixtures[0].values = {{QStringLiteral("density"), 0.6f},
                               {QStringLiteral("flag"), true},
                               {QStringLiteral("group"), -7},
                               {QStringLiteral("bits"), 65535}};
    // Corners such as 40.25 and 10.125 have fractions a double holds exactly, so they test the
    // decimal sign and not the rounding.
    hero.fixtures[0].polygon = QPolygonF({{0.5, 0}, {40.25, 0}, {40, 10.125}});
    // The second fixture publishes the exporter's defaults, read from its
    // description.
    hero.fixtures[1].values.clear();
    project.bodies = {hero};
    ProjectFileBytes::write(dir.filePath(QStringLiteral("all-types.vwb")), project, 5);
    QVERIFY(QFile::copy(QStringLiteral(VELTRANE_EXAMPLES_DIR "/shapes/shapes.vwb"),
                        dir.filePath(QStringLiteral("shapes.vwb"))));
    // The sprites have to lie beside the copied project, since the copy looks for them in its own
    // folder.
    for (const char *sprite : {"ball.png", "crate.png", "hill.png"}) {
        QVERIFY(QFile::copy(QStringLiteral(VELTRANE_EXAMPLES_DIR "/shapes/") + sprite,
                            dir.filePath(QString::fromLatin1(sprite))));
    }

    for (const QString &name : {QStringLiteral("shapes"), QStringLiteral("all-types")}) {
        const QString projectPath = dir.filePath(name + QStringLiteral(".vwb"));
        const QString output = dir.filePath(name + QStringLiteral(".json"));
        // The run under the C locale gives the bytes that the other locales are compared with.
        ProgramRun run = ProgramRun::run({"--process", projectPath}, built.environment("C"));
        QVERIFY2(run.exitCode == 0, run.err);
        const QByteArray expected = readAll(output);
        QVERIFY(parseJson(expected).isObject());
        // The reference is checked for itself first, since outputs that are wrong in the same way
        // would still be equal. The density of 0.6 is the value stored in the first fixture, and
        // 1.5 is the default that the second one falls back to.
        if (name == QLatin1String("all-types")) {
            QVERIFY2(expected.contains("\"scale\": 1.5e-07,"), expected);
            QVERIFY2(expected.contains("\"density\": 0.6,"), expected);
            QVERIFY2(expected.contains("\"damping\": 0.7,"), expected);
            QVERIFY2(expected.contains("\"density\": 1.5,"), expected);
        } else {
            QVERIFY2(expected.contains("\"friction\": 0.6,"), expected);
        }
        for (const QString &locale : locales) {
            // Without this, a run that wrote nothing would be compared with the file of the run
            // before and pass.
            QVERIFY(QFile::remove(output));
            run = ProgramRun::run({"--process", projectPath}, built.environment(locale));
            QVERIFY2(run.exitCode == 0, run.err);
            QCOMPARE(readAll(output), expected);
        }
    }
}

VELTRANE_TEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
