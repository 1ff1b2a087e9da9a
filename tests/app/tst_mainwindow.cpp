/*
 * Drives real document windows through Qt Test and checks what their panes, menus, dialogs,
 * settings, written files and usage events show. Set-up replaces the file dialog's runner and the
 * usage submit hook with lambdas that record into the test object, and each test function or data
 * row starts with an empty folder and empty records. Windows come from one helper that registers
 * them for deletion afterwards, so a check that fails half way leaves nothing behind for the next
 * test. Message boxes go through a ModalRecorder, which has to exist before the step that raises
 * them. A set of living QObjects, filled by Qt's hooks from before the application object is made,
 * tells whether a failed opening leaves a document behind.
 */
#include "bodynamerule.h"
#include "documentkeys.h"
#include "documenttestsupport.h"
#include "documenttyperegistry.h"
#include "element.h"
#include "elementlist.h"
#include "elementlistmodel.h"
#include "error.h"
#include "exporter.h"
#include "exporterfolder.h"
#include "exporterloader.h"
#include "exporterregistry.h"
#include "exportsettings.h"
#include "filesizelimit.h"
#include "fixture.h"
#include "fixtureeditorscene.h"
#include "fixturepolygon.h"
#include "gcombobox.h"
#include "genericdoublespinbox.h"
#include "genericparameterhelper.h"
#include "genericsettingsfield.h"
#include "gfiledialog.h"
#include "gimagecache.h"
#include "gsettings.h"
#include "guardedfifo.h"
#include "heldvalues.h"
#include "hostiletexts.h"
#include "imagedetails.h"
#include "madevalues.h"
#include "mainwindow.h"
#include "metrics.h"
#include "modalrecorder.h"
#include "projectfilereader.h"
#include "projectfilewriter.h"
#include "publisher.h"
#include "shapeeditor.h"
#include "shapehandle.h"
#include "shapepolygon.h"
#include "shownbody.h"
#include "sidebar.h"
#include "testapplication.h"
#include "testmain.h"
#include "thumbnailloader.h"
#include "tinytmpfs.h"
#include "windowtestsupport.h"
#include "zoomwidget.h"

#include <QComboBox>
#include <QGraphicsView>
#include <QDateTime>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

// Qt's object hooks, from a private header of Qt Core: called as every
// QObject is made and destroyed.
extern Q_CORE_EXPORT quintptr qtHookData[];

