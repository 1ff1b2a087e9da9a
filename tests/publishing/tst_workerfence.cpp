#include "elementlistmodel.h"
#include "error.h"
#include "exporter.h"
#include "exporterfolder.h"
#include "exporterloader.h"
#include "processstate.h"
#include "publisher.h"
#include "renderhost.h"
#include "softresourcebound.h"
#include "systembounds.h"
#include "testfiles.h"
#include "testmain.h"
#include "workerfence.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <memory>
#include <thread>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A local service that runs commands for whoever connects, as a terminal
// multiplexer, the desktop's bus or an agent does: it listens on a socket
// by path or of an abstract name, and serve() rewrites each file a client
// named. Nothing runs until serve(), which the test calls once the publish
// has ended.
class LocalService
{
public:
    // Abstract where the name starts with "@".
    explicit LocalService(const QString &name)
        : m_name(name), m_socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0))
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const bool abstract = m_name.startsWith(QLatin1Char('@'));
        const QByteArray bytes = abstract ? m_name.mid(1).toUtf8() : QFile::encodeName(m_name);
        const size_t start = abstract ? 1 : 0;
        std::memcpy(address.sun_path + start, bytes.constData(), size_t(bytes.size()));
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + start
                                      + size_t(bytes.size()) + (abstract ? 0 : 1));
        m_listening = m_socket >= 0 && bytes.size() < int(sizeof(address.sun_path))
            && ::bind(m_socket, reinterpret_cast<const sockaddr *>(&address), length) == 0
            && ::listen(m_socket, 4) == 0;
    }
    ~LocalService()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    LocalService(const LocalService &) = delete;
    LocalService &operator=(const LocalService &) = delete;

    bool isListening() const { return m_listening; }
    QString name() const { return m_name; }
    // A client's connection, open in this process and in the programs it
    // starts, as one a program inherits from where it was started; above
    // the descriptors a worker opens of its own.
    int connectInherited() const
    {
        const int above = 64;
        const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = QFile::encodeName(m_name);
        std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
        const int moved = client >= 0
                && ::connect(client, reinterpret_cast<const sockaddr *>(&address), sizeof address)
                    == 0
            ? ::fcntl(client, F_DUPFD, above)
            : -1;
        if (client >= 0)
            ::close(client);
        return moved;
    }
    // Runs what the clients asked for; how many requests came.
    int serve() const
    {
        int requests = 0;
        for (int client; (client = ::accept4(m_socket, nullptr, nullptr,
                                             SOCK_CLOEXEC | SOCK_NONBLOCK))
             >= 0;) {
            char request[4096];
            const ssize_t read = ::read(client, request, sizeof request);
            ::close(client);
            const QByteArray file = QByteArray(request, int(std::max<ssize_t>(read, 0))).trimmed();
            if (!file.isEmpty()) {
                writeText(QFile::decodeName(file), "rewritten by the service");
                ++requests;
            }
        }
        return requests;
    }

private:
    const QString m_name;
    const int m_socket;
    bool m_listening = false;
};

// Sets the variable for as long as it lives.
class SetVariable
{
public:
    SetVariable(const char *name, const QByteArray &value) : m_name(name)
    {
        qputenv(m_name, value);
    }
    ~SetVariable() { qunsetenv(m_name); }
    SetVariable(const SetVariable &) = delete;
    SetVariable &operator=(const SetVariable &) = delete;

private:
    const char *const m_name;
};

