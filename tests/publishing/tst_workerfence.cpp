#include "elementlistmodel.h"
#include "error.h"
#include "exporter.h"
#include "exporterfolder.h"
#include "exporterloader.h"
#include "publisher.h"
#include "renderworker.h"
#include "testmain.h"
#include "workerfence.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <cstddef>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

// A listening local socket of an abstract name, as a display server or a
// session bus keeps one.
class AbstractSocketServer
{
public:
    AbstractSocketServer()
        : m_name(QStringLiteral("veltrane-fence-test-%1").arg(QCoreApplication::applicationPid())),
          m_socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = m_name.toUtf8();
        std::memcpy(address.sun_path + 1, bytes.constData(), size_t(bytes.size()));
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(bytes.size()));
        m_listening = m_socket >= 0
            && ::bind(m_socket, reinterpret_cast<const sockaddr *>(&address), length) == 0
            && ::listen(m_socket, 4) == 0;
    }
    ~AbstractSocketServer()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    AbstractSocketServer(const AbstractSocketServer &) = delete;
    AbstractSocketServer &operator=(const AbstractSocketServer &) = delete;

    bool isListening() const { return m_listening; }
    QString name() const { return m_name; }

private:
    const QString m_name;
    const int m_socket;
    bool m_listening = false;
};

} // namespace

class TestWorkerFence : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pluginsReachNothingBeyondTheFence_data();
    void pluginsReachNothingBeyondTheFence();
    void workerSaysWhichGuardHolds();
};

// A native plug-in of the exporter's own tries what the probe names; %E
// stands for the exporter's folder, %S for the folder beside it, %H for
// the user's home, %O for the output's folder, %P for the port of the
// test's own server and %L for the name of its abstract local socket. The fence's rows need that
// Landlock ABI, else they are skipped.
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
        QTest::addRow("%s: a local socket of the program's", kind)
            << multiFile << "local %L" << 6 << "denied";
        QTest::addRow("%s: a signal to the program", kind)
            << multiFile << "signal" << 6 << "denied";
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
    const AbstractSocketServer local;
    QVERIFY(local.isListening());
    probe.replace(QStringLiteral("%E"), folder)
        .replace(QStringLiteral("%S"), sibling)
        .replace(QStringLiteral("%H"), QDir::homePath())
        .replace(QStringLiteral("%O"), output)
        .replace(QStringLiteral("%P"), QString::number(server.serverPort()))
        .replace(QStringLiteral("%L"), local.name());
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

void TestWorkerFence::workerSaysWhichGuardHolds()
{
    QProcess worker;
    worker.start(RenderWorker::program(), {QStringLiteral("--version")});
    QVERIFY(worker.waitForFinished(-1));
    QCOMPARE(worker.exitCode(), 0);
    const QByteArray said = worker.readAllStandardOutput();
    const int abi = WorkerFence::kernelAbi();
    QCOMPARE(
        said.contains("fenced in by the kernel (Landlock ABI " + QByteArray::number(abi) + ')'),
        abi > 0);
    QCOMPARE(said.contains("this system offers no Landlock"), abi == 0);
}

VELTRANE_TEST_GUILESS_MAIN(TestWorkerFence)
#include "tst_workerfence.moc"
