#include "boundedprogram.h"
#include "documenttestsupport.h"
#include "editedpublish.h"
#include "element.h"
#include "elementlistmodel.h"
#include "error.h"
#include "exporterregistry.h"
#include "mainwindow.h"
#include "modalrecorder.h"
#include "outputfiles.h"
#include "projectfilebytes.h"
#include "projectfilereader.h"
#include "renderworkers.h"
#include "shapeeditor.h"
#include "softaddressspacebound.h"
#include "testapplication.h"
#include "testmain.h"
#include "windowdriver.h"
#include "windowtestsupport.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cstdio>
#include <memory>
#include <sys/resource.h>

// Publishing a large project from the document window, with an unsaved
// edit, while the address space left to the program is bounded. Each
// publish ends in the published file or in "Publish failed" with its
// reason, the document keeps the edit to be saved, the old output stays
// whole and no temporary file is left, none even while the failure is
// shown; never a crash or a wait for ever. Two tables: one lowers this
// process's soft limit for the publish only, from a bound barely above what
// the window already takes upward; the other starts the window in a process
// of its own under the bound, from the least that opens the project of
// 100,000 bodies up to what its publish needs, so that the shortage meets
// the window wherever it comes first. The sanitized build cannot run under
// such a bound (the sanitizer's shadow takes terabytes of address space),
// so there this test is skipped and the unsanitized tree runs it.
namespace {

const int bodyCount = 15000;
const int startedBodyCount = 100000;
// Set, to the project's path, in the window started under a bound.
const char childVariable[] = "VELTRANE_BOUNDED_WINDOW";
// Of the project of 100,000 bodies, through a publish under the bound: the
// row fails once the window has not ended in this and a minute more, which
// the function's watchdog, set where the test is declared, must outlast.
const int childTimeoutMs = 240000;
// Runs of the started window under each bound: where the shortage meets it
// differs from run to run.
const int runsPerBound = 2;
// The bounds of the started window, as parts of the way from what opening
// the project takes to what its publish takes: mostly where the shortage
// meets the window's own part of the publish, and one past it, which leaves
// the shortage to the worker.
const QList<double> boundSteps {0.0, 0.25, 0.5, 0.6, 0.7, 0.8, 1.0, 1.25};

// This process's address space, in KiB, now (VmSize) or at its most (VmPeak).
qint64 addressSpaceKiB(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void printLine(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The address space this process takes now, in bytes.
qint64 addressSpaceInUse()
{
    return addressSpaceKiB("VmSize") * 1024;
}

// The window of the started table, under the bound it was started with:
// opens the project, types the edit, publishes with Ctrl+P, answers every
// box and saves. Prints one fact a line: "refused <title>: <text>" for each
// box of an opening that failed, "opened <VmPeak KiB>", "box
// <title>: <text>", "left <file or worker>" for what the publish had left
// while a box was up, "unended" for a publish that had not ended in its
// time, "anchor <x>" as the document holds it once the publish has ended,
// "saved <1 or 0> <VmPeak KiB>".
int runBoundedWindow(char *argv[])
{
    GApplication::setOnlineServices(std::make_unique<RecordingOnlineServices>());
    int appArgc = 1;
    TestApplication application(appArgc, argv);
    ExporterRegistry::instance()->loadFolder(QStringLiteral(VELTRANE_SHIPPED_EXPORTERS));
    const QString projectPath = qEnvironmentVariable(childVariable);
    const QString folder = QFileInfo(projectPath).absolutePath();
    MainWindow window;
    {
        ModalRecorder opening;
        if (!showOpened(&window, projectPath) || !window.shapeEditor()->element()) {
            for (const QString &box : qAsConst(opening.seen))
                printLine(QStringLiteral("refused ") + box);
            return 0;
        }
    }
    printLine(QStringLiteral("opened %1").arg(addressSpaceKiB("VmPeak")));
    Driver::typeInto(window.findChild<QWidget *>(QStringLiteral("anchorAbsX")),
                     QStringLiteral("12"));
    QStringList left;
    ModalRecorder modals({}, [&] {
        left += OutputFiles::partialFilesBelow(folder);
        for (const qint64 worker : renderWorkers())
            left << QStringLiteral("render worker %1").arg(worker);
    });
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    if (!waitForPublish(&window, childTimeoutMs))
        printLine(QStringLiteral("unended"));
    for (const QString &box : qAsConst(modals.seen))
        printLine(QStringLiteral("box ") + box);
    for (const QString &thing : qAsConst(left))
        printLine(QStringLiteral("left ") + thing);
    printLine(QStringLiteral("anchor %1")
                  .arg(window.shapeEditor()->element()->exporterAnchorPointAbs().x()));
    window.findChild<QAction *>(QStringLiteral("File.Save"))->trigger();
    printLine(QStringLiteral("saved %1 %2")
                  .arg(int(!window.isModified()))
                  .arg(addressSpaceKiB("VmPeak")));
    return 0;
}

} // namespace

class TestWindowAddressSpace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void publishOrFailKeepingTheEdit_data();
    void publishOrFailKeepingTheEdit();
    void startedUnderTheBound_data();
    void startedUnderTheBound();

private:
    // A folder of the project of 100,000 bodies and the old output.
    void prepareStartedProject(const QString &folder);
    // The started window's run in the folder; its printed lines.
    QStringList runStarted(const QString &folder, qint64 kibibytes, bool *ended);

    QTemporaryDir m_dir;
    QByteArray m_project;
    QByteArray m_startedProject;
    // The started window's peak address space with the project open, and
    // once it has published and saved, unbounded.
    qint64 m_openKiB = 0;
    qint64 m_publishKiB = 0;
    // Keeps the application's window list from running empty, which would
    // end the application.
    std::unique_ptr<MainWindow> m_keeper;
};

void TestWindowAddressSpace::initTestCase()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitized program cannot run under a bound of its address space");
#endif
    QVERIFY(m_dir.isValid());
    ExporterRegistry::instance()->loadFolder(QStringLiteral(VELTRANE_SHIPPED_EXPORTERS));
    DocumentTestSupport::writeImage(m_dir.filePath(QStringLiteral("sprite.png")), QSize(40, 30));
    const ProjectFileBytes::Project project = ProjectFileBytes::manyBodies(bodyCount);
    m_project = ProjectFileBytes::bytes(project, 5);
    m_startedProject = ProjectFileBytes::bytes(ProjectFileBytes::manyBodies(startedBodyCount), 5);
    m_keeper = std::make_unique<MainWindow>();

