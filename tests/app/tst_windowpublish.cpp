#include "documenttestsupport.h"
#include "element.h"
#include "elementlistmodel.h"
#include "exporterfolder.h"
#include "exporterregistry.h"
#include "gapplication.h"
#include "gfiledialog.h"
#include "hostiletemplaterows.h"
#include "hostiletexts.h"
#include "madevalues.h"
#include "mainwindow.h"
#include "modalrecorder.h"
#include "outputfiles.h"
#include "outputfolderlock.h"
#include "projectfilereader.h"
#include "projectfilewriter.h"
#include "publisher.h"
#include "renderhost.h"
#include "renderworkers.h"
#include "shapeeditor.h"
#include "testapplication.h"
#include "testmain.h"
#include "windowdriver.h"
#include "windowtestsupport.h"
#include "workerfailurerows.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <sys/resource.h>

// Publishing from the document window while the render worker runs: the
// window repaints behind the progress box, Cancel, closing the window and
// quitting end the worker, and a template that fails in any way leaves the
// user's typed edit in the document, to be saved, and the old output whole.
// Whatever box then asks the user, the publish has left nothing behind it.
namespace {

const QString oldOutput = QStringLiteral("old output");

// What a publish left that a crash or a kill while the user is asked
// would leave for good: temporary files below the folder, and workers.
QStringList leftBelow(const QString &folder)
{
    QStringList left = OutputFiles::partialFilesBelow(folder);
    for (const qint64 worker : renderWorkers())
        left << QStringLiteral("render worker %1").arg(worker);
    return left;
}

// Presses the quit key in the widget's window, which takes the keys as a
// window manager would give them to it. A key that quits nothing would
// leave the application's loop running for ever: that loop is ended here
// then, and false returned.
bool pressQuitKey(QWidget *widget)
{
    QAction *quit = qobject_cast<GApplication *>(qApp)->exitAction();
    QSignalSpy triggered(quit, &QAction::triggered);
    QApplication::setActiveWindow(widget->window());
    QTest::keySequence(widget, quit->shortcut());
    if (!triggered.isEmpty())
        return true;
    QCoreApplication::exit();
    return false;
}

xcb_atom_t internedAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Sends the window the request to close that a window manager sends for
// the title bar's close button, over the test's own connection to the X
// server.
bool sendCloseRequest(QWidget *window)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    bool sent = false;
    if (!xcb_connection_has_error(connection)) {
        xcb_client_message_event_t request {};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = xcb_window_t(window->winId());
        request.type = internedAtom(connection, "WM_PROTOCOLS");
        request.data.data32[0] = internedAtom(connection, "WM_DELETE_WINDOW");
        request.data.data32[1] = XCB_CURRENT_TIME;
        const xcb_void_cookie_t cookie
            = xcb_send_event_checked(connection, 0, request.window, XCB_EVENT_MASK_NO_EVENT,
                                     reinterpret_cast<const char *>(&request));
        xcb_generic_error_t *error = xcb_request_check(connection, cookie);
        sent = !error;
        std::free(error);
    }
    xcb_disconnect(connection);
    return sent;
}

// Watches a publish from the window's event loop. Once the progress box
// shows, it asks the window to repaint; once the window has painted behind
// the box, it takes the test's step. Records the render workers it saw.
class PublishWatch : public QObject
{
public:
    using Step = std::function<void(QProgressDialog *)>;

    PublishWatch(QWidget *window, Step step) : m_window(window), m_step(std::move(step))
    {
        qApp->installEventFilter(this);
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, &PublishWatch::poll);
        m_timer.start();
    }
    ~PublishWatch() override { qApp->removeEventFilter(this); }

    bool boxShown = false;
    bool paintedBehindTheBox = false;
    QSet<qint64> workers;
    // The most progress boxes the window held at once.
    int mostBoxes = 0;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_window && object->isWidgetType()
            && static_cast<QWidget *>(object)->window() == m_window)
            ++m_paints;
        return false;
    }

