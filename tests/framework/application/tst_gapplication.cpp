/*
 * Drives one TestApplication, made in main(), through opening, saving, closing, failing and
 * launching. init() gives each case a fresh folder and a keeper window, and cleanup() removes
 * windows and hooks, because the application, the type registry, the settings and the static
 * fields of TestWindow outlive a case. Message boxes and file dialogs would block, so a
 * ModalAnswerer or a GFileDialog runner is installed before the call that opens them. With --child
 * as first argument the same program runs one short scenario instead, and childProcess() compares
 * its exit code and output.
 */
#include "documenttyperegistry.h"
#include "filetools.h"
#include "gaction.h"
#include "gfiledialog.h"
#include "grecentfileprovider.h"
#include "gsettings.h"
#include "gurlprovider.h"
#include "hostiletexts.h"
#include "modalanswerer.h"
#include "outsidetext.h"
#include "testapplication.h"
#include "testmain.h"
#include "testwindows.h"
#include "urlrecorder.h"

#include <QDesktopServices>
#include <QFileOpenEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>
#include <QWindow>

// The framework application with document windows over real documents: the
// opening rules, closing and quitting, saving with a failing writer, the
// critical-error box, the launch and the application actions. Cases that end
// the application run this program again as a child.
class TestGApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void openingRules_data();
    void openingRules();
    void childProcess_data();
    void childProcess();
    void closeQuestion_data();
    void closeQuestion();
    void exitStopsAtTheWindowThatRefuses();
    void closeQuestionStandsOverItsWindow();
    void windowsShownInOnePlaceCascade();
    void failedSaveKeepsTheOldName_data();
    void failedSaveKeepsTheOldName();
    void saveAsNamesTheWindowAfterTheWrite();
    void windowTitleShowsTheFileNameWithinTheRules_data();
    void windowTitleShowsTheFileNameWithinTheRules();
    void hostileSaveFailuresShowWithinTheRules_data();
    void hostileSaveFailuresShowWithinTheRules();
    void settingsGroupOfAWindow_data();
    void settingsGroupOfAWindow();
    void windowSettingsFollowTheDocument();
    void pathsAlikeInLettersKeepTheirOwnSettings();
    void settingsOfTheOldGroupAreReadUntilTheNextSave();
    void escapedErrorsReachTheCriticalBox_data();
    void escapedErrorsReachTheCriticalBox();
    void anErrorThatCannotBeToldLeavesTheProgramRunning();
    void hostileEscapedErrorsShowWithinTheRules_data();
    void hostileEscapedErrorsShowWithinTheRules();
    void networkTasksAfterTheLaunch_data();
    void networkTasksAfterTheLaunch();
    void windowMenuListsTheWindows();
    void applicationEventsAreAnnounced();
    void applicationActionsArePlacedByRole();
    void documentAndWebActionsOpenTheirAddresses_data();
    void documentAndWebActionsOpenTheirAddresses();

private:
    TestWindow *makeWindow(const QString &state);
    QString describe(GMainWindow *window) const;
    QStringList describeWindows() const;
    static TestApplication *application();

    // Null while initTestCase() runs and between cases; describeWindows() checks it to decide
    // between full and relative names.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Made first in each case and part of the application's window list, so closing a case's own
    // windows is not closing the last one. describeWindows() leaves it out. A QPointer, because
    // cleanup() deletes the window through the application and not through this field.
    QPointer<KeeperWindow> m_keeper;
};