    const QString folder = m_dir.filePath(QStringLiteral("unbounded"));
    prepareStartedProject(folder);
    bool ended = false;
    const QStringList lines = runStarted(folder, 0, &ended);
    QVERIFY2(ended, qPrintable(lines.join(QLatin1Char('\n'))));
    for (const QString &line : lines) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.first() == QLatin1String("opened"))
            m_openKiB = words.value(1).toLongLong();
        if (words.first() == QLatin1String("saved"))
            m_publishKiB = words.value(2).toLongLong();
    }
    QVERIFY2(m_openKiB > 0 && m_publishKiB >= m_openKiB, qPrintable(lines.join(QLatin1Char('\n'))));
    qInfo("the started window takes %lld KiB to open the project, %lld KiB to publish it",
          m_openKiB, m_publishKiB);
}

void TestWindowAddressSpace::publishOrFailKeepingTheEdit_data()
{
    QTest::addColumn<int>("headroomMiB");
    QTest::addColumn<bool>("publishes");
    for (const int headroomMiB : {0, 8, 16, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024})
        QTest::addRow("%d MiB above what the window takes", headroomMiB) << headroomMiB << false;
    // Enough for any machine's threads, so that the table is not all failures.
    QTest::addRow("3072 MiB above what the window takes") << 3072 << true;
}

