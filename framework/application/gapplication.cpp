/*
 * Runs the application's life from start to quit: the constructor sets up threads, translations,
 * services, actions and the window menu, and later calls open files, track windows and end the
 * program. A file request goes through openFile, which queues it, raises the window already
 * showing it, or loads it into an idle or new window. Windows enter and leave m_windows through
 * addWindow and removeWindow, and m_quitWhenLastWindowGoes decides whether the last departure
 * quits. m_openFiles gathers the names that the destructor saves in the settings. Exceptions that
 * escape event handlers end in notify, which reports them and carries on.
 */
#include "gapplication.h"

#include "about.h"
#include "applicationicon.h"
#include "busthread.h"
#include "documenttyperegistry.h"
#include "error.h"
#include "gaction.h"
#include "gfileassociationhandler.h"
#include "gfiledialog.h"
#include "glogstream.h"
#include "gmainwindow.h"
#include "gonlineservices.h"
#include "grecentfileprovider.h"
#include "gserviceaction.h"
#include "gserviceaddresses.h"
#include "gsettings.h"
#include "gurlprovider.h"
#include "iconhelpers.h"
#include "memoryreserve.h"
#include "plaintext.h"
#include "startuphook.h"
#include "translationmanager.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Long enough for a moment's shortage to pass (others of the user's programs
// ending), short enough for a user who started the program from a menu.
constexpr std::chrono::milliseconds defaultThreadWait = std::chrono::seconds(30);

// A function-local static rather than a member, so that services can be installed before the
// application object exists; its constructor already uses them.
std::unique_ptr<GOnlineServices> &installedOnlineServices()
{
    static std::unique_ptr<GOnlineServices> services;
    return services;
}

// Kept outside the object because the constructor waits for this long: setThreadWait has an effect
// on that wait only when called before construction.
std::chrono::milliseconds &threadWaitBound()
{
    static std::chrono::milliseconds wait = defaultThreadWait;
    return wait;
}

QString threadsRefused()
{
    // The limit is mentioned only when it could be read and is finite; otherwise the message ends
    // after the first sentence.
    rlimit bound {};
    const bool bounded = ::getrlimit(RLIMIT_NPROC, &bound) == 0 && bound.rlim_cur != RLIM_INFINITY;
    const QString reason
        = QApplication::translate("GApplication",
                                  "Can't start: the system starts no thread for the window: %1 "
                                  "(waited %2 seconds).")
              .arg(QString::fromLocal8Bit(std::strerror(EAGAIN)))
              .arg(qlonglong(
                  std::chrono::duration_cast<std::chrono::seconds>(threadWaitBound()).count()));
    if (!bounded)
        return reason;
    return reason + QLatin1Char(' ')
        + QApplication::translate("GApplication",
                                  "The user's programs may run %1 processes and threads at once "
                                  "(ulimit -u).")
              .arg(qulonglong(bound.rlim_cur));
}

// The application becomes the action's parent and so deletes it. The id serves as the object name
// and is not translated, unlike the text and status tip.
GAction *createAction(GApplication *application, const char *id, const QString &text,
                      const QString &statusTip, const QString &iconPath = QString())
{
    auto *action = iconPath.isEmpty() ? new GAction(text, application)
                                      : new GAction(svgIcon(iconPath), text, application);
    action->setObjectName(QLatin1String(id));
    action->setStatusTip(statusTip);
    return action;
}

} // namespace

