#include "outputfiles.h"
#include "programrun.h"
#include "projectfilebytes.h"
#include "testmain.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

namespace {

const QByteArray usageText = "USAGE: Veltrane\n"
                             "   --flush-settings      - restore all settinhs to default\n"
                             "   --process <file.vwb>  - process a .vwb file\n"
                             "   --tracing             - verbose log output\n"
                             "\n";

using OutputFiles::parseJson;
using OutputFiles::readAll;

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
    project.values.insert(QStringLiteral("exportFileName"), exportFileName);
    return project;
}

ProjectFileBytes::Body body(const QString &name, const QString &image)
{
    ProjectFileBytes::Body body;
    body.name = name;
    body.image = image;
    body.anchor = QPointF(20, 10);
    body.size = QSize(40, 30);
    ProjectFileBytes::Fixture square;
    square.polygon = QPolygonF({{0, 0}, {40, 0}, {40, 10}, {0, 10}});
    square.values
        = {{QStringLiteral("density"), 0.3f},          {QStringLiteral("friction"), 0.2f},
           {QStringLiteral("restitution"), 0.1f},      {QStringLiteral("isSensor"), true},
           {QStringLiteral("filter_categoryBits"), 2}, {QStringLiteral("filter_maskBits"), 65533},
           {QStringLiteral("filter_groupIndex"), -3}};
    ProjectFileBytes::Fixture ell;
    ell.polygon = QPolygonF({{0, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 30}, {0, 30}});
    ell.values = square.values;
    body.fixtures = {square, ell};
    return body;
}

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
    void publishesWithoutADisplay();
    void flushKeepsOnlyTheKeptKeys_data();
    void flushKeepsOnlyTheKeptKeys();
    void everyFileVersion_data();
    void everyFileVersion();
    void firstProcessArgumentWins();
    void unknownExporterStopsBeforeWriting();
    void failedWriteIsAnError();
    void splitOutputWritesSubFolders();
    void splitOutputRefusesNamesLeavingTheFolder_data();
    void splitOutputRefusesNamesLeavingTheFolder();
    void shippedExportersWriteValidJson_data();
    void shippedExportersWriteValidJson();

private:
    QString writeProject(const ProjectFileBytes::Project &project, quint32 version,
                         const QString &name = QStringLiteral("project.vwb"));

    QTemporaryDir m_dir;
};

void TestCommandLine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(m_dir.filePath(QStringLiteral("sprite.png"))));
}

void TestCommandLine::init()
{
    QScopedPointer<QSettings> settings(programSettings());
    settings->clear();
}

QString TestCommandLine::writeProject(const ProjectFileBytes::Project &project, quint32 version,
                                      const QString &name)
{
    const QString path = m_dir.filePath(name);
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
    QTest::newRow("psn in the middle") << QStringList {"x-psn"} << 10 << usageText;
    QTest::newRow("flushsettings") << QStringList {"--flushsettings"} << 0 << QByteArray();
    QTest::newRow("flush-settings") << QStringList {"--flush-settings"} << 0 << QByteArray();
    QTest::newRow("flush wins over process")
        << QStringList {"--process", "missing.vwb", "--flush-settings"} << 0 << QByteArray();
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
    QCOMPARE(run.err.contains("ERROR: "), exitCode != 0 && out != usageText);
}

void TestCommandLine::guiMode_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("no argument") << QStringList();
    QTest::newRow("gui") << QStringList {"--gui"};
    QTest::newRow("gui anywhere") << QStringList {"a.vwb", "--gui"};
    QTest::newRow("psn") << QStringList {"-psn_0_12345"};
    QTest::newRow("gui wins over process") << QStringList {"--gui", "--process", "a.vwb"};
    QTest::newRow("gui wins over flush") << QStringList {"--flush-settings", "--gui"};
}

