/*
 * Carries the editor from its start to its end on top of GApplication. The constructor registers
 * the shared services and asks for the delayed launch; launchAsync loads the exporters, opens the
 * files or an empty document, and starts the timer for the network tasks. Quitting stops that
 * timer and sets m_quitting, which launchAsyncNetworkTasks tests as well. The destructor withdraws
 * the pointers to members that the constructor handed out.
 */
#include "veltraneapplication.h"

#include "applicationidentity.h"
#include "autoupdater.h"
#include "documenttyperegistry.h"
#include "error.h"
#include "exporterregistry.h"
#include "feedbackdialog.h"
#include "fixtureclipboard.h"
#include "globalsettings.h"
#include "glogstream.h"
#include "gsvgiconengine.h"
#include "mainwindow.h"
#include "metrics.h"
#include "onlineapplicationservices.h"
#include "plaintext.h"
#include "preferences.h"
#include "theme.h"
#include "themestylesheets.h"

#include <QMessageBox>

#include <algorithm>

namespace {

const char *organizationNameText()
{
    // Static because the caller gets a pointer into these bytes: a local array would be gone
    // before the base class constructor could read the name.
    static const QByteArray name = ApplicationIdentity::organizationName().toUtf8();
    return name.constData();
}

// The last exporter the user chose; "exporerName" is where older versions
// kept it and is only ever read.
QString lastExporterName()
{
    const GlobalSettings settings;
    // The old key's value is only the default of the outer lookup, so it counts only when the new
    // key is not set at all.
    return settings
        .value(MainWindow::lastExporterKey(), settings.value(QStringLiteral("exporerName")))
        .toString();
}

// Arguments the desktop adds when it starts the program ("-psn_…" process
// serial numbers) are not files.
bool isFileArgument(const QString &argument)
{
    // Only these two prefixes are filtered: "--help" is dropped, while "-a.vwb" still counts as a
    // file name.
    return !argument.startsWith(QLatin1String("--")) && !argument.startsWith(QLatin1String("-psn"));
}

} // namespace

VeltraneApplication::VeltraneApplication(int &argc, char **argv)
    : GApplication(argc, argv, "Veltrane", organizationNameText(), QStringLiteral("vn"), false)
{
    // This and the exporter reporter are addresses of members, so the destructor has to reset both
    // before the members go.
    setFixtureClipboard(&m_fixtureClipboard);
    ExporterRegistry::instance()->setReporter(&m_exporterReporter);
    initApplicationTheme(this, toolTipAndMenuStyleSheet);
    setSvgAccentColor("#1b601d");
    DocumentTypeRegistry::instance()->registerDocumentType("Veltrane.SpriteSheet", "Veltrane Sheet",
                                                           ".vwb", "document.ico", true, true, true,
                                                           MainWindow::staticMetaObject);
    connect(this, &QCoreApplication::aboutToQuit, this, &VeltraneApplication::quitting);
    // Each launch runs the network tasks once, not at every interval.
    m_networkTasksTimer.setSingleShot(true);
    connect(&m_networkTasksTimer, &QTimer::timeout, this,
            &VeltraneApplication::launchAsyncNetworkTasks);
    Metrics::initialize(Metrics::configuredTrackingId());
    delayedLaunchAsync();
}

VeltraneApplication::~VeltraneApplication()
{
    Metrics::destroyInstance();
    m_networkTasksTimer.stop();
    setFixtureClipboard(nullptr);
    ExporterRegistry::instance()->setReporter(nullptr);
}

void VeltraneApplication::launchAsync()
{
    GApplication::launchAsync();
    // The base class's launch may end with the windows being closed; opening files or a new
    // document would then work against the quit.
    if (isClosingAllWindows())
        return;
    if (!loadExporters()) {
        closeAllWindowsAndQuit();
        return;
    }
    // The order matters: the files are queued, then opened, and only then is it known whether a
    // window is visible. If every file failed to open, the user still gets an empty document.
    queueCommandLineFiles();
    openQueuedFiles();
    if (!hasShownDocumentWindow())
        newDocument();
    m_networkTasksTimer.start(networkTasksDelayMilliseconds);
    G_LOG(GLogServer::Info, Q_FUNC_INFO) << "Editor started";
}

// A window whose file failed to open is closed but not yet deleted: it still
// counts as a document window, yet the user has nothing to work in.
bool VeltraneApplication::hasShownDocumentWindow() const
{
    const QList<GMainWindow *> windows = documentWindows();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [](const GMainWindow *window) { return window->isVisible(); });
}

// Turns an Error into a message and false, on which launchAsync quits. Exceptions of other types
// are not caught here.
bool VeltraneApplication::loadExporters()
{
    try {
        ExporterRegistry::instance()->loadAll();
    } catch (const Error &error) {
        QMessageBox box(QMessageBox::Critical, tr("Exporter error"), error.toString(),
                        QMessageBox::Ok);
        // An error text may contain characters that a message box would otherwise take for rich
        // text.
        showAsPlainText(box);
        box.exec();
        return false;
    }
    return true;
}

void VeltraneApplication::queueCommandLineFiles()
{
    const QStringList arguments = QCoreApplication::arguments();
    // Argument 0 is the program itself.
    for (int i = 1; i < arguments.size(); ++i) {
        if (isFileArgument(arguments.at(i)))
            queueOpenFile(arguments.at(i));
    }
}

void VeltraneApplication::launchAsyncNetworkTasks()
{
    // A quit asked for before the delay ran out may still be closing windows.
    if (m_quitting || isClosingAllWindows())
        return;
    GApplication::launchAsyncNetworkTasks();
}

void VeltraneApplication::quitting()
{
    // The flag is needed besides stopping the timer, because launchAsyncNetworkTasks is a slot
    // that can also be reached without it.
    m_quitting = true;
    m_networkTasksTimer.stop();
    Metrics::trackEvent(shortName() + QStringLiteral(" quit"));
    // Waits after the quit event has been handed over, since the event loop is about to end.
    // Without a Metrics instance there is nothing to wait for.
    if (Metrics *metrics = Metrics::instance())
        metrics->waitForPendingReplies();
}

void VeltraneApplication::showFeedbackDialog()
{
    FeedbackDialog dialog(activeMainWindow(), {{MainWindow::lastExporterKey(), lastExporterName()}},
                          {QStringLiteral("exporter")});
    dialog.exec();
}

void VeltraneApplication::showPreferences()
{
    Preferences preferences(nullptr);
    preferences.exec();
}

void VeltraneApplication::updateCheck()
{
    // Without installed services or an updater the check is silently left out. The shared pointer
    // held here keeps the updater alive during the call.
    if (OnlineApplicationServices *services = OnlineApplicationServices::installed()) {
        if (const QSharedPointer<AutoUpdater> updater = services->updateChecker())
            updater->checkForUpdates();
    }
}
