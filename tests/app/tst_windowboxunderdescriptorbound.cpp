#include "displaytool.h"
#include "loopbackserver.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

// The bound of open files the window starts under, where its own descriptors
// and the launch's update check take nearly every one.
const rlim_t descriptorBound = 14;
// How long the window and its box may take to come up on a busy machine.
const int windowBoundMilliseconds = 60000;

// The program started under `ulimit -n`.
class DescriptorBoundProgram : public QProcess
{
public:
    explicit DescriptorBoundProgram(rlim_t bound) : m_bound(bound) {}

protected:
    // Between fork and exec.
    void setupChildProcess() override
    {
        const rlimit limit {m_bound, m_bound};
        setrlimit(RLIMIT_NOFILE, &limit);
    }

private:
    const rlim_t m_bound;
};

// The first shown top-level window whose title matches, or an empty string.
QString shownWindow(const QString &titlePattern)
{
    QByteArray children;
    if (!runTool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")},
                 &children))
        return QString();
    // Each child is listed as: 0x400006 "title": ("instance" "class") ...
    const QRegularExpression child(QStringLiteral("^\\s*(0x[0-9a-f]+) \"(.*)\": \\("));
    const QRegularExpression title(titlePattern);
    for (const QString &line : QString::fromUtf8(children).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = child.match(line);
        QByteArray state;
        if (match.hasMatch() && title.match(match.captured(2)).hasMatch()
            && runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), match.captured(1)},
                       &state)
            && state.contains("IsViewable"))
            return match.captured(1);
    }
    return QString();
}

// How many colours the window shows; 0 where it cannot be read.
int colourCount(const QString &window)
{
    QByteArray colours;
    if (!runTool(QStringLiteral("import"), {QStringLiteral("-window"), window,
                                            QStringLiteral("-format"), QStringLiteral("%k"),
                                            QStringLiteral("info:")},
                 &colours))
        return 0;
    return colours.toInt();
}

bool pressKeys(const QString &window, const QString &keys)
{
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window})
        && runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

// Lowers the process's bound of open files to its lowest free descriptor,
// the one the system would give next: it opens no more.
bool takeEveryDescriptor(qint64 processId)
{
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(processId));
    const QStringList names
        = descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    rlim_t lowestFree = 0;
    while (names.contains(QString::number(lowestFree)))
        ++lowestFree;
    const rlimit limit {lowestFree, lowestFree};
    return prlimit(pid_t(processId), RLIMIT_NOFILE, &limit, nullptr) == 0;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The real window on a virtual screen under a bound of open files that its
// own descriptors fill, with an update address on this computer: Ctrl+S
// fails for want of a descriptor and tells so in a box. The box's shared
// memory once came as a descriptor that could not arrive, and Qt waited for
// it for ever: the box stayed a blank square and the window answered no more.
// Only the unsanitized tree runs it: the sanitizers' runtime needs
// descriptors of its own.
class TestWindowBoxUnderDescriptorBound : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theFailedSaveIsToldInAPaintedBox();

private:
    LoopbackServer m_server;
};

void TestWindowBoxUnderDescriptorBound::initTestCase()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizers' runtime needs descriptors of its own; the unsanitized tree runs this");
#endif
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("no X display: CTest runs this on a virtual screen of its own, as "
              "unsanitized_windowboxunderdescriptorbound_screen");
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

void TestWindowBoxUnderDescriptorBound::theFailedSaveIsToldInAPaintedBox()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString project = home.filePath(QStringLiteral("shapes.vwb"));
    const QDir examples(QStringLiteral(VELTRANE_EXAMPLES_DIR "/shapes"));
    for (const QString &name : examples.entryList(QDir::Files))
        QVERIFY(QFile::copy(examples.filePath(name), home.filePath(name)));
    const QByteArray saved = fileBytes(project);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("VELTRANE_WEB_BASE_URL"),
                       m_server.url(LoopbackServer::Http, QStringLiteral("/")).toString());
    DescriptorBoundProgram window(descriptorBound);
    window.setProcessEnvironment(environment);
    window.setProcessChannelMode(QProcess::MergedChannels);
    window.start(QStringLiteral(VELTRANE_PROGRAM), {QStringLiteral("--gui"), project});
    QVERIFY2(window.waitForStarted(), qPrintable(window.errorString()));

    QString main;
    QTRY_VERIFY_WITH_TIMEOUT(!(main = shownWindow(QStringLiteral("shapes.vwb"))).isEmpty()
                                 || window.state() == QProcess::NotRunning,
                             windowBoundMilliseconds);
    // What the window's own descriptors leave free under the bound depends
    // on the machine: none is left, as the launch's update check leaves it.
    QVERIFY(takeEveryDescriptor(window.processId()));
    QByteArray said = window.readAll();
    QVERIFY2(window.state() == QProcess::Running, said.right(2000));

    // Clone a sprite, then save.
    QVERIFY(pressKeys(main, QStringLiteral("ctrl+d")));
    QVERIFY(pressKeys(main, QStringLiteral("ctrl+s")));
    QString box;
    QTRY_VERIFY_WITH_TIMEOUT(!(box = shownWindow(QStringLiteral("^Veltrane$"))).isEmpty()
                                 || window.state() == QProcess::NotRunning,
                             windowBoundMilliseconds);
    said += window.readAll();
    QVERIFY2(window.state() == QProcess::Running, said.right(2000));
    // Painted: more colours than the box's background.
    QTRY_VERIFY_WITH_TIMEOUT(colourCount(box) > 1, windowBoundMilliseconds);
    // And the window answers: the box closes on a key.
    QVERIFY(pressKeys(box, QStringLiteral("Escape")));
    QTRY_VERIFY_WITH_TIMEOUT(shownWindow(QStringLiteral("^Veltrane$")).isEmpty(),
                             windowBoundMilliseconds);
    said += window.readAll();
    QVERIFY2(window.state() == QProcess::Running, said.right(2000));
    QCOMPARE(fileBytes(project), saved);
    window.kill();
    QVERIFY(window.waitForFinished());
}

VELTRANE_TEST_GUILESS_MAIN(TestWindowBoxUnderDescriptorBound)
#include "tst_windowboxunderdescriptorbound.moc"
