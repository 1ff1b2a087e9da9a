/*
 * Checks what AutoUpdater does once a package is there, and the way to it from a feed on a
 * loopback server. initTestCase() puts recorders in place of the message presenter and the quit
 * request, and the tests compare what these gathered in m_messages and m_quits. Message boxes are
 * modal and hold up the code that opened them, so a timer runs answerNextBox() from the box's own
 * event loop, which notes the contents in m_boxes and clicks the button. init() resets this shared
 * state before each test and each data row.
 */
#include "applicationshutdown.h"
#include "autoupdater.h"
#include "gsettings.h"
#include "hostiletexts.h"
#include "loopbackserver.h"
#include "onlinemessagebox.h"
#include "testmain.h"
#include "testpackage.h"
#include "updaterdialog.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTimer>

namespace {

// What the box showed, read while it was open.
struct ShownBox
{
    QString text;
    QString informativeText;
    QStringList buttons;
    // Read before the button is clicked, so it tells what was copied without the user's help.
    QString clipboard;
    // Stays -1 until a box is recorded, as 0 is a real count: no quit asked for yet.
    int quitsWhileShown = -1;
};

// The arguments that a POSIX shell passes to the program of the command,
// with flatpak and sudo replaced by functions that print them.
QStringList argumentsThroughShell(const QString &command)
{
    // Shell functions win over programs of the same name, so nothing is installed. printf repeats
    // its format for each argument and ends each with a NUL, the one byte an argument can't hold,
    // so blanks and newlines inside a path survive. For flatpak install '/tmp/a b' the output is
    // "flatpak", "install" and "/tmp/a b", each with its NUL.
    QProcess shell;
    shell.start(QStringLiteral("sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("flatpak() { printf '%s\\0' flatpak \"$@\"; }; "
                                "sudo() { printf '%s\\0' sudo \"$@\"; }; ")
                     + command});
    // A command that breaks the shell's syntax ends here too; the single text returned equals no
    // expected list, so the comparison fails with a readable reason.
    if (!shell.waitForFinished(10000) || shell.exitCode() != 0)
        return {QStringLiteral("shell failed")};
    QList<QByteArray> printed = shell.readAllStandardOutput().split('\0');
    // The output ends with a NUL, so split() leaves an empty last part that is no argument.
    printed.removeLast();
    QStringList arguments;
    for (const QByteArray &argument : qAsConst(printed))
        arguments << QString::fromUtf8(argument);
    return arguments;
}

// The first visible top-level window of the class, if any.
template<typename Window> Window *visibleWindow()
{
    // With QWidget as the class this finds any visible window, which checkToInstallCommand() uses
    // to see that none is left.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && qobject_cast<Window *>(widget))
            return qobject_cast<Window *>(widget);
    }
    return nullptr;
}

} // namespace

// The end of the update flow: the install command, the box that shows it,
// and the whole path from the feed to the verified package.
class TestAutoUpdater : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void installCommandStaysOneArgument_data();
    void installCommandStaysOneArgument();
    void boxShowsCommandWithNoWindowOpen();
    void boxShowsHostileFileNamesWithinTheRules_data();
    void boxShowsHostileFileNamesWithinTheRules();
    void refusedCloseShowsNothing();
    void checkToInstallCommand();
    void withoutApplicationNothingIsSent();

private:
    // Answers the next message box with its only button and records it.
    void answerNextBox();

    LoopbackServer m_server;
    TestPackage m_package;
    QStringList m_messages;
    int m_quits = 0;
    QList<ShownBox> m_boxes;
    QTimer m_boxAnswerer;
};

void TestAutoUpdater::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Veltrane"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1.0"));
    GSettingsBase::setInMemoryMode(true);
    // Each message becomes one "text|informative" entry, so a test compares both parts, and the
    // number of messages, in one go.
    OnlineMessageBox::setPresenter(
        [this](OnlineMessageBox::Kind, const QString &text, const QString &informative) {
            m_messages << text + QLatin1Char('|') + informative;
        });
    ApplicationShutdown::setQuitRequester([this] { ++m_quits; });
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    // Only requests set up later take over the default configuration, so it has to be in place
    // before an updater connects to the server.
    QSslConfiguration::setDefaultConfiguration(m_server.trustingConfiguration());
    m_boxAnswerer.setInterval(10);
    connect(&m_boxAnswerer, &QTimer::timeout, this, &TestAutoUpdater::answerNextBox);
}

void TestAutoUpdater::init()
{
    m_messages.clear();
    m_boxes.clear();
    m_quits = 0;
    // A known text, by which refusedCloseShowsNothing() can tell that the clipboard was left
    // alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // The file that checkToInstallCommand() reads back must come from its own download, not from
    // an earlier run.
    QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).removeRecursively();
    m_boxAnswerer.start();
}