namespace {

void registerTestTypes()
{
    // Fills the registry shared by the whole process, so it is called once, in the test run as in
    // the child, after the application object exists. The suffixes and classes registered here are
    // what the opening rules and the save filter are checked against.
    DocumentTypeRegistry *registry = DocumentTypeRegistry::instance();
    registry->registerDocumentType("Test.Sheet", "Test Sheet", ".vwb", "document.ico", true, true,
                                   true, TestWindow::staticMetaObject);
    registry->registerDocumentType("Test.Other", "Other", ".oth", "other.ico", true, false, true,
                                   OtherWindow::staticMetaObject);
}

void processDeferredDeletes()
{
    // deleteLater() takes effect when control returns to the event loop, which does not happen
    // inside a test function, and processEvents() leaves such deletions waiting. Cases call this
    // before they check that a window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void writeFile(const QString &path)
{
    FileTools::writeFile(path, "vwb", false);
}

// A box's rich text as it reads.
QString plainText(const QString &richText)
{
    // Going through a document resolves tags and entities: "disk &lt;full&gt;" comes out as "disk
    // <full>". Lengths and forbidden characters are thus judged on what the user sees and not on
    // the markup.
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

// Room for the program's own sentence around a shown text.
OutsideText::Limits withSentence(const OutsideText::Limits &limits)
{
    return {limits.characters + 200, limits.lines + 4, 0};
}

ModalAnswerer::Answer clickButton(QMessageBox::StandardButton button, QString *text = nullptr,
                                  QString *informative = nullptr)
{
    // The capture copies the two pointers, so the strings they point to must live until the box
    // has been answered. The texts are read before the click, since the click ends the box. A
    // failing QVERIFY leaves just this lambda, not the test function that installed it.
    return [=](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        QVERIFY(box);
        if (text)
            *text = box->text();
        if (informative)
            *informative = box->informativeText();
        box->button(button)->click();
    };
}

} // namespace

TestApplication *TestGApplication::application()
{
    // The cast holds because main() and the child both make a TestApplication before anything else
    // asks for the instance.
    return static_cast<TestApplication *>(QCoreApplication::instance());
}

void TestGApplication::initTestCase()
{
    // Files arriving before the launch wait for it, in order.
    QTemporaryDir dir;
    writeFile(dir.filePath("first.vwb"));
    writeFile(dir.filePath("second.vwb"));
    // One file is queued and the other opened directly; before the launch both have to wait, which
    // the window count of 0 confirms. openQueuedFiles() then opens them in order of arrival. Later
    // cases call openFile() and get a window at once, so this waiting state is checked here, ahead
    // of them.
    application()->queueOpenFile(dir.filePath("first.vwb"));
    application()->openFile(dir.filePath("second.vwb"));
    QCOMPARE(application()->documentWindowCount(), 0);
    application()->openQueuedFiles();
    QCOMPARE(describeWindows(),
             QStringList({dir.filePath("first.vwb"), dir.filePath("second.vwb")}));
    // init() has not run yet and cleanup() does not follow this function, so the two windows are
    // removed here.
    application()->deleteAllWindows();
}

void TestGApplication::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // "a.vwb" and "A.vwb" have to be two files, so the opening rules need a file system that tells
    // case apart. "c.txt" has a suffix that no test type registers.
    for (const char *name : {"a.vwb", "b.vwb", "A.vwb", "c.txt", "old.vwb"})
        writeFile(m_dir->filePath(name));
    QVERIFY(QDir(m_dir->path()).mkdir("sub"));
    QVERIFY(QFile::link(m_dir->filePath("a.vwb"), m_dir->filePath("link.vwb")));
    m_keeper = new KeeperWindow;
    // Both fields are static and keep what the previous case set; without this a simulated write
    // failure would carry over into the next case.
    TestWindow::writeFailure = TestWindow::WriteFailure::None;
    TestWindow::failureReason = QStringLiteral("disk <full>");
}

void TestGApplication::cleanup()
{
    // An empty runner takes away the lambda of the finished case, which refers to that case's
    // local variables and must not be called again.
    GFileDialog::setRunner({});
    for (const char *scheme : {"http", "https", "file"})
        QDesktopServices::unsetUrlHandler(scheme);
    // The windows go before the folder that their file names point into.
    application()->deleteAllWindows();
    QApplication::setActiveWindow(nullptr);
    m_dir.reset();
}

// "" an untouched window, "*" a modified unnamed one, "o" an untouched window
// of the other class, else a file name in the folder.
TestWindow *TestGApplication::makeWindow(const QString &state)
{
    // OtherWindow derives from TestWindow, so one pointer type serves both. The caller does not
    // delete the window; cleanup() does it through the application. A file name is merely set and
    // nothing is read, so cases may use names for which no file exists, such as "R&D.vwb".
    TestWindow *window = state == "o" ? new OtherWindow : new TestWindow;
    if (state == "*")
        window->makeModified();
    else if (!state.isEmpty() && state != "o")
        window->setFileName(m_dir->filePath(state));
    window->show();
    return window;
}

QString TestGApplication::describe(GMainWindow *window) const
{
    // The reverse of makeWindow(), so that expected lists can be written in the same short states.
    // The file name is looked at first: a modified window with a name is described by its name,
    // and "*" is left for the unnamed ones.
    auto *testWindow = static_cast<TestWindow *>(window);
    if (!window->fileName().isEmpty())
        return QDir(m_dir ? m_dir->path() : QString()).relativeFilePath(window->fileName());
    if (testWindow->isModified())
        return "*";
    return qobject_cast<OtherWindow *>(window) ? "o" : "";
}

QStringList TestGApplication::describeWindows() const
{
    QStringList states;
    for (GMainWindow *window : application()->documentWindows()) {
        // The order is that of the application's own list, and the opening rules compare it too.
        if (!qobject_cast<KeeperWindow *>(window))
            states << (m_dir ? describe(window) : window->fileName());
    }
    return states;
}

void TestGApplication::openingRules_data()
{
    // "windows" holds the states for makeWindow(), and "active" is an index into them, or -1 for
    // none of them. For example {"a.vwb", "*", ""} with 0 active and a request for "b.vwb" ends as
    // {"a.vwb", "*", "b.vwb"}: the first window has a name, the second holds unsaved work, so the
    // third takes the file.
    QTest::addColumn<QStringList>("windows");
    QTest::addColumn<int>("active");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QStringList>("expected");
    // Whether a window was asked to read the file.
    QTest::addColumn<bool>("read");

    QTest::newRow("open file raised, no second window")
        << QStringList {"a.vwb"} << 0 << "a.vwb" << QStringList {"a.vwb"} << false;
    // The untouched window was perhaps opened just to open this file from it; as the file already
    // has a window, the empty one closes and nothing is read.
    QTest::newRow("open file while an untouched window is active closes that one")
        << QStringList {"a.vwb", ""} << 1 << "a.vwb" << QStringList {"a.vwb"} << false;
    QTest::newRow("untouched active window takes the file")
        << QStringList {""} << 0 << "b.vwb" << QStringList {"b.vwb"} << true;
    QTest::newRow("named active window: first untouched window of the list")
        << QStringList {"a.vwb", "*", ""} << 0 << "b.vwb" << QStringList {"a.vwb", "*", "b.vwb"}
        << true;
    QTest::newRow("no active window: first untouched window of the list")
        << QStringList {"a.vwb", ""} << -1 << "b.vwb" << QStringList {"a.vwb", "b.vwb"} << true;
    QTest::newRow("no untouched window: a new one")
        << QStringList {"a.vwb"} << 0 << "b.vwb" << QStringList {"a.vwb", "b.vwb"} << true;
    QTest::newRow("modified unnamed window is in use")
        << QStringList {"*"} << 0 << "b.vwb" << QStringList {"*", "b.vwb"} << true;
    QTest::newRow("untouched window of another class is passed over")
        << QStringList {"o"} << 0 << "b.vwb" << QStringList {"o", "b.vwb"} << true;
    // The expected list keeps the untouched window and adds another one for the file.
    QTest::newRow("unregistered suffix opens in the default type")
        << QStringList {""} << 0 << "c.txt" << QStringList {"", "c.txt"} << true;
    QTest::newRow("another spelling with ..")
        << QStringList {"a.vwb"} << 0 << "sub/../a.vwb" << QStringList {"a.vwb"} << false;
    QTest::newRow("a symbolic link to an open file")
        << QStringList {"a.vwb"} << 0 << "link.vwb" << QStringList {"a.vwb"} << false;
    QTest::newRow("names differing in case are two files")
        << QStringList {"a.vwb"} << 0 << "A.vwb" << QStringList {"a.vwb", "A.vwb"} << true;
    // The file is missing, but a window was still asked to read it, so "read" is true. The window
    // made for the attempt must not stay behind empty.
    QTest::newRow("unreadable file: the new window goes again")
        << QStringList {"a.vwb"} << 0 << "missing.vwb" << QStringList {"a.vwb"} << true;
    QTest::newRow("unreadable file: a reused window stays untouched")
        << QStringList {""} << 0 << "missing.vwb" << QStringList {""} << true;
}

void TestGApplication::openingRules()
{
    QFETCH(QStringList, windows);
    QFETCH(int, active);
    QFETCH(QString, request);
    QFETCH(QStringList, expected);
    QFETCH(bool, read);
    QList<TestWindow *> made;
    for (const QString &state : windows)
        made << makeWindow(state);
    // With -1 the keeper becomes active, so an active window exists but is none of the listed
    // ones.
    QApplication::setActiveWindow(active >= 0 ? made.at(active) : m_keeper.data());
    QSignalSpy requests(application(), &GApplication::fileOpenRequest);
    // Joined as plain text, so a request such as "sub/../a.vwb" reaches openFile() with its dots
    // unresolved.
    application()->openFile(m_dir->path() + "/" + request);
    processDeferredDeletes();
    QCOMPARE(describeWindows(), expected);
    // The signal marks a window being asked to read; raising a window that already shows the file
    // must not emit it.
    QCOMPARE(requests.count(), read ? 1 : 0);
}

void TestGApplication::childProcess_data()
{
    // The arguments follow "--child" on the command line, the first of them naming the mode. An
    // "@" in the output stands for the folder the child starts in, known only at run time.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");

    // runChildApplication() has no branch for this mode and would end with 2. An exit code of 1
    // therefore shows that the process ended before the modes were looked at.
    QTest::newRow("--report-crash runs the crash report and ends with 1")
        << QStringList {"report-crash", "--report-crash"} << 1 << "crash-report\n";
    QTest::newRow("a relative command-line name opens from the start folder")
        << QStringList {"open", "doc.vwb"} << 0 << "@/doc.vwb\n";
    QTest::newRow("the last window closing quits") << QStringList {"close-last"} << 0 << "";
    // The child also opens a window without a name between these two; it leaves no entry in the
    // list.
    QTest::newRow("Exit with every window agreeing quits and keeps the named files")
        << QStringList {"exit"} << 0 << "/x/one.vwb|/x/two.vwb\n";
}

void TestGApplication::childProcess()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    writeFile(m_dir->filePath("doc.vwb"));
    QProcess child;
    child.setWorkingDirectory(m_dir->path());
    child.start(QCoreApplication::applicationFilePath(), QStringList {"--child"} + arguments);
    // Twice the 60 seconds after which a child stuck in its event loop ends itself with code 3.
    // Such a hang is then reported by its exit code and not as a timeout here.
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), exitCode);
    // The temporary folder may be reached through a symbolic link, while the child reports its
    // working directory resolved.
    const QString startFolder = QFileInfo(m_dir->path()).canonicalFilePath();
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), output.replace("@", startFolder));
}