private:
    void poll()
    {
        workers += renderWorkers();
        if (m_window)
            mostBoxes = std::max(mostBoxes, m_window->findChildren<QProgressDialog *>().size());
        auto *progress = m_window
            ? m_window->findChild<QProgressDialog *>(QStringLiteral("publishProgress"))
            : nullptr;
        if (!progress || !progress->isVisible() || paintedBehindTheBox)
            return;
        if (!boxShown) {
            boxShown = true;
            m_paintsAtShow = m_paints;
            m_window->update();
            return;
        }
        if (m_paints == m_paintsAtShow)
            return;
        paintedBehindTheBox = true;
        m_step(progress);
    }

    QPointer<QWidget> m_window;
    Step m_step;
    QTimer m_timer;
    int m_paints = 0;
    int m_paintsAtShow = 0;
};

// Answers the unsaved-changes question with Save, as a user would, and
// notes whether a publish of the window still stood over it: the progress
// box covers a question asked during a publish and takes its input.
class QuestionAnswerer : public QObject
{
public:
    QuestionAnswerer(QWidget *window, QString folder)
        : m_window(window), m_folder(std::move(folder))
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &QuestionAnswerer::poll);
        m_timer.start();
    }

    QStringList questions;
    bool askedDuringThePublish = false;
    QStringList leftWhileAsked;

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box->property("answeredByTest").toBool())
            return;
        box->setProperty("answeredByTest", true);
        questions << box->text();
        leftWhileAsked += leftBelow(m_folder);
        if (m_window && m_window->findChild<QProgressDialog *>(QStringLiteral("publishProgress")))
            askedDuringThePublish = true;
        if (QAbstractButton *save = box->button(QMessageBox::Save))
            save->click();
        else
            box->reject();
    }

    QPointer<QWidget> m_window;
    const QString m_folder;
    QTimer m_timer;
};

// In KiB.
qint64 peakMemory()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

class TestWindowPublish : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // First, while this process's peak memory is still low.
    void floodOfMessagesStaysOutOfTheWindow();
    void manyMarkersStayOutOfTheWindow();
    void failedPublishKeepsTheTypedEdit_data();
    void failedPublishKeepsTheTypedEdit();
    void longEngineMessageShowsWithinItsCap();
    void failedWorkerKeepsTheTypedEdit_data();
    void failedWorkerKeepsTheTypedEdit();
    void blankRunOfASplitPublishes();
    void splitPublishWaitsForAnotherOfItsFolder();
    // Its last rows quit the application.
    void stoppedPublishEndsTheWorker_data();
    void stoppedPublishEndsTheWorker();
    // Its last rows quit the application.
    void commandsAskedDuringAPublishWaitForIt_data();
    void commandsAskedDuringAPublishWaitForIt();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void writeTemplate(const QByteArray &text);
    // The project of two bodies over the hostile exporter, shown in a window,
    // with the anchor typed into the Pixel field; null on failure.
    MainWindow *openWithTypedAnchor();
    // The same over a template that would render for hours, under a deadline
    // far enough to tell a stopped publish from one that ran out of time.
    MainWindow *openOnAnEndlessRender();
    QPointF savedAnchor() const;
    // The project of two bodies over the split exporter with that template,
    // into the folder split, shown in a window; null on failure.
    MainWindow *openSplitProject(const QByteArray &templateText);
    // Until the window's publish has ended, or the window has gone.
    static bool waitForPublishOrClose(const QPointer<MainWindow> &window);
    // The ways of the rows that quit the application.
    static bool quits(const QString &way);
    // Publishes from a window with a typed edit, which fails with the
    // reason; the edit is then saved with the next one.
    void publishFailsKeepingTheEdit(const QString &reason);

    QTemporaryDir m_exporters;
    std::unique_ptr<QTemporaryDir> m_dir;
    QList<QPointer<MainWindow>> m_windows;
    // Keeps the application's window list from running empty, which would
    // end the application.
    QPointer<MainWindow> m_keeper;
    QString m_body;
};