namespace {

// The QObjects alive, so that a test can count the documents nobody owns.
namespace LiveObjects {

// Slots of qtHookData, which have to agree with the hook indices in Qt's private header. The table
// is a plain array of integers, so nothing checks them: a wrong index would overwrite some other
// entry and the callback would not run.
enum HookIndex { AddQObject = 3, RemoveQObject = 4 };

// QObjects are made and destroyed on worker threads as well as on the main one, and the hook runs
// on the thread concerned. Each function that touches the set takes this lock first.
QMutex mutex;
// Plain pointers, owning nothing. An entry may be followed only while its object lives, which is
// why the removal hook has to be installed together with the adding one.
QSet<QObject *> objects;

// Runs inside the QObject constructor, when the derived class is not built yet and a cast to it
// would fail. So objects of all types are stored here, and documentCount() sorts out the documents
// later.
void added(QObject *object)
{
    QMutexLocker locker(&mutex);
    objects.insert(object);
}

// Runs inside the QObject destructor. An object made before track() is not in the set, and
// removing it changes nothing.
void removed(QObject *object)
{
    QMutexLocker locker(&mutex);
    objects.remove(object);
}

// Qt keeps the callbacks as integers and casts them back before calling, so both functions must
// keep the signature void(QObject *). The assignment replaces whatever hook stood there and does
// not chain to it.
void track()
{
    qtHookData[AddQObject] = reinterpret_cast<quintptr>(&added);
    qtHookData[RemoveQObject] = reinterpret_cast<quintptr>(&removed);
}

// Before the process ends: objects that outlive the sets are not followed.
void stopTracking()
{
    // Zero is how Qt knows that no hook is set; it tests the slot before each call.
    qtHookData[AddQObject] = 0;
    qtHookData[RemoveQObject] = 0;
}

// Walks all the living objects and counts those whose meta-object says ElementListModel,
// subclasses included. The number covers the documents of every open window, the keeper's too, so
// it means something only as a comparison of two calls, as in failedOpeningKeepsTheDocument().
int documentCount()
{
    QMutexLocker locker(&mutex);
    return int(std::count_if(objects.cbegin(), objects.cend(), [](QObject *object) {
        return qobject_cast<ElementListModel *>(object) != nullptr;
    }));
}

} // namespace LiveObjects

// Both names have to be among the shipped exporters, which initTestCase() verifies. This one
// publishes to a single file ending in json, the other to a folder, and tests choose between the
// two rule sets by comparing against these constants.
const QString singleFileExporter = QStringLiteral("box2d-json");
const QString multiFileExporter = QStringLiteral("generic-json-multi");

// A menu's or tool bar's items as texts; "-" for a separator.
QStringList itemTexts(const QList<QAction *> &actions)
{
    // Texts keep their mnemonic ampersands, so the expected lists have to spell "&Publish" and not
    // "Publish".
    QStringList texts;
    for (QAction *action : actions)
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// The title is compared with its mnemonic, as in "&File". Entries without a menu, such as the
// separator in the bar, are passed over. An unknown title gives null, which actionTexted() would
// dereference.
QMenu *menuTitled(QMainWindow *window, const QString &title)
{
    for (QAction *action : window->menuBar()->actions()) {
        if (action->menu() && action->text() == title)
            return action->menu();
    }
    return nullptr;
}

// Takes the first action whose whole text matches, and null if there is none. It does not suit
// Undo and Redo, whose texts grow by the name of a command; tests reach those by their position in
// the Edit menu.
QAction *actionTexted(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Lists the parameters that really have an editor in the box, in the order of the editors. These
// may be fewer than the exporter declares.
QList<GenericParameter *> editedParameters(const GenericSettingsField *field)
{
    QList<GenericParameter *> parameters;
    for (GenericParameterHelper *editor : field->editors())
        parameters << editor->parameter();
    return parameters;
}

// Collapses the providers of all editors into a set, so one comparison shows that the whole box is
// bound to one body or fixture. A box with editors but nothing to edit gives a set holding null,
// while a box without editors gives an empty set; the two do not compare equal.
QSet<GenericDataProvider *> boundProviders(const GenericSettingsField *field)
{
    QSet<GenericDataProvider *> providers;
    for (GenericParameterHelper *editor : field->editors())
        providers << editor->dataProvider();
    return providers;
}

// Queued turns of the list and rebuilds of the panes run out.
void settle()
{
    // The first call delivers what is already queued, the second runs the event loop once for what
    // that set off. Results that a worker thread has yet to send are not waited for, so checks on
    // pictures and thumbnails use the QTRY macros instead.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The name of the body the window shows when the list's current row, the
// shape editor and the Body box agree on one body of the document; else
// what each of them shows.
QString shownBody(MainWindow *window)
{
    // An invalid current index yields an empty text, and so does an editor without a body. A
    // window that shows nothing therefore counts as agreeing and returns an empty string, which
    // the filter row of redisplayOfABodyGoneShowsNothing() expects.
    const auto *list = window->elementList()->findChild<QListView *>(QStringLiteral("elementList"));
    const QString listed = list->currentIndex().data().toString();
    // The editor's body is compared with the list by name and with the body box by pointer. Two
    // bodies of one name could satisfy the first comparison, so the second is needed to tell them
    // apart.
    Element *edited = window->shapeEditor()->element();
    const QString editedName = edited ? edited->name() : QString();
    // A body taken out of the document may live on inside an undo step. Its item then has no
    // model, and this is how a pane still holding such a body is noticed.
    const bool inDocument = !edited || edited->QStandardItem::model() == window->model();
    // With no body in the editor the expected set is the one holding null, which is what a box
    // with unbound editors gives.
    const bool boxAgrees = boundProviders(window->sideBar()->bodySettingsField())
        == QSet<GenericDataProvider *> {edited};
    if (inDocument && boxAgrees && listed == editedName)
        return listed;
    // On disagreement the result is a sentence that no test expects, for example: list "body0",
    // editor "body1". The failing QCOMPARE then prints which pane went astray, without further
    // checks.
    return QStringLiteral("list \"%1\", editor \"%2\"%3%4")
        .arg(listed, editedName, inDocument ? QString() : QStringLiteral(", not in the document"),
             boxAgrees ? QString() : QStringLiteral(", body box elsewhere"));
}

// The bodies a list announced, by name; null as an empty name.
QStringList announcedNames(const QSignalSpy &announced)
{
    // The names are read now, through the pointers the signal carried, and not as they were when
    // it was emitted. Each announced body must therefore still be alive when this is called.
    QStringList names;
    for (const QList<QVariant> &arguments : announced) {
        const auto *element = arguments.at(0).value<Element *>();
        names << (element ? element->name() : QString());
    }
    return names;
}

} // namespace

// The document window over the shipped exporters: panes, menus and tool bar,
// opening and its failures, the routing of exporter and parameter changes,
// and publishing with its target rules, dialogs and usage events.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls these four by their names: initTestCase and cleanupTestCase once around the
    // whole run, init and cleanup around each test function and again for each of its data rows.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // Qt Test runs the slots in the order declared here. A slot ending in _data is not a test: it
    // fills the table of rows for the slot of the same name without the ending.
    void newWindowShowsAnEmptyDocument();
    void registryBuildsTheWindow();
    void menusInOrder_data();
    void menusInOrder();
    void toolBarItemsInOrder();
    void openingIntoAnUntouchedWindowReplacesTheDocument();
    void missingImagesOnOpening_data();
    void missingImagesOnOpening();
    void strangersNamesAreBoundedOnOpening();
    void hostileSpritePathsAndNamesOpenWhileAnotherProjectSaves_data();
    void hostileSpritePathsAndNamesOpenWhileAnotherProjectSaves();
    void failedOpeningKeepsTheDocument_data();
    void failedOpeningKeepsTheDocument();
    void selectingABodyRoutesItToThePanes();
    void queuedRedisplayFollowsTheDocument();
    void redisplayOfABodyGoneShowsNothing_data();
    void redisplayOfABodyGoneShowsNothing();
    void clickAfterAnEditTurnsToTheClickedBody_data();
    void clickAfterAnEditTurnsToTheClickedBody();
    void aBatchShowsOnlyTheBodyThatEndsUpCurrent_data();
    void aBatchShowsOnlyTheBodyThatEndsUpCurrent();
    void spriteReplacedOnDiskShowsOneSizeEverywhere();
    void installingTheCurrentModelAgainKeepsIt();
    void switchingExporterRebuildsTheBoxes();
    void globalChangeRefreshesTheFixtureBox();
    void publishTargetRules_data();
    void publishTargetRules();
    void publishAsChoosesTheTarget_data();
    void publishAsChoosesTheTarget();
    void publishAsSuggestion_data();
    void publishAsSuggestion();
    void undoingTheTargetKeepsTheSetting();
    void publisherFailureShowsOneBox();
    void polygonWithoutAreaIsWarnedOfAfterWriting();
    void nameOfManyLinesHidesNoWarning();
    void publishedTargetShowsAsText();
    void fileWrittenTwiceIsWarnedOfAfterWriting();
    void failingTemplateKeepsTheDocument_data();
    void failingTemplateKeepsTheDocument();
    void failedSaveKeepsTheProject_data();
    void failedSaveKeepsTheProject();
    void boxesShowFileTextAsTyped_data();
    void boxesShowFileTextAsTyped();
    void noUsageEventWithoutConsent();

private:
    // Without an exporter name the window keeps the document it was born with, and target and
    // bodies are ignored. With one, it gets a prepared document of bodies named body0, body1 and
    // so on, with no undo steps and not modified. cleanup() deletes the window, so a test must not
    // hold on to it.
    MainWindow *newWindow(const QString &exporterName = QString(),
                          const QString &target = QString(), int bodies = 0);
    // The example project copied into the test's folder.
    QString exampleCopy();
    // Gives the path of a project that names one sprite no longer on disk, or an empty string when
    // the project could not be written. Callers check for the latter.
    QString writeProjectWithMissingImage();
    // Usable only between init() and cleanup(), as the folder is null outside them. The name has
    // to be relative: QTemporaryDir answers an absolute one with an empty string.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Owns the folder on disk: resetting or replacing the pointer deletes the folder with all that
    // the test wrote.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Guarded pointers, so a window destroyed during its test turns into null here and is not
    // deleted a second time.
    QList<QPointer<MainWindow>> m_windows;
    // Keeps the application's window list from running empty, which would
    // end the application.
    QPointer<MainWindow> m_keeper;
    // Each file dialog asked for, in order, including those that were cancelled or made to throw.
    // Its size is how tests assert that a dialog did or did not appear.
    QList<GFileDialog::Request> m_dialogs;
    // Answers handed out from the front, one per dialog. When the list is empty the dialog counts
    // as cancelled, so a test that sets nothing cancels them all.
    QList<std::optional<QStringList>> m_dialogAnswers;
    // Makes the next dialogs raise an Error instead of answering, to bring a failure into the
    // middle of an opening. init() sets it back.
    bool m_dialogThrows = false;
    // Properties of the "vn publish" events alone; events of other names are dropped by the hook,
    // so these counts are not disturbed by them.
    QList<QJsonObject> m_publishEvents;
};

// Tests that show the signs of control characters, which need a fallback
// font, run in a registration of their own (see CMakeLists.txt).
#define SKIP_UNLESS_FALLBACK_FONTS_RUN()                                                      \
    if (!qEnvironmentVariableIsSet("VELTRANE_FALLBACK_FONT_TESTS"))                          \
    QSKIP("runs as tst_mainwindow_fallbackfonts, whose leak check unwinds through fontconfig")

// A failing check here makes Qt Test skip all the test functions, so a build without the shipped
// exporters stops at once instead of failing test by test.
void TestMainWindow::initTestCase()
{
    ExporterRegistry::instance()->loadFolder(QStringLiteral(VELTRANE_SHIPPED_EXPORTERS));
    QVERIFY(ExporterRegistry::instance()->exporters().contains(singleFileExporter));
    QVERIFY(ExporterRegistry::instance()->exporters().contains(multiFileExporter));

    // Stands in for the file dialogs, which would otherwise block the run waiting for a user. The
    // request is stored before the throw or the answer, so a dialog is counted whatever becomes of
    // it.
    GFileDialog::setRunner([this](const GFileDialog::Request &request) {
        m_dialogs << request;
        if (m_dialogThrows)
            throw Error(QStringLiteral("search folder vanished"), QString(), -1);
        return m_dialogAnswers.isEmpty() ? std::nullopt : m_dialogAnswers.takeFirst();
    });

    // With consent but without a tracking id: the records stay in the
    // process, and the hook sees every event.
    GSettings().setSendStatisticsEnabled(true);
    Metrics::initialize(QString());
    // The hook captures the test object, so it must be taken out before that object dies;
    // cleanupTestCase() does so.
    Metrics::setSubmitHook([this](const QString &event, const QJsonObject &properties) {
        if (event == QLatin1String("vn publish"))
            m_publishEvents << properties;
    });
    // Made after the exporters are loaded and left out of m_windows, so that cleanup() does not
    // delete it between tests. Its document is one of those that LiveObjects counts.
    m_keeper = new MainWindow;
}

// Runs before every data row as well, so rows cannot see each other's files, dialogs, events or
// settings.
void TestMainWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dialogs.clear();
    m_dialogAnswers.clear();
    m_dialogThrows = false;
    m_publishEvents.clear();
    // Tests that publish or switch the exporter write these keys. Left in place, the target of one
    // test would turn up as the suggestion in the next one's dialog, and the "nothing" row of
    // publishAsSuggestion() would not find an empty one.
    GSettings settings;
    for (const char *key : {"lastExportFileName", "lastExportName", "lastExporter"})
        settings.remove(QLatin1String(key));
}

// Qt Test calls this even after a failed check has left the test function early, which is why the
// tests do not delete their windows themselves. The windows go first, while the folder with their
// sprites still exists.
void TestMainWindow::cleanup()
{
    for (const QPointer<MainWindow> &window : qAsConst(m_windows))
        delete window.data();
    m_windows.clear();
    m_dir.reset();
}

// The hook and the dialog runner both capture the test object, which ends with main(). They are
// cleared here so that nothing can call into it later, and the hook goes before the metrics
// instance is destroyed.
void TestMainWindow::cleanupTestCase()
{
    Metrics::setSubmitHook({});
    Metrics::destroyInstance();
    GFileDialog::setRunner({});
}

MainWindow *TestMainWindow::newWindow(const QString &exporterName, const QString &target,
                                      int bodies)
{
    auto *window = new MainWindow;
    // Registered before anything else can fail, so cleanup() finds the window on every path out.
    m_windows << window;
    if (exporterName.isEmpty())
        return window;
    auto *document = new ElementListModel;
    document->setExporter(ExporterRegistry::instance()->find(exporterName));
    // The file name decides the body's name: body0.png gives the body body0, and tests compare
    // against these names. The image is written before it is added, since the document is given a
    // file and not a picture.
    for (int body = 0; body < bodies; ++body) {
        const QString image = path(QStringLiteral("body%1.png").arg(body));
        DocumentTestSupport::writeImage(image, QSize(16, 12));
        document->addImageFile(image);
    }
    if (!target.isEmpty())
        document->setExportFileName(madePath(target));
    // Adding sprites and setting the target leave undo steps and a modified document. Both are
    // cleared so that a test can count the steps it causes and trust isModified() to speak of its
    // own changes.
    document->clearUndoStack();
    document->setModified(false);
    // The document is handed over only when complete, so the window turns to its first body once
    // and not while it is being filled. The helper keeps no pointer to it and does not delete it.
    window->setModel(document);
    return window;
}

// Copies the files at the top of the example's folder, sprites next to the project, and returns
// the copy of the project. Tests may then change or save it without touching the example. Failed
// copies are not reported here; they show when the project is opened.
QString TestMainWindow::exampleCopy()
{
    const QDir example(QStringLiteral(VELTRANE_EXAMPLES_DIR "/shapes"));
    for (const QString &name : example.entryList(QDir::Files))
        QFile::copy(example.filePath(name), path(name));
    return path(QStringLiteral("shapes.vwb"));
}

// The order matters: the sprite has to exist while the body is made from it and the project is
// written, and is deleted only then. Otherwise the project would not describe a sprite that once
// was there.
QString TestMainWindow::writeProjectWithMissingImage()
{
    ElementListModel document;
    document.setExporter(ExporterRegistry::instance()->find(singleFileExporter));
    const QString image = path(QStringLiteral("gone.png"));
    DocumentTestSupport::writeImage(image, QSize(16, 12));
    document.addImageFile(image);
    const QString project = path(QStringLiteral("missing.vwb"));
    if (!ProjectFileWriter().writeFile(project, &document))
        return QString();
    QFile::remove(image);
    return project;
}

void TestMainWindow::newWindowShowsAnEmptyDocument()
{
    MainWindow *window = newWindow();
    QCOMPARE(window->model()->rowCount(), 0);
    QVERIFY(!window->shapeEditor()->element());
    QVERIFY(window->model()->exporter());
    const auto *combo = window->sideBar()->exportSettings()->findChild<GComboBox *>(
        QStringLiteral("exporterComboBox"));
    // Window and combo box keep the exporter in different places, so the two are compared with
    // each other and not with a fixed name, which would depend on the default.
    QCOMPARE(window->exporterName(), combo->currentData().toString());

    const auto *splitter = window->findChild<QSplitter *>(QStringLiteral("mainWindowSplitter"));
    QVERIFY(splitter);
    // No pane may be dragged down to nothing. The order checked below is list, editor, side bar,
    // from left to right.
    QVERIFY(!splitter->childrenCollapsible());
    QCOMPARE(splitter->count(), 3);
    QCOMPARE(splitter->widget(0), window->elementList());
    QCOMPARE(splitter->widget(1), window->shapeEditor());
    QCOMPARE(splitter->widget(2), window->sideBar());
    QCOMPARE(window->zoomWidget()->parentWidget(), window->statusBar());

    // Undo and Redo stand at positions 1 and 2 of this menu. Other tests fetch them by these
    // numbers, so an item put in front of them has to be followed there too.
    const QList<QAction *> edit = menuTitled(window, QStringLiteral("&Edit"))->actions();
    QCOMPARE(edit.size(), 3);
    QCOMPARE(edit.at(0)->text(), QStringLiteral("Add sprites"));
    QCOMPARE(edit.at(1)->shortcut(), QKeySequence(QKeySequence::Undo));
    QCOMPARE(edit.at(2)->shortcut(), QKeySequence(QKeySequence::Redo));

    // A document without an exporter is allowed, and the window has to answer with an empty name
    // instead of following the null pointer.
    window->model()->setExporter(nullptr);
    QCOMPARE(window->exporterName(), QString());
}

// The registry is told of the window class only through its meta-object and hands the result back
// as the base class; the cast shows that it is the right one. The window is owned by the
// unique_ptr here and must not be in m_windows as well, or it would be deleted twice.
void TestMainWindow::registryBuildsTheWindow()
{
    DocumentTypeRegistry registry;
    registry.registerDocumentType(QStringLiteral("Veltrane.Project"), QStringLiteral("Project"),
                                  QStringLiteral(".vwb"), QString(), true, false, true,
                                  MainWindow::staticMetaObject);
    std::unique_ptr<GMainWindow> window(DocumentTypeRegistry::createWindow(registry.defaultType()));
    QVERIFY(qobject_cast<MainWindow *>(window.get()));
}

void TestMainWindow::menusInOrder_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("file") << "&File"
                          << QStringList {"&New project",
                                          "&Open project...",
                                          "Open recent",
                                          "-",
                                          "Close",
                                          "&Save project",
                                          "Save &As...",
                                          "-",
                                          "&Publish",
                                          "Publish As",
                                          "-",
                                          "-",
                                          "Preferences...",
                                          "-",
                                          "E&xit"};
    QTest::newRow("edit") << "&Edit" << QStringList {"Add sprites", "Undo", "Redo"};
    QTest::newRow("view") << "&View" << QStringList {"Zoom In", "Zoom Out", "Zoom 1:1", "Zoom Fit"};
    QTest::newRow("help") << "&Help"
                          << QStringList {"&About Veltrane",      "Documentation...",
                                          "Tutorials...",         "License Agreements...",
                                          "Acknowledgements...",  "Send feedback ...",
                                          "Check for updates ..."};
    // An empty title stands for the menu bar itself, whose own entries are then compared instead
    // of the items of one menu.
    QTest::newRow("menu bar") << QString()
                              << QStringList {"&File", "-", "&Edit", "&View", "&Window", "&Help"};
}