void TestGApplication::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("written");

    QTest::newRow("Save writes and closes") << int(QMessageBox::Save) << true << true;
    QTest::newRow("Discard closes unwritten") << int(QMessageBox::Discard) << true << false;
    QTest::newRow("Cancel keeps the window") << int(QMessageBox::Cancel) << false << false;
}

void TestGApplication::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, written);
    // A QPointer turns null when the window is deleted, which is how the case sees whether closing
    // really removed it.
    QPointer<TestWindow> window = makeWindow("old.vwb");
    window->makeModified();
    bool saveIsDefault = false;
    QString text;
    // In place before closeWindow(), because the question runs its own event loop and that call
    // does not return until it is answered.
    ModalAnswerer answerer({[&](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        saveIsDefault = box->defaultButton() == box->button(QMessageBox::Save);
        clickButton(QMessageBox::StandardButton(answer), &text)(widget);
    }});
    QCOMPARE(window->closeWindow(), closed);
    QCOMPARE(answerer.answered(), 1);
    QVERIFY(saveIsDefault);
    QCOMPARE(text, QStringLiteral("The document has been modified."));
    processDeferredDeletes();
    QCOMPARE(window.isNull(), closed);
    // Reached after Cancel: the window stays and must still count as modified, or the next close
    // would lose the changes without asking.
    if (window)
        QVERIFY(window->isModified());
    QCOMPARE(QFileInfo(m_dir->filePath("old.vwb")).size() == 3 && written, written);
}

void TestGApplication::exitStopsAtTheWindowThatRefuses()
{
    QPointer<TestWindow> first = makeWindow("a.vwb");
    QPointer<TestWindow> second = makeWindow("b.vwb");
    QPointer<TestWindow> third = makeWindow("*");
    second->makeModified();
    // Holds one answer, for the second window. The first closes unasked because it is unmodified.
    // The third is modified as well, but the walk stops at the refusal, so it is not asked and the
    // count stays at 1.
    ModalAnswerer answerer({clickButton(QMessageBox::Cancel)});
    QVERIFY(!application()->closeAllWindowsAndQuit());
    // A refusal has to end the closing state too, or the application would go on behaving as if it
    // were about to quit.
    QVERIFY(!application()->isClosingAllWindows());
    QCOMPARE(answerer.answered(), 1);
    processDeferredDeletes();
    // Windows closed before the refusal stay closed; stopping does not bring them back.
    QVERIFY(first.isNull());
    QVERIFY(second);
    QVERIFY(third);
}

