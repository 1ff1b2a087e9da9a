#include "hostiletemplaterows.h"
#include "outputfiles.h"
#include "programrun.h"
#include "projectfilebytes.h"
#include "testmain.h"
#include "workerfailurerows.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

// Templates that would crash the program, loop for hours or take gigabytes
// in its own process, published with the command line: the render worker
// ends with the reason, the program lives on, the old output stays whole
// and nothing of the worker is left behind.
namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    return files;
}

// An exporter of that name whose template is t.json, in a folder of its
// own in the folder; returns its folder. A multi-file exporter writes into a
// folder.
QString writeExporter(const QString &exporters, const QString &name, bool multiFile = false)
{
    const QString folder = exporters + QLatin1Char('/') + name;
    if (!QDir().mkpath(folder))
        qFatal("cannot make %s", qPrintable(folder));
    writeFile(folder + QStringLiteral("/exporter.xml"),
              "<exporter><name>" + name.toUtf8()
                  + "</name><template>t.json</template><fileExtension>json</fileExtension>"
                  + (multiFile ? "<multiFileMode>true</multiFileMode>" : "")
                  + "<yAxisDirection>up</yAxisDirection><origin><type>anchorpoint</type></origin>"
                    "<physicsEngine>generic</physicsEngine></exporter>");
    return folder;
}

// The program loads the exporters of that folder besides the shipped ones.
void useCustomExporters(const QString &exporters)
{
    QSettings settings(QStringLiteral("veltrane.org"), QStringLiteral("Veltrane"));
    settings.setValue(QStringLiteral("customExporterPath"), exporters);
    settings.sync();
}

// What the program wrote as it ended: its own peak resident memory and its
// render workers' largest, in KiB; 0 when it wrote nothing.
qint64 peakMemoryKiB(const QString &report)
{
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
    return fields.size() == 2 ? fields.at(0).toLongLong() + fields.at(1).toLongLong() : 0;
}

// The program's own part of it.
qint64 programPeakMemoryKiB(const QString &report)
{
    QFile file(report);
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').first().toLongLong() : 0;
}

// The environment of a program that reports its peak memory to the file,
// removed first for the program's own. The sanitized build would hold what
// the program freed in its quarantine, up to 256 MiB, and count it as the
// program's.
QProcessEnvironment programPeakEnvironment(const QString &report)
{
    QFile::remove(report);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELTRANE_PEAK_MEMORY_FILE"), report);
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS"))
                           + QStringLiteral(":quarantine_size_mb=1"));
    return environment;
}

} // namespace

class TestHostileTemplates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void endWithTheirReason_data();
    void endWithTheirReason();
    void billionCharactersStayBelowAGibibyte();
    void hundredThousandBodiesPublish();
    void failedWorkerLeavesTheOutputWhole_data();
    void failedWorkerLeavesTheOutputWhole();
    void floodOfMessagesStaysOutOfTheProgram();
    void blankRunsOfASplitPublish();
    void manyMarkersAreRefusedOutsideTheProgram();

private:
    // Publishes the split project with that template, with the program's
    // own peak memory reported; -1 when it wrote no report.
    qint64 publishSplit(const QByteArray &templateText, ProgramRun *run);

    QTemporaryDir m_dir;
};

// Two bodies, published by an exporter whose template each row writes.
void TestHostileTemplates::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(m_dir.filePath(QStringLiteral("sprite.png"))));
    writeExporter(m_dir.filePath(QStringLiteral("exporters")), QStringLiteral("hostile"));
    writeFile(writeExporter(m_dir.filePath(QStringLiteral("exporters")),
                            QStringLiteral("hostilesplit"), true)
                  + QStringLiteral("/t.json"),
              "{% for b in bodies %}--- {{ b.name }}.json ---\nnew\n{% endfor %}");
    useCustomExporters(m_dir.filePath(QStringLiteral("exporters")));

    ProjectFileBytes::Project project;
    project.exporter = QStringLiteral("hostile");
    project.values.insert(QStringLiteral("exportFileName"), QStringLiteral("out/hostile.json"));
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b")}) {
        ProjectFileBytes::Body body;
        body.name = name;
        body.image = m_dir.filePath(QStringLiteral("sprite.png"));
        body.anchor = QPointF(20, 10);
        body.size = QSize(40, 30);
        project.bodies.append(body);
    }
    QVERIFY(ProjectFileBytes::write(m_dir.filePath(QStringLiteral("hostile.vwb")), project, 5));
    // The same bodies split into files in the folder split.
    project.exporter = QStringLiteral("hostilesplit");
    project.values.insert(QStringLiteral("exportFileName"), QStringLiteral("split"));
    QVERIFY(ProjectFileBytes::write(m_dir.filePath(QStringLiteral("split.vwb")), project, 5));
}

