#pragma once

#include <QMainWindow>
#include <QString>

class GAction;
class GSettings;
class QMenu;

// The base of a document window: one window, one document. The derived
// window reads, writes and reports the document's modified state; this class
// does Save, Save As, Close, the unsaved-changes question and the window
// settings kept per document file. A window is in the framework
// application's window list from the end of its construction to the start of
// its destruction, and destroys itself when closed.
class GMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit GMainWindow(QWidget *parent = nullptr);
    ~GMainWindow() override;

    QString fileName() const { return m_fileName; }
    virtual void setFileName(const QString &path);
    // Empty unless the document has an exporter.
    virtual QString exporterName() const;
    virtual void saveWindowSettings(const QString &name);
    virtual void restoreWindowSettings(const QString &name);
    // May throw an Error carrying the reason.
    virtual bool openDocumentFile(const QString &path) = 0;
    // May throw an Error carrying the reason of the failure.
    virtual bool writeDocumentFile(const QString &path) = 0;
    virtual bool isModified() const = 0;

    // True when a registered type for the path has this window's class.
    bool handlesFile(const QString &path) const;
    // A file name, or unsaved changes.
    bool isDocumentInUse() const;
    // The unsaved-changes question, over this window raised and activated,
    // after the open edit of the window has ended; true when the window may
    // go.
    bool maybeSave();
    QMenu *createEditMenu();
    void setCentralWidgetFramed(QWidget *widget, int frameStyle);
    void resizeCentered(int width, int height);
    // About at the top of the help menu, the quit action last in the file
    // menu after a separator, the others just before that separator.
    void addApplicationActions(QMenu *fileMenu, QMenu *helpMenu);

    // The settings group below "windowSettings" for a name and file name: the
    // name when given, else the file name's letters and digits followed by a
    // hash of the whole path, so no two paths share a group; empty for a
    // window without a file.
    static QString settingsSubGroup(const QString &name, const QString &fileName);
    // The window's title for a document file: its name through the bounded
    // path for outside text, so that a right-to-left override in it cannot
    // turn the title around, with Qt's placeholder for the modified mark;
    // empty for a window without a file.
    static QString titleFor(const QString &fileName);

public Q_SLOTS:
    virtual void save();
    virtual void saveAs();
    virtual bool closeWindow();
    void createRecentFileMenu(QMenu *fileMenu);
    void showRaiseActivateWindow();
    void editMenuAboutToShow();

protected:
    virtual void saveAdditionalSettings(GSettings &settings) = 0;
    virtual void restoreAdditionalSettings(GSettings &settings) = 0;
    virtual void windowAboutToClose();
    // A window busy with work that must end before the window goes (a
    // publish) asks the work to end and returns true; it calls workEnded()
    // once it has. A close or quit asked meanwhile waits: no question is
    // asked while the work runs.
    virtual bool endWorkBeforeClosing() { return false; }
    // Asks again for the close or quit that waited for the work, question
    // and all, now that nothing covers it.
    void workEnded();
    void closeEvent(QCloseEvent *event) override;
    // A window shown where another one stands moves down and right, so two
    // windows never look like one.
    void showEvent(QShowEvent *event) override;

    GAction *saveAction = nullptr;
    GAction *saveAsAction = nullptr;
    GAction *closeAction = nullptr;
    QMenu *editMenu = nullptr;
    bool closeConfirmed = false;

private:
    void createFileActions();
    // True when written; a failure is shown with the path and its reason.
    bool writeAndReport(const QString &path);
    void saveAsStartingAt(const QString &startDirectory);
    int askAboutUnsavedChanges();
    // True when the close or quit asked for now waits for the window's work.
    bool closeWaitsForWork();

    enum class AfterWork { Nothing, Close, Quit };

    QString m_fileName;
    AfterWork m_afterWork = AfterWork::Nothing;
};