// A new empty window over a modified one: the question about the modified
// one is raised over it, centred on it, not over the window in front.
void TestGApplication::closeQuestionStandsOverItsWindow()
{
    QPointer<TestWindow> modified = makeWindow("*");
    QPointer<TestWindow> inFront = makeWindow("");
    // Room around the window for the box to be centred on it.
    const QRect screen = modified->screen()->availableGeometry();
    // Cuts a quarter off each side, which leaves a window of half the screen's size in its middle:
    // 400 by 300 at (200, 150) on a screen of 800 by 600. Both windows get the same place, one
    // covering the other.
    for (TestWindow *window : {modified.data(), inFront.data()})
        window->setGeometry(screen.adjusted(screen.width() / 4, screen.height() / 4,
                                            -screen.width() / 4, -screen.height() / 4));
    // Makes the wrong window the active one, so a box that took the active window as its parent
    // would fail the case.
    QApplication::setActiveWindow(inFront);
    QWidget *parent = nullptr;
    QPoint centre;
    ModalAnswerer answerer({[&](QWidget *widget) {
        // Parent and place are read while the box is open; after the click it may no longer exist.
        parent = widget->parentWidget();
        centre = widget->frameGeometry().center();
        clickButton(QMessageBox::Cancel)(widget);
    }});
    QVERIFY(!modified->closeWindow());
    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(parent, modified.data());
    // Halving odd sizes to whole pixels can shift a centre slightly, so the horizontal and
    // vertical distances together may come to 2 pixels.
    QVERIFY2((centre - modified->frameGeometry().center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("box centre %1,%2 window %3,%4")
                            .arg(centre.x())
                            .arg(centre.y())
                            .arg(modified->frameGeometry().center().x())
                            .arg(modified->frameGeometry().center().y())));
}

void TestGApplication::windowsShownInOnePlaceCascade()
{
    const QRect place(100, 80, 400, 300);
    QList<QPoint> shownAt;
    for (int i = 0; i < 3; ++i) {
        auto *window = new TestWindow;
        // All three windows ask for the same place. The first has to get it exactly, as the last
        // check says, and each later one must be moved to a corner not yet taken.
        window->setGeometry(place);
        window->show();
        const QPoint topLeft = window->geometry().topLeft();
        QVERIFY2(!shownAt.contains(topLeft), qPrintable(QString::number(i)));
        shownAt << topLeft;
    }
    QCOMPARE(shownAt.first(), place.topLeft());
}

void TestGApplication::failedSaveKeepsTheOldName_data()
{
    // "boxPaths" lists the file named by each expected error box, in order, so its length is also
    // the number of boxes. "reason" is written with entities because the boxes are compared by
    // their markup here.
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<bool>("viaSave");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("boxPaths");

    const QString tried = "<b>x</b>.vwb";
    QTest::newRow("Save As, the writer says no")
        << "" << false << int(TestWindow::WriteFailure::ReturnsFalse)
        << "The file could not be written." << QStringList {tried};
    QTest::newRow("Save As, the writer throws its reason")
        << "" << false << int(TestWindow::WriteFailure::Throws) << "disk &lt;full&gt;"
        << QStringList {tried};
    // save() first fails on "old.vwb", which gives the first box, and goes on to the file dialog.
    // The path chosen there fails as well and gives the second box.
    QTest::newRow("Save of a named window, then Save As")
        << "old.vwb" << true << int(TestWindow::WriteFailure::Throws) << "disk &lt;full&gt;"
        << QStringList {"old.vwb", tried};
}

void TestGApplication::failedSaveKeepsTheOldName()
{
    QFETCH(QString, oldName);
    QFETCH(bool, viaSave);
    QFETCH(int, failure);
    QFETCH(QString, reason);
    QFETCH(QStringList, boxPaths);
    const QString tried = m_dir->filePath("<b>x</b>.vwb");
    // Puts an entry in the recent list, so that the comparison at the end is not between two empty
    // lists.
    GRecentFileProvider::instance()->addFile(m_dir->filePath("b.vwb"));
    TestWindow *window = makeWindow(oldName);
    window->makeModified();
    const QStringList recentBefore = GSettings().recentFileList();
    QStringList starts;
    // The first dialog returns the chosen path and the second is cancelled. Without the cancel the
    // failing writer and the renewed dialog would follow each other without end.
    GFileDialog::setRunner([&](const GFileDialog::Request &request) {
        starts << request.directory;
        return starts.size() == 1 ? std::optional<QStringList>(QStringList {tried}) : std::nullopt;
    });
    TestWindow::writeFailure = TestWindow::WriteFailure(failure);
    QList<ModalAnswerer::Answer> answers;
    // Sized in advance, since the answers keep pointers to the elements; appending later could
    // move them and leave the pointers dangling.
    QVector<QString> texts(boxPaths.size());
    QVector<QString> informatives(boxPaths.size());
    for (int i = 0; i < boxPaths.size(); ++i)
        answers << clickButton(QMessageBox::Ok, &texts[i], &informatives[i]);
    ModalAnswerer answerer(answers);
    viaSave ? window->save() : window->saveAs();
    QCOMPARE(answerer.answered(), boxPaths.size());
    for (int i = 0; i < boxPaths.size(); ++i) {
        QVERIFY2(texts[i].contains(m_dir->filePath(boxPaths[i]).toHtmlEscaped()),
                 qPrintable(texts[i]));
        QVERIFY(!texts[i].contains("<b>x</b>"));
        QVERIFY2(informatives[i].contains(reason), qPrintable(informatives[i]));
    }
    // The failure leads back to the dialog, and that second dialog starts from the path that could
    // not be written, so the user need not enter it again.
    QCOMPARE(starts.size(), 2);
    QCOMPARE(starts.last(), tried);
    // The name changes only after a successful write. If it had changed already, the window would
    // claim a file that does not hold its contents, and the next save would go to the wrong place.
    QCOMPARE(window->fileName(), oldName.isEmpty() ? QString() : m_dir->filePath(oldName));
    QVERIFY(window->isModified());
    QCOMPARE(GSettings().recentFileList(), recentBefore);
    // Lets anything the failed save has posted run first, so that a late change of the window's
    // file path would show up too.
    QCoreApplication::processEvents();
    QCOMPARE(window->windowFilePath(), window->fileName());
}