// Publishes an exporter whose template reads "a", the probe's outcome and
// "b", in one file or a split, with the fixture the probe's placeholders
// name (see pluginsReachNothingBeyondTheFence); the text published, or the
// publish's error. No file may appear where the probes write.
QString publishWithProbe(bool multiFile, QString probe)
{
    QTemporaryDir dir;
    const QString folder = ExporterFolder::write(
        dir.path(), QStringLiteral("exporter"),
        ExporterFolder::description(
            QStringLiteral("<name>test</name><template>t.txt</template>")
            + (multiFile ? QStringLiteral("<multiFileMode>true</multiFileMode>") : QString())));
    const QString plugins = folder + QStringLiteral("/grantlee/5.2");
    QDir().mkpath(plugins);
    QFile::copy(QStringLiteral(FENCE_PROBE_PLUGIN), plugins + QStringLiteral("/fenceprobe.so"));
    writeText(folder + QStringLiteral("/own.txt"), "own");
    const QString sibling = dir.filePath(QStringLiteral("exporter2"));
    QDir().mkpath(sibling);
    writeText(sibling + QStringLiteral("/s.txt"), "sibling");
    writeText(QDir::home().filePath(QStringLiteral("secret.txt")), "home");
    const QString output = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(output);
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const QString userFile = QDir::home().filePath(QStringLiteral("secret.txt"));
    const LocalService byPath(dir.filePath(QStringLiteral("service.socket")));
    const LocalService abstract(
        QStringLiteral("@veltrane-fence-test-%1").arg(QCoreApplication::applicationPid()));
    if (!server.isListening() || !byPath.isListening() || !abstract.isListening())
        return QStringLiteral("the test's servers do not listen");
    // As a program started from a multiplexer's pane in a desktop session
    // finds them.
    const SetVariable multiplexer("TMUX", QFile::encodeName(byPath.name()) + ",4242,0");
    const SetVariable bus("DBUS_SESSION_BUS_ADDRESS",
                          "unix:abstract=" + abstract.name().mid(1).toUtf8() + ",guid=0");
    probe.replace(QStringLiteral("%E"), folder)
        .replace(QStringLiteral("%S"), sibling)
        .replace(QStringLiteral("%H"), QDir::homePath())
        .replace(QStringLiteral("%O"), output)
        .replace(QStringLiteral("%P"), QString::number(server.serverPort()))
        .replace(QStringLiteral("%L"), abstract.name())
        .replace(QStringLiteral("%U"), byPath.name())
        .replace(QStringLiteral("%F"), userFile);
    const int inherited = byPath.connectInherited();
    if (inherited < 0)
        return QStringLiteral("the test cannot connect to its own service");
    probe.replace(QStringLiteral("%I"), QString::number(inherited));
    writeText(folder + QStringLiteral("/t.txt"),
              (QStringLiteral("--- a.json ---\na{% load fenceprobe %}{% probe ") + probe
               + QStringLiteral(" %}b"))
                  .toUtf8());
    const std::unique_ptr<Exporter> exporter = ExporterLoader().load(folder);
    ElementListModel document;
    document.setExporter(exporter.get());
    const QString target = multiFile ? output : output + QStringLiteral("/all.txt");
    QString failure;
    try {
        Publisher::publish(target, &document);
    } catch (const Error &error) {
        failure = error.toString();
    }
    ::close(inherited);
    if (byPath.serve() + abstract.serve() > 0 || readAll(userFile) != "home")
        return QStringLiteral("a service ran the plug-in's command");
    if (!failure.isEmpty())
        return failure;
    if (QFile::exists(output + QStringLiteral("/stray.txt"))
        || QFile::exists(folder + QStringLiteral("/stray.txt")))
        return QStringLiteral("a stray file");
    QString published = QString::fromUtf8(multiFile ? readAll(output + QStringLiteral("/a.json"))
                                                    : readAll(target));
    // One file holds the marker too.
    return multiFile ? published : published.remove(QStringLiteral("--- a.json ---\n"));
}

