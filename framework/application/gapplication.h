#pragma once

#include "gapplicationaddons.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QList>
#include <QStringList>
#include <chrono>
#include <memory>

class GAction;
class GMainWindow;
class GOnlineServices;
class QAction;
class QMenu;

// The framework's application object: identity, translations, the
// application actions and the Window menu, the list of document windows
// (the last one to go ends the program), the queue of files that arrive
// before the launch, and the critical-error box for exceptions that escape
// an event handler. The program derives its application class from it.
class GApplication : public QApplication,
                     public GApplicationAddons,
                     public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // Relative file names are taken against the directory the process started
    // in, which is recorded before the home directory becomes current.
    GApplication(int &argc, char **argv, const char *applicationName, const char *organizationName,
                 const QString &shortName, bool noDocuments);
    ~GApplication() override;

    // Must be installed before the application object is made, which then
    // owns them; without them nothing goes online and no crash report is
    // offered.
    static void setOnlineServices(std::unique_ptr<GOnlineServices> services);
    static GOnlineServices *onlineServices();
    // How long the start waits for threads the system refuses before it
    // gives up, throwing Error with the reason from the constructor.
    static std::chrono::milliseconds threadWait();
    static void setThreadWait(std::chrono::milliseconds wait);

    bool notify(QObject *receiver, QEvent *event) override;

    virtual QList<QAction *> applicationActions() const;
    virtual QList<QAction *> fileMenuActions() const;
    virtual QList<QAction *> helpMenuActions() const;
    virtual QList<QAction *> toolBarActions() const;

    // Enables the commands that need the maker's addresses only when this
    // build has them (build settings or their environment overrides), else
    // gives the reason in their tips. Runs when the actions are made.
    void updateServiceActions();

    QAction *tutorialsAction() const;
    QAction *feedbackAction() const;
    QAction *newProjectAction() const;
    QAction *openProjectAction() const;
    // Quits through closeAllWindowsAndQuit(). A box modal to a window while
    // the window's work goes on takes this too, as the window's keys are
    // then the box's.
    QAction *exitAction() const;
    QMenu *windowMenu() const { return m_windowMenu; }
    int documentWindowCount() const { return m_windows.size(); }
    QList<GMainWindow *> documentWindows() const { return m_windows; }
    static GMainWindow *activeMainWindow();

    bool isFirstStart() const { return m_firstStart; }
    bool isClosingAllWindows() const { return m_closingAllWindows; }
    QString startDirectory() const { return m_startDirectory; }
    // Absolute against the start directory, with "/" separators.
    QString absoluteFileName(const QString &fileName) const;
    // The canonical path, or the clean absolute path of a file not on disk.
    QString canonicalFileName(const QString &fileName) const;

    void addWindow(GMainWindow *window);
    void removeWindow(GMainWindow *window);
    // Closes every document window without quitting; false at the first
    // refusal, leaving the windows closed so far closed.
    bool closeAllDocumentWindows();
    GMainWindow *createWindowForFile(const QString &fileName);
    void reopenWindows();
    void deleteAllWindows();
    GMainWindow *lastDocumentWindow() const { return m_windows.last(); }
    void changeToHomeDirectory();
    void openQueuedFiles();

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

Q_SIGNALS:
    void activate();
    void fileOpenRequest();
    void syncSettings();
    void paletteChanged();
    void criticalError(const QString &error);

public Q_SLOTS:
    void openFile(const QString &filename);
    void queueOpenFile(const QString &filename);
    bool closeAllWindowsAndQuit();
    virtual void newDocument();
    virtual void openDocument();
    virtual void showFeedbackDialog() = 0;
    void emitSyncSettings();

protected Q_SLOTS:
    void delayedLaunchAsync();
    virtual void launchAsync();
    virtual void launchAsyncNetworkTasks();
    void recentFileListRefreshed();
    void updateWindowMenu();
    virtual void showPreferences() = 0;
    virtual void updateCheck() = 0;
    virtual void showAbout();
    virtual void showDocumentation();
    virtual void showTutorials();
    virtual void showLicenseAgreements();
    virtual void showAcknowledgements();

protected:
    bool event(QEvent *event) override;

private Q_SLOTS:
    void createApplicationLevelMenuBar();
    void displayCriticalError(const QString &error);

private:
    void createActions();
    void recordOpenFiles();
    bool closeWindowsInOrder();
    GMainWindow *reusableActiveWindow(const QString &fileName) const;
    static QString reportLine();
    void reportEscapedException();

    QStringList m_queuedFiles;
    bool m_noDocuments;
    bool m_queueing = true;
    QString m_startDirectory;
    GAction *m_newProjectAction = nullptr;
    GAction *m_openProjectAction = nullptr;
    GAction *m_preferencesAction = nullptr;
    GAction *m_exitAction = nullptr;
    GAction *m_aboutAction = nullptr;
    GAction *m_documentationAction = nullptr;
    GAction *m_tutorialsAction = nullptr;
    GAction *m_licenseAgreementsAction = nullptr;
    GAction *m_acknowledgementsAction = nullptr;
    GAction *m_feedbackAction = nullptr;
    GAction *m_checkForUpdatesAction = nullptr;
    QList<QAction *> m_windowMenuActions;
    QMenu *m_windowMenu = nullptr;
    bool m_quitWhenLastWindowGoes = false;
    QList<GMainWindow *> m_windows;
    QStringList m_openFiles;
    bool m_firstStart = false;
    bool m_closingAllWindows = false;
};