// The order of the steps matters. The start directory is stored before changeToHomeDirectory
// replaces the current one, services are used only after the names and translators are set, and
// the actions are created after the translators so that their texts come out translated.
GApplication::GApplication(int &argc, char **argv, const char *applicationName,
                           const char *organizationName, const QString &shortName, bool noDocuments)
    : QApplication(argc, argv), GApplicationAddons(QString::fromUtf8(applicationName), shortName),
      m_noDocuments(noDocuments), m_startDirectory(QDir::currentPath())
{
    // Before any thread of the program's own, and before the window asks
    // for the desktop's bus.
    if (!BusThread::startWaiting(threadWait()))
        throw Error(threadsRefused(), QString(), -1);
    setApplicationName(QString::fromUtf8(applicationName));
    setApplicationVersion(QStringLiteral("2.1.0"));
    setApplicationDisplayName(QString::fromUtf8(applicationName));
    setOrganizationName(QString::fromUtf8(organizationName));
    setEffectEnabled(Qt::UI_AnimateTooltip, false);
    TranslationManager::instance()->installTranslators(this);
    installNativeEventFilter(this);
    setWindowIcon(ApplicationIcon::icon());
    // From here on, emitting criticalError is enough to show the user a message box.
    connect(this, &GApplication::criticalError, this, &GApplication::displayCriticalError);
    MemoryReserve::hold();

    GOnlineServices *services = onlineServices();
    // A run with this argument only reports crash logs: it ends here with status 1, with or
    // without services, before any action or menu is made.
    if (arguments().contains(QStringLiteral("--report-crash"))) {
        if (services)
            services->reportPendingCrashLogs();
        std::exit(1);
    }
    startupHook();
    if (services) {
        services->createUpdateChecker();
        services->installWindowCloser();
    }
    changeToHomeDirectory();
    // Qt's own rule is switched off because removeWindow decides about quitting; otherwise
    // closeAllDocumentWindows could not leave the program running without windows.
    setQuitOnLastWindowClosed(false);
    createActions();
    if (!m_noDocuments) {
        GRecentFileProvider *recentFiles = GRecentFileProvider::instance();
        connect(recentFiles, &GRecentFileProvider::loadFile, this, &GApplication::openFile);
        connect(recentFiles, &GRecentFileProvider::fileListRefreshed, this,
                &GApplication::recentFileListRefreshed);
        // The menu has no parent, so the destructor deletes it. In an application without
        // documents it is not created, and updateWindowMenu returns at once.
        m_windowMenu = new QMenu(tr("&Window"));
        connect(m_windowMenu, &QMenu::aboutToShow, this, &GApplication::updateWindowMenu);
    }
    m_firstStart = GSettings().firstStart();
}

GApplication::~GApplication()
{
    removeNativeEventFilter(this);
    // Setting the pointer to null turns later calls of updateWindowMenu, such as the one in
    // addWindow, into no-ops.
    delete m_windowMenu;
    m_windowMenu = nullptr;
    // removeWindow may have stored the empty name of an untitled window; such entries must not be
    // saved as files to reopen.
    m_openFiles.removeAll(QString());
    GSettings().setOpenFileList(m_openFiles);
    // The update checker and the other services belong to this run.
    installedOnlineServices().reset();
}

void GApplication::setOnlineServices(std::unique_ptr<GOnlineServices> services)
{
    installedOnlineServices() = std::move(services);
}

GOnlineServices *GApplication::onlineServices()
{
    return installedOnlineServices().get();
}

std::chrono::milliseconds GApplication::threadWait()
{
    return threadWaitBound();
}

void GApplication::setThreadWait(std::chrono::milliseconds wait)
{
    threadWaitBound() = wait;
}

