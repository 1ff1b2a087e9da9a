#include "hostiletemplaterows.h"
#include "outputfiles.h"
#include "programrun.h"
#include "projectfilebytes.h"
#include "testmain.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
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

} // namespace

class TestHostileTemplates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void endWithTheirReason_data();
    void endWithTheirReason();

private:
    QTemporaryDir m_dir;
};

// Two bodies, published by an exporter whose template each row writes.
void TestHostileTemplates::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(m_dir.filePath(QStringLiteral("sprite.png"))));
    const QString exporter = m_dir.filePath(QStringLiteral("exporters/hostile"));
    QVERIFY(QDir().mkpath(exporter));
    writeFile(exporter + QStringLiteral("/exporter.xml"),
              "<exporter><name>hostile</name><template>t.json</template>"
              "<fileExtension>json</fileExtension><yAxisDirection>up</yAxisDirection>"
              "<origin><type>anchorpoint</type></origin><physicsEngine>generic</physicsEngine>"
              "</exporter>");
    QSettings settings(QStringLiteral("veltrane.org"), QStringLiteral("Veltrane"));
    settings.setValue(QStringLiteral("customExporterPath"),
                      m_dir.filePath(QStringLiteral("exporters")));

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

VELTRANE_TEST_GUILESS_MAIN(TestHostileTemplates)
#include "tst_hostiletemplates.moc"
