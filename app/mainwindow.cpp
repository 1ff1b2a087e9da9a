/*
 * Assembles the document window from body list, shape editor and side bar, and carries each
 * selection between them. A choice made in one pane arrives in a slot, is stored in m_selection
 * and goes to the side bar with flags naming the parts that changed. setModel() swaps the document
 * beneath the panes. Opening reads a file into a document the window does not own yet and hands it
 * over only when nothing has failed. Publishing runs as a job: publish() starts it, m_publishJob
 * marks the window as busy, and reportPublish() clears that mark and tells the outcome.
 */
#include "mainwindow.h"

#include "brvicons.h"
#include "commandregistry.h"
#include "element.h"
#include "elementlist.h"
#include "elementlistmodel.h"
#include "error.h"
#include "exporter.h"
#include "exportsettings.h"
#include "fixture.h"
#include "fixtureeditorscene.h"
#include "gaction.h"
#include "gapplication.h"
#include "genericsettingsfield.h"
#include "gsettings.h"
#include "gtoolbar.h"
#include "historycommand.h"
#include "iconhelpers.h"
#include "memoryreserve.h"
#include "metrics.h"
#include "missingspriteresolver.h"
#include "outsidetext.h"
#include "plainbox.h"
#include "projectfilereader.h"
#include "projectfilewriter.h"
#include "publisher.h"
#include "publishjob.h"
#include "publishprogress.h"
#include "publishtarget.h"
#include "shapeeditor.h"
#include "shownbody.h"
#include "sidebar.h"
#include "systembounds.h"
#include "theme.h"
#include "themestylesheets.h"
#include "widgetutils.h"
#include "zoomwidget.h"

#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

#include <new>

namespace {

// Null when the running application object is of another class; the menus and the tool bar then
// leave out the shared commands.
GApplication *frameworkApplication()
{
    return qobject_cast<GApplication *>(QCoreApplication::instance());
}

// The literal's text lies in static storage, so using it as a title takes no heap memory even when
// memory is short.
const QString publishFailed = QStringLiteral("Publish failed");

// The memory is out: the box is made in the room the reserve kept for it.
void showOutOfMemory(QWidget *window, QMessageBox::Icon icon = QMessageBox::Critical,
                     const QString &title = publishFailed)
{
    MemoryReserve::release();
    showPlainBox(window, icon, title, OutOfMemoryError().toString());
    // Taken back once the box is done, so that the next shortage finds the room again.
    MemoryReserve::hold();
}

} // namespace

// The order of the steps matters. The zoom widget is handed to the shape editor, the actions take
// two commands from the list, and the menus and the tool bar use the actions and the zoom widget.
// The first document comes after all of them, because setModel() reaches into every pane and the
// Edit menu. m_shown exists before the body runs, as connectPanes() passes it to the list.
MainWindow::MainWindow(QWidget *parent)
    : GMainWindow(parent), m_shown(std::make_unique<ShownBody>())
{
    createPanes();
    connectPanes();
    resizeCentered(1300, 750);
    createZoomWidget();
    setThemedStyleSheet(statusBar(), statusBarStyleSheet);
    createActions();
    createMenus();
    createToolBar();
    setModel(new ElementListModel);
    // After the first document, which must end no edit of another window.
    m_shown->setFinishOpenEdit(&CommandRegistry::start);
    restoreWindowSettings(QString());
    // The window opens with the keyboard in the list, where Delete and
    // Ctrl+D act, not in the filter above it.
    m_elementList->setFocus();
}

// Defined here, where the headers above complete the types that the class declaration only names;
// the unique pointers need them whole to delete what they hold.
MainWindow::~MainWindow() = default;

// exporterChanged() writes the exporter's name under this key.
QString MainWindow::lastExporterKey()
{
    return QStringLiteral("lastExporter");
}