// The editor runs its event loop until it is closed: it logs its start from
// the running loop and is still running then, with nothing printed on
// standard output and the settings untouched.
void TestCommandLine::guiMode()
{
    QFETCH(QStringList, arguments);

    {
        QScopedPointer<QSettings> settings(programSettings());
        settings->setValue(QStringLiteral("customExporterPath"), QStringLiteral("/x"));
    }
    QProcessEnvironment environment = ProgramRun::withoutDisplay();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    QByteArray err;
    connect(&process, &QProcess::readyReadStandardError, this,
            [&] { err += process.readAllStandardError(); });
    process.start(QStringLiteral(VELTRANE_PROGRAM), arguments);
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY2_WITH_TIMEOUT(err.contains("| Editor started"), err, 30000);
    QCOMPARE(process.state(), QProcess::Running);
    process.kill();
    process.waitForFinished();
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QScopedPointer<QSettings> settings(programSettings());
    QCOMPARE(settings->value(QStringLiteral("customExporterPath")).toString(),
             QStringLiteral("/x"));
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
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        QVERIFY2(!environment.contains(QLatin1String(name)), name);
    const ProgramRun run = ProgramRun::run({"--process", path});

    QCOMPARE(run.exitStatus, QProcess::NormalExit);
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

    const QStringList kept {"firstStart", "firstStartDate", "statisticsUUID", "trackingSession"};
    {
        QScopedPointer<QSettings> settings(programSettings());
        for (const QString &key : kept)
            settings->setValue(key, key + QStringLiteral("-value"));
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

    const QString output = QStringLiteral("out-v%1.json").arg(version);
    ProjectFileBytes::Project project = exportingProject(QStringLiteral("generic-json"), output);
    project.filterNames = QStringList {"ground", "player"};
    project.bodies = {body(QStringLiteral("hero"), QStringLiteral("sprite.png"))};
    const QString path = writeProject(project, version);

    const ProgramRun run = ProgramRun::run({"--process", path});
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    if (version <= 2) {
        QCOMPARE(run.exitCode, 10);
        QVERIFY2(run.out.startsWith("Processing " + path.toLocal8Bit() + "\n"), run.out);
        QCOMPARE(run.err, QByteArray("ERROR: Can't publish: the document has no exporter\n"));
        return;
    }
    QVERIFY2(run.exitCode == 0, run.err);
    const QString target = m_dir.filePath(output);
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
    QCOMPARE(square.value("friction").toDouble(), 0.2);
    QCOMPARE(square.value("isSensor").toBool(), true);
    QCOMPARE(square.value("filter").toObject(),
             QJsonObject({{"categoryBits", 2}, {"maskBits", 65533}, {"groupIndex", -3}}));
    QCOMPARE(fixtures.at(1).toObject().value("polygons").toArray().size(), 2);
}

void TestCommandLine::firstProcessArgumentWins()
{
    const ProjectFileBytes::Project project
        = exportingProject(QStringLiteral("generic-json"), QStringLiteral("first.json"));
    const QString path = writeProject(project, 5, QStringLiteral("first.vwb"));

    const ProgramRun run = ProgramRun::run({"--process", path, "--process", "missing.vwb"});
    QVERIFY2(run.exitCode == 0, run.err);
    QVERIFY(parseJson(readAll(m_dir.filePath(QStringLiteral("first.json")))).isObject());
}

void TestCommandLine::unknownExporterStopsBeforeWriting()
{
    const ProjectFileBytes::Project project
        = exportingProject(QStringLiteral("no-such-exporter"), QStringLiteral("never.json"));
    const QString path = writeProject(project, 5, QStringLiteral("unknown.vwb"));

    const ProgramRun run = ProgramRun::run({"--process", path});
    QCOMPARE(run.exitCode, 10);
    QCOMPARE(run.out, ("Processing " + path + "\n").toLocal8Bit());
    QCOMPARE(run.err,
             QByteArray("ERROR: File was created using unknown exporter "
                        "no-such-exporter. Please install this exporter.\n"));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("never.json"))));
}

void TestCommandLine::failedWriteIsAnError()
{
    QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ProjectFileBytes::Project project
        = exportingProject(QStringLiteral("generic-json"), QStringLiteral("blocker/out.json"));
    const QString path = writeProject(project, 5, QStringLiteral("blocked.vwb"));

    const ProgramRun run = ProgramRun::run({"--process", path});
    QCOMPARE(run.exitCode, 10);
    QVERIFY2(run.err.startsWith("ERROR: Failed to write "
                                + m_dir.filePath("blocker/out.json").toLocal8Bit()),
             run.err);
}

void TestCommandLine::splitOutputWritesSubFolders()
{
    ProjectFileBytes::Project project
        = exportingProject(QStringLiteral("generic-json-multi"), QStringLiteral("split"));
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

void TestCommandLine::splitOutputRefusesNamesLeavingTheFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../escaped";
    QTest::newRow("absolute") << m_dir.filePath(QStringLiteral("escaped"));
    QTest::newRow("control character") << "esc\x1b";
}

void TestCommandLine::splitOutputRefusesNamesLeavingTheFolder()
{
    QFETCH(QString, name);

    ProjectFileBytes::Project project
        = exportingProject(QStringLiteral("generic-json-multi"), QStringLiteral("refused/out"));
    project.bodies = {body(name, QStringLiteral("sprite.png"))};
    const QString path = writeProject(project, 5, QStringLiteral("refused.vwb"));

    const ProgramRun run = ProgramRun::run({"--process", path});
    QCOMPARE(run.exitCode, 10);
    QVERIFY2(run.err.startsWith("ERROR: Failed to write "), run.err);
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

// Names that need escaping, a circle and a polygon in every exporter.
void TestCommandLine::shippedExportersWriteValidJson()
{
    QFETCH(QString, exporter);
    QFETCH(bool, multiFile);

    ProjectFileBytes::Project project
        = exportingProject(exporter, exporter + QStringLiteral("-out"));
    project.values.insert(QStringLiteral("filter_bitfield"), QStringList {"a\"b", "c\\d"});
    ProjectFileBytes::Body quoted = body(QStringLiteral("say \"hi\"\\ \u00e4"), "sprite.png");
    ProjectFileBytes::Fixture circle;
    circle.center = QPointF(5, 5);
    circle.radius = 4;
    quoted.fixtures.append(circle);
    project.bodies = {quoted, body(QStringLiteral("plain"), QStringLiteral("sprite.png"))};
    const QString path = writeProject(project, 5, exporter + QStringLiteral(".vwb"));

    const ProgramRun run = ProgramRun::run({"--process", path});
    QVERIFY2(run.exitCode == 0, run.err);
    const QString output = m_dir.filePath(exporter + QStringLiteral("-out"));
    QStringList files {output};
    if (multiFile)
        files = QStringList {output + QStringLiteral("/plain.json")};
    for (const QString &file : files) {
        const QJsonDocument document = parseJson(readAll(file));
        QVERIFY2(document.isObject(), qPrintable(file));
    }
    if (!multiFile) {
        const QJsonObject root = parseJson(readAll(output)).object();
        QCOMPARE(root.value("bodies").toArray().at(0).toObject().value("name").toString(),
                 QStringLiteral("say \"hi\"\\ \u00e4"));
    }
}

VELTRANE_TEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