// The title bar shows the file's name, which comes from the file system:
// through the bounded path, so that no control turns the title around.
void TestGApplication::windowTitleShowsTheFileNameWithinTheRules_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");

    QTest::newRow("a plain name") << "shapes.vwb"
                                  << "shapes.vwb";
    QTest::newRow("a right-to-left override turns nothing around")
        << QStringLiteral("ok\u202Egnp.vwb") << "okgnp.vwb";
    QTest::newRow("isolates and marks go")
        << QStringLiteral("\u2067ab\u2069\u200F\u061C.vwb") << "ab.vwb";
    QTest::newRow("a line break shows as a sign") << "a\nb.vwb" << QStringLiteral("a\u21B5b.vwb");
    // The name has 254 characters, 250 letters and ".vwb". The title keeps the first 200 and adds
    // the cut mark, so the suffix is no longer seen.
    QTest::newRow("a long name is cut") << QString(250, QLatin1Char('n')) + ".vwb"
                                        << QString(200, QLatin1Char('n')) + OutsideText::cutMark;
    // Qt reads "[*]" in a window title as the place of the modified mark. A name containing it has
    // to be escaped, or the characters would vanish from the title.
    QTest::newRow("a placeholder in the name is text") << "a[*]b.vwb"
                                                       << "a[*]b.vwb";
}

void TestGApplication::windowTitleShowsTheFileNameWithinTheRules()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);

    TestWindow *window = makeWindow(fileName);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Asks the native window, which holds the title after Qt has put in the modified mark. The
    // title may arrive late, hence the repeated comparison.
    QTRY_COMPARE(window->windowHandle()->title(), title);
    // The rules apply to what is shown; the window keeps the complete, unchanged path to work
    // with.
    QCOMPARE(window->windowFilePath(), m_dir->filePath(fileName));
    window->setWindowModified(true);
    QCOMPARE(window->windowHandle()->title(), title + QLatin1Char('*'));
    delete window;
}

// The save-error box names the chosen path and the writer's reason, either
// of which may come from the file system.
void TestGApplication::hostileSaveFailuresShowWithinTheRules_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    // Each text is tried once as the path and once as the reason, with a harmless partner, so a
    // failing row tells which of the two was shown badly.
    for (const HostileText &hostile : hostileTexts()) {
        QTest::addRow("path: %s", hostile.name) << "/nowhere/" + hostile.text << "disk full";
        QTest::addRow("reason: %s", hostile.name) << "/nowhere/a.vwb" << hostile.text;
    }
}

void TestGApplication::hostileSaveFailuresShowWithinTheRules()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    TestWindow *window = makeWindow("*");
    bool asked = false;
    GFileDialog::setRunner([&](const GFileDialog::Request &) {
        const bool first = !asked;
        asked = true;
        // The path is chosen once and the renewed dialog is cancelled, which ends saveAs() after a
        // single box.
        return first ? std::optional<QStringList>(QStringList {path}) : std::nullopt;
    });
    TestWindow::writeFailure = TestWindow::WriteFailure::Throws;
    TestWindow::failureReason = reason;
    QString text;
    QString informative;
    ModalAnswerer answerer({clickButton(QMessageBox::Ok, &text, &informative)});
    window->saveAs();
    QCOMPARE(answerer.answered(), 1);
    // An empty fault means that the text keeps the rules. The limits are widened because the box
    // wraps the path and the reason in sentences of its own.
    const QString textFault = outsideTextFault(plainText(text), withSentence(OutsideText::path));
    QVERIFY2(textFault.isEmpty(), qPrintable(textFault));
    const QString reasonFault
        = outsideTextFault(plainText(informative), withSentence(OutsideText::message));
    QVERIFY2(reasonFault.isEmpty(), qPrintable(reasonFault));
}

void TestGApplication::saveAsNamesTheWindowAfterTheWrite()
{
    TestWindow *window = makeWindow("*");
    const QString target = m_dir->filePath("new.vwb");
    GFileDialog::Request seen;
    GFileDialog::setRunner([&](const GFileDialog::Request &request) {
        seen = request;
        return std::optional<QStringList>(QStringList {target});
    });
    window->saveAs();
    // The filter comes from the type registered for the class of the window, so "Other" is not
    // offered to a TestWindow.
    QCOMPARE(seen.filter, QStringLiteral("Test Sheet (*.vwb)"));
    QCOMPARE(seen.defaultSuffix, QStringLiteral("vwb"));
    // One write, and to the chosen path itself.
    QCOMPARE(window->writes, QStringList {target});
    QCOMPARE(window->fileName(), target);
    QVERIFY(!window->isModified());
    QCOMPARE(GRecentFileProvider::instance()->mostRecentFile(), target);
}

void TestGApplication::settingsGroupOfAWindow_data()
{
    // Expected groups are written out in full, hash included. A change to the hash or to the
    // letters kept would leave settings already stored under the old group names unread, and these
    // rows make it visible.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("group");

    QTest::newRow("a given name wins") << "mine"
                                       << "/a/b.vwb"
                                       << "mine";
    QTest::newRow("file name's letters and digits, then the path's hash")
        << ""
        << "/home/u/level-1.vwb"
        << "level1vwb_57f38d5eb56fa21a";
    QTest::newRow("a dot where another has a slash") << ""
                                                     << "/a.b/vwb"
                                                     << "vwb_89558bae67ea2566";
    // No letter or digit remains, but the hash keeps the group from being empty. An empty one is
    // shared by all documents without a file name.
    QTest::newRow("only separators: not the group of new documents") << ""
                                                                     << "/./"
                                                                     << "_897779738a375a0a";
    QTest::newRow("no file: the group of new documents") << ""
                                                         << ""
                                                         << "";
}

