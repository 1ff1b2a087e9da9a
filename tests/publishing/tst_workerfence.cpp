#include "elementlistmodel.h"
#include "error.h"
#include "exporter.h"
#include "exporterfolder.h"
#include "exporterloader.h"
#include "publisher.h"
#include "testmain.h"
#include "workerfence.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeText(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

class TestWorkerFence : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pluginsReachNothingBeyondTheFence_data();
    void pluginsReachNothingBeyondTheFence();
};

// A native plug-in of the exporter's own tries what the probe names; %E
// stands for the exporter's folder, %S for the folder beside it, %H for
// the user's home, %O for the output's folder and %P for the port of the
// test's own server. The fence's rows need that Landlock ABI, else they
// are skipped.
void TestWorkerFence::pluginsReachNothingBeyondTheFence_data()
{
    QTest::addColumn<bool>("multiFile");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<int>("abi");
    QTest::addColumn<QString>("outcome");

    for (const bool multiFile : {false, true}) {
        const char *kind = multiFile ? "split" : "one file";
        QTest::addRow("%s: its own folder's file", kind)
            << multiFile << "read %E/own.txt" << 0 << "own";
        QTest::addRow("%s: the folder beside its own", kind)
            << multiFile << "read %S/s.txt" << 1 << "denied";
        QTest::addRow("%s: the user's home", kind)
            << multiFile << "read %H/secret.txt" << 1 << "denied";
        QTest::addRow("%s: /etc", kind) << multiFile << "read /etc/passwd" << 1 << "denied";
        QTest::addRow("%s: a file beside the output", kind)
            << multiFile << "write %O/stray.txt" << 1 << "denied";
        QTest::addRow("%s: a file in its own folder", kind)
            << multiFile << "write %E/stray.txt" << 1 << "denied";
        QTest::addRow("%s: a connection to a server", kind)
            << multiFile << "connect %P" << 4 << "denied";
        QTest::addRow("%s: a port of its own", kind) << multiFile << "bind" << 4 << "denied";
    }
}

void TestWorkerFence::pluginsReachNothingBeyondTheFence()
{
    QFETCH(bool, multiFile);
    QFETCH(QString, probe);
    QFETCH(int, abi);
    QFETCH(QString, outcome);

    if (WorkerFence::kernelAbi() < abi)
        QSKIP("The kernel offers no Landlock of that ABI: the worker's own guards hold");
    QTemporaryDir dir;
    const QString folder = ExporterFolder::write(
        dir.path(), QStringLiteral("exporter"),
        ExporterFolder::description(
            QStringLiteral("<name>test</name><template>t.txt</template>")
            + (multiFile ? QStringLiteral("<multiFileMode>true</multiFileMode>") : QString())));
    const QString plugins = folder + QStringLiteral("/grantlee/5.2");
    QVERIFY(QDir().mkpath(plugins));
    QVERIFY(QFile::copy(QStringLiteral(FENCE_PROBE_PLUGIN),
                        plugins + QStringLiteral("/fenceprobe.so")));
    writeText(folder + QStringLiteral("/own.txt"), "own");
    const QString sibling = dir.filePath(QStringLiteral("exporter2"));
    QVERIFY(QDir().mkpath(sibling));
    writeText(sibling + QStringLiteral("/s.txt"), "sibling");
    writeText(QDir::home().filePath(QStringLiteral("secret.txt")), "home");
    const QString output = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(output));
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    probe.replace(QStringLiteral("%E"), folder)
        .replace(QStringLiteral("%S"), sibling)
        .replace(QStringLiteral("%H"), QDir::homePath())
        .replace(QStringLiteral("%O"), output)
        .replace(QStringLiteral("%P"), QString::number(server.serverPort()));
    writeText(folder + QStringLiteral("/t.txt"),
              (QStringLiteral("--- a.json ---\na{% load fenceprobe %}{% probe ") + probe
               + QStringLiteral(" %}b"))
                  .toUtf8());
    const std::unique_ptr<Exporter> exporter = ExporterLoader().load(folder);
    QVERIFY(exporter);
    ElementListModel document;
    document.setExporter(exporter.get());

    const QString target = multiFile ? output : output + QStringLiteral("/all.txt");
    try {
        Publisher::publish(target, &document);
    } catch (const Error &error) {
        QFAIL(qPrintable(error.toString()));
    }
    const QByteArray published
        = multiFile ? readAll(output + QStringLiteral("/a.json")) : readAll(target);
    const QByteArray expected = (QStringLiteral("a") + outcome + QStringLiteral("b")).toUtf8();
    QCOMPARE(published, multiFile ? expected : "--- a.json ---\n" + expected);
    QVERIFY(!QFile::exists(output + QStringLiteral("/stray.txt")));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/stray.txt")));
}

VELTRANE_TEST_GUILESS_MAIN(TestWorkerFence)
#include "tst_workerfence.moc"