void TestWindowPublish::initTestCase()
{
    QVERIFY(m_exporters.isValid());
    ExporterRegistry::instance()->loadFolder(QStringLiteral(VELTRANE_SHIPPED_EXPORTERS));
    ExporterFolder::write(
        m_exporters.path(), QStringLiteral("hostile"),
        ExporterFolder::description(QStringLiteral("<name>hostile</name><template>t.json</template>"
                                                   "<fileExtension>json</fileExtension>")));
    ExporterFolder::write(
        m_exporters.path(), QStringLiteral("hostilesplit"),
        ExporterFolder::description(QStringLiteral("<name>hostilesplit</name><template>t.json"
                                                   "</template><fileExtension>json</fileExtension>"
                                                   "<multiFileMode>true</multiFileMode>")));
    ExporterRegistry::instance()->loadFolder(m_exporters.path());
    QVERIFY(ExporterRegistry::instance()->exporters().contains(QStringLiteral("hostile")));
    QVERIFY(ExporterRegistry::instance()->exporters().contains(QStringLiteral("hostilesplit")));
    m_keeper = new MainWindow;
    // A desktop binds Ctrl+Q to quitting; the offscreen platform binds no key.
    QAction *quit = qobject_cast<GApplication *>(qApp)->exitAction();
    if (quit->shortcuts().isEmpty())
        quit->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Q));
}

void TestWindowPublish::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QFile output(path(QStringLiteral("out.json")));
    QVERIFY(output.open(QIODevice::WriteOnly));
    output.write(oldOutput.toUtf8());
    // A row that quits takes it along.
    if (!m_keeper)
        m_keeper = new MainWindow;
}

void TestWindowPublish::cleanup()
{
    Publisher::setRenderBudget(Publisher::RenderBudget());
    RenderHost::setProgram(QString());
    for (const QPointer<MainWindow> &window : qAsConst(m_windows))
        delete window.data();
    m_windows.clear();
    m_dir.reset();
}

void TestWindowPublish::writeTemplate(const QByteArray &text)
{
    QFile file(m_exporters.filePath(QStringLiteral("hostile/t.json")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), text.size());
}

MainWindow *TestWindowPublish::openWithTypedAnchor()
{
    ElementListModel document;
    document.setExporter(ExporterRegistry::instance()->find(QStringLiteral("hostile")));
    for (const char *name : {"a.png", "b.png"})
        document.addImageFile(
            DocumentTestSupport::writeImage(path(QLatin1String(name)), QSize(40, 30)));
    document.setExportFileName(madePath(path(QStringLiteral("out.json"))));
    const QString project = path(QStringLiteral("shapes.vwb"));
    auto *window = new MainWindow;
    m_windows << window;
    if (!ProjectFileWriter().writeFile(project, &document) || !showOpened(window, project))
        return nullptr;
    Element *body = window->shapeEditor()->element();
    if (!body)
        return nullptr;
    m_body = body->name();
    Driver::typeInto(window->findChild<QWidget *>(QStringLiteral("anchorAbsX")),
                     QStringLiteral("12"));
    if (body->exporterAnchorPointAbs().x() != 12 || !window->isModified())
        return nullptr;
    return window;
}

// The anchor of the typed body as the project file holds it.
QPointF TestWindowPublish::savedAnchor() const
{
    const std::unique_ptr<ElementListModel> saved(
        ProjectFileReader().open(path(QStringLiteral("shapes.vwb"))));
    for (int row = 0; saved && row < saved->rowCount(); ++row) {
        if (saved->element(row)->name() == m_body)
            return saved->element(row)->exporterAnchorPointAbs();
    }
    return QPointF(-1, -1);
}

void TestWindowPublish::failedPublishKeepsTheTypedEdit_data()
{
    addHostileTemplateRows();
}

// The failure box names the reason; the window then takes the next typed
// edit, and saving keeps both.
void TestWindowPublish::failedPublishKeepsTheTypedEdit()
{
    QFETCH(QByteArray, templateText);
    QFETCH(int, seconds);
    QFETCH(int, memoryMiB);
    QFETCH(QString, reason);
    writeTemplate(templateText);
    Publisher::RenderBudget budget;
    budget.time = std::chrono::seconds(seconds);
    budget.memoryBytes = quint64(memoryMiB) * 1024 * 1024;
    Publisher::setRenderBudget(budget);
    publishFailsKeepingTheEdit(reason);
}