void TestWindowAddressSpace::publishOrFailKeepingTheEdit()
{
    QFETCH(int, headroomMiB);
    QFETCH(bool, publishes);
    const QString folder = m_dir.filePath(QStringLiteral("row"));
    QVERIFY(EditedPublish::prepareFolder(folder, m_dir.filePath(QStringLiteral("sprite.png")),
                                         m_project));
    EditedPublish edited(folder);
    QVERIFY(edited.openAndEdit());
    MainWindow *window = edited.window.get();
    const QString target = edited.target;

    ModalRecorder modals;
    bool ended = false;
    qint64 boundMiB = 0;
    {
        const qint64 inUse = addressSpaceInUse();
        QVERIFY(inUse > 0);
        boundMiB = inUse / (1024 * 1024) + headroomMiB;
        const SoftAddressSpaceBound bound(rlim_t(boundMiB) * 1024 * 1024);
        QVERIFY(bound.isSet());
        window->publish();
        ended = waitForPublish(window, 180000);
    }
    QVERIFY2(ended, "the publish waits for ever");
    QVERIFY(QTest::qWaitFor([] { return renderWorkers().isEmpty(); }));

    if (publishes)
        QCOMPARE(modals.seen, QStringList());
    if (modals.seen.isEmpty()) {
        const QJsonDocument published = QJsonDocument::fromJson(OutputFiles::readAll(target));
        QCOMPARE(published.object().value(QStringLiteral("bodies")).toArray().size(), bodyCount);
    } else {
        QCOMPARE(modals.seen.size(), 1);
        const QRegularExpression reason(QStringLiteral(
            "^Publish failed: (Out of memory|Can't publish: the system starts no thread for it: "
            ".+|Can't publish: the template worker could not be started: .+|Can't publish: the "
            "exporter's template \\S+ used more than (\\d+) MiB)$"));
        const QRegularExpressionMatch match = reason.match(modals.seen.first());
        QVERIFY2(match.hasMatch(), qPrintable(modals.seen.first()));
        // The worker's bound, as it ran under it.
        if (match.capturedLength(2) > 0)
            QVERIFY2(match.captured(2).toLongLong() <= boundMiB, qPrintable(modals.seen.first()));
        QCOMPARE(OutputFiles::readAll(target), EditedPublish::oldOutput());
    }
    QCOMPARE(OutputFiles::partialFilesBelow(folder), QStringList());
    edited.checkEditKeptAndSaved();
}

void TestWindowAddressSpace::prepareStartedProject(const QString &folder)
{
    QVERIFY(EditedPublish::prepareFolder(folder, m_dir.filePath(QStringLiteral("sprite.png")),
                                         m_startedProject));
}

QStringList TestWindowAddressSpace::runStarted(const QString &folder, qint64 kibibytes, bool *ended)
{
    BoundedProgram window(rlim_t(kibibytes) * 1024, 0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(childVariable), folder + QStringLiteral("/many.vwb"));
    window.setProcessEnvironment(environment);
    window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    window.start(QCoreApplication::applicationFilePath(), {});
    window.closeWriteChannel();
    *ended = window.waitForFinished(childTimeoutMs + 60000);
    if (!*ended) {
        window.kill();
        window.waitForFinished();
    }
    QStringList lines = QString::fromUtf8(window.readAllStandardOutput()).split(QLatin1Char('\n'));
    lines.removeAll(QString());
    if (*ended && (window.exitStatus() != QProcess::NormalExit || window.exitCode() != 0)) {
        *ended = false;
        lines << QStringLiteral("ended by signal %1").arg(window.exitCode());
    }
    return lines;
}