void MainWindow::createPanes()
{
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("mainWindowSplitter"));
    // Keeps a pane from being dragged down to nothing.
    m_splitter->setChildrenCollapsible(false);
    setThemedStyleSheet(m_splitter, splitterStyleSheet);
    setCentralWidgetFramed(m_splitter, 1);

    m_elementList = new ElementList(this);
    m_shapeEditor = new ShapeEditor(this);
    m_sideBar = new SideBar(this);
    m_splitter->addWidget(m_elementList);
    m_splitter->addWidget(m_shapeEditor);
    m_splitter->addWidget(m_sideBar);

    m_shapeEditor->setElement(nullptr);
    // No document is set yet, so only the body and fixture parts are shown here; setModel() adds
    // the document part.
    m_sideBar->showSelection(m_selection, SideBar::FollowsBody | SideBar::FollowsFixture);
}

void MainWindow::connectPanes()
{
    m_elementList->setShownBody(m_shown.get());
    connect(m_shown.get(), &ShownBody::changed, this, &MainWindow::elementChanged);
    // A change of values in the shown body takes the same way as a change of body, so
    // elementChanged() must cope with being given the body it already has.
    connect(m_shown.get(), &ShownBody::valuesChanged, this, &MainWindow::elementChanged);
    connect(m_shapeEditor, &ShapeEditor::sceneChanged, this, &MainWindow::sceneChanged);
    ExportSettings *exportSettings = m_sideBar->exportSettings();
    // Slots run in the order they were connected: the shape editor learns of the new exporter
    // first, and the window's own slot, which sets the body in the editor again, comes after it.
    connect(exportSettings, &ExportSettings::exporterChanged, m_shapeEditor,
            &ShapeEditor::exporterChanged);
    connect(exportSettings, &ExportSettings::exporterChanged, this, &MainWindow::exporterChanged);
}

void MainWindow::createZoomWidget()
{
    m_zoomWidget = new ZoomWidget(this, false);
    m_zoomWidget->addActionsTo(this);
    statusBar()->addWidget(m_zoomWidget, 0);
    setThemedStyleSheet(m_zoomWidget, emptyStyleSheet, true);
    m_shapeEditor->setZoomWidget(m_zoomWidget);
}

void MainWindow::createActions()
{
    m_publishAction
        = new GAction(svgIcon(iconToolbarPublishDocument), tr("&Publish"), this, SLOT(publish()));
    m_publishAction->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_P));
    m_publishAction->setObjectName(QStringLiteral("File.Publish"));
    m_publishAction->setStatusTip(tr("Publish shapes"));

    m_publishAsAction = new GAction(svgIcon(iconToolbarPublishDocument), tr("Publish As"), this,
                                    SLOT(publishAs()));
    m_publishAsAction->setShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_P));
    m_publishAsAction->setObjectName(QStringLiteral("File.PublishAs"));
    m_publishAsAction->setStatusTip(tr("Publish shapes"));

    m_addSpritesAction = new GAction(svgIcon(iconToolbarAddSprite), tr("Add sprites"), this);
    m_addSpritesAction->setObjectName(QStringLiteral("Sprites.Add"));
    m_addSpritesAction->setStatusTip(tr("Add a new sprite"));
    connect(m_addSpritesAction, &QAction::triggered, m_elementList, &ElementList::openSprite);

    // The list's commands, with their keys.
    m_removeSpriteAction = m_elementList->removeCommand();
    m_removeSpriteAction->setIcon(svgIcon(iconToolbarRemoveSprite));
    m_removeSpriteAction->setStatusTip(tr("Remove selected sprites"));

    m_cloneSpriteAction = m_elementList->cloneCommand();
    m_cloneSpriteAction->setIcon(svgIcon(iconToolbarCloneSprite));
    m_cloneSpriteAction->setStatusTip(tr("Duplicate selected sprites"));
}