// Creates every action regardless of m_noDocuments; fileMenuActions is what withholds the project
// actions then. It must run before the accessors below are used, and it ends with
// updateServiceActions, which needs the service actions to exist.
void GApplication::createActions()
{
    m_newProjectAction
        = createAction(this, "File.New", tr("&New project"), tr("Create a new project"),
                       QStringLiteral(":brv_icons/toolbar/new.svg"));
    m_newProjectAction->setShortcuts(QKeySequence::New);
    connect(m_newProjectAction, &QAction::triggered, this, [this] { newDocument(); });

    m_openProjectAction
        = createAction(this, "File.Open", tr("&Open project..."), tr("Open an existing project"),
                       QStringLiteral(":brv_icons/toolbar/open.svg"));
    m_openProjectAction->setShortcuts(QKeySequence::Open);
    connect(m_openProjectAction, &QAction::triggered, this, [this] { openDocument(); });

    m_preferencesAction
        = createAction(this, "App.Preferences", tr("Preferences..."), tr("Preferences"));
    m_preferencesAction->setMenuRole(QAction::PreferencesRole);
    connect(m_preferencesAction, &QAction::triggered, this, [this] { showPreferences(); });

    m_exitAction = createAction(this, "App.Exit", tr("E&xit"), tr("Exit the application"));
    m_exitAction->setShortcuts(QKeySequence::Quit);
    m_exitAction->setMenuRole(QAction::QuitRole);
    connect(m_exitAction, &QAction::triggered, this, &GApplication::closeAllWindowsAndQuit);

    m_aboutAction = createAction(this, "Help.About", tr("&About %1").arg(applicationName()),
                                 tr("Show the application's About box"));
    m_aboutAction->setMenuRole(QAction::AboutRole);
    connect(m_aboutAction, &QAction::triggered, this, [this] { showAbout(); });

    m_documentationAction
        = createAction(this, "Help.Documentation", tr("Documentation..."), tr("Documentation"));
    connect(m_documentationAction, &QAction::triggered, this, [this] { showDocumentation(); });

    m_tutorialsAction = createAction(this, "Help.Tutorials", tr("Tutorials..."), tr("Tutorials"),
                                     QStringLiteral(":brv_icons/toolbar/tutorials.svg"));
    connect(m_tutorialsAction, &QAction::triggered, this, [this] { showTutorials(); });

    m_licenseAgreementsAction = createAction(this, "Help.LicenseAgreements",
                                             tr("License Agreements..."), tr("License Agreements"));
    connect(m_licenseAgreementsAction, &QAction::triggered, this,
            [this] { showLicenseAgreements(); });

    m_acknowledgementsAction = createAction(this, "Help.Acknowledgements",
                                            tr("Acknowledgements..."), tr("Acknowledgements"));
    connect(m_acknowledgementsAction, &QAction::triggered, this,
            [this] { showAcknowledgements(); });

    m_feedbackAction = createAction(this, "Help.Feedback", tr("Send feedback ..."),
                                    tr("Send feedback, feature requests, bug reports"),
                                    QStringLiteral(":brv_icons/toolbar/comments.svg"));
    m_feedbackAction->setIconText(tr("Feedback"));
    connect(m_feedbackAction, &QAction::triggered, this, [this] { showFeedbackDialog(); });

    m_checkForUpdatesAction = createAction(this, "Help.CheckForUpdates",
                                           tr("Check for updates ..."), tr("Check for updates"));
    connect(m_checkForUpdatesAction, &QAction::triggered, this, [this] { updateCheck(); });
    updateServiceActions();
}

// Hands each action that depends on an online address the reason why that address is missing. An
// empty reason means that the address is there, as launchAsyncNetworkTasks also reads it.
void GApplication::updateServiceActions()
{
    const QSharedPointer<GUrlProvider> urls = urlProvider();
    const QString webApiMissing = urls->webApiMissingReason();
    GServiceAction::require(m_documentationAction, webApiMissing);
    GServiceAction::require(m_tutorialsAction, webApiMissing);
    GServiceAction::require(m_feedbackAction, webApiMissing);
    GServiceAction::require(m_checkForUpdatesAction, urls->webSiteMissingReason());
}

QList<QAction *> GApplication::applicationActions() const
{
    return {m_aboutAction, m_preferencesAction, m_exitAction};
}

QList<QAction *> GApplication::fileMenuActions() const
{
    if (m_noDocuments)
        return {};
    return {m_newProjectAction, m_openProjectAction};
}

