/*
 * Carries a document window from its registration with the application to its closing, with its
 * title, saving, stored layout and shared menu entries. A save that fails is reported in a box and
 * leads to the file dialog until a write succeeds or the user cancels. A close first lets running
 * work end, then finishes an open edit and asks about unsaved changes, and stores the layout last.
 * The close command asks before it calls close(), while the window frame's button asks from
 * closeEvent(); closeConfirmed tells the two apart. A close held up by work is remembered and
 * resumed by workEnded().
 */
#include "gmainwindow.h"

#include "documenttyperegistry.h"
#include "error.h"
#include "gaction.h"
#include "gapplication.h"
#include "gmessagebox.h"
#include "grecentfileprovider.h"
#include "gsettings.h"
#include "iconhelpers.h"
#include "openedit.h"
#include "outsidetext.h"
#include "plaintext.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// Null when there is no application object or it is of another class, so callers test the result
// before use.
GApplication *frameworkApplication()
{
    return qobject_cast<GApplication *>(QCoreApplication::instance());
}

// Keeps settings inside windowSettings/<subGroup> for its own lifetime and leaves both levels on
// every way out of the scope. It holds a reference, so it must be declared after the settings
// object.
class WindowSettingsGroup
{
public:
    WindowSettingsGroup(GSettings &settings, const QString &subGroup) : m_settings(settings)
    {
        m_settings.beginGroup(QStringLiteral("windowSettings"));
        m_settings.beginGroup(subGroup);
    }
    ~WindowSettingsGroup()
    {
        m_settings.endGroup();
        m_settings.endGroup();
    }
    WindowSettingsGroup(const WindowSettingsGroup &) = delete;
    WindowSettingsGroup &operator=(const WindowSettingsGroup &) = delete;

private:
    GSettings &m_settings;
};

// Keeps ASCII letters and digits only: "/x/a-b.vwb" becomes "xabvwb", and accented letters are
// dropped.
QString lettersAndDigits(const QString &text)
{
    static const QRegularExpression notAlphanumeric(QStringLiteral("[^a-zA-Z0-9]"));
    return QString(text).remove(notAlphanumeric);
}

// The group is left again on return, so the caller can open its own from the top level rather than
// nested in this one.
bool hasWindowSettings(GSettings &settings, const QString &subGroup)
{
    WindowSettingsGroup group(settings, subGroup);
    return !settings.allKeys().isEmpty();
}

// The object name serves as the settings key, so unnamed splitters are left out, and two splitters
// of one name would share a stored state.
QList<QSplitter *> namedSplitters(const QWidget *window)
{
    QList<QSplitter *> splitters;
    for (QSplitter *splitter : window->findChildren<QSplitter *>()) {
        if (!splitter->objectName().isEmpty())
            splitters << splitter;
    }
    return splitters;
}

// The step by which a window shown over another moves away from it.
constexpr int cascadeStep = 30;

// Compares positions exactly and ignores hidden windows, which cover nothing.
bool anotherWindowStandsAt(const GMainWindow *window, const QPoint &topLeft)
{
    GApplication *application = frameworkApplication();
    if (!application)
        return false;
    for (const GMainWindow *other : application->documentWindows()) {
        if (other != window && other->isVisible() && other->pos() == topLeft)
            return true;
    }
    return false;
}

} // namespace

GMainWindow::GMainWindow(QWidget *parent) : QMainWindow(parent)
{
    // Once a close is accepted, Qt deletes the window from the event loop, so it must be made with
    // new, and pointers to it must not be kept beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    setContextMenuPolicy(Qt::NoContextMenu);
    createFileActions();
    // Only the base part of the window exists at this point, so addWindow() cannot reach overrides
    // of a derived class.
    if (GApplication *application = frameworkApplication())
        application->addWindow(this);
}

GMainWindow::~GMainWindow()
{
    if (GApplication *application = frameworkApplication())
        application->removeWindow(this);
    delete saveAction;
    delete saveAsAction;
    delete closeAction;
}

void GMainWindow::createFileActions()
{
    const QIcon saveIcon = svgIcon(QStringLiteral(":brv_icons/toolbar/save.svg"));
    saveAction = new GAction(saveIcon, tr("&Save project"), this);
    saveAction->setObjectName(QStringLiteral("File.Save"));
    saveAction->setShortcuts(QKeySequence::Save);
    saveAction->setStatusTip(tr("Save the project to disk"));
    connect(saveAction, &QAction::triggered, this, [this] { save(); });

    saveAsAction = new GAction(saveIcon, tr("Save &As..."), this);
    saveAsAction->setObjectName(QStringLiteral("File.SaveAs"));
    saveAsAction->setShortcuts(QKeySequence::SaveAs);
    saveAsAction->setStatusTip(tr("Save the project under a new name"));
    connect(saveAsAction, &QAction::triggered, this, [this] { saveAs(); });

    closeAction = new GAction(tr("Close"), this);
    closeAction->setObjectName(QStringLiteral("File.Close"));
    closeAction->setShortcuts(QKeySequence::Close);
    closeAction->setStatusTip(tr("Close project"));
    connect(closeAction, &QAction::triggered, this, [this] { closeWindow(); });
}