void TestWindowPublish::failedWorkerKeepsTheTypedEdit_data()
{
    addWorkerFailureRows();
}

// A worker that did not render, whatever it did instead, is a failed publish.
void TestWindowPublish::failedWorkerKeepsTheTypedEdit()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, executable);
    QFETCH(QString, reason);
    writeTemplate("new output");
    QTemporaryDir standIn;
    QVERIFY(standIn.isValid());
    RenderHost::setProgram(writeStandInWorker(standIn.path(), script, executable));
    publishFailsKeepingTheEdit(reason);
}

MainWindow *TestWindowPublish::openSplitProject(const QByteArray &templateText)
{
    QFile templateFile(m_exporters.filePath(QStringLiteral("hostilesplit/t.json")));
    if (!templateFile.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || templateFile.write(templateText) != templateText.size())
        return nullptr;
    templateFile.close();
    ElementListModel document;
    document.setExporter(ExporterRegistry::instance()->find(QStringLiteral("hostilesplit")));
    for (const char *name : {"a.png", "b.png"})
        document.addImageFile(
            DocumentTestSupport::writeImage(path(QLatin1String(name)), QSize(40, 30)));
    // The window asks for a folder that is not there.
    if (!QDir().mkpath(path(QStringLiteral("split"))))
        return nullptr;
    document.setExportFileName(madePath(path(QStringLiteral("split"))));
    const QString project = path(QStringLiteral("split.vwb"));
    auto *window = new MainWindow;
    m_windows << window;
    if (!ProjectFileWriter().writeFile(project, &document) || !showOpened(window, project))
        return nullptr;
    return window;
}

// A piece holding a run of 400,000 blank lines: the window's publish ends
// with the files written, the run inside the text kept.
void TestWindowPublish::blankRunOfASplitPublishes()
{
    MainWindow *window = openSplitProject("{% for b in bodies %}--- {{ b.name }}.json ---\n\n\n"
                                          "start{% range 400000 %}\n{% endrange %}end\n\n\n"
                                          "{% endfor %}");
    QVERIFY(window);
    ModalRecorder modals;
    QVERIFY(publishAndWait(window));
    QCOMPARE(modals.seen, QStringList());
    const QByteArray expected = "start" + QByteArray(400000, '\n') + "end\n";
    QCOMPARE(OutputFiles::readAll(path(QStringLiteral("split/a.json"))), expected);
    QCOMPARE(OutputFiles::readAll(path(QStringLiteral("split/b.json"))), expected);
    QCOMPARE(OutputFiles::partialFilesBelow(path(QString())), QStringList());
}

// Another publish of the split's folder holds it, stopped in its renames:
// the progress box says the publish waits for it, and the files replace the
// old ones once the folder is let go.
void TestWindowPublish::splitPublishWaitsForAnotherOfItsFolder()
{
    MainWindow *window
        = openSplitProject("{% for b in bodies %}--- {{ b.name }}.json ---\nnew\n\n{% endfor %}");
    QVERIFY(window);
    auto holder = std::make_unique<OutputFolderLock>(path(QStringLiteral("split")), nullptr,
                                                     nullptr, nullptr);
    const QString waiting
        = QStringLiteral("Publishing...\nwaiting for another publish of this folder");
    const auto label = [window] {
        const auto *box = window->findChild<QProgressDialog *>(QStringLiteral("publishProgress"));
        return box ? box->labelText() : QString();
    };
    ModalRecorder modals;
    window->publish();
    QTRY_VERIFY_WITH_TIMEOUT(label() == waiting || !window->isPublishing(), 600000);
    QCOMPARE(label(), waiting);
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("split/a.json"))));
    holder.reset();
    QVERIFY(waitForPublish(window));
    QCOMPARE(modals.seen, QStringList());
    QCOMPARE(OutputFiles::readAll(path(QStringLiteral("split/a.json"))), QByteArray("new"));
}

