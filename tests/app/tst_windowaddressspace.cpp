#include "documenttestsupport.h"
#include "element.h"
#include "elementlistmodel.h"
#include "exporterregistry.h"
#include "mainwindow.h"
#include "modalrecorder.h"
#include "outputfiles.h"
#include "projectfilebytes.h"
#include "projectfilereader.h"
#include "renderworkers.h"
#include "shapeeditor.h"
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

#include <memory>
#include <sys/resource.h>

// Publishing a large project from the document window, with an unsaved
// edit, while the address space left to the program is bounded: from a
// bound barely above what the window already takes upward. Each publish
// ends in the published file or in "Publish failed" with its reason, the
// document keeps the edit to be saved, the old output stays whole and no
// temporary file is left; never a crash or a wait for ever. Only the soft
// limit is lowered, and only for the publish, so that the test goes on
// afterwards. The sanitized build cannot run under such a bound (the
// sanitizer's shadow takes terabytes of address space), so there this test
// is skipped and the unsanitized tree runs it.
namespace {

const int bodyCount = 15000;
const QByteArray oldOutput = "old output";

// The address space this process takes now, in bytes.
qint64 addressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Lowers this process's soft bound of its address space, and gives the old
// one back when it goes.
class SoftAddressSpaceBound
{
public:
    explicit SoftAddressSpaceBound(rlim_t bytes)
    {
        getrlimit(RLIMIT_AS, &m_old);
        const rlimit lowered {bytes, m_old.rlim_max};
        m_set = setrlimit(RLIMIT_AS, &lowered) == 0;
    }
    ~SoftAddressSpaceBound() { setrlimit(RLIMIT_AS, &m_old); }
    SoftAddressSpaceBound(const SoftAddressSpaceBound &) = delete;
    SoftAddressSpaceBound &operator=(const SoftAddressSpaceBound &) = delete;

    bool isSet() const { return m_set; }

private:
    rlimit m_old {};
    bool m_set = false;
};

} // namespace

class TestWindowAddressSpace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void publishOrFailKeepingTheEdit_data();
    void publishOrFailKeepingTheEdit();

private:
    QTemporaryDir m_dir;
    QByteArray m_project;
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
    m_keeper = std::make_unique<MainWindow>();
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
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/out")));
    QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("sprite.png")),
                        folder + QStringLiteral("/sprite.png")));
    const QString projectPath = folder + QStringLiteral("/many.vwb");
    QFile project(projectPath);
    QVERIFY(project.open(QIODevice::WriteOnly));
    QCOMPARE(project.write(m_project), m_project.size());
    project.close();
    const QString target = folder + QStringLiteral("/out/many.json");
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    QCOMPARE(old.write(oldOutput), oldOutput.size());
    old.close();

    auto window = std::make_unique<MainWindow>();
    QVERIFY(showOpened(window.get(), projectPath));
    Element *body = window->shapeEditor()->element();
    QVERIFY(body);
    const QString bodyName = body->name();
    Driver::typeInto(window->findChild<QWidget *>(QStringLiteral("anchorAbsX")),
                     QStringLiteral("12"));
    QCOMPARE(body->exporterAnchorPointAbs().x(), 12.0);
    QVERIFY(window->isModified());
    const int undoSteps = window->model()->undoStack()->count();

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
        ended = waitForPublish(window.get(), 180000);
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
            ".+|Can't publish: the exporter's template \\S+ used more than (\\d+) MiB)$"));
        const QRegularExpressionMatch match = reason.match(modals.seen.first());
        QVERIFY2(match.hasMatch(), qPrintable(modals.seen.first()));
        // The worker's bound, as it ran under it.
        if (match.capturedLength(2) > 0)
            QVERIFY2(match.captured(2).toLongLong() <= boundMiB, qPrintable(modals.seen.first()));
        QCOMPARE(OutputFiles::readAll(target), oldOutput);
    }
    QCOMPARE(OutputFiles::partialFilesBelow(folder), QStringList());

    QVERIFY(window->isModified());
    QCOMPARE(window->model()->undoStack()->count(), undoSteps);
    QCOMPARE(body->exporterAnchorPointAbs().x(), 12.0);
    window->findChild<QAction *>(QStringLiteral("File.Save"))->trigger();
    QVERIFY(!window->isModified());
    const std::unique_ptr<ElementListModel> saved(ProjectFileReader().open(projectPath));
    QVERIFY(saved);
    QCOMPARE(saved->rowCount(), bodyCount);
    bool found = false;
    for (int row = 0; row < saved->rowCount(); ++row) {
        if (saved->element(row)->name() == bodyName) {
            QCOMPARE(saved->element(row)->exporterAnchorPointAbs().x(), 12.0);
            found = true;
        }
    }
    QVERIFY(found);
}

VELTRANE_TEST_APPLICATION_MAIN(TestWindowAddressSpace)
#include "tst_windowaddressspace.moc"