void TestMainWindow::menusInOrder()
{
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    MainWindow *window = newWindow();
    QList<QAction *> actions = window->menuBar()->actions();
    // The menu is verified before it is used, as menuTitled() answers null for a title that is not
    // in the bar.
    if (!title.isEmpty()) {
        QMenu *menu = menuTitled(window, title);
        QVERIFY(menu);
        actions = menu->actions();
    }
    QStringList texts = itemTexts(actions);
    // The undo stack's actions name the command to undo after the word.
    texts.replaceInStrings(QRegularExpression(QStringLiteral("^(Undo|Redo) .*")),
                           QStringLiteral("\\1"));
    QCOMPARE(texts, items);
}

void TestMainWindow::toolBarItemsInOrder()
{
    MainWindow *window = newWindow();
    const QToolBar *toolBar = window->findChild<QToolBar *>();
    QVERIFY(toolBar);
    QStringList items;
    // Buttons are noted by their text. Anything else on the bar is a spacer and is noted by its
    // layout: one that expands as <stretch>, one of fixed size by its minimum width, as <50>.
    // Spacers so become part of the order that is checked.
    for (QAction *action : toolBar->actions()) {
        QWidget *widget = toolBar->widgetForAction(action);
        if (qobject_cast<QToolButton *>(widget))
            items << action->text();
        else
            items << (widget->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding
                          ? QStringLiteral("<stretch>")
                          : QStringLiteral("<%1>").arg(widget->minimumWidth()));
    }
    QCOMPARE(items,
             (QStringList {"&New project", "&Open project...", "&Save project", "<50>",
                           "Add sprites", "Remove sprite", "Clone sprite", "<50>", "&Publish",
                           "<stretch>", "Tutorials...", "Send feedback ..."}));
}

void TestMainWindow::openingIntoAnUntouchedWindowReplacesTheDocument()
{
    MainWindow *window = newWindow();
    // The guarded pointer turns null when its object is destroyed. Checking it after the opening
    // shows that the replaced document was deleted and not merely detached.
    QPointer<ElementListModel> empty = window->model();
    ModalRecorder modals;
    QVERIFY(window->openDocumentFile(exampleCopy()));
    // An intact project has to open without a single box, so anything recorded here is a failure.
    QVERIFY(modals.seen.isEmpty());
    QVERIFY(!empty);
    QCOMPARE(window->model()->rowCount(), 3);
    QCOMPARE(window->exporterName(), singleFileExporter);
    QVERIFY(!window->isModified());
    QVERIFY(window->shapeEditor()->element());

    // The undo and redo actions belong to the document's own stack. Their number and parent show
    // that those of the old document left the menu and those of the new one took the same places.
    const QList<QAction *> edit = menuTitled(window, QStringLiteral("&Edit"))->actions();
    QCOMPARE(edit.size(), 3);
    QCOMPARE(edit.at(1)->parent(), window->model());
    QCOMPARE(edit.at(2)->parent(), window->model());
}

// Removing the sprite changes the project and is followed by a summary; keeping it leaves the
// project as it was on disk. The column modified tells the two outcomes apart.
void TestMainWindow::missingImagesOnOpening_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("dialogs");
    QTest::addColumn<bool>("modified");
    QTest::newRow("removed") << "Remove from project"
                             << QStringList {"Sprites not found", "Summary"} << true;
    QTest::newRow("kept") << "Continue without sprite" << QStringList {"Sprites not found"}
                          << false;
}

void TestMainWindow::missingImagesOnOpening()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, dialogs);
    QFETCH(bool, modified);
    const QString project = writeProjectWithMissingImage();
    QVERIFY(!project.isEmpty());
    MainWindow *window = newWindow();
    ModalRecorder modals({answer});
    QVERIFY(window->openDocumentFile(project));
    QCOMPARE(modals.seen, dialogs);
    QCOMPARE(window->isModified(), modified);
    // One flag serves both checks: the document is modified exactly when the body lost its only
    // image.
    QCOMPARE(window->model()->element(0)->imageFileNames().isEmpty(), modified);
}

// A stranger's project: a body's name of a million letters, a sprite under
// a name with a control character (the file is there) and a publish target
// with one. It opens, says what it changed, and asks about the sprite like
// any missing one.
void TestMainWindow::strangersNamesAreBoundedOnOpening()
{
    SKIP_UNLESS_FALLBACK_FONTS_RUN();
    ElementListModel document;
    document.setExporter(ExporterRegistry::instance()->find(singleFileExporter));
    const QString sprite = path(QStringLiteral("ctl\u0001.png"));
    // The sprite really exists on disk, so the question about it further down can come only from
    // its name and not from an absent file.
    DocumentTestSupport::writeImage(sprite, QSize(16, 12));
    // Written as a stranger's program writes them, past what this one lets in.
    auto *stranger = new Element(&document, QStringLiteral("n"), sprite);
    HeldValues::hold(*stranger, DocumentKeys::bodyName(), QString(1000000, QLatin1Char('n')));
    document.appendRow(stranger);
    HeldValues::hold(document, DocumentKeys::exportFileName(),
                     path(QStringLiteral("out\u001b.json")));
    const QString project = path(QStringLiteral("stranger.vwb"));
    QVERIFY(ProjectFileWriter().writeFile(project, &document));

    MainWindow *window = newWindow();
    // One answer for each box in the order of their appearance: the list of changes made while
    // reading, the question about the sprite, and the summary after its removal.
    ModalRecorder modals({QStringLiteral("OK"), QStringLiteral("Remove from project"),
                          QStringLiteral("Continue")});
    QVERIFY(window->openDocumentFile(project));

    // Both changes share one box, the publish target first and then the body, and bodies are
    // numbered from 1: the body at index 0 is "body 1".
    QCOMPARE(modals.seen,
             QStringList({QStringLiteral("Project read with changes: The project's publish target "
                                         "was dropped: the path holds a control character.\n"
                                         "The name of body 1 was longer than 256 characters and "
                                         "was cut there."),
                          QStringLiteral("Sprites not found"), QStringLiteral("Summary")}));
    // Of the million letters, the first BodyNameRule::maximumLength remain. The sprite was removed
    // by the second answer, the target is empty, and the document counts as modified since it no
    // longer equals the file.
    const Element *body = window->model()->element(0);
    QCOMPARE(body->name(), QString(BodyNameRule::maximumLength, QLatin1Char('n')));
    QVERIFY(body->imageFileNames().isEmpty());
    QCOMPARE(window->model()->exportFileName(), QString());
    QVERIFY(window->isModified());
}

// A stranger's project names its bodies and sprites as it likes: every
// dialog of its opening keeps the rules of outside text, and another
// window's unsaved edit is saved after it.
void TestMainWindow::hostileSpritePathsAndNamesOpenWhileAnotherProjectSaves_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("image");
    // One letter under 200,000 combining accents: a reader sees a single character, while the
    // string is 200,001 characters long. A limit that counted visible characters would let it
    // through whole.
    const QString marks = "a" + QString(200000, QChar(0x0301));
    QTest::newRow("a path under 200,000 marks") << "hero"
                                                << "/nowhere/" + marks;
    QTest::newRow("a body's name under 200,000 marks") << marks << "/nowhere/hero.png";
    QTest::newRow("a path of three million letters")
        << "hero"
        << "/nowhere/" + QString(3000000, QLatin1Char('a'));
    // U+202E makes the text after it run from right to left. The path ending in "holiday", the
    // mark and "gnp.exe" would be drawn as "holidayexe.png", so an executable would look like a
    // picture.
    QTest::newRow("right-to-left overrides")
        << QStringLiteral("trip\u202E") << QStringLiteral("/nowhere/holiday\u202Egnp.exe");
    // Control characters inside the name and the path, with a line break among them, which could
    // split one line of a box into two.
    QTest::newRow("control characters")
        << QStringLiteral("he\x01ro\x1b") << QStringLiteral("/nowhere/a\x01\x7f\n.png");
    // The word joiner interrupts the marks after each three, so no run of them is long, though the
    // text has 240,000 characters after the letter. A rule that looked only for long runs of marks
    // would find nothing.
    QTest::newRow("marks between word joiners")
        << "a" + QStringLiteral("\u0301\u0301\u0301\u2060").repeated(60000)
        << "/nowhere/a" + QStringLiteral("\u0301\u0301\u0301\u2060").repeated(60000);
}

