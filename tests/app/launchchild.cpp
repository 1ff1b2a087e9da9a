/*
 * Runs the real application as a child process through one scenario named in the environment,
 * against a loopback server, and reports on standard output in lines that start with a keyword.
 * runLaunchChild prepares settings, server and addresses, then enters the event loop. From there
 * ChildDriver's timer answers modal dialogs, waits for the launch and for the requests the
 * scenario depends on, and plays its steps once. After the loop ends, the program lingers for late
 * requests and then prints those the server received.
 */
#include "launchchild.h"

#include "fixtureclipboard.h"
#include "gfiledialog.h"
#include "gmainwindow.h"
#include "gsettings.h"
#include "logcapture.h"
#include "loopbackserver.h"
#include "element.h"
#include "elementlistmodel.h"
#include "mainwindow.h"
#include "metrics.h"
#include "onlineapplicationservices.h"
#include "preferences.h"
#include "undoaddelement.h"
#include "veltraneapplication.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSet>
#include <QSslConfiguration>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

namespace {

const QString testTrackingId = QStringLiteral("12345678");
const QString updateCheckPath = QStringLiteral("/releases/veltrane/updatecheck.php");
const QString recordPath = QStringLiteral("/p");
const QString feedbackPath = QStringLiteral("/api/feedback");
const int pollMilliseconds = 10;
// About, Preferences, Exit.
const int preferencesActionIndex = 1;
// A multiple of the delay, so that a network task scheduled just before the quit would fall due
// well within the wait.
const int lingerMilliseconds = 3 * VeltraneApplication::networkTasksDelayMilliseconds;

// Flushed line by line: output to a pipe is otherwise held back, and a run ended by a signal would
// lose it.
void printLine(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Prints a command's state as "service <command>|<on or off>|<tool tip>".
void printService(const QString &command, bool enabled, const QString &toolTip)
{
    // One arg call with all three texts fills the places in a single pass, so a "%1" inside a tool
    // tip stays as it is.
    printLine(QStringLiteral("service %1|%2|%3")
                  .arg(command, enabled ? QStringLiteral("on") : QStringLiteral("off"), toolTip));
}

// Counts what has arrived so far; playScenario uses it to tell how far the start-up has come.
int requestCount(const LoopbackServer &server, const QString &path)
{
    int count = 0;
    for (const LoopbackRequest &request : server.requests())
        count += request.path == path ? 1 : 0;
    return count;
}

// Answers the boxes and dialogs of the run, waits for the launch and then
// plays the scenario.
class ChildDriver : public QObject
{
public:
    // Must be made before the event loop starts, as the log is captured only from here on and poll
    // waits for a line in it. The filter sits on the application, so it sees the events of windows
    // that do not exist yet.
    ChildDriver(VeltraneApplication &application, LoopbackServer &server, const QString &scenario)
        : m_application(application), m_server(server), m_scenario(scenario)
    {
        m_log.start();
        m_application.installEventFilter(this);
        connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
        m_poll.start(pollMilliseconds);
    }

    // Bodies are printed as Base64, so that one holding line breaks or binary data still takes a
    // single line.
    void report() const
    {
        printLine(QStringLiteral("shown %1").arg(m_shown.size()));
        for (const LoopbackRequest &request : m_server.requests())
            printLine(QStringLiteral("request %1 %2")
                          .arg(request.path, QString::fromLatin1(request.body.toBase64())));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A set, so a window hidden and shown again counts once. The pointers are only counted,
        // never followed, as a window may be gone by the time of the report.
        if (event->type() == QEvent::Show && qobject_cast<GMainWindow *>(watched))
            m_shown.insert(watched);
        return false;
    }

private:
    // Handles at most one dialog a tick. The timer also fires inside the nested event loop of a
    // modal dialog, which is how a box gets answered while the code that opened it is still
    // waiting. The order matters: message boxes and progress dialogs are QDialogs too, so the
    // special cases must come before the one that rejects any dialog.
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            printLine(QStringLiteral("box %1|%2").arg(box->windowTitle(), box->text()));
            printLine(QStringLiteral("boxinformation ") + box->informativeText());
            printLine(QStringLiteral("boxformat ")
                      + QLatin1String(box->textFormat() == Qt::PlainText ? "plain" : "markup"));
            // runCommands and editCheckAndSave watch this count to learn that their update check
            // was answered.
            ++m_boxes;
            box->done(QMessageBox::Ok);
            return;
        }
        // Matched by class name, ahead of the case that rejects any QDialog, which would close the
        // form unsent.
        if (modal && modal->inherits("FeedbackDialog")) {
            sendFeedback(modal);
            return;
        }
        // The publish's progress box stays, its publish running.
        if (m_scenario == QLatin1String("publish") && modal && modal->inherits("QProgressDialog"))
            return;
        // Outside the publish scenario a modal progress dialog ends here as well and is rejected.
        if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            QWidget *parent = dialog->parentWidget();
            printLine(QStringLiteral("dialog %1 parent %2")
                          .arg(QLatin1String(dialog->metaObject()->className()),
                               parent ? QLatin1String(parent->metaObject()->className())
                                      : QLatin1String("none")));
            dialog->reject();
            return;
        }
        // Once the line is seen the flag stays set and the log is not read again.
        if (!m_launched)
            m_launched = m_log.take().contains(QLatin1String("Editor started"));
        if (m_launched && !m_done)
            playScenario();
    }

    void sendFeedback(QWidget *dialog)
    {
        // Each tick finds the form again while it stays open; without the flag it would be sent
        // repeatedly.
        if (m_feedbackSent)
            return;
        m_feedbackSent = true;
        dialog->findChild<QTextEdit *>(QStringLiteral("message"))
            ->setPlainText(QStringLiteral("Hi"));
        dialog->findChild<QPushButton *>(QStringLiteral("sendButton"))->click();
    }

    // Returning before m_done is set means "not yet": the next tick asks again. The quit-early
    // scenario never gets further, as runLaunchChild has queued its quit.
    void playScenario()
    {
        if (m_scenario == QLatin1String("quit-early"))
            return;
        if ((m_scenario == QLatin1String("quit-late")
             || m_scenario == QLatin1String("hostile-feed"))
            && requestCount(m_server, updateCheckPath) == 0)
            return;
        // The two start-up records leave with the network tasks.
        if ((m_scenario == QLatin1String("consent") || m_scenario == QLatin1String("services"))
            && requestCount(m_server, recordPath) < 2)
            return;
        // Without addresses there is no waiting for an update check; listServices then reports
        // whether one was sent.
        if (m_scenario == QLatin1String("services")
            && !qEnvironmentVariableIsSet("VELTRANE_APP_NO_ADDRESSES")
            && requestCount(m_server, updateCheckPath) == 0)
            return;
        // Set before finish is queued, because polling goes on during its steps and would
        // otherwise start them a second time.
        m_done = true;
        // Outside this timer's slot, so that the poll answers the dialogs
        // the steps open.
        QTimer::singleShot(0, this, [this] { finish(); });
    }

    void finish()
    {
        // Runs until a signal ends the program.
        if (m_scenario == QLatin1String("publish")) {
            // Returns without asking the application to quit, unlike the other scenarios.
            qobject_cast<MainWindow *>(m_application.documentWindows().constFirst())->publish();
            return;
        }
        if (m_scenario == QLatin1String("consent")) {
            // Metrics are switched on first, so that the publish runs with them enabled.
            Metrics::instance()->setEnabled(true);
            qobject_cast<MainWindow *>(m_application.documentWindows().constFirst())->publish();
        }
        if (m_scenario == QLatin1String("commands"))
            runCommands();
        if (m_scenario == QLatin1String("services"))
            listServices();
        if (m_scenario == QLatin1String("hostile-feed"))
            editCheckAndSave();
        for (GMainWindow *window : m_application.documentWindows())
            printLine(QStringLiteral("window ") + window->fileName());
        m_application.closeAllWindowsAndQuit();
    }

    // The preferences run modally; the update check answers later.
    void runCommands()
    {
        // Comes back only after poll has rejected the dialog. The action is found by its position,
        // so preferencesActionIndex must follow the order of the menu.
        m_application.applicationActions().at(preferencesActionIndex)->trigger();
        const int boxesBefore = m_boxes;
        // The update check is taken to be the last Help action; one added after it would be
        // triggered instead.
        m_application.helpMenuActions().constLast()->trigger();
        // Waiting this way keeps events running, so poll can answer the box. After 20 seconds a
        // line is printed and the run goes on, rather than hanging.
        if (!QTest::qWaitFor([this, boxesBefore] { return m_boxes > boxesBefore; }, 20000))
            printLine(QStringLiteral("no answer to the update check"));
    }

    // An unsaved edit lives through the menu's update check and is saved.
    void editCheckAndSave()
    {
        auto *window = qobject_cast<MainWindow *>(m_application.documentWindows().constFirst());
        ElementListModel *model = window->model();
        // The stack takes ownership of the command and runs its redo at once.
        model->undoStack()->push(new UndoAddElement(
            QStringLiteral("Add file"), model,
            new Element(model, QStringLiteral("typed"), QString())));
        const int boxesBefore = m_boxes;
        m_application.helpMenuActions().constLast()->trigger();
        if (!QTest::qWaitFor([this, boxesBefore] { return m_boxes > boxesBefore; }, 20000))
            printLine(QStringLiteral("no answer to the update check"));
        // A bool is printed as a number here: 1 for unsaved, 0 for not.
        printLine(QStringLiteral("state unsaved %1").arg(window->isModified()));
        const QString path = QDir::home().filePath(QStringLiteral("after-the-feed.vwb"));
        window->setFileName(path);
        window->save();
        // The first value is 1 only if the file exists and the window no longer counts as
        // modified.
        printLine(QStringLiteral("state saved %1 with %2 bodies")
                      .arg(QFileInfo::exists(path) && !window->isModified())
                      .arg(model->rowCount()));
    }

    void listServices()
    {
        for (QAction *action : m_application.helpMenuActions())
            printService(action->text(), action->isEnabled(), action->toolTip());
        // For this link "on" means visible, which also requires the window around it to be shown.
        const auto *loaderLink = m_application.documentWindows().constFirst()->findChild<QLabel *>(
            QStringLiteral("downloadLabel"));
        printService(QStringLiteral("Download loader code"), loaderLink->isVisible(),
                     loaderLink->toolTip());
        // Built but never shown, so its check box is judged by being enabled and checked;
        // isVisible would be false.
        const Preferences preferences(nullptr);
        const auto *automatic
            = preferences.findChild<QCheckBox *>(QStringLiteral("autoUpdatesCheckBox"));
        printService(automatic->text().trimmed(), automatic->isEnabled() && automatic->isChecked(),
                     automatic->toolTip());
        // Here "on" means that the request has reached the server, whatever the check box says.
        printService(QStringLiteral("automatic update check sent"),
                     requestCount(m_server, updateCheckPath) > 0, QString());
    }

    // Held by reference, so application and server must outlive the driver; runLaunchChild
    // declares it after both.
    VeltraneApplication &m_application;
    LoopbackServer &m_server;
    QString m_scenario;
    LogCapture m_log;
    QTimer m_poll;
    QSet<QObject *> m_shown;
    int m_boxes = 0;
    bool m_launched = false;
    bool m_done = false;
    bool m_feedbackSent = false;
};

} // namespace