// 3,000,000 markers of one file: the worker refuses them past the budget,
// and the window never holds their names. It runs in the unsanitized tree
// too (unsanitized_manymarkers_window), where the worker's memory is bounded
// as in the release: there the markers used it up before the budget.
void TestWindowPublish::manyMarkersStayOutOfTheWindow()
{
    MainWindow *window
        = openSplitProject("{% range 3000000 %}\n--- f ---\nnew\n{% endrange %}\n");
    QVERIFY(window);
    const qint64 before = peakMemory();
    ModalRecorder modals;
    QVERIFY(publishAndWait(window));
    QCOMPARE(modals.seen,
             QStringList {QStringLiteral("Publish failed: Exporter error: template t.json writes "
                                         "more than 20000 files")});
    const qint64 after = peakMemory();
    QVERIFY2(after < before + 32 * 1024,
             qPrintable(QStringLiteral("%1 KiB after %2 KiB").arg(after).arg(before)));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("split/f"))));
    QCOMPARE(OutputFiles::partialFilesBelow(path(QString())), QStringList());
}

void TestWindowPublish::publishFailsKeepingTheEdit(const QString &reason)
{
    MainWindow *window = openWithTypedAnchor();
    QVERIFY(window);
    const int undoSteps = window->model()->undoStack()->count();

    QStringList leftWhileAsked;
    ModalRecorder modals({}, [&] { leftWhileAsked += leftBelow(path(QString())); });
    QVERIFY(publishAndWait(window));
    QCOMPARE(leftWhileAsked, QStringList());
    QCOMPARE(modals.seen.size(), 1);
    QVERIFY2(modals.seen.first().startsWith(QStringLiteral("Publish failed: ")),
             qPrintable(modals.seen.first()));
    QVERIFY2(modals.seen.first().contains(QRegularExpression(reason)),
             qPrintable(modals.seen.first()));
    QCOMPARE(renderWorkers(), QSet<qint64>());
    QCOMPARE(OutputFiles::readAll(path(QStringLiteral("out.json"))), oldOutput.toUtf8());
    QCOMPARE(OutputFiles::partialFilesBelow(path(QString())), QStringList());

    QVERIFY(window->isModified());
    QCOMPARE(window->model()->undoStack()->count(), undoSteps);
    Driver::typeInto(window->findChild<QWidget *>(QStringLiteral("anchorAbsY")),
                     QStringLiteral("7"));
    QCOMPARE(window->model()->undoStack()->count(), undoSteps + 1);
    window->findChild<QAction *>(QStringLiteral("File.Save"))->trigger();
    QVERIFY(!window->isModified());
    QCOMPARE(savedAnchor(), QPointF(12, 7));
}

// A template of one unknown tag of 2 MB fails at once, and its message names
// the tag: the box laid it out for seventeen seconds before it showed. It
// shows the message's start within a message's cap.
void TestWindowPublish::longEngineMessageShowsWithinItsCap()
{
    writeTemplate("{% " + QByteArray(2 * 1024 * 1024, 'x') + " %}");
    MainWindow *window = openWithTypedAnchor();
    QVERIFY(window);

    ModalRecorder modals;
    QVERIFY(publishAndWait(window));
    QCOMPARE(modals.seen.size(), 1);
    const QString title = QStringLiteral("Publish failed: ");
    QVERIFY2(modals.seen.first().startsWith(title), qPrintable(modals.seen.first().left(200)));
    const QString shown = modals.seen.first().mid(title.size());
    const QString fault = outsideTextFault(shown, OutsideText::message);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(shown.endsWith(OutsideText::cutMark));
    QVERIFY(shown.contains(QStringLiteral("xxxxxxxx")));
    QCOMPARE(OutputFiles::readAll(path(QStringLiteral("out.json"))), oldOutput.toUtf8());
}

// A template whose engine warns a megabyte at each of its turns publishes,
// and the worker's messages do not pile up in the editor.
void TestWindowPublish::floodOfMessagesStaysOutOfTheWindow()
{
    writeTemplate(floodingTemplate(200));
    MainWindow *window = openWithTypedAnchor();
    QVERIFY(window);
    const qint64 before = peakMemory();
    ModalRecorder modals;
    QVERIFY(publishAndWait(window));
    QCOMPARE(modals.seen, QStringList());
    QCOMPARE(OutputFiles::readAll(path(QStringLiteral("out.json"))), QByteArray("ok"));
    const qint64 after = peakMemory();
    QVERIFY2(after < before + 64 * 1024,
             qPrintable(QStringLiteral("%1 KiB after %2 KiB").arg(after).arg(before)));
}