void TestMainWindow::hostileSpritePathsAndNamesOpenWhileAnotherProjectSaves()
{
    SKIP_UNLESS_FALLBACK_FONTS_RUN();
    QFETCH(QString, name);
    QFETCH(QString, image);
    ElementListModel stranger;
    stranger.setExporter(ExporterRegistry::instance()->find(singleFileExporter));
    // The element is built directly with its name and path, since no file of such a name is there
    // to be added as a sprite.
    stranger.appendRow(new Element(&stranger, name, image));
    const QString project = path(QStringLiteral("stranger.vwb"));
    QVERIFY(ProjectFileWriter().writeFile(project, &stranger));

    // The second window is set up before the opening. It has a file name, so that saving need not
    // ask for one, and is marked as modified, so that there is something to save.
    MainWindow *other = newWindow(singleFileExporter, path(QStringLiteral("other.json")), 1);
    const QString otherProject = path(QStringLiteral("other.vwb"));
    other->setFileName(otherProject);
    other->model()->setModified(true);

    MainWindow *window = newWindow();
    ModalRecorder modals({QStringLiteral("Remove from project"), QStringLiteral("Continue")});
    // The result is not checked: what counts is that the boxes appear and how their texts look.
    window->openDocumentFile(project);
    QVERIFY(!modals.seen.isEmpty());
    // A box's text and the lines of a list, with room for the sentence.
    const OutsideText::Limits shown {3 * OutsideText::path.characters, 40, 0};
    // Covers the boxes' texts, their details and the lines of their lists, as outside text may
    // reach any of the three. An empty fault means that the text keeps within the limits above.
    for (const QString &text : modals.seen + modals.details + modals.listItems) {
        const QString fault = outsideTextFault(text, shown);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Saving comes last, to show that the other window still works after the boxes have had to
    // deal with such texts.
    other->save();
    QVERIFY(!other->isModified());
    QVERIFY(QFileInfo(otherProject).size() > 0);
}

void TestMainWindow::failedOpeningKeepsTheDocument_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    // A message here is only the beginning of what the box has to say, and %1 stands for the
    // project's path, which is not known until the test runs. For garbage, any reason after
    // "Error: " will do.
    QTest::newRow("not a project") << "garbage"
                                   << "Error: ";
    QTest::newRow("unknown exporter") << "unknown exporter"
                                      << "Error: File was created using unknown exporter "
                                         "elsewhere. Please install this exporter.";
    // The reader has returned the new document when the resolver raises.
    QTest::newRow("resolver raises") << "resolver"
                                     << "Error: search folder vanished";
    // Opening it would hold the window, and every edit in it, for ever.
    QTest::newRow("FIFO") << "fifo"
                          << "Error: Failed to open file %1: it is not a regular file";
}

void TestMainWindow::failedOpeningKeepsTheDocument()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QString project = path(QStringLiteral("broken.vwb"));
    QStringList buttons;
    std::unique_ptr<GuardedFifo> fifo;
    if (kind == QLatin1String("fifo")) {
        // The pipe stands where the project file would be. isReady() is checked first, since a
        // pipe that could not be set up would make the test pass or fail for another reason.
        fifo = std::make_unique<GuardedFifo>(project, std::chrono::seconds(5));
        QVERIFY(fifo->isReady());
    } else if (kind == QLatin1String("garbage")) {
        QFile file(project);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a project at all");
    } else if (kind == QLatin1String("unknown exporter")) {
        const QString folder = ExporterFolder::write(
            path(QStringLiteral("exporters")), QStringLiteral("elsewhere"),
            ExporterFolder::description(QStringLiteral("<name>elsewhere</name>")));
        // Loaded but not entered in the registry, so the project written below names an exporter
        // that the registry cannot find. It is declared before the document that points to it and
        // is therefore destroyed after it.
        const std::unique_ptr<Exporter> unregistered = ExporterLoader().load(folder);
        ElementListModel document;
        document.setExporter(unregistered.get());
        QVERIFY(ProjectFileWriter().writeFile(project, &document));
    } else {
        // The failure comes by way of two steps: the "Search..." button of the box about the
        // absent sprite asks for a folder, and the runner set in initTestCase() then throws
        // instead of answering.
        project = writeProjectWithMissingImage();
        buttons << QStringLiteral("Search...");
        m_dialogThrows = true;
    }
    MainWindow *window = newWindow(singleFileExporter, path(QStringLiteral("kept.json")), 1);
    ElementListModel *before = window->model();
    // Counted once the window and its document exist and the documents used to write the project
    // are gone. The same number after the failed opening means that no half-opened document is
    // left over.
    const int documents = LiveObjects::documentCount();
    ModalRecorder modals(buttons);
    QVERIFY(!window->openDocumentFile(project));
    QCOMPARE(LiveObjects::documentCount(), documents);
    QCOMPARE(window->model(), before);
    QCOMPARE(window->model()->rowCount(), 1);
    QCOMPARE(window->model()->exportFileName(), path(QStringLiteral("kept.json")));
    // value() with an index of -1 returns an empty string, so a run without any box fails the next
    // check with a message instead of reading outside the list.
    const QString last = modals.seen.value(modals.seen.size() - 1);
    QVERIFY2(last.startsWith(QString(message).replace(QLatin1String("%1"), project)),
             qPrintable(modals.seen.join(QLatin1Char('|'))));
    // Other boxes may come first, such as the one about the absent sprite, but the error itself
    // must be reported once and not by each layer it passes through.
    QCOMPARE(modals.seen.filter(QRegularExpression(QStringLiteral("^Error: "))).size(), 1);
}

// Each body chosen in the list reaches the shape editor, the body box, the
// image details and, through the editor's scene, the fixture box; a list
// that shows no body leaves both boxes unbound.
void TestMainWindow::selectingABodyRoutesItToThePanes()
{
    MainWindow *window = newWindow();
    QVERIFY(window->openDocumentFile(exampleCopy()));
    auto *list = window->elementList()->findChild<QListView *>(QStringLiteral("elementList"));
    const SideBar *sideBar = window->sideBar();
    const auto *images
        = sideBar->imageDetails()->findChild<QComboBox *>(QStringLiteral("imageFileNameComboBox"));
    QVERIFY(list && images);
    QCOMPARE(list->model()->rowCount(), 3);
    // Goes by the rows of the list's own model and not by the document's order, as the list may
    // sort or filter. The name under the row is what ties the two together.
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        list->setCurrentIndex(index);
        Element *body = window->shapeEditor()->element();
        QVERIFY(body);
        QCOMPARE(body->name(), index.data().toString());
        QCOMPARE(boundProviders(sideBar->bodySettingsField()), QSet<GenericDataProvider *> {body});
        // Has to come before the next check, which takes the first fixture of the body and may not
        // do so on an empty list.
        QVERIFY(!body->fixtures().isEmpty());
        QCOMPARE(boundProviders(sideBar->fixtureSettingsField()),
                 QSet<GenericDataProvider *> {body->fixtures().first()});
        QCOMPARE(images->currentData().toString(), body->currentImageName());
    }

    window->elementList()
        ->findChild<QLineEdit *>(QStringLiteral("filterLineEdit"))
        ->setText(QStringLiteral("no such body"));
    // A filter without a match leaves no current row. The boxes keep their editors, each bound to
    // nothing, hence a set holding null and not an empty one.
    QVERIFY(!window->shapeEditor()->element());
    QCOMPARE(boundProviders(sideBar->bodySettingsField()), QSet<GenericDataProvider *> {nullptr});
    QCOMPARE(boundProviders(sideBar->fixtureSettingsField()),
             QSet<GenericDataProvider *> {nullptr});
}

// The list turns to a changed body once the change is handled; a turn still
// queued when the document is replaced is dropped with the old document.
void TestMainWindow::queuedRedisplayFollowsTheDocument()
{
    MainWindow *window = newWindow(singleFileExporter, QString(), 2);
    Element *first = window->model()->element(0);
    Element *second = window->model()->element(1);
    QCOMPARE(window->shapeEditor()->element(), first);
    // Emits the document's signal directly, in place of a real change. The next line shows that
    // the list does not turn within the emission; QTRY_COMPARE then runs the event loop until it
    // does.
    Q_EMIT window->model()->redisplayElement(second);
    QCOMPARE(window->shapeEditor()->element(), first);
    QTRY_COMPARE(window->shapeEditor()->element(), second);

    // This turn is still queued when the new document arrives on the next line, and its body
    // belongs to the old one. Carrying it out afterwards would show a body from a replaced
    // document.
    Q_EMIT window->model()->redisplayElement(first);
    window->setModel(new ElementListModel);
    QCoreApplication::processEvents();
    QVERIFY(!window->shapeEditor()->element());
}

void TestMainWindow::redisplayOfABodyGoneShowsNothing_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("shown");
    // The column shown holds the expected result of shownBody(): body0 where another body left and
    // the first stays current, nothing where the shown body itself left.
    QTest::newRow("taken out by a removal") << "remove" << "body0";
    QTest::newRow("destroyed with an undone step") << "destroy" << "body0";
    QTest::newRow("shown while filtered out, then taken out") << "filter" << "";
}