// Returns 1 if the server cannot start, otherwise the exit code of the application's event loop.
int runLaunchChild(int argc, char *argv[])
{
    const QString scenario = qEnvironmentVariable("VELTRANE_APP_CHILD");
    // A publish target the window does not like must not wait for a person.
    GFileDialog::setRunner([](const GFileDialog::Request &) { return std::nullopt; });
    OnlineApplicationServices::install();
    VeltraneApplication application(argc, argv);
    GSettings settings;
    settings.setSendStatisticsEnabled(qEnvironmentVariableIsSet("VELTRANE_APP_CONSENT"));
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString settingPrefix = QStringLiteral("VELTRANE_APP_SETTING_");
    // The rest of the variable's name is the settings key: VELTRANE_APP_SETTING_abc=1 stores the
    // text "1" under "abc". This runs after the consent is set, so a variable may override that
    // too.
    for (const QString &variable : environment.keys()) {
        if (variable.startsWith(settingPrefix))
            settings.setValue(variable.mid(settingPrefix.size()), environment.value(variable));
    }

    LoopbackServer server;
    if (!server.start()) {
        printLine(QStringLiteral("server ") + server.errorString());
        return 1;
    }
    // Makes new TLS connections of this process accept the server's certificate; set before the
    // event loop, so that start-up requests have it.
    QSslConfiguration::setDefaultConfiguration(server.trustingConfiguration());
    server.setRoute(recordPath, LoopbackResponse());
    server.setRoute(feedbackPath, LoopbackResponse {200, {}, "OK", 0, false});
    if (!qEnvironmentVariableIsSet("VELTRANE_APP_NO_ADDRESSES")) {
        // The address can be asked for only once the server has started. The application was
        // constructed before these variables were set, hence the call that updates its service
        // actions.
        const QString base = server.url(LoopbackServer::Https, QString()).toString();
        qputenv("VELTRANE_WEB_BASE_URL", base.toUtf8());
        qputenv("VELTRANE_API_BASE_URL", base.toUtf8());
        application.updateServiceActions();
    }
    // The build's client has no tracking id; this one posts to the server.
    Metrics::setAnalyticsUrlOverride(server.url(LoopbackServer::Https, recordPath));
    Metrics::initialize(testTrackingId);
    Metrics::setSubmitHook([](const QString &event, const QJsonObject &) {
        printLine(QStringLiteral("event ") + event);
    });

    printLine(QStringLiteral("clipboard %1")
                  .arg(fixtureClipboard() == application.fixtureClipboard()
                           ? QStringLiteral("shared")
                           : QStringLiteral("own")));
    ChildDriver driver(application, server, scenario);
    // Fires as soon as the event loop runs, without waiting for the launch to be logged.
    if (scenario == QLatin1String("quit-early"))
        QTimer::singleShot(0, &application,
                           [&application] { application.closeAllWindowsAndQuit(); });
    if (scenario == QLatin1String("feedback"))
        application.showFeedbackDialog();
    // Once deep enough to overflow the stack of the GUI thread.
    if (scenario == QLatin1String("hostile-feed"))
        server.setRoute(updateCheckPath,
                        {200,
                         {},
                         "<rss><channel><item><enclosure sparkle:version=\"99\"/></item>"
                             + QByteArray("<x>").repeated(25000) + QByteArray("</x>").repeated(25000)
                             + "</channel></rss>",
                         0,
                         false});
    // Kept until the end, because the wait and the report still come before the return.
    const int code = application.exec();
    // Events still run while a quitting program waits for its replies; a
    // network task left behind would start in this time.
    QEventLoop linger;
    QTimer::singleShot(lingerMilliseconds, &linger, &QEventLoop::quit);
    linger.exec();
    // Printed after the wait, so that requests arriving during it are included.
    driver.report();
    Metrics::setSubmitHook({});
    return code;
}