QList<QAction *> GApplication::helpMenuActions() const
{
    return {m_documentationAction,    m_tutorialsAction, m_licenseAgreementsAction,
            m_acknowledgementsAction, m_feedbackAction,  m_checkForUpdatesAction};
}

QList<QAction *> GApplication::toolBarActions() const
{
    return fileMenuActions();
}

QAction *GApplication::tutorialsAction() const
{
    return m_tutorialsAction;
}

QAction *GApplication::feedbackAction() const
{
    return m_feedbackAction;
}

QAction *GApplication::exitAction() const
{
    return m_exitAction;
}

QAction *GApplication::newProjectAction() const
{
    return m_newProjectAction;
}

QAction *GApplication::openProjectAction() const
{
    return m_openProjectAction;
}

// Null when no window is active, or when the active one is a dialog or another widget that is not
// a GMainWindow.
GMainWindow *GApplication::activeMainWindow()
{
    return qobject_cast<GMainWindow *>(QApplication::activeWindow());
}

// The result is HTML, so the address is escaped and whatever text it is joined to must be HTML as
// well.
QString GApplication::reportLine()
{
    const QString address = GServiceAddresses::supportMailAddress().toHtmlEscaped();
    return tr("Please report to ") + QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(address);
}

// Every event delivery passes through here, which keeps an exception in one handler from ending
// the event loop. The failed event counts as not handled: the result is false.
bool GApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Telling of it may run out of memory as well, which the reserve
        // is for; the program goes on all the same, with the user's unsaved
        // work.
        MemoryReserve::release();
        try {
            reportEscapedException();
        } catch (...) {
            // The last resort allocates nothing: a static buffer goes straight to standard error,
            // without its terminating null. The result is ignored, as nothing is left to tell of a
            // failure.
            static const char unreported[] = "Veltrane: an unhandled error could not be reported\n";
            [[maybe_unused]] const ssize_t written
                = ::write(STDERR_FILENO, unreported, sizeof unreported - 1);
        }
        // Taken again so that the next escaped exception finds a reserve too.
        MemoryReserve::hold();
    }
    return false;
}

// Called while an exception is handled, which it takes up again.
void GApplication::reportEscapedException()
{
    // Rethrowing sorts the current exception by type in one place. Called with no exception in
    // flight, the bare throw would terminate the program. Outside text is escaped before it joins
    // the markup, since the box shows rich text; an exception of unknown type goes to the log
    // instead of a box.
    try {
        throw;
    } catch (const Error &error) {
        Q_EMIT criticalError(tr("Caught unhandled error:<br/>%1<br/>")
                                 .arg(escapedOutsideText(error.toString(), OutsideText::message))
                             + reportLine());
    } catch (const std::exception &exception) {
        Q_EMIT criticalError(
            tr("Caught unhandled exception:<br/>%1<br/>")
                .arg(escapedOutsideText(QString::fromUtf8(exception.what()), OutsideText::message))
            + reportLine());
    } catch (...) {
        GLogStream(GLogServer::Critical, "GApplication")
            << QStringLiteral("Caught unhandled exception of unknown type. Please report to ")
                + GServiceAddresses::supportMailAddress();
    }
}

void GApplication::displayCriticalError(const QString &error)
{
    // The text is taken as HTML, so those who emit criticalError must escape any plain text first.
    QMessageBox box(QMessageBox::Critical, tr("Critical Exception"), error, QMessageBox::Ok);
    box.setTextFormat(Qt::RichText);
    box.exec();
}

bool GApplication::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Close:
        // Closing may be refused by a window, so the event is marked as not accepted and the quit
        // comes from closeAllWindowsAndQuit itself.
        closeAllWindowsAndQuit();
        event->setAccepted(false);
        return true;
    case QEvent::ApplicationPaletteChange:
        Q_EMIT paletteChanged();
        break;
    case QEvent::FileOpen:
        // A file requested by the platform replaces those still queued; while m_queueing is set,
        // openFile then puts this one in the queue alone.
        m_queuedFiles.clear();
        openFile(static_cast<QFileOpenEvent *>(event)->file());
        return true;
    case QEvent::ApplicationActivate:
        Q_EMIT activate();
        break;
    default:
        break;
    }
    return QApplication::event(event);
}

