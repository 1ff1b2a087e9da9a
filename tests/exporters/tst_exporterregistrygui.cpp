/*
 * Checks how an ExporterRegistry reports trouble in a widgets application: through the installed
 * reporter as a message box, on standard error without one, and as an exception when no exporter
 * is found. A message box would block the test that caused it, so a timer started in init() looks
 * for an open box, notes its contents in m_boxes and clicks OK. The tests then compare m_boxes
 * with the boxes they expect. cleanup() stops the timer and removes the custom path, which
 * noExportersAtAllRaise() needs to be unset.
 */
#include "error.h"
#include "exporter.h"
#include "exporterfolder.h"
#include "exporterregistry.h"
#include "globalsettings.h"
#include "messageboxreporter.h"
#include "standarderrorcapture.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

using ExporterFolder::description;

// Runs where no exporters are installed beside the binary, in a GUI
// application that reports broken exporters in message boxes.
class TestExporterRegistryGui : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void brokenExporterShowsOneMessageBox();
    void withoutAnInstalledReporterNoBoxOpens();
    void noExportersAtAllRaise();
    void customFolderAloneIsEnough();

private:
    // Answers every message box that opens and notes what it showed.
    void answerMessageBoxes();

    // Lives as long as the test object, so files stay from one function to the next. The "e"
    // folder of the first test still holds alpha and gamma when the second one writes Beta there
    // again.
    QTemporaryDir m_dir;
    QTimer m_answerer;
    QStringList m_boxes;
    MessageBoxReporter m_reporter;
};

void TestExporterRegistryGui::init()
{
    QVERIFY(m_dir.isValid());
    m_boxes.clear();
    m_answerer.setInterval(10);
    // init() runs before every test function; without the unique connection each run would add
    // another one, and a tick would call the slot several times.
    connect(&m_answerer, &QTimer::timeout, this, &TestExporterRegistryGui::answerMessageBoxes,
            Qt::UniqueConnection);
    m_answerer.start();
}

void TestExporterRegistryGui::cleanup()
{
    m_answerer.stop();
    GlobalSettings().remove(QStringLiteral("customExporterPath"));
}

void TestExporterRegistryGui::answerMessageBoxes()
{
    // Null when nothing modal is open or when it is no message box; the next tick looks again.
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
        return;
    // Gives for example "Error|text|3|1024", where 3 is QMessageBox::Critical and 1024 is
    // QMessageBox::Ok.
    m_boxes.append(QStringLiteral("%1|%2|%3|%4")
                           .arg(box->windowTitle(), box->text())
                           .arg(int(box->icon()))
                           .arg(int(box->standardButtons())));
    // Closes the box and lets the blocked call go on, so everything needed from the box is read
    // before this.
    box->button(QMessageBox::Ok)->click();
}

void TestExporterRegistryGui::brokenExporterShowsOneMessageBox()
{
    const QString folder = m_dir.path() + QStringLiteral("/e");
    ExporterFolder::write(folder, "alpha", description("<name>alpha</name>"));
    ExporterFolder::write(folder, "Beta", description("<supportsCircles>x</supportsCircles>"));
    ExporterFolder::write(folder, "gamma", description("<name>gamma</name>"));

    ExporterRegistry registry;
    registry.setReporter(&m_reporter);
    registry.loadFolder(folder);

    const QString text = "Failed to load exporter 'Beta':\n" + folder
            + "/Beta/exporter.xml: Value for supportsCircles (x) must be true/false";
    QCOMPARE(m_boxes, QStringList({QStringLiteral("Error|%1|%2|%3")
                                           .arg(text)
                                           .arg(int(QMessageBox::Critical))
                                           .arg(int(QMessageBox::Ok))}));
    // alpha was loaded before the failure and stays; gamma comes after Beta and is not loaded,
    // which is also why there is just one box.
    QCOMPARE(registry.exporters().keys(), QStringList({"alpha"}));
}

// The GUI alone does not make the registry open boxes: the application
// decides by installing its reporter.
void TestExporterRegistryGui::withoutAnInstalledReporterNoBoxOpens()
{
    const QString folder = m_dir.path() + QStringLiteral("/e");
    ExporterFolder::write(folder, "Beta", description("<supportsCircles>x</supportsCircles>"));

    ExporterRegistry registry;
    registry.setReporter(&m_reporter);
    // Takes the reporter away again, so the failure must go to standard error as if none had been
    // set.
    registry.setReporter(nullptr);
    StandardErrorCapture capture;
    registry.loadFolder(folder);

    QCOMPARE(capture.text(), "Failed to load exporter 'Beta':\u21B5" + folder
                                     + "/Beta/exporter.xml: Value for supportsCircles (x) must be "
                                       "true/false\n");
    QVERIFY(m_boxes.isEmpty());
}

void TestExporterRegistryGui::noExportersAtAllRaise()
{
    ExporterRegistry registry;
    registry.setReporter(&m_reporter);
    try {
        // Finding nothing is raised to the caller and not passed to the reporter, hence the check
        // for no boxes at the end.
        registry.loadAll();
        QFAIL("no error raised");
    } catch (const Error &error) {
        QCOMPARE(error.toString(),
                 QStringLiteral("No exporters found. Please try to reinstall Veltrane."));
    }
    QVERIFY(m_boxes.isEmpty());
}

void TestExporterRegistryGui::customFolderAloneIsEnough()
{
    const QString folder = m_dir.path() + QStringLiteral("/custom");
    ExporterFolder::write(folder, "mine", description("<name>mine</name>"));
    // Must be set before loadAll(). One exporter from here is enough to avoid the error of the
    // test above.
    GlobalSettings().setValue(QStringLiteral("customExporterPath"), folder);

    ExporterRegistry registry;
    registry.loadAll();

    QCOMPARE(registry.exporters().keys(), QStringList({"mine"}));
}

VELTRANE_TEST_WIDGETS_MAIN(TestExporterRegistryGui)
#include "tst_exporterregistrygui.moc"