void TestWindowAddressSpace::startedUnderTheBound_data()
{
    QTest::addColumn<qint64>("kibibytes");
    QTest::addColumn<bool>("publishes");
    // Named by the step, whose bound the first run measures anew.
    for (const double step : boundSteps) {
        const qint64 kibibytes = m_openKiB + qint64(step * double(m_publishKiB - m_openKiB));
        for (int run = 1; run <= runsPerBound; ++run)
            QTest::addRow("%d%% of the way from opening to publishing, run %d", int(step * 100),
                          run)
                << kibibytes << false;
    }
    // Below what opening takes: the window refuses the project and says so.
    for (const int belowMiB : {48, 16})
        QTest::addRow("%d MiB below what opening takes", belowMiB)
            << m_openKiB - belowMiB * 1024 << false;
    // Enough for the window and its worker, so that the table is not all failures.
    QTest::addRow("four times what publishing takes") << 4 * m_publishKiB << true;
}

void TestWindowAddressSpace::startedUnderTheBound()
{
    QFETCH(qint64, kibibytes);
    QFETCH(bool, publishes);
    const QString folder = m_dir.filePath(QStringLiteral("started"));
    prepareStartedProject(folder);
    bool ended = false;
    const QStringList lines = runStarted(folder, kibibytes, &ended);
    const QString printed = lines.join(QLatin1Char('\n'));
    qInfo("ulimit -v %lld:\n%s", kibibytes, qPrintable(printed));
    QVERIFY2(ended, qPrintable(printed));
    QVERIFY2(!lines.contains(QStringLiteral("unended")), qPrintable(printed));
    if (lines.value(0).startsWith(QLatin1String("refused "))) {
        QCOMPARE(lines,
                 QStringList {QStringLiteral("refused Error: ") + OutOfMemoryError().toString()});
        return;
    }
    if (lines.isEmpty() || !lines.first().startsWith(QLatin1String("opened ")))
        QSKIP("the window does not open the project under this bound");

    const QStringList boxes = lines.filter(QRegularExpression(QStringLiteral("^box ")));
    const QString target = folder + QStringLiteral("/out/many.json");
    if (publishes)
        QCOMPARE(boxes, QStringList());
    if (boxes.isEmpty()) {
        const QJsonDocument published = QJsonDocument::fromJson(OutputFiles::readAll(target));
        QCOMPARE(published.object().value(QStringLiteral("bodies")).toArray().size(),
                 startedBodyCount);
    } else {
        QCOMPARE(boxes.size(), 1);
        const QRegularExpression reason(QStringLiteral(
            "^box Publish failed: (Out of memory|Can't publish: the system starts no thread for "
            "it: .+|Can't publish: the template worker could not be started: .+|Can't publish: "
            "the exporter's template \\S+ used more than \\d+ MiB)$"));
        QVERIFY2(reason.match(boxes.first()).hasMatch(), qPrintable(printed));
        QCOMPARE(OutputFiles::readAll(target), EditedPublish::oldOutput());
    }
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^left "))), QStringList());
    QCOMPARE(OutputFiles::partialFilesBelow(folder), QStringList());
    QVERIFY2(lines.contains(QStringLiteral("anchor 12")), qPrintable(printed));
    QVERIFY2(lines.last().startsWith(QLatin1String("saved 1 ")), qPrintable(printed));
    const std::unique_ptr<ElementListModel> saved(
        ProjectFileReader().open(folder + QStringLiteral("/many.vwb")));
    QVERIFY(saved);
    QCOMPARE(saved->rowCount(), startedBodyCount);
    int typed = 0;
    for (int row = 0; row < saved->rowCount(); ++row)
        typed += saved->element(row)->exporterAnchorPointAbs().x() == 12.0 ? 1 : 0;
    QCOMPARE(typed, 1);
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(childVariable))
        return runBoundedWindow(argv);
    isolateTestEnvironment();
    GApplication::setOnlineServices(std::make_unique<RecordingOnlineServices>());
    int appArgc = 1;
    TestApplication application(appArgc, argv);
    TestWindowAddressSpace test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowaddressspace.moc"