void MainWindow::createMenus()
{
    GApplication *application = frameworkApplication();
    QMenuBar *bar = menuBar();

    QMenu *fileMenu = bar->addMenu(tr("&File"));
    if (application)
        fileMenu->addActions(application->fileMenuActions());
    createRecentFileMenu(fileMenu);
    fileMenu->addSeparator();
    fileMenu->addActions({closeAction, saveAction, saveAsAction});
    fileMenu->addSeparator();
    fileMenu->addActions({m_publishAction, m_publishAsAction});
    fileMenu->addSeparator();

    bar->addSeparator();
    // Undo and redo are not added here, since they are bound to a document's undo stack;
    // setModel() brings them in for each document.
    createEditMenu()->addAction(m_addSpritesAction);

    QMenu *viewMenu = bar->addMenu(tr("&View"));
    m_zoomWidget->addActionsTo(viewMenu);

    if (application && application->windowMenu())
        bar->addMenu(application->windowMenu());

    QMenu *helpMenu = bar->addMenu(tr("&Help"));
    // A web command this build cannot reach says why in its tool tip.
    helpMenu->setToolTipsVisible(true);
    if (application)
        helpMenu->addActions(application->helpMenuActions());

    addApplicationActions(fileMenu, helpMenu);
}

void MainWindow::createToolBar()
{
    m_toolBar = std::make_unique<GToolBar>(tr("Toolbar"), this);
    GApplication *application = frameworkApplication();
    if (application) {
        for (QAction *action : application->toolBarActions())
            m_toolBar->addAction(action);
    }
    m_toolBar->addAction(saveAction);
    m_toolBar->addSpacer(false);
    m_toolBar->addAction(m_addSpritesAction);
    m_toolBar->addAction(m_removeSpriteAction);
    m_toolBar->addAction(m_cloneSpriteAction);
    m_toolBar->addSpacer(false);
    m_toolBar->addAction(m_publishAction);
    m_toolBar->addSpacer(true);
    if (application) {
        m_toolBar->addAction(application->tutorialsAction());
        m_toolBar->addAction(application->feedbackAction());
    }
    m_toolBar->addToMainWindow(this);
}

void MainWindow::setModel(ElementListModel *model)
{
    // The current model has to be turned away: it would otherwise move into the local pointer
    // below and be deleted on return, while m_model still pointed to it.
    if (!model || model == m_model.get())
        return;
    // Holds the old document until this method returns, so that the panes can let go of it while
    // it still exists.
    const std::unique_ptr<ElementListModel> previous = std::move(m_model);
    m_model.reset(model);

    m_selection.document = model;
    // Only the document changes hands here; the body in m_selection is replaced by
    // elementChanged(), when m_shown reports one.
    m_sideBar->showSelection(m_selection, SideBar::FollowsDocument);
    // The list's rows first, so that they are settled when a removal
    // reaches the owner.
    m_elementList->setModel(model);
    m_shown->setDocument(model, m_elementList->currentBody());

    // Owned by the document, so that they end with its undo stack.
    QUndoStack *stack = model->undoStack();
    createEditMenu()->addAction(new HistoryCommand(HistoryCommand::Undo, stack, model));
    editMenu->addAction(new HistoryCommand(HistoryCommand::Redo, stack, model));
    // An undo or redo of a global value, the bit names among them, shows in
    // every box.
    for (GenericSettingsField *field :
         {m_sideBar->globalSettingsField(), m_sideBar->bodySettingsField(),
          m_sideBar->fixtureSettingsField()})
        connect(model, &ElementListModel::globalValueChanged, field,
                &GenericSettingsField::refreshData);
}

// Each scene needs a connection of its own; Qt drops it when that scene is deleted.
void MainWindow::sceneChanged(FixtureEditorScene *scene)
{
    connect(scene, &ShapeEditorScene::currentFixtureChanged, this, &MainWindow::updateParameters);
}

void MainWindow::updateParameters(Fixture *fixture)
{
    m_selection.fixture = fixture;
    m_sideBar->showSelection(m_selection, SideBar::FollowsFixture);
}