bool GApplication::nativeEventFilter(const QByteArray &eventType, void *message, long *result)
{
    GFileAssociationHandler *handler = fileAssociationHandler();
    // True stops Qt from processing the native message further; without a handler every message
    // passes on.
    return handler && handler->nativeEvent(eventType, message, result);
}

void GApplication::delayedLaunchAsync()
{
    // A zero timeout runs launchAsync from the event loop, once control has returned there, so the
    // caller is not held up.
    QTimer::singleShot(0, this, &GApplication::launchAsync);
}

void GApplication::launchAsync()
{
    GSettings().checkFirstStart();
    if (GOnlineServices *services = onlineServices()) {
        services->trackSessionStart();
        services->reportPendingCrashLogs();
    }
}

void GApplication::launchAsyncNetworkTasks()
{
    GOnlineServices *services = onlineServices();
    if (!services)
        return;
    // The background check needs both the user's consent in the settings and a known web site;
    // startSending below depends on neither.
    if (GSettings().autoUpdatesEnabled() && urlProvider()->webSiteMissingReason().isEmpty())
        services->checkForUpdatesInBackground();
    services->startSending();
}

void GApplication::emitSyncSettings()
{
    Q_EMIT syncSettings();
}

void GApplication::recentFileListRefreshed() { }

void GApplication::createApplicationLevelMenuBar() { }

// Resolves against the directory the program was started in, because the current directory has
// become the home directory. Started in "/data", "a/../b.x" becomes "/data/b.x". Empty and
// absolute names return with only their separators converted.
QString GApplication::absoluteFileName(const QString &fileName) const
{
    const QString name = QDir::fromNativeSeparators(fileName);
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return name;
    return QDir::cleanPath(QDir(m_startDirectory).absoluteFilePath(name));
}

// Resolves symbolic links, so two names of one file compare equal. A file that does not exist has
// no canonical path; its cleaned absolute name stands in.
QString GApplication::canonicalFileName(const QString &fileName) const
{
    const QString absolute = absoluteFileName(fileName);
    const QString canonical = QFileInfo(absolute).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(absolute) : canonical;
}

void GApplication::newDocument()
{
    if (GMainWindow *window = createWindowForFile(QString()))
        window->show();
}

void GApplication::openDocument()
{
    // The dialog starts at the most recent file, or gets an empty start when there is none. A
    // cancelled dialog yields an empty name and nothing is opened.
    const QString recent = GRecentFileProvider::instance()->mostRecentFile();
    const QString start = recent.isEmpty() ? QString() : QFileInfo(recent).absoluteFilePath();
    const QString fileName = GFileDialog::getOpenFileName(
        activeMainWindow(), tr("Open file"), start,
        DocumentTypeRegistry::instance()->openFileTypes(), false, true, {});
    if (!fileName.isEmpty())
        openFile(fileName);
}

void GApplication::queueOpenFile(const QString &filename)
{
    m_queuedFiles << absoluteFileName(filename);
}

void GApplication::openQueuedFiles()
{
    // Cleared first, or openFile would put each file straight back into the queue. The list is
    // copied and emptied before the loop because openFile can run code that changes it.
    m_queueing = false;
    const QStringList files = m_queuedFiles;
    m_queuedFiles.clear();
    for (const QString &file : files)
        openFile(file);
}

// Gives the active window only if it holds no document in use and can handle this file; a new load
// may then take it over.
GMainWindow *GApplication::reusableActiveWindow(const QString &fileName) const
{
    GMainWindow *active = activeMainWindow();
    if (active && !active->isDocumentInUse() && active->handlesFile(fileName))
        return active;
    return nullptr;
}