void TestAutoUpdater::cleanup()
{
    m_boxAnswerer.stop();
    // The closer set by refusedCloseShowsNothing() refers to a local variable of that test, so it
    // must not outlive it. cleanup() also runs after a failed check.
    ApplicationShutdown::setWindowCloser({});
}

// Runs every 10 ms while a test is active. When no message box is the active modal widget it does
// nothing and the next tick tries again, so it copes with boxes that open late.
void TestAutoUpdater::answerNextBox()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
        return;
    ShownBox shown;
    shown.text = box->text();
    QTextDocument informative;
    // Turned from HTML to the plain text a user reads, so a file name with <new> in it matches
    // only if it was escaped for the box.
    informative.setHtml(box->informativeText());
    shown.informativeText = informative.toPlainText();
    for (QAbstractButton *button : box->buttons())
        shown.buttons << button->text();
    shown.clipboard = QGuiApplication::clipboard()->text();
    shown.quitsWhileShown = m_quits;
    // Recorded before the click, as the click ends the box and lets the waiting code go on.
    m_boxes << shown;
    box->buttons().constFirst()->click();
}

void TestAutoUpdater::installCommandStaysOneArgument_data()
{
    QTest::addColumn<QString>("path");
    // The words expected before the path, which itself must arrive as the one last argument.
    QTest::addColumn<QStringList>("program");

    const QStringList flatpak {QStringLiteral("flatpak"), QStringLiteral("install")};
    const QStringList apt {QStringLiteral("sudo"), QStringLiteral("apt"),
                           QStringLiteral("install")};
    QTest::newRow("flatpak") << QStringLiteral("/home/ana/Downloads/veltrane-2.2.flatpak")
                             << flatpak;
    // The suffix is matched with its case: .FLATPAK is not taken for a Flatpak bundle and goes to
    // apt.
    QTest::newRow("capital suffix") << QStringLiteral("/tmp/veltrane.FLATPAK") << apt;
    QTest::newRow("debian package") << QStringLiteral("/tmp/veltrane_2.2_amd64.deb") << apt;
    QTest::newRow("blanks") << QStringLiteral("/home/ana/My Downloads/veltrane 2.2.flatpak")
                            << flatpak;
    QTest::newRow("single quotes") << QStringLiteral("/tmp/it's 'quoted'.deb") << apt;
    QTest::newRow("double quotes") << QStringLiteral("/tmp/\"x\".deb") << apt;
    QTest::newRow("command substitution")
        << QStringLiteral("/tmp/$(touch pwned).flatpak") << flatpak;
    QTest::newRow("backticks") << QStringLiteral("/tmp/`touch pwned`.deb") << apt;
    QTest::newRow("newline") << QStringLiteral("/tmp/a\nrm -rf ~.deb") << apt;
    QTest::newRow("semicolon and dollar") << QStringLiteral("/tmp/a;$HOME;\\.flatpak") << flatpak;
}

void TestAutoUpdater::installCommandStaysOneArgument()
{
    QFETCH(QString, path);
    QFETCH(QStringList, program);

    // In the row "blanks" three arguments are expected. Without quoting, the shell would cut the
    // path at its two blanks and pass five.
    QCOMPARE(argumentsThroughShell(AutoUpdater::installCommand(path)),
             program + QStringList {path});
}

void TestAutoUpdater::boxShowsCommandWithNoWindowOpen()
{
    const QString path = QStringLiteral("/home/ana/My Downloads/it's <new>.flatpak");
    // No feed is needed, as the test enters the flow at its end; the provider's empty address is
    // just a filler.
    AutoUpdater updater([](bool) { return QUrl(); }, m_package.publicKey);
    // Returns only after answerNextBox() has closed the box, so the results can be compared at
    // once, without waiting.
    updater.onDownloadFinished(path);

    QCOMPARE(m_boxes.size(), 1);
    const QString command = AutoUpdater::installCommand(path);
    QCOMPARE(m_boxes.constFirst().text,
             QStringLiteral("<b>Successfully downloaded update package!</b>"));
    QCOMPARE(m_boxes.constFirst().informativeText,
             QStringLiteral("Please install with:\n\n") + command);
    QCOMPARE(m_boxes.constFirst().buttons, QStringList {QStringLiteral("Copy to clipboard")});
    QCOMPARE(m_boxes.constFirst().clipboard, command);
    // The quit waits until the box was read.
    QCOMPARE(m_boxes.constFirst().quitsWhileShown, 0);
    QCOMPARE(m_quits, 1);
}

// The package's name comes from the feed's address, its folder from the file
// system: the box shows the command within the rules of outside text, and
// the clipboard holds it whole.
void TestAutoUpdater::boxShowsHostileFileNamesWithinTheRules_data()
{
    QTest::addColumn<QString>("path");
    for (const HostileText &hostile : hostileTexts())
        QTest::newRow(hostile.name) << "/tmp/" + hostile.text + ".flatpak";
}