void MainWindow::elementChanged(Element *element)
{
    m_selection.body = element;
    SideBar::Follows changed = SideBar::FollowsBody;
    // Without a body there can be no current fixture, so both parts are cleared together. With a
    // body the fixture is left alone, as the editor's scene reports it through updateParameters().
    if (!element) {
        m_selection.fixture = nullptr;
        changed |= SideBar::FollowsFixture;
    }
    m_sideBar->showSelection(m_selection, changed);
    m_shapeEditor->setElement(element);
}

void MainWindow::exporterChanged(Exporter *exporter)
{
    m_selection.exporter = exporter;
    m_sideBar->showSelection(m_selection, SideBar::FollowsExporter);
    // Losing the exporter is shown in the side bar, but the stored key keeps the name of the last
    // one chosen.
    if (!exporter)
        return;
    m_shapeEditor->setElement(m_selection.body);

    GSettings().setValue(lastExporterKey(), exporter->name());
    setTabOrderForChildren(m_sideBar->panels());
    m_sideBar->update();
}

// The model is missing only until the constructor has set the first document; the name is empty up
// to then.
QString MainWindow::exporterName() const
{
    return m_model ? m_model->exporterName() : QString();
}

bool MainWindow::openDocumentFile(const QString &path)
{
    try {
        // Owned here until the window takes it, so a failure on the way
        // frees it and leaves the window's document as it was.
        ProjectFileReader reader;
        std::unique_ptr<ElementListModel> document(reader.open(path));
        if (!reader.notices().isEmpty())
            showPlainBox(nullptr, QMessageBox::Information, tr("Project read with changes"),
                         reader.notices().join(QLatin1Char('\n')));
        MissingSpriteResolver resolver(this);
        resolver.resolve(document.get());
        if (resolver.hasChanges()) {
            resolver.showSummary();
            // Changes made while resolving sprites are not in the file yet, so the document counts
            // as unsaved from the start.
            document->setModified(true);
        }
        // The window's views of it need room of their own.
        if (!SystemBounds::hasRoom(SystemBounds::Bound::AddressSpace))
            throw std::bad_alloc();
        setModel(document.release());
        return true;
    } catch (const Error &error) {
        showPlainBox(nullptr, QMessageBox::Warning, tr("Error"), error.toString());
        return false;
    } catch (const std::bad_alloc &) {
        // What was read is freed by now.
        showOutOfMemory(nullptr, QMessageBox::Warning, tr("Error"));
        return false;
    }
}

// A failed write leaves as an Error carrying the writer's text, not as false, so the caller has to
// catch it.
bool MainWindow::writeDocumentFile(const QString &path)
{
    ProjectFileWriter writer;
    if (!writer.writeFile(path, m_model.get()))
        throw Error(writer.errorString(), QString(), -1);
    return true;
}

bool MainWindow::isModified() const
{
    return m_model->isModified();
}

// This window passes nothing of its own through the two hooks; the exporter's name is stored as
// soon as the choice changes.
void MainWindow::saveAdditionalSettings(GSettings &) { }

void MainWindow::restoreAdditionalSettings(GSettings &) { }

void MainWindow::publish()
{
    if (m_publishJob)
        return;
    Metrics::trackEvent(QStringLiteral("vn publish"),
                        {{QStringLiteral("exporter"), m_model->exporterName()},
                         {QStringLiteral("number of sprites"), m_model->rowCount()}});
    const QString target = m_model->exportFileName();
    // Without an exporter the publisher reports the problem itself.
    if (m_selection.exporter && !m_selection.exporter->fitsTarget(target)) {
        // publishAs() asks for a target and, once it has one, calls publish() again, so this call
        // is finished. The two cannot call each other endlessly without an exporter, because the
        // check above is then skipped.
        publishAs();
        return;
    }
    // Taken again where a shortage told before left it spent.
    MemoryReserve::hold();
    try {
        SystemBounds::checkPublishDescriptors(tr("Can't publish"));
        // If the start throws, nothing is assigned: m_publishJob stays empty, the actions stay
        // enabled and the user can try again.
        m_publishJob = Publisher::start(target, m_model.get());
    } catch (const Error &error) {
        showPlainBox(this, QMessageBox::Critical, publishFailed, error.toString());
        return;
    } catch (const std::bad_alloc &) {
        showOutOfMemory(this);
        return;
    }
    // Kept apart from the document, because another document may have taken its place by the time
    // the outcome is told.
    m_publishTarget = target;
    connect(m_publishJob.get(), &PublishJob::finished, this, &MainWindow::reportPublish);
    m_publishProgress = std::make_unique<PublishProgress>(this, m_publishJob.get());
    setPublishing(true);
}