void GMainWindow::setFileName(const QString &path)
{
    m_fileName = path;
    // Runs on the next pass of the event loop and reads the name then, so after two quick calls
    // both timers show the later name. With the window as context, a timer still pending is
    // dropped when the window goes.
    QTimer::singleShot(0, this, [this] {
        setWindowFilePath(m_fileName);
        setWindowTitle(titleFor(m_fileName));
    });
    if (DocumentTypeRegistry::instance()->findBySuffix(path))
        GRecentFileProvider::instance()->addFile(path);
}

QString GMainWindow::exporterName() const
{
    return QString();
}

// The closing "[*]" is where Qt puts its mark for a modified document: "/x/plan.vwb" gives
// "plan.vwb[*]". An empty file name gives an empty title.
QString GMainWindow::titleFor(const QString &fileName)
{
    if (fileName.isEmpty())
        return QString();
    const QLatin1String placeholder("[*]");
    // Doubled, Qt shows a placeholder of the name as the text it is.
    return OutsideText::shown(QFileInfo(fileName).fileName(), OutsideText::name)
               .replace(placeholder, QLatin1String("[*][*]"))
        + placeholder;
}

// A given name wins over the file. Otherwise "/x/plan-1.vwb" gives "plan1vwb_" and 16 hex digits,
// and a window with neither gets an empty group name.
QString GMainWindow::settingsSubGroup(const QString &name, const QString &fileName)
{
    if (!name.isEmpty())
        return name;
    if (fileName.isEmpty())
        return QString();
    // 64 bits of the hash keep paths apart; the name part only helps a reader.
    constexpr int hashHexDigits = 16;
    // Hashes the path as it is spelled, so one file reached by two spellings has two groups.
    const QByteArray hash
        = QCryptographicHash::hash(fileName.toUtf8(), QCryptographicHash::Sha256).toHex();
    return lettersAndDigits(QFileInfo(fileName).fileName()) + QLatin1Char('_')
        + QString::fromLatin1(hash.left(hashHexDigits));
}

void GMainWindow::saveWindowSettings(const QString &name)
{
    // A window that is not shown leaves the stored layout as it was.
    if (!isVisible())
        return;
    GSettings settings;
    WindowSettingsGroup group(settings, settingsSubGroup(name, m_fileName));
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    // The version number 0 must match the one given to restoreState(), which otherwise refuses the
    // data.
    settings.setValue(QStringLiteral("windowState"), saveState(0));
    for (QSplitter *splitter : namedSplitters(this))
        settings.setValue(splitter->objectName(), splitter->saveState());
    saveAdditionalSettings(settings);
}

void GMainWindow::restoreWindowSettings(const QString &name)
{
    GSettings settings;
    QString subGroup = settingsSubGroup(name, m_fileName);
    // Files were once kept under the path's letters and digits alone, a group
    // that "a-b.vwb" and "ab.vwb" shared. A file last saved then is read from
    // there until its next save writes its own group.
    const QString oldSubGroup = lettersAndDigits(m_fileName);
    // The old group is tried only for a window without a given name, and only while the new group
    // holds no keys.
    if (name.isEmpty() && !oldSubGroup.isEmpty() && !hasWindowSettings(settings, subGroup))
        subGroup = oldSubGroup;
    WindowSettingsGroup group(settings, subGroup);
    // A missing key yields an empty array, which restoreGeometry() and restoreState() refuse,
    // leaving the window as it stands.
    restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
    restoreState(settings.value(QStringLiteral("windowState")).toByteArray(), 0);
    restoreAdditionalSettings(settings);
    // Searched after restoreAdditionalSettings(), so splitters made or named there are found as
    // well.
    for (QSplitter *splitter : namedSplitters(this)) {
        if (settings.contains(splitter->objectName()))
            splitter->restoreState(settings.value(splitter->objectName()).toByteArray());
    }
}