// Picks the window in a fixed order: one that already shows the file, the idle active window, the
// first idle window in m_windows that handles the file, and last a new one. While m_queueing is
// set the name is only stored, and during a modal dialog the request is dropped.
void GApplication::openFile(const QString &filename)
{
    const QString name = absoluteFileName(filename);
    if (m_queueing) {
        m_queuedFiles << name;
        return;
    }
    if (QApplication::activeModalWidget())
        return;
    GMainWindow *reusable = reusableActiveWindow(name);
    const QString canonical = canonicalFileName(name);
    for (GMainWindow *window : m_windows) {
        if (!window->fileName().isEmpty() && canonicalFileName(window->fileName()) == canonical) {
            window->showRaiseActivateWindow();
            // The file is already shown elsewhere, so the idle active window is no longer needed
            // and is closed.
            if (reusable && reusable != window)
                reusable->closeWindow();
            return;
        }
    }
    GMainWindow *target = reusable;
    for (int i = 0; !target && i < m_windows.size(); ++i) {
        if (!m_windows[i]->isDocumentInUse() && m_windows[i]->handlesFile(name))
            target = m_windows[i];
    }
    // Remembered for the failure case: a window made for this file is closed again, while a reused
    // one stays and gets its settings back.
    const bool madeNew = !target;
    if (madeNew)
        target = createWindowForFile(name);
    if (!target)
        return;
    target->raise();
    Q_EMIT fileOpenRequest();
    bool opened = false;
    try {
        // Only Error is turned into a message here; other exceptions travel on to notify. The file
        // name is set only after success, so a failed load leaves the window's earlier name in
        // place.
        opened = target->openDocumentFile(name);
    } catch (const Error &error) {
        Q_EMIT criticalError(error.toHtml());
    }
    if (opened) {
        target->setFileName(name);
        target->restoreWindowSettings(QString());
        target->show();
        target->raise();
    } else if (madeNew) {
        target->closeWindow();
    } else {
        target->restoreWindowSettings(QString());
    }
}

GMainWindow *GApplication::createWindowForFile(const QString &fileName)
{
    DocumentTypeRegistry *registry = DocumentTypeRegistry::instance();
    // An empty name, as newDocument passes, ends in no suffix and so gets the default type, as
    // does an unknown suffix. Null comes back when nothing is registered or the class makes no
    // window.
    DocumentType *type = registry->findBySuffix(fileName);
    if (!type)
        type = registry->defaultType();
    return type ? DocumentTypeRegistry::createWindow(type) : nullptr;
}

// Must run before windows close, since each one that leaves m_windows takes its file name with it.
// Untitled windows are skipped.
void GApplication::recordOpenFiles()
{
    m_openFiles.clear();
    for (GMainWindow *window : qAsConst(m_windows)) {
        if (!window->fileName().isEmpty())
            m_openFiles << window->fileName();
    }
}

bool GApplication::closeWindowsInOrder()
{
    // Works on a copy because removeWindow shortens m_windows as windows go. The first refusal
    // ends the loop: if the second of three refuses, the first stays closed and the third is not
    // asked.
    const QList<GMainWindow *> windows = m_windows;
    for (GMainWindow *window : windows) {
        if (!window->closeWindow())
            return false;
    }
    return true;
}

bool GApplication::closeAllWindowsAndQuit()
{
    m_closingAllWindows = true;
    recordOpenFiles();
    if (!closeWindowsInOrder()) {
        m_closingAllWindows = false;
        return false;
    }
    // Windows that remain listed after agreeing to close let removeWindow quit when the last one
    // goes. With the list already empty no such call will come, so quit happens here.
    m_quitWhenLastWindowGoes = true;
    if (m_windows.isEmpty())
        QCoreApplication::quit();
    return true;
}