void TestAutoUpdater::boxShowsHostileFileNamesWithinTheRules()
{
    QFETCH(QString, path);
    AutoUpdater updater([](bool) { return QUrl(); }, m_package.publicKey);
    updater.onDownloadFinished(path);

    QCOMPARE(m_boxes.size(), 1);
    // The limits for a message apply to the outside part; the extra room is for the box's own
    // words. "Please install with:" and its two line breaks take 22 characters, and the command's
    // words and quotes come on top.
    const OutsideText::Limits withSentence {OutsideText::message.characters + 100,
                                            OutsideText::message.lines + 3, 0};
    const QString fault = outsideTextFault(m_boxes.constFirst().informativeText, withSentence);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(m_boxes.constFirst().clipboard, AutoUpdater::installCommand(path));
}

void TestAutoUpdater::refusedCloseShowsNothing()
{
    int closeRequests = 0;
    // Returning false stands for a window that refuses to close, such as one whose user cancels.
    ApplicationShutdown::setWindowCloser([&closeRequests] {
        ++closeRequests;
        return false;
    });
    AutoUpdater updater([](bool) { return QUrl(); }, m_package.publicKey);
    updater.onDownloadFinished(QStringLiteral("/tmp/veltrane.flatpak"));
    // Delivers what the call may have queued, so that a box or a quit that comes late is counted
    // as well.
    QCoreApplication::sendPostedEvents();

    QCOMPARE(closeRequests, 1);
    QCOMPARE(m_boxes.size(), 0);
    QCOMPARE(m_quits, 0);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

// From an interactive check to the install command, against the loopback
// server: the feed, the notes, the package and its signature.
void TestAutoUpdater::checkToInstallCommand()
{
    const QString packagePath = QStringLiteral("/releases/veltrane-2.2.0.flatpak");
    // The feed offers 2.2.0 while initTestCase() set the application to 2.1.0, so there is an
    // update to offer. Its signature belongs to m_package.bytes and to the public key handed to
    // the updater below.
    const QByteArray feed
        = "<?xml version=\"1.0\"?><rss xmlns:sparkle=\"https://veltrane.test/xml\"><channel><item>"
          "<sparkle:releaseNotesLink>"
        + m_server.url(LoopbackServer::Https, QStringLiteral("/notes")).toEncoded()
        + "</sparkle:releaseNotesLink><enclosure sparkle:version=\"2.2.0\" url=\""
        + m_server.url(LoopbackServer::Https, packagePath).toEncoded() + "\" sparkle:edSignature=\""
        + m_package.signature.toLatin1() + "\"/></item></channel></rss>";
    m_server.setRoute(QStringLiteral("/updatecheck.php"), {200, {}, feed, 0, false});
    m_server.setRoute(QStringLiteral("/notes"), {200, {}, "<p>Faster saving.</p>", 0, false});
    m_server.setRoute(packagePath, {200, {}, m_package.bytes, 0, false});
    const QUrl checkAddress
        = m_server.url(LoopbackServer::Https, QStringLiteral("/updatecheck.php"));
    AutoUpdater updater([checkAddress](bool) { return checkAddress; }, m_package.publicKey);

    updater.checkForUpdates();
    UpdaterDialog *offer = nullptr;
    // The check runs asynchronously, so the dialog is polled for. The inner parentheses keep the
    // assignment as one value to test.
    QTRY_VERIFY((offer = visibleWindow<UpdaterDialog>()));
    QTest::mouseClick(offer->findChild<QPushButton *>(QStringLiteral("installUpdateButton")),
                      Qt::LeftButton);

    // Download, signature check and saving all lie before the box, hence more time than the usual
    // five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes.size(), 1, 20000);
    const QString saved = QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
                              .filePath(QStringLiteral("veltrane-2.2.0.flatpak"));
    // The name is the last part of the package's address, and the whole path stands in single
    // quotes.
    QCOMPARE(m_boxes.constFirst().clipboard, QStringLiteral("flatpak install '%1'").arg(saved));
    // The box is recorded before its button is clicked and the quit follows the click, so the
    // count may still be 0 here.
    QTRY_COMPARE(m_quits, 1);
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == m_package.bytes);
    QCOMPARE(m_messages, QStringList());
    QTRY_VERIFY(!visibleWindow<QWidget>());
}

// Outside the framework application there is no URL provider: the checks
// send nothing, and only the one the user asked for says so.
void TestAutoUpdater::withoutApplicationNothingIsSent()
{
    AutoUpdater updater;
    // Runs first and must stay silent: a message of its own would add a second entry to the list
    // compared below.
    updater.checkForUpdatesInBackground();
    updater.checkForUpdates();
    QTRY_COMPARE(m_messages,
             QStringList {QStringLiteral("Update check failed|No update address is configured.")});
}

VELTRANE_TEST_WIDGETS_MAIN(TestAutoUpdater)
#include "tst_autoupdater.moc"