// A body changes, which turns the list to it once the change is handled,
// and leaves the document before or after that: the window shows a body of
// the document, or none, and never announces the one that left after it
// has left.
void TestMainWindow::redisplayOfABodyGoneShowsNothing()
{
    QFETCH(QString, way);
    QFETCH(QString, shown);
    MainWindow *window = newWindow(singleFileExporter, QString(), 2);
    ElementListModel *document = window->model();
    // Lets the turns from building the window run out first, so the spy records only what the test
    // sets off.
    settle();
    QCOMPARE(shownBody(window), QStringLiteral("body0"));
    QSignalSpy announced(window->shownBody(), &ShownBody::changed);
    Element *gone = nullptr;
    if (way == QLatin1String("destroy")) {
        const QString image = path(QStringLiteral("added.png"));
        DocumentTestSupport::writeImage(image, QSize(16, 12));
        // Adding the sprite asks the list to turn to the new body at index 2. The undo and the
        // step after it follow without a return to the event loop, so the queued turn meets a body
        // that has already been destroyed.
        document->addImageFile(image);
        gone = document->element(2);
        document->undoStack()->undo();
        // The new step drops the undone one, and the body it held.
        document->setExportFileName(madePath(path(QStringLiteral("out.json"))));
    } else {
        // The filter row uses body0, the one being shown; the removal row uses body1, which the
        // window would turn to if it followed the change.
        gone = document->element(way == QLatin1String("filter") ? 0 : 1);
        if (way == QLatin1String("filter")) {
            window->elementList()
                ->findChild<QLineEdit *>(QStringLiteral("filterLineEdit"))
                ->setText(QStringLiteral("body1"));
            // The list shows no row of the changed body, the window shows it.
            gone->moveAnchorPointAbs(QPointF(), QPointF(1, 1));
            settle();
            QCOMPARE(window->shapeEditor()->element(), gone);
            // Showing the body was right while it was in the document. Those announcements are
            // dropped so that the final loop judges only what comes after the removal.
            announced.clear();
        }
        // Change and removal happen in one go, so the turn asked for by the first is still waiting
        // when the second takes the body out.
        gone->moveAnchorPointAbs(QPointF(), QPointF(2, 2));
        document->deleteElement(gone);
    }
    settle();
    QCOMPARE(shownBody(window), shown);
    // The pointer is compared and never followed: in the destroy row the body behind it no longer
    // exists.
    for (const QList<QVariant> &arguments : qAsConst(announced))
        QVERIFY(arguments.at(0).value<Element *>() != gone);
}

void TestMainWindow::clickAfterAnEditTurnsToTheClickedBody_data()
{
    // The field is the object name of the widget to type into. Without Return, the click on the
    // list has to finish the edit by taking the focus away; with it, the edit is finished before
    // the click.
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("returnPressed");
    QTest::newRow("anchor typed") << "anchorAbsX" << false;
    QTest::newRow("anchor typed, Return") << "anchorAbsX" << true;
    QTest::newRow("vertex typed") << "vertexXLineEdit" << false;
    QTest::newRow("vertex typed, Return") << "vertexXLineEdit" << true;
}

// A value typed into a field of the shown body, then a click on another
// body in the list: the edit is kept and the clicked body is shown, at the
// first click.
void TestMainWindow::clickAfterAnEditTurnsToTheClickedBody()
{
    QFETCH(QString, field);
    QFETCH(bool, returnPressed);
    MainWindow *window = newWindow();
    QVERIFY(window->openDocumentFile(exampleCopy()));
    // Focus moves only within an active window, and the rows without Return depend on the field
    // losing it. So the window is really shown and waited for.
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *list = window->elementList()->findChild<QListView *>(QStringLiteral("elementList"));
    // Clicks in the middle of the row as it lies in the viewport, going through the view's own
    // mouse handling; setCurrentIndex() would not take the focus from the field.
    const auto clickRow = [list](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(list->model()->index(row, 0)).center());
    };
    clickRow(1);
    settle();
    QCOMPARE(shownBody(window), QStringLiteral("crate"));

    // The vertex field needs a vertex to edit. The first polygon in the scene is looked up and its
    // first handle clicked, with the handle's place converted from scene to viewport coordinates,
    // as the click is sent to the viewport.
    if (field == QLatin1String("vertexXLineEdit")) {
        auto *view
            = window->shapeEditor()->findChild<QGraphicsView *>(QStringLiteral("graphicsView"));
        const QList<Shape *> shapes = window->shapeEditor()->scene()->shapes();
        const auto polygon = std::find_if(shapes.cbegin(), shapes.cend(), [](Shape *shape) {
            return qobject_cast<ShapePolygon *>(shape) != nullptr;
        });
        QVERIFY(view && polygon != shapes.cend());
        const QPointF vertex = static_cast<ShapePolygon *>(*polygon)->handles().first()->scenePos();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->mapFromScene(vertex));
        settle();
    }
    auto *edit = window->findChild<QWidget *>(field);
    QVERIFY(edit && edit->isEnabled());
    // Taken after the handle was clicked, so a step caused by choosing the vertex would not be
    // mistaken for the edit.
    const int steps = window->model()->undoStack()->count();
    edit->setFocus();
    // Selects and deletes the old text, so the field holds just 7 and not the former number with a
    // digit added.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QStringLiteral("7"));
    if (returnPressed) {
        QTest::keyClick(edit, Qt::Key_Return);
        settle();
    }

    clickRow(2);
    settle();
    QCOMPARE(shownBody(window), QStringLiteral("hill"));
    // Exactly one more step: none would mean that the click discarded the value, two that Return
    // and the loss of focus each stored it.
    QCOMPARE(window->model()->undoStack()->count(), steps + 1);
}

void TestMainWindow::aBatchShowsOnlyTheBodyThatEndsUpCurrent_data()
{
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QStringList>("announced");
    QTest::addColumn<QString>("shown");
    QTest::newRow("sprites added at once") << "add" << QStringList {"c"} << "c";
    QTest::newRow("sprites added, the last removed at once")
        << "add, remove" << QStringList() << "body0";
    // The two removals are undone in reverse: body1, removed last, returns first and body2 after
    // it. The turn asked for last is therefore to body2.
    QTest::newRow("removals undone at once") << "undo" << QStringList {"body2"} << "body2";
}

// Each step of a batch asks the list to turn to its body; the list turns
// once, to the body asked for last, and not to one that has left. Only a
// body shown decodes its sprite here.
void TestMainWindow::aBatchShowsOnlyTheBodyThatEndsUpCurrent()
{
    QFETCH(QString, batch);
    QFETCH(QStringList, announced);
    QFETCH(QString, shown);
    MainWindow *window = newWindow(singleFileExporter, QString(), 3);
    ElementListModel *document = window->model();
    QStringList images;
    for (const char *name : {"a", "b", "c"}) {
        images << path(QLatin1String(name) + QStringLiteral(".png"));
        DocumentTestSupport::writeImage(images.last(), QSize(16, 12));
    }
    // The higher index goes first, so that index 1 still means body1 afterwards. body0 was current
    // before and stays so.
    if (batch == QLatin1String("undo")) {
        document->deleteElement(document->element(2));
        document->deleteElement(document->element(1));
    }
    settle();
    QCOMPARE(shownBody(window), QStringLiteral("body0"));

    QSignalSpy spy(window->shownBody(), &ShownBody::changed);
    // The counter belongs to this thread, so decodes made by the thumbnail workers do not enter
    // into it.
    const int decodesBefore = GImageCache::decodesOnThisThread();
    if (batch == QLatin1String("undo")) {
        // Goes back to the beginning of the stack in one call, undoing both removals before the
        // event loop runs again. That makes them a batch.
        document->undoStack()->setIndex(0);
    } else {
        document->addImageFiles(images);
        if (batch == QLatin1String("add, remove"))
            document->deleteElement(document->element(document->rowCount() - 1));
    }
    settle();
    QCOMPARE(announcedNames(spy), announced);
    QCOMPARE(shownBody(window), shown);
    // At most one decode for each body announced: one for the three sprites added, and none at all
    // when the last of them is removed at once. Decoding every body the batch passes through would
    // exceed this.
    QVERIFY(GImageCache::decodesOnThisThread() - decodesBefore <= announced.size());
}

// Twelve bodies on sprites of their own and a second body on the first
// sprite; the first sprite is replaced on disk by one of another size while
// the others are visited. Coming back, the canvas, the Image panel, the
// thumbnails and the stored sizes of both bodies on the file show the new
// file, and the project counts as changed.
void TestMainWindow::spriteReplacedOnDiskShowsOneSizeEverywhere()
{
    MainWindow *window = newWindow(singleFileExporter, QString(), 12);
    ElementListModel *document = window->model();
    const QString replaced = path(QStringLiteral("body0.png"));
    document->addImageFile(replaced);
    document->clearUndoStack();
    document->setModified(false);
    auto *list = window->elementList()->findChild<QListView *>(QStringLiteral("elementList"));
    const QAbstractItemModel *rows = list->model();
    QCOMPARE(rows->rowCount(), 13);
    // The cache key tells pixmaps apart without comparing their pixels. While a thumbnail is
    // loading, the row carries the placeholder, so a row with this key is not finished yet.
    const qint64 placeholder = ThumbnailLoader::instance()->placeholder().cacheKey();
    const auto thumbnailKey = [rows](int row) {
        return rows->index(row, 0).data(Qt::DecorationRole).value<QPixmap>().cacheKey();
    };
    QList<int> onTheFile;
    QList<int> others;
    // The rows of the two bodies on the shared file are found by the beginning of their names, as
    // the list's order is not taken for granted. The others are body1 to body11, none of which
    // begins with body0.
    for (int row = 0; row < rows->rowCount(); ++row) {
        const bool shared = rows->index(row, 0).data().toString().startsWith(QLatin1String("body0"));
        (shared ? onTheFile : others) << row;
    }
    QCOMPARE(onTheFile.size(), 2);
    list->setCurrentIndex(rows->index(onTheFile.first(), 0));
    // The old thumbnail has to be there before the file is replaced. Without this wait, the later
    // check that the thumbnail has changed would have nothing to compare with.
    QTRY_VERIFY(thumbnailKey(onTheFile.first()) != placeholder);
    const qint64 oldThumbnail = thumbnailKey(onTheFile.first());

    // A second later, so that the file's identity surely changes.
    const QDateTime firstSaved = QFileInfo(replaced).lastModified();
    DocumentTestSupport::writeImage(replaced, QSize(512, 128), Qt::blue);
    // Opened for reading and writing, because opening for writing alone would empty the file. Qt
    // can set a file's time only while the file is open.
    QFile file(replaced);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(firstSaved.addSecs(1), QFileDevice::FileModificationTime));
    file.close();
    // The visits to the other bodies move the window away from the replaced sprite, so the return
    // to it below is a real change of the current row.
    for (int row : others)
        list->setCurrentIndex(rows->index(row, 0));
    list->setCurrentIndex(rows->index(onTheFile.first(), 0));
    QCoreApplication::processEvents();

    Element *shown = window->shapeEditor()->element();
    QVERIFY(shown);
    // The picture and what its decode found arrive from the workers.
    QTRY_COMPARE(window->shapeEditor()->scene()->imageItem()->pixmap().size(), QSize(512, 128));
    const ImageDetails *panel = window->sideBar()->imageDetails();
    QTRY_COMPARE(panel->findChild<QLineEdit *>(QStringLiteral("width"))->text(),
                 QStringLiteral("512"));
    QCOMPARE(panel->findChild<QLineEdit *>(QStringLiteral("height"))->text(), QStringLiteral("128"));
    // Both rows are checked, though only the first was selected again: a thumbnail neither old nor
    // the placeholder is the new one. The pixel then proves that it was made from the blue
    // picture.
    for (int row : onTheFile) {
        QTRY_VERIFY(thumbnailKey(row) != oldThumbnail && thumbnailKey(row) != placeholder);
        const QImage thumbnail
            = rows->index(row, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
        QCOMPARE(QColor(thumbnail.pixel(10, 10)), QColor(Qt::blue));
    }
    // The size is stored with each body, so the second body on the file has to be brought up to
    // date as well, although the window did not show it.
    for (int body = 0; body < document->rowCount(); ++body)
        if (document->element(body)->currentImageName() == replaced)
            QCOMPARE(document->element(body)->imageSize(), QSize(512, 128));
    QVERIFY(window->isModified());
}