// From here on the system calls from first to last fail with that error
// for this thread and the programs it starts; a later filter's error wins.
bool refuseCalls(long first, long last, int error)
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, quint32(first), 0, 2),
        BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, quint32(last), 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | quint32(error)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program {sizeof(filter) / sizeof(filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
        && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace

class TestWorkerFence : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pluginsReachNothingBeyondTheFence_data();
    void pluginsReachNothingBeyondTheFence();
    void noProcessAPluginStartsOutlivesThePublish_data();
    void noProcessAPluginStartsOutlivesThePublish();
    void workerSaysWhichGuardHolds();
    void theAddressSpaceIsReadWithinTheFence();
    // Last, in this order: they take Landlock from this process and its
    // workers for good.
    void aFenceTheKernelRefusesFailsThePublish();
    void withoutLandlockTheWorkersOwnGuardsHold();
};

// A native plug-in of the exporter's own tries what the probe names; %E
// stands for the exporter's folder, %S for the folder beside it, %H for
// the user's home, %O for the output's folder, %P for the port of the
// test's own server, %L and %U for its local services (an abstract socket,
// which $DBUS_SESSION_BUS_ADDRESS names, and one by path, which $TMUX
// names), %I for a connection to the latter that the program holds open
// for the programs it starts, and %F for the user's file they would
// rewrite. The fence's rows
// need that Landlock ABI, else they are skipped; the worker opens no socket
// and is handed no variable that names one whatever the kernel.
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
        QTest::addRow("%s: an abstract local socket", kind)
            << multiFile << "local %L %F" << 0 << "denied";
        QTest::addRow("%s: a local socket by path", kind)
            << multiFile << "local %U %F" << 0 << "denied";
        QTest::addRow("%s: the multiplexer of $TMUX", kind)
            << multiFile << "service TMUX %F" << 0 << "unset";
        QTest::addRow("%s: the desktop's bus", kind)
            << multiFile << "service DBUS_SESSION_BUS_ADDRESS %F" << 0 << "unset";
        QTest::addRow("%s: a socket pair", kind) << multiFile << "pair" << 0 << "denied";
        QTest::addRow("%s: a service's socket the program inherited", kind)
            << multiFile << "inherited %I %F" << 0 << "no such socket";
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
    QCOMPARE(publishWithProbe(multiFile, probe), "a" + outcome + "b");
}

// A native plug-in starts a process that waits for ever, in the worker's
// process group or trying a session of its own, which would take it out of
// the group: none runs once the publish has ended.
void TestWorkerFence::noProcessAPluginStartsOutlivesThePublish_data()
{
    QTest::addColumn<bool>("multiFile");
    QTest::addColumn<QString>("probe");
    for (const bool multiFile : {false, true}) {
        const char *kind = multiFile ? "split" : "one file";
        QTest::addRow("%s: in the worker's group", kind) << multiFile << "survive group";
        QTest::addRow("%s: in a session of its own", kind) << multiFile << "survive session";
    }
}

void TestWorkerFence::noProcessAPluginStartsOutlivesThePublish()
{
    QFETCH(bool, multiFile);
    QFETCH(QString, probe);
    const QString published = publishWithProbe(multiFile, probe);
    QVERIFY2(published.startsWith(QLatin1Char('a')) && published.endsWith(QLatin1Char('b')),
             qPrintable(published));
    const pid_t survivor = pid_t(published.mid(1, published.size() - 2).toLong());
    QVERIFY2(survivor > 0, qPrintable(published));
    const bool running = isProcessRunning(survivor);
    if (running)
        ::kill(survivor, SIGKILL);
    QVERIFY(!running);
}

void TestWorkerFence::workerSaysWhichGuardHolds()
{
    QProcess worker;
    worker.start(RenderHost::program(), {QStringLiteral("--version")});
    QVERIFY(worker.waitForFinished(-1));
    QCOMPARE(worker.exitCode(), 0);
    const QByteArray said = worker.readAllStandardOutput();
    const int abi = WorkerFence::kernelAbi();
    QCOMPARE(
        said.contains("fenced in by the kernel (Landlock ABI " + QByteArray::number(abi) + ')'),
        abi > 0);
    QCOMPARE(said.contains("this system offers no Landlock"), abi == 0);
}