// Returns true only when the file was written. A plain false from writeDocumentFile() is reported
// with the general reason, a thrown Error with its own text; exceptions of other types pass
// through to the caller.
bool GMainWindow::writeAndReport(const QString &path)
{
    QString reason = tr("The file could not be written.");
    try {
        if (writeDocumentFile(path))
            return true;
    } catch (const Error &error) {
        reason = error.toString();
    }
    GMessageBox box(GMessageBox::Critical);
    box.setTextFormat(Qt::RichText);
    // The box reads its text as rich text, so path and reason are escaped, or a "<" in a file name
    // would be taken for markup.
    box.setMessage(tr("Could not save the project to <b>%1</b>")
                       .arg(escapedOutsideText(path, OutsideText::path)),
                   escapedOutsideText(reason, OutsideText::message));
    box.exec();
    return false;
}

void GMainWindow::save()
{
    if (m_fileName.isEmpty()) {
        saveAs();
        return;
    }
    // Stored under the current name before the write, so the layout is kept even if the write
    // fails.
    saveWindowSettings(QString());
    if (!writeAndReport(m_fileName))
        saveAsStartingAt(m_fileName);
}

void GMainWindow::saveAs()
{
    QString start = m_fileName;
    if (start.isEmpty())
        start = QFileInfo(GRecentFileProvider::instance()->mostRecentFile()).absoluteDir().path();
    saveAsStartingAt(start);
}

// The window keeps its old name until a write succeeds; after a failure the
// dialog opens again at the name just tried.
void GMainWindow::saveAsStartingAt(const QString &startDirectory)
{
    QString start = startDirectory;
    for (;;) {
        const QString answer = GFileDialog::getSaveFileName(
            this, tr("Save project"), start, DocumentTypeRegistry::instance()->saveFileTypes(this),
            false, false, {});
        // Cancelling leaves the file name and the modified state as they were.
        if (answer.isEmpty())
            return;
        if (writeAndReport(answer)) {
            // The name must change before saveWindowSettings(), which derives its group from it;
            // in the other order the layout would land under the old file.
            setFileName(answer);
            // Adds the file whatever its suffix, while setFileName() adds registered document
            // types only.
            GRecentFileProvider::instance()->addFile(answer);
            saveWindowSettings(QString());
            return;
        }
        start = answer;
    }
}

// Returns the standard button chosen; Escape or closing the box counts as Cancel.
int GMainWindow::askAboutUnsavedChanges()
{
    // The question is about this window: the user sees it, and the box
    // centred over it, which its parent gives.
    showRaiseActivateWindow();
    QMessageBox box(this);
    box.setText(tr("The document has been modified."));
    box.setInformativeText(tr("Do you want to save your changes?"));
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Save);
    return box.exec();
}

// False means the window stays for now: either work is still ending, and the close follows from
// workEnded(), or the user refused.
bool GMainWindow::closeWindow()
{
    if (closeWaitsForWork())
        return false;
    // Stored before close(), which runs closeEvent() at once; without it the user would be asked a
    // second time.
    closeConfirmed = maybeSave();
    if (!closeConfirmed)
        return false;
    close();
    return true;
}

bool GMainWindow::maybeSave()
{
    // Closing by the window's frame or by quitting is no command of the
    // window, so it ends the open edit itself.
    finishOpenEdit(this);
    if (!isModified())
        return true;
    switch (askAboutUnsavedChanges()) {
    case QMessageBox::Save:
        save();
        // save() returns no result, so a document that is still modified stands for a failed or
        // cancelled save and keeps the window open.
        return !isModified();
    case QMessageBox::Cancel:
        return false;
    default:
        return true;
    }
}

bool GMainWindow::closeWaitsForWork()
{
    if (!endWorkBeforeClosing())
        return false;
    const GApplication *application = frameworkApplication();
    // Quitting outranks closing: it replaces a remembered Close, while a later plain close leaves
    // a remembered Quit in place.
    if (application && application->isClosingAllWindows())
        m_afterWork = AfterWork::Quit;
    else if (m_afterWork == AfterWork::Nothing)
        m_afterWork = AfterWork::Close;
    return true;
}

void GMainWindow::workEnded()
{
    // Cleared before acting, because the calls below can come back to closeWaitsForWork() and
    // record a new request that must survive. Without the framework's application, a remembered
    // Quit merely closes this window.
    const AfterWork asked = std::exchange(m_afterWork, AfterWork::Nothing);
    GApplication *application = frameworkApplication();
    if (asked == AfterWork::Quit && application)
        application->closeAllWindowsAndQuit();
    else if (asked != AfterWork::Nothing)
        close();
}