void TestGApplication::settingsGroupOfAWindow()
{
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    QFETCH(QString, group);
    QCOMPARE(GMainWindow::settingsSubGroup(name, fileName), group);
}

void TestGApplication::windowSettingsFollowTheDocument()
{
    // This window is not shown before its settings are saved, and the group of its file must stay
    // empty: a window that never had a real layout must not store one.
    TestWindow *hidden = new TestWindow;
    hidden->setFileName(m_dir->filePath("a.vwb"));
    hidden->saveWindowSettings(QString());
    GSettings settings;
    settings.beginGroup("windowSettings");
    settings.beginGroup(GMainWindow::settingsSubGroup(QString(), hidden->fileName()));
    QVERIFY(settings.allKeys().isEmpty());
    settings.endGroup();
    settings.endGroup();

    TestWindow *first = makeWindow("a.vwb");
    // Uneven sizes, so that the saved state can be told from the state of a window that has
    // restored nothing.
    first->splitter()->setSizes({30, 170});
    const QByteArray state = first->splitter()->saveState();
    // With an empty name the group is derived from the file name. That is why a second window on
    // "a.vwb" finds the state while the window on "b.vwb" does not.
    first->saveWindowSettings(QString());
    TestWindow *other = makeWindow("b.vwb");
    TestWindow *same = makeWindow("a.vwb");
    other->restoreWindowSettings(QString());
    same->restoreWindowSettings(QString());
    QCOMPARE(same->splitter()->saveState(), state);
    QVERIFY(other->splitter()->saveState() != state);
}

void TestGApplication::pathsAlikeInLettersKeepTheirOwnSettings()
{
    // With everything but letters and digits removed, all three paths become "homeuabvwb". They
    // would share one group if the path's hash were not part of its name.
    const QStringList paths = {"/home/u/a-b.vwb", "/home/u/ab.vwb", "/home/u/ab/vwb"};
    QSet<QString> groups;
    for (const QString &path : paths)
        groups.insert(GMainWindow::settingsSubGroup(QString(), path));
    QCOMPARE(groups.size(), paths.size());

    TestWindow *first = makeWindow("a-b.vwb");
    first->splitter()->setSizes({30, 170});
    const QByteArray state = first->splitter()->saveState();
    first->saveWindowSettings(QString());
    TestWindow *alike = makeWindow("ab.vwb");
    alike->restoreWindowSettings(QString());
    QVERIFY(alike->splitter()->saveState() != state);
}

void TestGApplication::settingsOfTheOldGroupAreReadUntilTheNextSave()
{
    TestWindow *source = makeWindow("old.vwb");
    source->splitter()->setSizes({40, 160});
    const QByteArray oldState = source->splitter()->saveState();
    const QString fileName = source->fileName();
    // The old group name was the whole path with everything but letters and digits removed.
    // remove() changes the string it is called on, so a copy is taken and the file name stays
    // intact.
    const QString oldGroup = QString(fileName).remove(QRegularExpression("[^a-zA-Z0-9]"));
    {
        GSettings settings;
        settings.setValue("windowSettings/" + oldGroup + "/mainWindowSplitter", oldState);
    }

    // Nothing has been saved under the new group of this path yet, since the folder is fresh, so
    // the value can only come from the old group.
    TestWindow *window = makeWindow("old.vwb");
    window->restoreWindowSettings(QString());
    QCOMPARE(window->splitter()->saveState(), oldState);

    // Once the window has been saved, the reopened one must get the new sizes and not the old
    // group's 40 and 160.
    window->splitter()->setSizes({120, 80});
    const QByteArray newState = window->splitter()->saveState();
    window->saveWindowSettings(QString());
    TestWindow *reopened = makeWindow("old.vwb");
    reopened->restoreWindowSettings(QString());
    QCOMPARE(reopened->splitter()->saveState(), newState);
}

namespace {

// Throws what it is told from its event handler.
class Thrower : public QObject
{
public:
    // "error", "std" and "memory" choose the type thrown; any other text throws a plain int, which
    // is neither an Error nor a std::exception.
    QString kind;
    QString message = QStringLiteral("<b>x</b>");
    int events = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // Counted before the throw, so a test can tell that the event was not delivered a second
        // time.
        ++events;
        if (kind == "error")
            throw Error(message, QString(), 0);
        if (kind == "std")
            throw std::runtime_error(message.toStdString());
        if (kind == "memory")
            throw std::bad_alloc();
        throw 42;
    }
};

// Posted to after a Thrower. Events are delivered in the order they were posted, so a count of 1
// here shows that the loop went on past the exception.
class Counter : public QObject
{
public:
    int events = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            ++events;
        return QObject::event(event);
    }
};

} // namespace

void TestGApplication::escapedErrorsReachTheCriticalBox_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("beginning");

    QTest::newRow("Error") << "error"
                           << "Caught unhandled error:";
    QTest::newRow("std::exception") << "std"
                                    << "Caught unhandled exception:";
    // An empty beginning means that no box may appear; the test returns after checking that
    // nothing was answered.
    QTest::newRow("another type only logs") << "other"
                                            << "";
}

void TestGApplication::escapedErrorsReachTheCriticalBox()
{
    QFETCH(QString, kind);
    QFETCH(QString, beginning);
    Thrower thrower;
    thrower.kind = kind;
    Counter after;
    QString title;
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    ModalAnswerer answerer({[&](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        title = box->windowTitle();
        format = box->textFormat();
        // Qt gives the text label of a QMessageBox this object name. Reading the label checks the
        // text as it is really displayed.
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QTextDocument document;
        document.setHtml(label->text());
        shown = document.toPlainText();
        box->button(QMessageBox::Ok)->click();
    }});
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&after, new QEvent(QEvent::User));
    QTRY_COMPARE(after.events, 1);
    QCOMPARE(thrower.events, 1);
    if (beginning.isEmpty()) {
        QCOMPARE(answerer.answered(), 0);
        return;
    }
    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(title, QStringLiteral("Critical Exception"));
    QCOMPARE(format, Qt::RichText);
    QVERIFY2(shown.startsWith(beginning), qPrintable(shown));
    // The tags have to appear as characters. Had the message gone into the rich text without
    // escaping, it would show as a bold x and this would fail.
    QVERIFY2(shown.contains("<b>x</b>"), qPrintable(shown));
    QVERIFY2(shown.contains("Please report to "), qPrintable(shown));
}