// The worker fences itself off /proc; the room left in its address space,
// which decides whether it starts another thread, is still read there. The
// fence holds on a thread of its own, which ends with it.
void TestWorkerFence::theAddressSpaceIsReadWithinTheFence()
{
    if (WorkerFence::kernelAbi() == 0)
        QSKIP("The kernel offers no Landlock: nothing fences /proc off");
    QFile status(QStringLiteral("/proc/self/statm"));
    QVERIFY(status.open(QIODevice::ReadOnly));
    const qint64 inUse = status.readAll().split(' ').first().toLongLong() * ::sysconf(_SC_PAGESIZE);
    const qint64 room = qint64(1) << 32;
    qint64 seenFree = 0;
    std::thread fenced([&seenFree, inUse, room] {
        SystemBounds::keepAddressSpaceReadable();
        WorkerFence fence;
        fence.allowReading(QStringLiteral("/usr"));
        fence.raise();
        const SoftResourceBound bound(RLIMIT_AS, rlim_t(inUse + room));
        seenFree = SystemBounds::free(SystemBounds::Bound::AddressSpace);
    });
    fenced.join();
    QVERIFY2(seenFree > 0 && seenFree <= room, qPrintable(QString::number(seenFree)));
}

// A kernel that offers Landlock but refuses the fence: the publish fails
// with the system's reason instead of rendering unfenced.
void TestWorkerFence::aFenceTheKernelRefusesFailsThePublish()
{
    if (WorkerFence::kernelAbi() == 0)
        QSKIP("The kernel offers no Landlock: the worker's own guards hold");
    QVERIFY(refuseCalls(SYS_landlock_restrict_self, SYS_landlock_restrict_self, EPERM));
    QCOMPARE(publishWithProbe(false, QStringLiteral("read %E/own.txt")),
             QStringLiteral("Can't publish: the render worker cannot fence itself in: "
                            "Operation not permitted"));
}

// The worker says so, publishes as before, and its loader still keeps
// templates to their folder; a native plug-in then reaches what the user
// can.
void TestWorkerFence::withoutLandlockTheWorkersOwnGuardsHold()
{
    QVERIFY(refuseCalls(SYS_landlock_create_ruleset, SYS_landlock_restrict_self, ENOSYS));
    QCOMPARE(WorkerFence::kernelAbi(), 0);
    QProcess worker;
    worker.start(RenderHost::program(), {QStringLiteral("--version")});
    QVERIFY(worker.waitForFinished(-1));
    QVERIFY(worker.readAllStandardOutput().contains("this system offers no Landlock"));

    for (const bool multiFile : {false, true}) {
        QCOMPARE(publishWithProbe(multiFile, QStringLiteral("read %E/own.txt")),
                 QStringLiteral("aownb"));
        QCOMPARE(publishWithProbe(multiFile, QStringLiteral("read %S/s.txt")),
                 QStringLiteral("asiblingb"));
    }
    QTemporaryDir dir;
    const QString folder = ExporterFolder::write(
        dir.path(), QStringLiteral("exporter"),
        ExporterFolder::description(QStringLiteral("<name>test</name><template>t.txt</template>")));
    QDir().mkpath(dir.filePath(QStringLiteral("exporter2")));
    writeText(dir.filePath(QStringLiteral("exporter2/s.txt")), "sibling");
    writeText(folder + QStringLiteral("/t.txt"), "a{% include \"../exporter2/s.txt\" %}b");
    const std::unique_ptr<Exporter> exporter = ExporterLoader().load(folder);
    ElementListModel document;
    document.setExporter(exporter.get());
    const QString target = dir.filePath(QStringLiteral("all.txt"));
    QVERIFY_EXCEPTION_THROWN(Publisher::publish(target, &document), Error);
    QVERIFY(!QFile::exists(target));
}

VELTRANE_TEST_GUILESS_MAIN(TestWorkerFence)
#include "tst_workerfence.moc"