void GMainWindow::closeEvent(QCloseEvent *event)
{
    // The work check comes before maybeSave(), so the user is not asked about a document that
    // running work may still change. After closeWindow() both checks are already done and are
    // skipped.
    if (!closeConfirmed && closeWaitsForWork()) {
        event->ignore();
        return;
    }
    if (!closeConfirmed && !maybeSave()) {
        event->ignore();
        return;
    }
    // The window is still visible during its close event, which saveWindowSettings() requires.
    saveWindowSettings(QString());
    windowAboutToClose();
}

// Hook for derived windows, called once the close is settled and the layout stored; it can no
// longer refuse.
void GMainWindow::windowAboutToClose() { }

void GMainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Spontaneous events come from the window system, as on restoring a minimized window, and must
    // not shift it.
    if (event->spontaneous())
        return;
    QPoint topLeft = pos();
    // Repeats until the spot is free: with windows at (100,100) and (130,130), a third shown at
    // (100,100) moves to (160,160).
    while (anotherWindowStandsAt(this, topLeft))
        topLeft += QPoint(cascadeStep, cascadeStep);
    if (topLeft != pos())
        move(topLeft);
}

// Compares the exact class name, so a window derived from the registered class does not match, and
// a derived class needs its own Q_OBJECT to report its name. An unknown suffix gives false.
bool GMainWindow::handlesFile(const QString &path) const
{
    const DocumentType *type = DocumentTypeRegistry::instance()->findBySuffix(path);
    return type
        && DocumentTypeRegistry::windowClassName(type)
        == QString::fromUtf8(metaObject()->className());
}

// Only an untitled window without changes counts as free.
bool GMainWindow::isDocumentInUse() const
{
    return !m_fileName.isEmpty() || isModified();
}

void GMainWindow::createRecentFileMenu(QMenu *fileMenu)
{
    QMenu *recentMenu = fileMenu->addMenu(tr("Open recent"));
    GRecentFileProvider::instance()->fillMenu(recentMenu);
}

QMenu *GMainWindow::createEditMenu()
{
    // Later calls get the same menu, so aboutToShow is connected just once.
    if (editMenu)
        return editMenu;
    editMenu = menuBar()->addMenu(tr("&Edit"));
    connect(editMenu, &QMenu::aboutToShow, this, &GMainWindow::editMenuAboutToShow);
    return editMenu;
}

// Undo and Redo are offered as they stand once the open edit has ended:
// the typed value is then the step that Undo takes back.
void GMainWindow::editMenuAboutToShow()
{
    finishOpenEdit(this);
}

void GMainWindow::showRaiseActivateWindow()
{
    // Raising alone does not bring back a minimized window; the test spares a maximized one, which
    // showNormal() would shrink.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void GMainWindow::setCentralWidgetFramed(QWidget *widget, int frameStyle)
{
    // Only style 1 gets the surrounding frame. In both cases the window takes ownership, and Qt
    // deletes the central widget set before.
    if (frameStyle != 1) {
        setCentralWidget(widget);
        return;
    }
    auto *frame = new QFrame(this);
    frame->setProperty("border-top", true);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(widget);
    setCentralWidget(frame);
}

void GMainWindow::resizeCentered(int width, int height)
{
    const QRect available = screen()->availableGeometry();
    // Caps the size at 20 pixels below the free screen area: on 1920 by 1080, a request for 2000
    // by 700 gives 1900 by 700 at (10,190). The window's frame is not part of this size.
    QRect rect(0, 0, qMin(width, available.width() - 20), qMin(height, available.height() - 20));
    rect.moveCenter(available.center());
    setGeometry(rect);
}

void GMainWindow::addApplicationActions(QMenu *fileMenu, QMenu *helpMenu)
{
    GApplication *application = frameworkApplication();
    if (!application)
        return;
    fileMenu->addSeparator();
    QAction *insertionPoint = nullptr;
    for (QAction *action : application->applicationActions()) {
        switch (action->menuRole()) {
        case QAction::AboutRole:
            // Goes in front of the menu's first entry, or becomes the first one in an empty menu;
            // a second About action would stand above the first.
            helpMenu->insertAction(helpMenu->actions().value(0, nullptr), action);
            break;
        case QAction::QuitRole: {
            QAction *separator = fileMenu->addSeparator();
            // The first Quit separator marks where later ordinary actions go, so Preferences,
            // Quit, Updates ends up as Preferences, Updates, separator, Quit. Until then the null
            // position makes insertAction() append.
            if (!insertionPoint)
                insertionPoint = separator;
            fileMenu->addAction(action);
            break;
        }
        default:
            fileMenu->insertAction(insertionPoint, action);
            break;
        }
    }
}
