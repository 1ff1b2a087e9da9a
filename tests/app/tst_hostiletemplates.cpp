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

// A deadline of 3 seconds for those that run long, more for those that
// take memory, which the sanitized build fills slowly; a memory bound of
// 256 MiB, or 0 for the one that follows the data.
void TestHostileTemplates::endWithTheirReason_data()
{
    QTest::addColumn<QByteArray>("templateText");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("memoryMiB");
    QTest::addColumn<QString>("reason");

    const QString tooLong = QStringLiteral("ran longer than 3 seconds$");
    const QString tooLarge = QStringLiteral("used more than 256 MiB$");
    QTest::newRow("loops in a loop over a made list, deeper than the stack")
        << QByteArray("{% with \"x\"|center:2000000|make_list as L %}{% for a in L %}"
                      "{% for b in bodies %}{% endfor %}{% endfor %}{% endwith %}")
        << 60 << 256 << QStringLiteral("(stopped unexpectedly|used more than 256 MiB)$");
    QTest::newRow("nested loops over a made list of 30000")
        << QByteArray("{% with \"x\"|center:30000|make_list as L %}{% for a in L %}"
                      "{% for b in L %}{% endfor %}{% endfor %}{% endwith %}")
        << 3 << 256 << tooLong;
    QTest::newRow("nested loops over bodies doubled by add")
        << QByteArray("{% with bodies|add:bodies as b2 %}{% with b2|add:b2 as b4 %}"
                      "{% with b4|add:b4 as b8 %}{% with b8|add:b8 as b16 %}"
                      "{% for a in b16 %}{% for b in b16 %}{% for c in b16 %}{% for d in b16 %}"
                      "{% for e in b16 %}{% for f in b16 %}{% endfor %}{% endfor %}{% endfor %}"
                      "{% endfor %}{% endfor %}{% endfor %}"
                      "{% endwith %}{% endwith %}{% endwith %}{% endwith %}")
        << 3 << 256 << tooLong;
    QTest::newRow("padded text doubled by add")
        << QByteArray("{% with \"x\"|center:50000000 as a %}{% with a|add:a as b %}"
                      "{% with b|add:b as c %}{% with c|add:c as d %}{{ d|length }}"
                      "{% endwith %}{% endwith %}{% endwith %}{% endwith %}")
        << 60 << 256 << tooLarge;
    QTest::newRow("stringformat")
        << QByteArray("{{ \"x\"|center:50000000|stringformat:\"%1%1%1%1%1%1%1%1%1%1\"|length }}")
        << 60 << 256 << tooLarge;
    QTest::newRow("ljust") << QByteArray("{{ \"x\"|ljust:1000000000|length }}") << 60 << 256
                           << tooLarge;
    QTest::newRow("center") << QByteArray("{{ \"x\"|center:2000000000|length }}") << 60 << 256
                            << tooLarge;
    QTest::newRow("a billion characters within the bound that follows the data")
        << QByteArray("{{ \"x\"|ljust:1000000000|length }}") << 60 << 0
        << QStringLiteral("used more than 512 MiB$");
    QTest::newRow("range past its turns")
        << QByteArray("{% range 0 100000000000 as i %}{% endrange %}") << 3 << 256
        << QStringLiteral("runs a range more than 10000000 times$");
    QTest::newRow("include of itself") << QByteArray("{% include \"t.json\" %}") << 3 << 256
                                       << QStringLiteral("includes itself$");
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