// Out of memory, telling of it may run out as well: the program goes on,
// with whatever the user has not saved yet.
void TestGApplication::anErrorThatCannotBeToldLeavesTheProgramRunning()
{
    Thrower thrower;
    thrower.kind = QStringLiteral("memory");
    Counter after;
    // Closes whatever box may still appear, but the number of boxes is not checked: the case asks
    // for survival, not for a report.
    ModalAnswerer answerer({[](QWidget *widget) { widget->close(); }});
    // The slot throws while the first error is being announced, so the report itself fails. With
    // "after" as context the connection also ends when a failing check leaves the function early.
    const QMetaObject::Connection failingReport
        = connect(application(), &GApplication::criticalError, &after,
                  [](const QString &) { throw std::bad_alloc(); });
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&after, new QEvent(QEvent::User));
    QTRY_COMPARE(after.events, 1);
    disconnect(failingReport);
    QCOMPARE(thrower.events, 1);
}

// An escaped error's message may be a file's or a process's text: the box
// shows it within the rules of outside text.
void TestGApplication::hostileEscapedErrorsShowWithinTheRules_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    for (const HostileText &hostile : hostileTexts()) {
        QTest::addRow("Error: %s", hostile.name) << "error" << hostile.text;
        QTest::addRow("std::exception: %s", hostile.name) << "std" << hostile.text;
    }
}

void TestGApplication::hostileEscapedErrorsShowWithinTheRules()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    Thrower thrower;
    thrower.kind = kind;
    thrower.message = message;
    Counter after;
    QString shown;
    ModalAnswerer answerer({[&](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        // Read as plain text, so the markup the box adds around the message does not count against
        // the limits.
        shown = plainText(box->text());
        box->button(QMessageBox::Ok)->click();
    }});
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&after, new QEvent(QEvent::User));
    QTRY_COMPARE(after.events, 1);
    QCOMPARE(answerer.answered(), 1);
    const QString fault = outsideTextFault(shown, withSentence(OutsideText::message));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // The program's closing sentence must survive even a very long message: the message is to be
    // cut, not the finished text. A failure prints just the last 200 characters.
    QVERIFY2(shown.contains("Please report to "), qPrintable(shown.right(200)));
}

void TestGApplication::networkTasksAfterTheLaunch_data()
{
    QTest::addColumn<bool>("autoUpdates");
    QTest::addColumn<bool>("webSite");
    // The calls are compared as a list, so their order is checked as well. The update check is the
    // one that falls away when either condition is missing.
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("updates on") << true << true
                                << QStringList {"session-start", "crash-report", "update-check",
                                                "usage-release"};
    QTest::newRow("updates off: usage records still go")
        << false << true << QStringList {"session-start", "crash-report", "usage-release"};
    QTest::newRow("updates on, but no web site to check")
        << true << false << QStringList {"session-start", "crash-report", "usage-release"};
}

void TestGApplication::networkTasksAfterTheLaunch()
{
    QFETCH(bool, autoUpdates);
    QFETCH(bool, webSite);
    QFETCH(QStringList, calls);
    GSettings().setAutoUpdatesEnabled(autoUpdates);
    // Without this variable the application has no web site to ask about updates.
    if (!webSite)
        qunsetenv("VELTRANE_WEB_BASE_URL");
    // The list is static and still holds calls from earlier rows.
    RecordingOnlineServices::calls.clear();
    application()->launchAsync();
    application()->launchAsyncNetworkTasks();
    // Put back before the first comparison, because a failing one returns at once and would leave
    // later cases without a web address.
    qputenv("VELTRANE_WEB_BASE_URL", "http://127.0.0.1:9");
    QCOMPARE(RecordingOnlineServices::calls, calls);
    QVERIFY(!GSettings().firstStart());
    GSettings().setAutoUpdatesEnabled(true);
}

// The texts as shown: a single "&" of a file name would mark a shortcut.
void TestGApplication::windowMenuListsTheWindows()
{
    makeWindow("R&D.vwb");
    TestWindow *untitled = makeWindow("");
    QApplication::setActiveWindow(untitled);
    QMenu *menu = application()->windowMenu();
    QVERIFY(menu);
    // Emits the signal by hand, as Qt does just before a menu opens, so the menu's entries can be
    // read without a popup on the screen.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QStringList texts;
    QList<bool> checked;
    for (QAction *action : menu->actions()) {
        // iconText() drops shortcut marks and turns "&&" into "&". The "&" of "R&D.vwb" therefore
        // survives only if the menu had doubled it.
        texts << action->iconText();
        checked << action->isChecked();
    }
    // The first entry is the keeper window from init(), which has no file either. The check mark
    // belongs to the active window, the last one made.
    QCOMPARE(texts,
             QStringList({"untitled document", m_dir->filePath("R&D.vwb"), "untitled document"}));
    QCOMPARE(checked, QList<bool>({false, false, true}));
}

void TestGApplication::applicationEventsAreAnnounced()
{
    QSignalSpy palette(application(), &GApplication::paletteChanged);
    const QPalette before = QApplication::palette();
    QPalette changed = before;
    changed.setColor(QPalette::Window, QColor(200, 180, 160));
    QApplication::setPalette(changed);
    // Restores the colours for later cases and is itself the second change counted below.
    QApplication::setPalette(before);
    QCOMPARE(palette.count(), 2);

    // A platform file-open event replaces the queue and opens its one file.
    makeWindow("a.vwb");
    // Sent straight to the application object, as the platform does when a file is opened from
    // outside the program.
    QFileOpenEvent open(m_dir->filePath("b.vwb"));
    QVERIFY(QCoreApplication::sendEvent(application(), &open));
    QCOMPARE(describeWindows(), QStringList({"a.vwb", "b.vwb"}));
}