bool GApplication::closeAllDocumentWindows()
{
    recordOpenFiles();
    // Keeps the program alive when the last window goes. After success the flag stays false until
    // addWindow sets it again; after a refusal it is restored if windows remain.
    m_quitWhenLastWindowGoes = false;
    if (closeWindowsInOrder())
        return true;
    m_quitWhenLastWindowGoes = !m_windows.isEmpty();
    return false;
}

void GApplication::addWindow(GMainWindow *window)
{
    m_windows << window;
    updateWindowMenu();
    // A new window makes the names recorded by an earlier closing outdated; the next closing
    // gathers them afresh.
    m_openFiles.clear();
    m_quitWhenLastWindowGoes = true;
}

void GApplication::removeWindow(GMainWindow *window)
{
    m_windows.removeAll(window);
    if (!m_windows.isEmpty())
        return;
    // Empty here means that no closing of all windows recorded names, so the last window's file
    // becomes the list to save.
    if (m_openFiles.isEmpty())
        m_openFiles << window->fileName();
    if (m_quitWhenLastWindowGoes)
        QCoreApplication::quit();
}

void GApplication::updateWindowMenu()
{
    if (!m_windowMenu)
        return;
    // Rebuilds the menu from nothing; deleting an action also removes it from the menu. As
    // removeWindow does not call this, the refresh on aboutToShow is what drops entries of closed
    // windows.
    qDeleteAll(m_windowMenuActions);
    m_windowMenuActions.clear();
    GMainWindow *active = activeMainWindow();
    for (GMainWindow *window : qAsConst(m_windows)) {
        const QString text
            = window->fileName().isEmpty() ? tr("untitled document") : window->fileName();
        auto *action = new GAction(plainActionText(text), this);
        // Numbered from 1 in window order, so the first entry is "Window.Show.1". A window keeps
        // its number only until the next rebuild.
        action->setObjectName(QStringLiteral("Window.Show.%1").arg(m_windowMenuActions.size() + 1));
        if (window == active) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        // The window is the receiver, so Qt drops the connection when it is destroyed and a
        // leftover entry calls nothing.
        connect(action, &QAction::triggered, window, &GMainWindow::showRaiseActivateWindow);
        m_windowMenu->addAction(action);
        m_windowMenuActions << action;
    }
}

void GApplication::reopenWindows()
{
    // Files from the start are still waiting in the queue, so no untitled window is opened ahead
    // of them.
    if (m_queueing)
        return;
    bool found = false;
    for (QWidget *widget : topLevelWidgets()) {
        if (auto *window = qobject_cast<GMainWindow *>(widget)) {
            window->showRaiseActivateWindow();
            found = true;
        }
    }
    if (!found)
        newDocument();
}

void GApplication::deleteAllWindows()
{
    // Deletes without asking about unsaved work, unlike the closing methods. The flag is cleared
    // first so that removeWindow does not quit, and the copy keeps the loop valid if m_windows
    // changes meanwhile.
    m_quitWhenLastWindowGoes = false;
    const QList<GMainWindow *> windows = m_windows;
    qDeleteAll(windows);
    m_windows.clear();
}

void GApplication::changeToHomeDirectory()
{
    // Without a known home location the current directory stays as it is.
    const QStringList homes = QStandardPaths::standardLocations(QStandardPaths::HomeLocation);
    if (!homes.isEmpty())
        QDir::setCurrent(homes.constFirst());
}

void GApplication::showAbout()
{
    About about(nullptr);
    about.exec();
}

void GApplication::showDocumentation()
{
    QDesktopServices::openUrl(urlProvider()->documentationUrl());
}

void GApplication::showTutorials()
{
    QDesktopServices::openUrl(urlProvider()->tutorialsUrl(false, QString()));
}

void GApplication::showLicenseAgreements()
{
    QDesktopServices::openUrl(urlProvider()->licenseAgreementUrl());
}

void GApplication::showAcknowledgements()
{
    QDesktopServices::openUrl(urlProvider()->acknowledgementsUrl());
}