void TestHostileTemplates::endWithTheirReason_data()
{
    addHostileTemplateRows();
}

void TestHostileTemplates::endWithTheirReason()
{
    QFETCH(QByteArray, templateText);
    QFETCH(int, seconds);
    QFETCH(int, memoryMiB);
    QFETCH(QString, reason);
    writeFile(m_dir.filePath(QStringLiteral("exporters/hostile/t.json")), templateText);
    const QString out = m_dir.filePath(QStringLiteral("out"));
    QDir(out).removeRecursively();
    QVERIFY(QDir().mkpath(out));
    writeFile(out + QStringLiteral("/hostile.json"), "old output");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELTRANE_RENDER_TIME_MS"), QString::number(seconds * 1000));
    if (memoryMiB > 0)
        environment.insert(QStringLiteral("VELTRANE_RENDER_MEMORY_MB"),
                           QString::number(memoryMiB));
    const ProgramRun run = ProgramRun::run(
        {QStringLiteral("--process"), m_dir.filePath(QStringLiteral("hostile.vwb"))}, environment,
        (seconds + 60) * 1000);
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 10);
    const QString firstLine = QString::fromUtf8(run.err).section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(firstLine.startsWith(QLatin1String("ERROR: ")), run.err.left(2000));
    QVERIFY2(firstLine.contains(QRegularExpression(reason)), run.err.left(2000));
    QCOMPARE(OutputFiles::readAll(out + QStringLiteral("/hostile.json")),
             QByteArray("old output"));
    QCOMPARE(filesBelow(out), QStringList {QStringLiteral("hostile.json")});
}

// On the example project, under the memory bound that follows the data
// (512 MiB for data this small), a template of a few dozen bytes asking for
// a billion characters is stopped before the program and its worker together
// hold 1 GiB. The sanitized build bounds the worker's resident memory three
// times as high, for the sanitizer's own; a single allocation past the bound
// fails there at once, as it does under the address-space limit.
void TestHostileTemplates::billionCharactersStayBelowAGibibyte()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir example(QStringLiteral(VELTRANE_EXAMPLES_DIR "/shapes"));
    for (const QString &name : example.entryList(QDir::Files))
        QVERIFY(QFile::copy(example.filePath(name), dir.filePath(name)));
    // In place of the shipped exporter the project names.
    const QString exporters = dir.filePath(QStringLiteral("exporters"));
    writeFile(writeExporter(exporters, QStringLiteral("box2d-json")) + QStringLiteral("/t.json"),
              "{{ \"x\"|ljust:1000000000|length }}");
    useCustomExporters(exporters);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString report = dir.filePath(QStringLiteral("peak"));
    environment.insert(QStringLiteral("VELTRANE_PEAK_MEMORY_FILE"), report);
    const ProgramRun run
        = ProgramRun::run({QStringLiteral("--process"), dir.filePath(QStringLiteral("shapes.vwb"))},
                          environment, 300000);
    useCustomExporters(m_dir.filePath(QStringLiteral("exporters")));
    QCOMPARE(run.exitCode, 10);
    QVERIFY2(run.err.startsWith("ERROR: Can't publish: the exporter's template t.json used more "
                                "than 512 MiB"),
             run.err.left(2000));
    const qint64 peak = peakMemoryKiB(report);
    QVERIFY(peak > 0);
    QVERIFY2(peak < 1024 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(peak)));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("shapes.json"))));
}