void TestMainWindow::installingTheCurrentModelAgainKeepsIt()
{
    MainWindow *window = newWindow(singleFileExporter, QString(), 1);
    QPointer<ElementListModel> document = window->model();
    // Installing the same document must not delete it as the one being replaced, and null must be
    // ignored. Three items in the Edit menu show that Undo and Redo were neither doubled nor lost.
    window->setModel(document);
    window->setModel(nullptr);
    QCOMPARE(window->model(), document.data());
    QCOMPARE(menuTitled(window, QStringLiteral("&Edit"))->actions().size(), 3);
}

void TestMainWindow::switchingExporterRebuildsTheBoxes()
{
    MainWindow *window = newWindow(singleFileExporter, QString(), 1);
    auto *combo = window->sideBar()->exportSettings()->findChild<GComboBox *>(
        QStringLiteral("exporterComboBox"));
    const int index = combo->findData(QStringLiteral("chipmunk-json"));
    QVERIFY(index >= 0);
    // setCurrentIndex() changes the box but does not emit activated(), which Qt keeps for a choice
    // by the user. The next line emits it to stand for that choice.
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);

    Exporter *chipmunk = ExporterRegistry::instance()->find(QStringLiteral("chipmunk-json"));
    QCOMPARE(window->model()->exporter(), chipmunk);
    QCOMPARE(GSettings().value(QStringLiteral("lastExporter")).toString(),
             QStringLiteral("chipmunk-json"));
    const SideBar *sideBar = window->sideBar();
    // Pairs each box with the parameters it has to offer under the new exporter, so that one loop
    // covers document, body and fixture.
    const QList<QPair<GenericSettingsField *, QList<GenericParameter *>>> boxes
        = {{sideBar->globalSettingsField(), chipmunk->globalParameters()},
           {sideBar->bodySettingsField(), chipmunk->bodyParameters()},
           {sideBar->fixtureSettingsField(), chipmunk->fixtureParameters()}};
    int editors = 0;
    for (const auto &box : boxes) {
        // A box is empty exactly when the exporter has no parameters of its kind. The loop below
        // then asks that each editor belongs to the new exporter; an editor left from the old one
        // would be found there.
        QCOMPARE(box.first->isEmpty(), box.second.isEmpty());
        for (GenericParameter *parameter : editedParameters(box.first))
            QVERIFY(box.second.contains(parameter));
        editors += box.first->editors().size();
    }
    // Without this the loop could pass with nothing checked, as three empty boxes for three empty
    // lists would satisfy it.
    QVERIFY(editors > 0);
    // The exporter is saved with the project.
    QVERIFY(window->isModified());
}

// A fixture value changed behind the editors' back shows once a document
// parameter changes.
void TestMainWindow::globalChangeRefreshesTheFixtureBox()
{
    MainWindow *window = newWindow();
    QVERIFY(window->openDocumentFile(exampleCopy()));
    GenericDoubleSpinBox *density = nullptr;
    // The editors are reached through their helper interface, so the spin box for density has to
    // be found by the parameter's name and a dynamic_cast. It stays null if the cast fails, which
    // the next check catches.
    for (GenericParameterHelper *editor : window->sideBar()->fixtureSettingsField()->editors()) {
        if (editor->parameter()->name() == QLatin1String("density"))
            density = dynamic_cast<GenericDoubleSpinBox *>(editor);
    }
    QVERIFY(density);
    GenericDataProvider *fixture = density->dataProvider();
    QVERIFY(fixture);
    fixture->setUndoEnabled(false);
    fixture->setValue(QStringLiteral("density"), 7.25);
    fixture->setUndoEnabled(true);
    // The editor must still show the old value here. If it already followed the change, the last
    // check would prove nothing about the document parameter.
    QVERIFY(density->value() != 7.25);

    window->model()->setValue(QStringLiteral("ptm_ratio"), 64.0);
    QCOMPARE(density->value(), 7.25);
}

void TestMainWindow::publishTargetRules_data()
{
    QTest::addColumn<QString>("exporter");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("dialog");
    const QString single = singleFileExporter;
    const QString multi = multiFileExporter;
    QTest::newRow("single, none") << single << "" << true;
    QTest::newRow("single, with extension") << single << "out.json" << false;
    QTest::newRow("single, other extension") << single << "out.txt" << true;
    // The extension is compared with regard to case: JSON is not json, so the target does not fit
    // and the dialog comes up.
    QTest::newRow("single, extension in capitals") << single << "out.JSON" << true;
    QTest::newRow("single, folder") << single << "folder" << true;
    QTest::newRow("multi, none") << multi << "" << true;
    QTest::newRow("multi, folder") << multi << "folder" << false;
    // No folder of this name is ever made in the test, which from the window's side is the same as
    // one that was deleted.
    QTest::newRow("multi, deleted folder") << multi << "deleted" << true;
    QTest::newRow("multi, file name") << multi << "out.json" << true;
}

// Every dialog is cancelled: one usage event per call either way.
void TestMainWindow::publishTargetRules()
{
    QFETCH(QString, exporter);
    QFETCH(QString, target);
    QFETCH(bool, dialog);
    // Of the targets in the table only this folder exists beforehand.
    QDir(m_dir->path()).mkdir(QStringLiteral("folder"));
    // An empty target has to stay empty: path() of an empty name would give the test's folder
    // itself, which a multi-file exporter could accept.
    const QString stored = target.isEmpty() ? QString() : path(target);
    MainWindow *window = newWindow(exporter, stored, 1);
    QAction *publish
        = actionTexted(menuTitled(window, QStringLiteral("&File")), QStringLiteral("&Publish"));
    QVERIFY(publish);
    QCOMPARE(publish->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));

    ModalRecorder modals;
    publish->trigger();
    // Publishing may go on after trigger() has returned, so its outcome can be checked only after
    // this wait.
    QVERIFY(waitForPublish(window));

    QCOMPARE(m_publishEvents.size(), 1);
    QCOMPARE(m_publishEvents.first().value("exporter").toString(), exporter);
    QCOMPARE(m_publishEvents.first().value("number of sprites").toInt(), 1);
    QVERIFY(modals.seen.isEmpty());
    QCOMPARE(m_dialogs.size(), dialog ? 1 : 0);
    QCOMPARE(window->model()->exportFileName(), stored);
    const bool multiFile = exporter == multiFileExporter;
    // Cancelling leaves everything as it was: no message in the status bar, no file, and the
    // stored target unchanged even where it does not fit. The dialog still starts from that
    // target.
    if (dialog) {
        const GFileDialog::Request request = m_dialogs.first();
        QCOMPARE(request.kind,
                 multiFile ? GFileDialog::Kind::ExistingDirectory : GFileDialog::Kind::SaveFile);
        QCOMPARE(request.caption, QStringLiteral("Publish file"));
        QCOMPARE(request.parent, window);
        QCOMPARE(request.directory, stored);
        QCOMPARE(window->statusBar()->currentMessage(), QString());
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("out.json"))));
        return;
    }
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Data written to \"%1\"").arg(stored));
    if (multiFile)
        QVERIFY(!QDir(stored).entryList(QDir::Files).isEmpty());
    else
        QVERIFY(QFileInfo(stored).size() > 0);
    // The message has to vanish by itself; the macro waits up to six seconds for the status bar to
    // be empty.
    QTRY_COMPARE_WITH_TIMEOUT(window->statusBar()->currentMessage(), QString(), 6000);
}

void TestMainWindow::publishAsChoosesTheTarget_data()
{
    QTest::addColumn<QString>("exporter");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stored");
    const QString single = singleFileExporter;
    QTest::newRow("without extension") << single << "result"
                                       << "result.json";
    QTest::newRow("with extension") << single << "result.json"
                                    << "result.json";
    // An extension in capitals is not taken for the exporter's own, so the right one is appended
    // and not exchanged: result.JSON becomes result.JSON.json.
    QTest::newRow("extension in capitals") << single << "result.JSON"
                                           << "result.JSON.json";
    QTest::newRow("folder") << multiFileExporter << "folder"
                            << "folder";
}