// The Publish action is one object in both menu and tool bar, so one call switches it in both
// places. Calls that bypass the actions are stopped by the m_publishJob checks.
void MainWindow::setPublishing(bool publishing)
{
    m_publishAction->setEnabled(!publishing);
    m_publishAsAction->setEnabled(!publishing);
}

void MainWindow::reportPublish()
{
    // The progress display was given a pointer to the job, so it goes first.
    m_publishProgress.reset();
    // Let go once this signal of the job has returned.
    PublishJob *job = m_publishJob.release();
    job->deleteLater();
    // m_publishJob is empty by now, so a new publish is possible while a message box below is
    // still open.
    setPublishing(false);
    QList<Warning> warnings;
    bool succeeded = false;
    try {
        // Throws if the publish failed or was cancelled; the handlers below sort out which it was.
        warnings = job->result();
        succeeded = true;
    } catch (const Error &error) {
        // A cancelled publish also ends in an Error. The user asked for it, so a status message of
        // three seconds replaces the box.
        if (job->isCancelled())
            statusBar()->showMessage(QStringLiteral("Publish cancelled"), 3000);
        else
            showPlainBox(this, QMessageBox::Critical, publishFailed, error.toString());
    } catch (const std::bad_alloc &) {
        // A render or its text can outgrow the memory; the document stays.
        showOutOfMemory(this);
    }
    // Stands outside the try block, so that an exception raised while telling the success is not
    // reported as a failed publish.
    if (succeeded) {
        statusBar()->showMessage(QStringLiteral("Data written to \"%1\"")
                                     .arg(OutsideText::shown(m_publishTarget, OutsideText::name)),
                                 3000);
        if (!warnings.isEmpty()) {
            QStringList lines;
            for (const Warning &warning : qAsConst(warnings))
                lines.append(warning.toString());
            showPlainBox(this, QMessageBox::Warning, QStringLiteral("Published with warnings"),
                         OutsideText::listed(lines));
        }
    }
    // Reached after success, failure and cancelling alike, because a close that
    // endWorkBeforeClosing() put off waits for it.
    workEnded();
}

// True means that the close has to wait. The cancelled job still finishes through reportPublish(),
// whose last step lets the close go on.
bool MainWindow::endWorkBeforeClosing()
{
    if (!m_publishJob)
        return false;
    m_publishJob->cancel();
    return true;
}

void MainWindow::publishAs()
{
    if (m_publishJob)
        return;
    if (!m_selection.exporter) {
        publish();
        return;
    }
    const QString chosen = PublishTarget::ask(this, m_selection.exporter,
                                              PublishTarget::suggestion(m_model->exportFileName()));
    // The dialog refused a target past the rule with the reason.
    const ProjectPath::Made target = ProjectPath::made(chosen);
    // A dismissed dialog gives an empty name; in both cases the document keeps its old target and
    // nothing is published.
    if (chosen.isEmpty() || !target.path)
        return;
    // publish() reads the target from the document, so it must be stored before the call. It stays
    // stored even if the publish then fails.
    m_model->setExportFileName(*target.path);
    PublishTarget::remember(chosen);
    publish();
}