void TestWindowPublish::stoppedPublishEndsTheWorker_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("the window closed, its edit saved") << "close";
    QTest::newRow("the window manager's close request, the edit saved") << "close request";
    QTest::newRow("the progress box closed") << "box closed";
    QTest::newRow("the application quit, the edit saved") << "quit";
    QTest::newRow("Ctrl+Q in the progress box, the edit saved") << "Ctrl+Q";
}

// A template that would run for hours, stopped once the window has painted
// behind the progress box. The deadline is far enough to tell a stopped
// publish from one that ran out of time, whose failure box would show.
// Closing the box is its Cancel; the window manager's request to close the
// window, which Qt drops for a window a modal box blocks, closes it as
// Close does.
void TestWindowPublish::stoppedPublishEndsTheWorker()
{
    QFETCH(QString, way);
    if (way == QLatin1String("close request") && QGuiApplication::platformName() != "xcb")
        QSKIP("the window manager's request goes over X11: tst_windowpublish_closerequest "
              "sends it on a virtual X screen");
    QPointer<MainWindow> window = openOnAnEndlessRender();
    QVERIFY(window);

    QStringList leftWhileAsked;
    ModalRecorder modals({QStringLiteral("Save")},
                         [&] { leftWhileAsked += leftBelow(path(QString())); });
    bool quitHeard = false;
    PublishWatch watch(window, [&](QProgressDialog *progress) {
        if (way == QLatin1String("cancel"))
            progress->findChild<QPushButton *>()->click();
        else if (way == QLatin1String("close"))
            window->close();
        else if (way == QLatin1String("close request"))
            QVERIFY(sendCloseRequest(window));
        else if (way == QLatin1String("box closed"))
            progress->close();
        else if (way == QLatin1String("Ctrl+Q"))
            quitHeard = pressQuitKey(progress);
        else
            qobject_cast<GApplication *>(qApp)->closeAllWindowsAndQuit();
    });
    if (quits(way)) {
        // As in the program: the publish runs in the application's loop,
        // which ends once the last window has gone.
        QTimer::singleShot(0, window, &MainWindow::publish);
        QCoreApplication::exec();
        if (way == QLatin1String("Ctrl+Q"))
            QVERIFY(quitHeard);
    } else {
        window->publish();
        QVERIFY(waitForPublishOrClose(window));
    }
    QVERIFY(watch.boxShown);
    QVERIFY(watch.paintedBehindTheBox);
    QCOMPARE(leftWhileAsked, QStringList());
    QCOMPARE(watch.workers.size(), 1);
    QCOMPARE(renderWorkers(), QSet<qint64>());
    QCOMPARE(OutputFiles::readAll(path(QStringLiteral("out.json"))), oldOutput.toUtf8());
    QCOMPARE(OutputFiles::partialFilesBelow(path(QString())), QStringList());
    if (way == QLatin1String("cancel") || way == QLatin1String("box closed")) {
        QCOMPARE(modals.seen, QStringList());
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Publish cancelled"));
        QVERIFY(window->isModified());
        QCOMPARE(window->shapeEditor()->element()->exporterAnchorPointAbs().x(), 12.0);
        window->findChild<QAction *>(QStringLiteral("File.Save"))->trigger();
    } else {
        QCOMPARE(modals.seen.size(), 1);
        QVERIFY2(modals.seen.first().endsWith(QStringLiteral("The document has been modified.")),
                 qPrintable(modals.seen.first()));
        QTRY_VERIFY(window.isNull());
    }
    QCOMPARE(savedAnchor().x(), 12.0);
}

MainWindow *TestWindowPublish::openOnAnEndlessRender()
{
    writeTemplate("{% with \"x\"|center:100000|make_list as L %}{% for a in L %}"
                  "{% for b in L %}{% endfor %}{% endfor %}{% endwith %}");
    Publisher::RenderBudget budget;
    budget.time = std::chrono::seconds(30);
    Publisher::setRenderBudget(budget);
    return openWithTypedAnchor();
}