// 100,000 bodies of a polygon each through a shipped exporter, under the
// memory bound that follows the data and the whole deadline.
void TestHostileTemplates::hundredThousandBodiesPublish()
{
    const int count = 100000;
    ProjectFileBytes::Project project
        = ProjectFileBytes::manyBodies(count, QPolygonF({{2, 2}, {38, 2}, {38, 28}, {2, 28}}));
    project.values.insert(QStringLiteral("exportFileName"), QStringLiteral("many.json"));
    const QString path = m_dir.filePath(QStringLiteral("many.vwb"));
    QVERIFY(ProjectFileBytes::write(path, project, 5));

    const ProgramRun run = ProgramRun::run({QStringLiteral("--process"), path},
                                           QProcessEnvironment::systemEnvironment(), 600000);
    QVERIFY2(run.exitCode == 0, run.err.left(2000));
    const QJsonDocument published = QJsonDocument::fromJson(
        OutputFiles::readAll(m_dir.filePath(QStringLiteral("many.json"))));
    QCOMPARE(published.object().value(QStringLiteral("bodies")).toArray().size(), count);
}

// Each failure with the text handed back in each way: in the file the
// program passes (one file), or on the standard output (a split).
void TestHostileTemplates::failedWorkerLeavesTheOutputWhole_data()
{
    addWorkerFailureColumns();
    QTest::addColumn<QString>("project");
    for (const WorkerFailure &failure : workerFailures()) {
        QTest::addRow("%s, one file", failure.name.constData())
            << failure.script << failure.executable << failure.reason
            << QStringLiteral("hostile.vwb");
        QTest::addRow("%s, split", failure.name.constData())
            << failure.script << failure.executable << failure.reason
            << QStringLiteral("split.vwb");
    }
}

// A worker that did not render, whatever it did instead, fails the publish
// with its reason: nothing is replaced and no temporary file stays.
void TestHostileTemplates::failedWorkerLeavesTheOutputWhole()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, executable);
    QFETCH(QString, reason);
    QFETCH(QString, project);
    writeFile(m_dir.filePath(QStringLiteral("exporters/hostile/t.json")), "new output");
    const QString out = m_dir.filePath(QStringLiteral("out"));
    const QString split = m_dir.filePath(QStringLiteral("split"));
    for (const QString &folder : {out, split}) {
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
    }
    writeFile(out + QStringLiteral("/hostile.json"), "old output");
    writeFile(split + QStringLiteral("/a.json"), "old a");
    writeFile(split + QStringLiteral("/b.json"), "old b");
    QTemporaryDir standIn;
    QVERIFY(standIn.isValid());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELTRANE_RENDER_PROGRAM"),
                       writeStandInWorker(standIn.path(), script, executable));
    const ProgramRun run = ProgramRun::run({QStringLiteral("--process"), m_dir.filePath(project)},
                                           environment, 120000);
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 10);
    const QString firstLine = QString::fromUtf8(run.err).section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(firstLine.startsWith(QLatin1String("ERROR: Can't publish: ")), run.err.left(2000));
    QVERIFY2(firstLine.contains(QRegularExpression(reason)), run.err.left(2000));
    QCOMPARE(OutputFiles::readAll(out + QStringLiteral("/hostile.json")),
             QByteArray("old output"));
    QCOMPARE(OutputFiles::readAll(split + QStringLiteral("/a.json")), QByteArray("old a"));
    QCOMPARE(OutputFiles::readAll(split + QStringLiteral("/b.json")), QByteArray("old b"));
    QCOMPARE(filesBelow(out), QStringList {QStringLiteral("hostile.json")});
    QStringList splitFiles = filesBelow(split);
    splitFiles.sort();
    QCOMPARE(splitFiles, (QStringList {QStringLiteral("a.json"), QStringLiteral("b.json")}));
}

// A template whose engine warns a megabyte at each of its turns: the worker's
// messages pass through the program without piling up in it, and the publish
// goes through.
void TestHostileTemplates::floodOfMessagesStaysOutOfTheProgram()
{
    writeFile(m_dir.filePath(QStringLiteral("exporters/hostile/t.json")), floodingTemplate(0));
    const QString out = m_dir.filePath(QStringLiteral("out"));
    QDir(out).removeRecursively();
    QVERIFY(QDir().mkpath(out));
    const auto publishedPeak = [&]() -> qint64 {
        const QString report = m_dir.filePath(QStringLiteral("peak"));
        const ProgramRun run = ProgramRun::run(
            {QStringLiteral("--process"), m_dir.filePath(QStringLiteral("hostile.vwb"))},
            programPeakEnvironment(report), 300000);
        if (run.exitCode != 0) {
            qWarning("%s", run.err.left(2000).constData());
            return -1;
        }
        return OutputFiles::readAll(out + QStringLiteral("/hostile.json")) == "ok"
            ? programPeakMemoryKiB(report)
            : -1;
    };
    const qint64 quiet = publishedPeak();
    QVERIFY(quiet > 0);
    writeFile(m_dir.filePath(QStringLiteral("exporters/hostile/t.json")), floodingTemplate(200));
    const qint64 flooded = publishedPeak();
    QVERIFY(flooded > 0);
    QVERIFY2(flooded < quiet + 64 * 1024,
             qPrintable(QStringLiteral("%1 KiB against %2 KiB").arg(flooded).arg(quiet)));
}