// A new document published with Ctrl+P: the dialog's choice is stored in
// the document and the settings, and published; the nested publish counts
// a second event.
void TestMainWindow::publishAsChoosesTheTarget()
{
    QFETCH(QString, exporter);
    QFETCH(QString, answer);
    QFETCH(QString, stored);
    QDir(m_dir->path()).mkdir(QStringLiteral("folder"));
    MainWindow *window = newWindow(exporter, QString(), 1);
    // Answers the one dialog that appears. The publish that follows finds a fitting target and
    // asks no more, as the count of dialogs shows.
    m_dialogAnswers << QStringList {path(answer)};
    QVERIFY(publishAndWait(window));

    QCOMPARE(m_dialogs.size(), 1);
    if (exporter == singleFileExporter) {
        QCOMPARE(m_dialogs.first().defaultSuffix, QStringLiteral("json"));
        QVERIFY(m_dialogs.first().filter.contains(QStringLiteral("Box2D (JSON)")));
    } else {
        QVERIFY(m_dialogs.first().options.testFlag(QFileDialog::ShowDirsOnly));
    }
    // The first event comes from the call that had to ask, the second from the publish started
    // with the chosen target.
    QCOMPARE(m_publishEvents.size(), 2);
    QCOMPARE(window->model()->exportFileName(), path(stored));
    QCOMPARE(GSettings().value(QStringLiteral("lastExportFileName")).toString(), path(stored));
    // Choosing a target changes the project, as the target is saved with it, so the window counts
    // as modified though the publishing succeeded.
    QVERIFY(window->isModified());
    QVERIFY(QFileInfo::exists(path(stored)));
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Data written to \"%1\"").arg(path(stored)));
}

void TestMainWindow::publishAsSuggestion_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("lastExportFileName");
    QTest::addColumn<QString>("lastExportName");
    QTest::addColumn<QString>("suggested");
    // The rows show the order of precedence: the document's own target, then lastExportFileName,
    // then lastExportName, and nothing when all three are empty. With /x/a.json and /x/old.json
    // both set, the dialog starts from /x/a.json.
    QTest::newRow("nothing") << ""
                             << ""
                             << ""
                             << "";
    QTest::newRow("last target") << ""
                                 << "/x/a.json"
                                 << "/x/old.json"
                                 << "/x/a.json";
    QTest::newRow("former key only") << ""
                                     << ""
                                     << "/x/old.json"
                                     << "/x/old.json";
    QTest::newRow("stored target fits") << "/x/c.json"
                                        << "/x/a.json"
                                        << ""
                                        << "/x/c.json";
}

// Publish As always asks, even when the stored target would do.
void TestMainWindow::publishAsSuggestion()
{
    QFETCH(QString, stored);
    QFETCH(QString, lastExportFileName);
    QFETCH(QString, lastExportName);
    QFETCH(QString, suggested);
    GSettings settings;
    // An empty cell leaves the key unset instead of storing an empty text. init() has removed both
    // keys, so the row tests a key that is absent.
    if (!lastExportFileName.isEmpty())
        settings.setValue(QStringLiteral("lastExportFileName"), lastExportFileName);
    if (!lastExportName.isEmpty())
        settings.setValue(QStringLiteral("lastExportName"), lastExportName);
    MainWindow *window = newWindow(singleFileExporter, stored);
    QAction *publishAs
        = actionTexted(menuTitled(window, QStringLiteral("&File")), QStringLiteral("Publish As"));
    QCOMPARE(publishAs->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+P")));
    publishAs->trigger();

    // The dialog gets no answer and counts as cancelled. Unlike a cancelled Publish, which
    // publishTargetRules() sees counted, this way leaves no usage event, and neither target nor
    // modified state changes.
    QCOMPARE(m_dialogs.size(), 1);
    QCOMPARE(m_dialogs.first().directory, suggested);
    QCOMPARE(m_publishEvents.size(), 0);
    QCOMPARE(window->model()->exportFileName(), stored);
    QVERIFY(!window->isModified());
}

void TestMainWindow::undoingTheTargetKeepsTheSetting()
{
    const QString first = path(QStringLiteral("first.json"));
    const QString second = path(QStringLiteral("second.json"));
    MainWindow *window = newWindow(singleFileExporter, first, 1);
    m_dialogAnswers << QStringList {second};
    window->publishAs();
    QVERIFY(waitForPublish(window));
    QCOMPARE(window->model()->exportFileName(), second);

    QAction *undo = menuTitled(window, QStringLiteral("&Edit"))->actions().at(1);
    QVERIFY(undo->isEnabled());
    undo->trigger();
    // The target belongs to the document and goes back with the undo. The setting remembers the
    // last choice for later dialogs, lies outside the undo stack and stays at the second path.
    QCOMPARE(window->model()->exportFileName(), first);
    QCOMPARE(GSettings().value(QStringLiteral("lastExportFileName")).toString(), second);
}

void TestMainWindow::publisherFailureShowsOneBox()
{
    // A folder where the file should go cannot be replaced by the file.
    const QString target = path(QStringLiteral("taken.json"));
    // The folder is given content of its own, so it cannot be removed as an empty one to make room
    // for the file.
    QVERIFY(QDir().mkpath(target + QStringLiteral("/inside")));
    MainWindow *window = newWindow(singleFileExporter, target, 1);
    // A message put there beforehand shows that a failed publish leaves the status bar alone,
    // neither clearing it nor claiming that data was written.
    window->statusBar()->showMessage(QStringLiteral("before"));
    ModalRecorder modals;
    QVERIFY(publishAndWait(window));

    QCOMPARE(modals.seen.size(), 1);
    QVERIFY2(modals.seen.first().startsWith(QStringLiteral("Publish failed: ")),
             qPrintable(modals.seen.first()));
    QVERIFY(modals.seen.first().contains(target));
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("before"));
    QCOMPARE(window->model()->exportFileName(), target);
    QCOMPARE(m_dialogs.size(), 0);
    // The event counts the attempt: it is sent although nothing was published.
    QCOMPARE(m_publishEvents.size(), 1);
}

void TestMainWindow::polygonWithoutAreaIsWarnedOfAfterWriting()
{
    const QString target = path(QStringLiteral("out.json"));
    MainWindow *window = newWindow(singleFileExporter, target, 1);
    Element *body = window->model()->element(0);
    auto *line = new FixturePolygon(body);
    // All three points have x = 4.5, so they lie on one upright line and the area is zero.
    line->setPolygon(RangedPolygon::fitted(GPolygonF({{4.5, 8}, {4.5, 2}, {4.5, 9}})));
    body->insertFixture(line);
    ModalRecorder modals;
    QVERIFY(publishAndWait(window));

    QCOMPARE(modals.seen,
             QStringList {QStringLiteral("Published with warnings: Body \"body0\", fixture 1: the "
                                         "polygon encloses no area and is published without "
                                         "convex pieces")});
    // The warning does not stop the publishing: the status bar reports the target and the file
    // exists.
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Data written to \"%1\"").arg(target));
    QVERIFY(QFileInfo::exists(target));
}

// A name of forty line breaks takes one line of the box: its own warning
// keeps its reason, and the next body's warning is still shown.
void TestMainWindow::nameOfManyLinesHidesNoWarning()
{
    const QString target = path(QStringLiteral("out.json"));
    MainWindow *window = newWindow(singleFileExporter, target, 2);
    // The line breaks stay in the body's name. In the box each is drawn as the sign U+21B5, so the
    // expected text has the letter a followed by forty of these signs on a single line.
    window->model()->element(0)->setNameDirect(
        BodyName::fitted(QStringLiteral("a") + QString(40, QLatin1Char('\n'))));
    for (int i = 0; i < 2; ++i) {
        Element *body = window->model()->element(i);
        auto *line = new FixturePolygon(body);
        line->setPolygon(RangedPolygon::fitted(GPolygonF({{4.5, 8}, {4.5, 2}, {4.5, 9}})));
        body->insertFixture(line);
    }
    ModalRecorder modals;
    QVERIFY(publishAndWait(window));

    const QString reason = QStringLiteral("the polygon encloses no area and is published without "
                                          "convex pieces");
    // One warning per body, joined by a line break. The reason is passed once as %2 and fills both
    // places.
    QCOMPARE(modals.seen,
             QStringList {QStringLiteral("Published with warnings: Body \"a%1\", fixture 1: %2\n"
                                         "Body \"body1\", fixture 1: %2")
                              .arg(QString(40, QChar(0x21B5)), reason)});
}

// The target comes from the project: a right-to-left override in its name
// would turn the status bar's sentence around, so it shows without it.
void TestMainWindow::publishedTargetShowsAsText()
{
    const QString target = path(QStringLiteral("out\u202Enosj.json"));
    MainWindow *window = newWindow(singleFileExporter, target, 1);
    QVERIFY(publishAndWait(window));
    // The file itself keeps the mark in its name. Only the sentence in the status bar leaves it
    // out, so the name shown there is not quite the one on disk.
    QVERIFY(QFileInfo::exists(target));
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Data written to \"%1\"").arg(path(QStringLiteral("outnosj.json"))));
}

// Two bodies of one name and the one-file-per-body exporter: the file holds
// the second.
void TestMainWindow::fileWrittenTwiceIsWarnedOfAfterWriting()
{
    const QString folder = path(QStringLiteral("split"));
    QVERIFY(QDir().mkpath(folder));
    MainWindow *window = newWindow(multiFileExporter, folder, 3);
    // The third body takes the name of the first, and the exporter names each file after its body.
    // Three bodies thus make two files, body0.json written twice and body1.json once.
    window->model()->element(2)->setNameDirect(BodyName::fitted(QStringLiteral("body0")));
    ModalRecorder modals;
    QVERIFY(publishAndWait(window));

    QCOMPARE(modals.seen,
             QStringList {QStringLiteral("Published with warnings: File \"body0.json\": written 2 "
                                         "times, for the bodies \"body0\", \"body0\"; it holds "
                                         "the last of them")});
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Data written to \"%1\"").arg(folder));
    // Hidden files are listed too, so a temporary file left next to the results would be noticed.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList({"body0.json", "body1.json"}));
}

// The render budget is 1000 characters and as many template loads.
void TestMainWindow::failingTemplateKeepsTheDocument_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("message");
    const QString itself = QStringLiteral("Exporter error: template t.txt includes itself");
    QTest::newRow("include") << "{% include \"t.txt\" %}" << itself;
    QTest::newRow("extends") << "{% extends \"t.txt\" %}" << itself;
    // One turn past the limit: 1001 turns of one character each against a budget of 1000.
    QTest::newRow("past the render budget")
        << "{% range 1001 as i %}x{% endrange %}"
        << "Exporter error: template t.txt writes more than 1000 characters";
    // Rendered in a process of its own, under a memory bound of 256 MiB and
    // a deadline of 3 seconds for the loop, a minute for the others; these
    // took the editor down with them.
    const QString worker = QStringLiteral("Can't publish: the exporter's template t.txt ");
    // Padding to 2,000,000,000 characters needs far more than 256 MiB even at one byte each, so
    // the memory bound ends it.
    QTest::newRow("out of memory") << "{{ \"x\"|ljust:2000000000 }}"
                                   << worker + QStringLiteral("used more than 256 MiB");
    // The list has 30,000 entries, so the two loops make 900,000,000 turns. They write nothing, so
    // the limit on characters never stops them and only the deadline can.
    QTest::newRow("nested loops over a made list")
        << "{% with \"x\"|center:30000|make_list as L %}{% for a in L %}{% for b in L %}"
           "{% endfor %}{% endfor %}{% endwith %}"
        << worker + QStringLiteral("ran longer than 3 seconds");
}

