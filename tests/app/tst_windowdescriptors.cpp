#include "documenttestsupport.h"
#include "editedpublish.h"
#include "exporterregistry.h"
#include "modalrecorder.h"
#include "opendescriptors.h"
#include "outputfiles.h"
#include "projectfilebytes.h"
#include "softresourcebound.h"
#include "systembounds.h"
#include "testapplication.h"
#include "testmain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace {

const int bodyCount = 50;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers' runtime opens a pipe to probe memory before it reads an
// object's type; with none left for it, it reports a sound object as broken.
constexpr int sanitizerDescriptors = 2;
#else
constexpr int sanitizerDescriptors = 0;
#endif

} // namespace

// Ctrl+P with an unsaved edit while few descriptors are left below the
// bound of open files (`ulimit -n`): a publish that would take the ones the
// window needs to live (its X11 connection breaks, GLib ends the program)
// fails at its start with the system's reason, and the edit stays to be
// saved; with the room it asks for, it publishes.
class TestWindowDescriptors : public QObject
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

void TestWindowDescriptors::initTestCase()
{
    QVERIFY(m_dir.isValid());
    ExporterRegistry::instance()->loadFolder(QStringLiteral(VELTRANE_SHIPPED_EXPORTERS));
    DocumentTestSupport::writeImage(m_dir.filePath(QStringLiteral("sprite.png")), QSize(40, 30));
    m_project = ProjectFileBytes::bytes(ProjectFileBytes::manyBodies(bodyCount), 5);
    m_keeper = std::make_unique<MainWindow>();
}

void TestWindowDescriptors::publishOrFailKeepingTheEdit_data()
{
    QTest::addColumn<int>("free");
    QTest::addColumn<bool>("publishes");
    const int needed = SystemBounds::publishDescriptors
        + int(SystemBounds::margin(SystemBounds::Bound::Descriptors));
    for (const int free : {0, 1, 4, 8, 16, needed - 1})
        QTest::addRow("%d descriptors free", free) << free << false;
    QTest::addRow("%d descriptors free, what a publish asks for", needed) << needed << true;
    QTest::addRow("256 descriptors free") << 256 << true;
}

void TestWindowDescriptors::publishOrFailKeepingTheEdit()
{
    QFETCH(int, free);
    QFETCH(bool, publishes);
    if (free < sanitizerDescriptors)
        QSKIP("the sanitizers' runtime needs descriptors of its own; the unsanitized tree runs "
              "this row");
    const QString folder = m_dir.filePath(QStringLiteral("row"));
    QVERIFY(EditedPublish::prepareFolder(folder, m_dir.filePath(QStringLiteral("sprite.png")),
                                         m_project));
    EditedPublish edited(folder);
    QVERIFY(edited.openAndEdit());

    ModalRecorder modals;
    bool ended = false;
    {
        // Less the listing's own descriptor, which openDescriptors counts.
        const SoftResourceBound bound(RLIMIT_NOFILE, rlim_t(openDescriptors() - 1 + free));
        QVERIFY(bound.isSet());
        QTest::keyClick(edited.window.get(), Qt::Key_P, Qt::ControlModifier);
        ended = waitForPublish(edited.window.get(), 120000);
    }
    QVERIFY2(ended, "the publish waits for ever");

    if (publishes) {
        QCOMPARE(modals.seen, QStringList());
        const QJsonDocument published
            = QJsonDocument::fromJson(OutputFiles::readAll(edited.target));
        QCOMPARE(published.object().value(QStringLiteral("bodies")).toArray().size(), bodyCount);
    } else {
        QCOMPARE(modals.seen.size(), 1);
        QVERIFY2(modals.seen.first().startsWith(
                     QStringLiteral("Publish failed: Can't publish: Too many open files (")),
                 qPrintable(modals.seen.first()));
        QCOMPARE(OutputFiles::readAll(edited.target), EditedPublish::oldOutput());
    }
    QCOMPARE(OutputFiles::partialFilesBelow(folder), QStringList());
    edited.checkEditKeptAndSaved();
}

int main(int argc, char *argv[])
{
    isolateTestEnvironment();
    GApplication::setOnlineServices(std::make_unique<RecordingOnlineServices>());
    int appArgc = 1;
    TestApplication application(appArgc, argv);
    TestWindowDescriptors test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowdescriptors.moc"