qint64 TestHostileTemplates::publishSplit(const QByteArray &templateText, ProgramRun *run)
{
    writeFile(m_dir.filePath(QStringLiteral("exporters/hostilesplit/t.json")), templateText);
    const QString report = m_dir.filePath(QStringLiteral("peak"));
    *run = ProgramRun::run({QStringLiteral("--process"), m_dir.filePath(QStringLiteral("split.vwb"))},
                           programPeakEnvironment(report), 300000);
    writeFile(m_dir.filePath(QStringLiteral("exporters/hostilesplit/t.json")),
              "{% for b in bodies %}--- {{ b.name }}.json ---\nnew\n{% endfor %}");
    const qint64 peak = programPeakMemoryKiB(report);
    return peak > 0 ? peak : -1;
}

// A piece holding a run of 400,000 blank lines is trimmed in time linear in
// the run: the publish goes through, the run inside the text kept.
void TestHostileTemplates::blankRunsOfASplitPublish()
{
    const QString split = m_dir.filePath(QStringLiteral("split"));
    QDir(split).removeRecursively();
    ProgramRun run;
    publishSplit("{% for b in bodies %}--- {{ b.name }}.json ---\n\n\nstart{% range 400000 %}\n"
                 "{% endrange %}end\n\n\n{% endfor %}",
                 &run);
    QVERIFY2(run.exitCode == 0, run.err.left(2000));
    const QByteArray expected = "start" + QByteArray(400000, '\n') + "end\n";
    QCOMPARE(OutputFiles::readAll(split + QStringLiteral("/a.json")), expected);
    QCOMPARE(OutputFiles::readAll(split + QStringLiteral("/b.json")), expected);
    QCOMPARE(OutputFiles::partialFilesBelow(split), QStringList());
}

// 3,000,000 markers of one file, 42 MB of text from a project of two
// bodies: the worker stops at the first past the budget, and the program,
// which never sees the text, stays near the peak of an honest publish. It
// runs in the unsanitized tree too (unsanitized_manymarkers_commandline),
// where the worker's memory is bounded as in the release: there the markers
// used it up before the budget.
void TestHostileTemplates::manyMarkersAreRefusedOutsideTheProgram()
{
    const QString split = m_dir.filePath(QStringLiteral("split"));
    QDir(split).removeRecursively();
    QVERIFY(QDir().mkpath(split));
    writeFile(split + QStringLiteral("/a.json"), "old a");
    ProgramRun run;
    const qint64 honest
        = publishSplit("{% for b in bodies %}--- {{ b.name }}.json ---\nnew\n{% endfor %}", &run);
    QVERIFY2(run.exitCode == 0, run.err.left(2000));
    QVERIFY(honest > 0);
    writeFile(split + QStringLiteral("/a.json"), "old a");
    const qint64 marked
        = publishSplit("{% range 3000000 %}\n--- f ---\nnew\n{% endrange %}\n", &run);
    QCOMPARE(run.exitCode, 10);
    QVERIFY2(run.err.startsWith("ERROR: Exporter error: template t.json writes more than 20000 "
                                "files\n"),
             run.err.left(2000));
    QVERIFY(marked > 0);
    QVERIFY2(marked < honest + 32 * 1024,
             qPrintable(QStringLiteral("%1 KiB against %2 KiB").arg(marked).arg(honest)));
    QCOMPARE(OutputFiles::readAll(split + QStringLiteral("/a.json")), QByteArray("old a"));
    QVERIFY(!QFileInfo::exists(split + QStringLiteral("/f")));
    QCOMPARE(OutputFiles::partialFilesBelow(split), QStringList());
}

VELTRANE_TEST_GUILESS_MAIN(TestHostileTemplates)
#include "tst_hostiletemplates.moc"