bool TestWindowPublish::waitForPublishOrClose(const QPointer<MainWindow> &window)
{
    return QTest::qWaitFor([&window] { return window.isNull() || !window->isPublishing(); },
                           600000);
}

bool TestWindowPublish::quits(const QString &way)
{
    return way == QLatin1String("quit") || way == QLatin1String("Ctrl+Q");
}

void TestWindowPublish::commandsAskedDuringAPublishWaitForIt_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Ctrl+P") << "Ctrl+P";
    QTest::newRow("Publish triggered") << "File.Publish";
    QTest::newRow("Publish As triggered") << "File.PublishAs";
    QTest::newRow("the window closed") << "close";
    QTest::newRow("the application quit") << "quit";
    QTest::newRow("Ctrl+Q") << "Ctrl+Q";
}

// Asked for at once, long before the progress box: a second publish does
// not start (one worker, one box, no file dialog), and the publish is
// cancelled with the box's Cancel; a close or a quit cancels the publish and
// asks its question once the publish has ended, with nothing over it, and
// the answer saves the edit.
void TestWindowPublish::commandsAskedDuringAPublishWaitForIt()
{
    QFETCH(QString, way);
    QPointer<MainWindow> window = openOnAnEndlessRender();
    QVERIFY(window);
    int fileDialogs = 0;
    const GFileDialog::Runner previous
        = GFileDialog::setRunner([this, &fileDialogs](const GFileDialog::Request &) {
              ++fileDialogs;
              return std::optional<QStringList>(QStringList {path(QStringLiteral("out.json"))});
          });

    QuestionAnswerer answerer(window, path(QString()));
    PublishWatch watch(window, [](QProgressDialog *progress) {
        progress->findChild<QPushButton *>()->click();
    });
    bool quitHeard = false;
    const auto askAgain = [&window, &quitHeard, way] {
        if (way == QLatin1String("Ctrl+P"))
            QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
        else if (way == QLatin1String("Ctrl+Q"))
            quitHeard = pressQuitKey(window);
        else if (way == QLatin1String("close"))
            window->close();
        else if (way == QLatin1String("quit"))
            qobject_cast<GApplication *>(qApp)->closeAllWindowsAndQuit();
        else
            window->findChild<QAction *>(way)->trigger();
    };
    if (quits(way)) {
        QTimer::singleShot(0, window, &MainWindow::publish);
        QTimer::singleShot(0, qApp, askAgain);
        QCoreApplication::exec();
        if (way == QLatin1String("Ctrl+Q"))
            QVERIFY(quitHeard);
    } else {
        QTimer::singleShot(0, window, askAgain);
        window->publish();
        QVERIFY(waitForPublishOrClose(window));
    }
    GFileDialog::setRunner(previous);

    QVERIFY(watch.workers.size() <= 1);
    QVERIFY(watch.mostBoxes <= 1);
    QCOMPARE(fileDialogs, 0);
    QCOMPARE(renderWorkers(), QSet<qint64>());
    QCOMPARE(OutputFiles::readAll(path(QStringLiteral("out.json"))), oldOutput.toUtf8());
    QCOMPARE(OutputFiles::partialFilesBelow(path(QString())), QStringList());
    if (way == QLatin1String("close") || quits(way)) {
        QCOMPARE(answerer.questions, QStringList {QStringLiteral("The document has been modified.")});
        QVERIFY(!answerer.askedDuringThePublish);
        QCOMPARE(answerer.leftWhileAsked, QStringList());
        QTRY_VERIFY(window.isNull());
    } else {
        QVERIFY(watch.boxShown);
        QCOMPARE(watch.workers.size(), 1);
        QCOMPARE(answerer.questions, QStringList());
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Publish cancelled"));
        QVERIFY(window->findChild<QAction *>(QStringLiteral("File.Publish"))->isEnabled());
        QVERIFY(window->isModified());
        window->findChild<QAction *>(QStringLiteral("File.Save"))->trigger();
    }
    QCOMPARE(savedAnchor().x(), 12.0);
}

VELTRANE_TEST_APPLICATION_MAIN(TestWindowPublish)
#include "tst_windowpublish.moc"