void TestMainWindow::failingTemplateKeepsTheDocument()
{
    QFETCH(QString, templateText);
    QFETCH(QString, message);
    const QString folder = ExporterFolder::write(
        path(QStringLiteral("exporters")), QStringLiteral("looping"),
        ExporterFolder::description(QStringLiteral("<name>looping</name><template>t.txt</template>"
                                                   "<fileExtension>json</fileExtension>")));
    // The template is put into the exporter's folder before the folder is loaded, under the name
    // that the description gives.
    QFile templateFile(folder + QStringLiteral("/t.txt"));
    QVERIFY(templateFile.open(QIODevice::WriteOnly));
    templateFile.write(templateText.toUtf8());
    templateFile.close();
    const std::unique_ptr<Exporter> looping = ExporterLoader().load(folder);
    const QString target = path(QStringLiteral("out.json"));
    MainWindow *window = newWindow(singleFileExporter, target, 2);
    ElementListModel *document = window->model();
    document->setExporter(looping.get());
    document->setModified(true);

    Publisher::RenderBudget budget {1000, 1000};
    // Only the row about running too long gets the short deadline. The others get a minute, so
    // that on a slow machine they still fail for their own reason and not for the time.
    budget.time = std::chrono::seconds(message.contains(QLatin1String("longer")) ? 3 : 60);
    budget.memoryBytes = 256 * 1024 * 1024;
    Publisher::setRenderBudget(budget);
    ModalRecorder modals;
    QVERIFY(publishAndWait(window));
    // The budget is shared by all publishing in the process. It is set back here, ahead of the
    // checks below, since a failing one leaves the function and would carry the small budget into
    // later tests.
    Publisher::setRenderBudget(Publisher::RenderBudget());
    QCOMPARE(modals.seen, QStringList {QStringLiteral("Publish failed: ") + message});
    QCOMPARE(window->model(), document);
    QCOMPARE(document->rowCount(), 2);
    QVERIFY(document->isModified());
    // Neither the target nor a partial file may remain, hidden ones included: a failed rendering
    // leaves the folder as it was.
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(QDir(path(QString()))
                 .entryList({QStringLiteral("*.vlt-partial")}, QDir::Files | QDir::Hidden),
             QStringList());
    // Writing the project shows that the document is still whole after the failure and not only
    // still in place.
    const QString saved = path(QStringLiteral("saved.vwb"));
    QVERIFY(ProjectFileWriter().writeFile(saved, document));
    QVERIFY(QFileInfo(saved).size() > 0);
    // The window must not publish through an exporter the test frees.
    document->setExporter(ExporterRegistry::instance()->find(singleFileExporter));
}

// The project is saved while the disk is full or the file may not grow past
// 1000 bytes: the old file stays whole, the box names the system's reason
// and the document stays modified.
void TestMainWindow::failedSaveKeepsTheProject_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<QString>("reason");
    // The reasons are the system's own English texts for the two errors, and are looked for in the
    // details of the box.
    QTest::newRow("file size limit") << false << "File too large";
    QTest::newRow("full disk") << true << "No space left on device";
}

void TestMainWindow::failedSaveKeepsTheProject()
{
    QFETCH(bool, fullDisk);
    QFETCH(QString, reason);
    TinyTmpfs disk;
    // Mounting may not be allowed where the test runs; that row is then skipped and not failed.
    // The other row does not need the mount.
    if (fullDisk && !disk.isMounted())
        QSKIP("no tmpfs can be mounted here");
    const QString project = fullDisk ? disk.filePath(QStringLiteral("shapes.vwb"))
                                     : path(QStringLiteral("shapes.vwb"));
    // Thirty bodies make the project large enough for both limits, which the size check below
    // confirms. With a small project the save might fit and succeed.
    MainWindow *window = newWindow(singleFileExporter, path(QStringLiteral("out.json")), 30);
    // The good file has to be written while there is still room. Its bytes are the reference for
    // the comparison after the failed save.
    QVERIFY(ProjectFileWriter().writeFile(project, window->model()));
    QFile file(project);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // Larger than the page left free, or than the size limit.
    QVERIFY(before.size() > (fullDisk ? 8192 : 2000));
    window->setFileName(project);
    // Gives the window a real change to save, so that a file replaced in spite of the failure
    // would differ from the reference.
    window->model()->setExportFileName(madePath(path(QStringLiteral("other.json"))));
    QVERIFY(window->isModified());

    ModalRecorder modals;
    QAction *save = actionTexted(menuTitled(window, QStringLiteral("&File")),
                                 QStringLiteral("&Save project"));
    QVERIFY(save);
    if (fullDisk) {
        // The disk is filled only now, after the first version of the project is on it.
        QVERIFY(disk.fill(1));
        save->trigger();
    } else {
        // The limit object lives in this block alone, so it covers the save and nothing after it.
        // It needs a name: a temporary would be gone before the save begins.
        const FileSizeLimit limit(1000);
        save->trigger();
    }

    // Opened anew by its path, so this reads whatever file lies there now, including one that had
    // been put in the old one's place.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == before);
    QVERIFY(window->isModified());
    QCOMPARE(modals.seen.size(), 1);
    QVERIFY2(modals.seen.first().endsWith(
                 QStringLiteral("Could not save the project to <b>%1</b>").arg(project)),
             qPrintable(modals.seen.first()));
    QVERIFY2(modals.details.first().contains(reason), qPrintable(modals.details.first()));
    // After the failure the window offers to save elsewhere.
    QCOMPARE(m_dialogs.size(), 1);
}

// Names from the project reach the boxes; a rich-text box would render the
// markup and read /dev/zero for the picture.
void TestMainWindow::boxesShowFileTextAsTyped_data()
{
    QTest::addColumn<bool>("opening");
    QTest::addColumn<QString>("title");

    QTest::newRow("opening a project of an unknown exporter") << true << "Error";
    QTest::newRow("publishing onto a folder") << false << "Publish failed";
}

void TestMainWindow::boxesShowFileTextAsTyped()
{
    QFETCH(bool, opening);
    QFETCH(QString, title);
    const QString markup = QStringLiteral("<b>x</b><img src=\"/dev/zero\">");
    MainWindow *window = newWindow(singleFileExporter, path(QStringLiteral("kept.json")), 1);
    ModalRecorder modals;
    if (opening) {
        const QString folder = ExporterFolder::write(
            path(QStringLiteral("exporters")), QStringLiteral("marked"),
            ExporterFolder::description(
                QStringLiteral("<name>%1</name>").arg(markup.toHtmlEscaped())));
        // As the name was escaped for the XML of the description, loading turns it back into the
        // raw markup. The next line makes sure of that, or the test would look for markup that
        // never got in.
        const std::unique_ptr<Exporter> unregistered = ExporterLoader().load(folder);
        QCOMPARE(unregistered->name(), markup);
        ElementListModel document;
        document.setExporter(unregistered.get());
        const QString project = path(QStringLiteral("marked.vwb"));
        QVERIFY(ProjectFileWriter().writeFile(project, &document));
        QVERIFY(!window->openDocumentFile(project));
    } else {
        // The target's folders spell the markup; a folder where the file
        // should go makes the publish fail with the target in its message.
        const QString target = path(markup + QStringLiteral(".json"));
        QVERIFY(QDir().mkpath(target + QStringLiteral("/inside")));
        window->model()->setExportFileName(madePath(target));
        QVERIFY(publishAndWait(window));
    }
    QCOMPARE(modals.seen.size(), 1);
    QVERIFY2(modals.seen.first().startsWith(title + QStringLiteral(": ")),
             qPrintable(modals.seen.first()));
    QVERIFY2(modals.seen.first().contains(markup), qPrintable(modals.seen.first()));
    // The text alone does not prove enough: a box could hold the markup as typed and still draw
    // it. The format says that it is shown as plain text.
    QCOMPARE(modals.formats.first(), Qt::PlainText);
}

void TestMainWindow::noUsageEventWithoutConsent()
{
    MainWindow *window = newWindow(singleFileExporter, path(QStringLiteral("out.json")), 1);
    // Switched off only after the window is made, and on again before the checks, so that a
    // failing check does not leave later tests without their events.
    Metrics::instance()->setEnabled(false);
    QVERIFY(publishAndWait(window));
    Metrics::instance()->setEnabled(true);
    QVERIFY(QFileInfo::exists(path(QStringLiteral("out.json"))));
    QCOMPARE(m_publishEvents.size(), 0);
    // With consent withdrawn nothing may be kept for later either: no record waits in the queue
    // and no reply is outstanding, though the file was published.
    QCOMPARE(Metrics::instance()->queuedRecordCount(), 0);
    QCOMPARE(Metrics::instance()->pendingReplyCount(), 0);
}

// The order counts. The environment is set apart before anything can read settings, tracking
// starts before the first QObject so that none is overlooked, and the online services are replaced
// before the application is built.
int main(int argc, char *argv[])
{
    isolateTestEnvironment();
    LiveObjects::track();
    GApplication::setOnlineServices(std::make_unique<RecordingOnlineServices>());
    // The application is shown only the program's name, so the arguments for Qt Test reach qExec()
    // untouched. QApplication keeps a reference to this variable, which is why it is declared
    // before the application and outlives it.
    int appArgc = 1;
    TestApplication application(appArgc, argv);
    TestMainWindow test;
    const int result = QTest::qExec(&test, argc, argv);
    // The application and the test object are destroyed after this, when main() returns, and the
    // static set later still. From here on the hooks no longer touch it.
    LiveObjects::stopTracking();
    return result;
}

#include "tst_mainwindow.moc"