void TestGApplication::applicationActionsArePlacedByRole()
{
    TestWindow *window = makeWindow("");
    QMenu fileMenu;
    QMenu helpMenu;
    QAction *open = fileMenu.addAction("Open");
    QAction *docs = helpMenu.addAction("Docs");
    window->addApplicationActions(&fileMenu, &helpMenu);
    // The local variable hides the static function of the same name, hence the qualified call.
    const QList<QAction *> application = TestGApplication::application()->applicationActions();
    QCOMPARE(helpMenu.actions(), QList<QAction *>({application.at(0), docs}));
    const QList<QAction *> file = fileMenu.actions();
    // "Open", a separator, an application action, a separator and Quit: the window's own entry
    // stays first. In the help menu the application's action goes before the entry already there.
    QCOMPARE(file.size(), 5);
    QCOMPARE(file.at(0), open);
    QVERIFY(file.at(1)->isSeparator());
    QCOMPARE(file.at(2), application.at(1));
    QVERIFY(file.at(3)->isSeparator());
    QCOMPARE(file.at(4), application.at(2));
    QCOMPARE(application.at(2)->menuRole(), QAction::QuitRole);
}

void TestGApplication::documentAndWebActionsOpenTheirAddresses_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");

    // The expected addresses come from the application's own provider, so the rows check which
    // action leads where and not the addresses themselves.
    const QSharedPointer<GUrlProvider> urls = application()->urlProvider();
    QTest::newRow("documentation") << 0 << urls->documentationUrl().toString();
    QTest::newRow("tutorials") << 1 << urls->tutorialsUrl(false, QString()).toString();
    QTest::newRow("licence") << 2 << urls->licenseAgreementUrl().toString();
    QTest::newRow("acknowledgements") << 3 << urls->acknowledgementsUrl().toString();
}

void TestGApplication::documentAndWebActionsOpenTheirAddresses()
{
    QFETCH(int, index);
    QFETCH(QString, expected);
    // Without this an address missing on both sides would pass as a match.
    QVERIFY(!expected.isEmpty());
    // Has to exist before the action is triggered, so that the address ends up in its list and no
    // browser starts. cleanup() takes the handlers of these three schemes away again.
    const UrlRecorder recorder({"http", "https", "file"});
    application()->helpMenuActions().at(index)->trigger();
    QCOMPARE(recorder.urls.size(), 1);
    QCOMPARE(recorder.urls.first().toString(), expected);
}

namespace {

// The child's cases: each ends the application or the process itself.
int runChildApplication(int argc, char **argv)
{
    // Set before the application is constructed, so that it does not start with the real services.
    GApplication::setOnlineServices(std::make_unique<RecordingOnlineServices>());
    TestApplication application(argc, argv);
    registerTestTypes();
    const QStringList arguments = QCoreApplication::arguments();
    // Argument 0 is the program, 1 is "--child", 2 the mode and 3 the file for "open".
    const QString mode = arguments.value(2);
    // Deletes the windows while the application still exists; a widget must not outlive it. Where
    // exec() is the argument, it has returned before this runs.
    auto finish = [&](int code) {
        application.deleteAllWindows();
        return code;
    };
    if (mode == "open") {
        application.queueOpenFile(arguments.value(3));
        application.openQueuedFiles();
        for (GMainWindow *window : application.documentWindows())
            std::printf("%s\n", qPrintable(window->fileName()));
        return finish(0);
    }
    // Ends a child whose windows fail to quit it. The mode "open" has returned by now and needs no
    // event loop.
    QTimer::singleShot(60000, &application, [] { QCoreApplication::exit(3); });
    if (mode == "close-last") {
        auto *window = new TestWindow;
        window->show();
        // A zero timer fires once exec() is running. Closing the window directly would ask for the
        // quit before there is a loop to leave, and exec() would then run on.
        QTimer::singleShot(0, window, &GMainWindow::closeWindow);
        return finish(application.exec());
    }
    if (mode == "exit") {
        for (const char *name : {"/x/one.vwb", "", "/x/two.vwb"}) {
            auto *window = new TestWindow;
            // The empty name in the middle leaves its window untitled, which checks that such
            // windows do not reach the stored list.
            if (*name)
                window->setFileName(QString::fromUtf8(name));
            window->show();
        }
        QTimer::singleShot(0, &application, &GApplication::closeAllWindowsAndQuit);
        return finish(application.exec());
    }
    return finish(2);
}

int runChild(int argc, char **argv)
{
    // A function of its own, so that the application is destroyed on return. The list printed
    // below is what remains after that.
    const int code = runChildApplication(argc, argv);
    // The open files as the application's destructor left them.
    if (qstrcmp(argv[2], "exit") == 0)
        std::printf("%s\n", qPrintable(GSettings().openFileList().join('|')));
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    // Comes first, before anything reads or writes settings, so that the run keeps away from the
    // user's own. The child passes through here as well.
    isolateTestEnvironment();
    // Both base addresses point to this machine, so no request goes out to the network even if one
    // is attempted.
    qputenv("VELTRANE_API_BASE_URL", "http://127.0.0.1:9");
    qputenv("VELTRANE_WEB_BASE_URL", "http://127.0.0.1:9");
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    GApplication::setOnlineServices(std::make_unique<RecordingOnlineServices>());
    // The application is given the program name alone, so options and case names meant for QTest
    // are not taken for files to open. QApplication keeps a reference to this count, so the
    // variable must live as long as the application.
    int appArgc = 1;
    TestApplication application(appArgc, argv);
    registerTestTypes();
    TestGApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gapplication.moc"
