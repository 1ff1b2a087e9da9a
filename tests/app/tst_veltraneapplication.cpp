/*
 * Runs its own executable again as a child process for each case, tells the child what to do
 * through environment variables, and judges the text it prints. main() picks the role: with
 * VELTRANE_APP_CHILD set it hands over to runLaunchChild(), otherwise it runs the test slots. Most
 * slots go through runChild(), which waits for the child and has parse() turn its output into a
 * ChildRun. The signal slot drives its child itself, since it must act while the child still runs.
 * The slots share one folder of example projects, filled by initTestCase() before the first child
 * starts.
 */
#include "launchchild.h"
#include "processstate.h"
#include "projectfilebytes.h"
#include "testmain.h"
#include "trackingagreement.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <unistd.h>

using Settings = QHash<QString, QString>;

namespace {

// Compared as a whole string in launch_data(), so it has to match the program's box word for word.
const QString noExporterMessage = QStringLiteral("No exporters found. Please try to reinstall "
                                                 "Veltrane.");

// What one child run printed.
struct ChildRun
{
    // Stays or becomes -1 when the child did not end by itself, so a crash or a timeout can't pass
    // for success.
    int exitCode = -1;
    QString clipboard;
    QStringList boxes;
    QStringList boxFormats;
    QStringList boxInformation;
    // What the scenario said of the document.
    QStringList states;
    QStringList dialogs;
    QStringList windows;
    // Starts at -1 to tell a child that never reported a count from one that reported 0. launch()
    // expects a real 0 in the row without exporters.
    int shown = -1;
    QStringList events;
    QStringList services;
    // Path and body of every request the child's server received.
    QList<QPair<QString, QByteArray>> requests;

    // Counts exact matches of the path only; a longer path that merely starts with it is not
    // counted.
    int requestCount(const QString &path) const
    {
        int count = 0;
        for (const auto &request : requests)
            count += request.first == path ? 1 : 0;
        return count;
    }
};

// Reads one fact a line, "<kind> <rest>", split at the first space. List kinds collect their lines
// in printed order, while for "clipboard" and "shown" the last line wins. Lines of an unknown kind
// are skipped, so other output does no harm. A request has a third part: "request /p e30=" gives
// the path "/p" and the body "{}". With base64, a body containing line breaks still fits on one
// line.
ChildRun parse(const QByteArray &output)
{
    ChildRun run;
    // Output that ends with a line break yields an empty last line here, which matches no kind.
    for (const QString &line : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
        const QString kind = line.section(QLatin1Char(' '), 0, 0);
        // Takes everything after the first space, so texts and paths keep their own spaces.
        const QString rest = line.section(QLatin1Char(' '), 1);
        if (kind == QLatin1String("clipboard"))
            run.clipboard = rest;
        else if (kind == QLatin1String("box"))
            run.boxes << rest;
        else if (kind == QLatin1String("boxformat"))
            run.boxFormats << rest;
        else if (kind == QLatin1String("boxinformation"))
            run.boxInformation << rest;
        else if (kind == QLatin1String("state"))
            run.states << rest;
        else if (kind == QLatin1String("dialog"))
            run.dialogs << rest;
        else if (kind == QLatin1String("window"))
            run.windows << rest;
        else if (kind == QLatin1String("shown"))
            run.shown = rest.toInt();
        else if (kind == QLatin1String("event"))
            run.events << rest;
        else if (kind == QLatin1String("service"))
            run.services << rest;
        else if (kind == QLatin1String("request"))
            run.requests << qMakePair(
                rest.section(QLatin1Char(' '), 0, 0),
                QByteArray::fromBase64(rest.section(QLatin1Char(' '), 1).toLatin1()));
    }
    return run;
}

// A hard link, else a copy, of this program in a folder of its own, whose
// installation folder holds no exporters.
QString programWithoutExporters(const QTemporaryDir &dir)
{
    // The lib/veltrane levels are part of the layout: the copy sits in an installation tree of its
    // own instead of the build's.
    const QString folder = dir.filePath(QStringLiteral("lib/veltrane"));
    QDir().mkpath(folder);
    const QString program = folder + QStringLiteral("/tst_veltraneapplication");
    const QString self = QCoreApplication::applicationFilePath();
    // A hard link needs both paths on one file system, hence the copy as the fallback. A symbolic
    // link would not do: on Linux, Qt takes the program's path from /proc/self/exe, which names
    // the link's target and so the original folder.
    if (::link(QFile::encodeName(self).constData(), QFile::encodeName(program).constData()) != 0)
        QFile::copy(self, program);
    return program;
}

} // namespace

// The application class in processes of its own: the launch with its
// command line, the network tasks and the quit, the usage records against
// the consent text, the feedback command, and the commands that need the
// maker's addresses, in a default build and with addresses. Every child has
// its own home folder and a loopback server for all its traffic.
class TestVeltraneApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before the data functions, which already read m_project and m_notAProject.
    void initTestCase();

    void launch_data();
    void launch();
    void quitStopsTheNetworkTasks_data();
    void quitStopsTheNetworkTasks();
    void consentTextCoversEverythingSent();
    void preferencesAndUpdateCheckCommands();
    void hostileFeedAtLaunchAndMidWork();
    void feedbackCarriesTheLastExporter_data();
    void feedbackCarriesTheLastExporter();
    void serviceCommandsFollowTheAddresses_data();
    void serviceCommandsFollowTheAddresses();
    void endSignalsEndThePublishFirst_data();
    void endSignalsEndThePublishFirst();

private:
    // The child's environment: a home of its own, the scenario, the consent,
    // settings and variables set.
    static QProcessEnvironment childEnvironment(const QString &home, const QString &scenario,
                                                const QHash<QString, QString> &settings,
                                                bool consent, const QStringList &setVariables);
    // An empty program means this executable. Each name in setVariables is set to "1" in the
    // child.
    ChildRun runChild(const QString &scenario, const QStringList &arguments,
                      const QHash<QString, QString> &settings = {}, bool consent = false,
                      const QString &program = QString(),
                      const QStringList &setVariables = QStringList());

    // Also the working directory of the children started by runChild(), so relative file arguments
    // resolve here.
    QTemporaryDir m_projects;
    QString m_project;
    // Not a project; its name is markup (a file name holds no "/").
    QString m_notAProject;
};

// The children get copies because a scenario may save the project it opened, as "hostile-feed"
// does. The copies are not renewed between slots.
void TestVeltraneApplication::initTestCase()
{
    QVERIFY(m_projects.isValid());
    const QDir examples(QStringLiteral(VELTRANE_EXAMPLES_DIR "/shapes"));
    for (const QString &file : examples.entryList(QDir::Files))
        QVERIFY(QFile::copy(examples.filePath(file), m_projects.filePath(file)));
    // A real project whose name starts with a dash, for the launch row that passes it as a bare
    // relative argument.
    QVERIFY(QFile::copy(examples.filePath(QStringLiteral("shapes.vwb")),
                        m_projects.filePath(QStringLiteral("-shapes.vwb"))));
    m_notAProject = m_projects.filePath(QStringLiteral("<b>broken<b>.vwb"));
    QFile notAProject(m_notAProject);
    QVERIFY(notAProject.open(QIODevice::WriteOnly));
    // The file object closes at the end of this function, which writes the text out before a child
    // can read it.
    QVERIFY(notAProject.write("not a project") > 0);
    // Must follow the copying, as canonicalFilePath() returns an empty string for a missing file.
    // The canonical form matters because launch() compares it with the path the child prints, and
    // a temporary folder may be reached through a symbolic link.
    m_project = QFileInfo(m_projects.filePath(QStringLiteral("shapes.vwb"))).canonicalFilePath();
}

QProcessEnvironment TestVeltraneApplication::childEnvironment(
    const QString &home, const QString &scenario, const QHash<QString, QString> &settings,
    bool consent, const QStringList &setVariables)
{
    // Starts from the inherited environment, so that the child keeps what it needs to run, and
    // then overrides what would tie it to the user's account.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    // Where set, these variables take precedence over HOME, so changing HOME alone could leave the
    // child in the user's real folders. Each gets a folder named like itself, for example
    // <home>/XDG_CONFIG_HOME.
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.insert(QLatin1String(variable),
                           home + QLatin1Char('/') + QLatin1String(variable));
    // This is what makes main() take the child's path; without it the child would run the whole
    // test again.
    environment.insert(QStringLiteral("VELTRANE_APP_CHILD"), scenario);
    if (consent)
        environment.insert(QStringLiteral("VELTRANE_APP_CONSENT"), QStringLiteral("1"));
    // The key is appended as it stands: autoUpdatesEnabled with "false" becomes
    // VELTRANE_APP_SETTING_autoUpdatesEnabled=false.
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        environment.insert(QStringLiteral("VELTRANE_APP_SETTING_") + it.key(), it.value());
    for (const QString &variable : setVariables)
        environment.insert(variable, QStringLiteral("1"));
    return environment;
}

// Blocks until the child has ended or 120 seconds have passed. Whatever was printed by then is
// parsed even after a failure, so callers have to compare exitCode with 0 before they trust the
// rest.
ChildRun TestVeltraneApplication::runChild(const QString &scenario, const QStringList &arguments,
                                           const QHash<QString, QString> &settings, bool consent,
                                           const QString &program, const QStringList &setVariables)
{
    // Declared before the process so that it is destroyed after it: the QProcess destructor ends a
    // child that is still running, and only then does its home folder go.
    QTemporaryDir home;
    QProcess child;
    child.setProcessEnvironment(
        childEnvironment(home.path(), scenario, settings, consent, setVariables));
    child.setWorkingDirectory(m_projects.path());
    // Keeps warnings on the error channel out of the lines that parse() reads.
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(program.isEmpty() ? QCoreApplication::applicationFilePath() : program, arguments);
    // Also false when the program could not be started. QProcess goes on reading both channels
    // while it waits, so a child with much output does not block on a full pipe.
    const bool finished = child.waitForFinished(120000);
    const QByteArray errors = child.readAllStandardError();
    ChildRun run = parse(child.readAllStandardOutput());
    // After a crash, exitCode() holds the signal's number on Unix, so the exit status is asked
    // first and everything but a normal exit becomes -1.
    run.exitCode = finished && child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    if (run.exitCode != 0)
        qWarning("%s", errors.constData());
    return run;
}

// A window is given by its project's path, or by "" for one without a project; a box is given as
// "title|text".
void TestVeltraneApplication::launch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("withExporters");
    QTest::addColumn<QStringList>("windows");
    QTest::addColumn<QStringList>("boxes");

    const QString dashed = m_projects.filePath(QStringLiteral("-shapes.vwb"));
    QTest::newRow("no arguments: one empty window")
        << QStringList() << true << QStringList {""} << QStringList();
    QTest::newRow("--tracing and a project: only the project")
        << QStringList {"--tracing", m_project} << true << QStringList {m_project} << QStringList();
    // macOS has passed such a process serial number to programs started from the Finder. Taken for
    // a file name, it would lead to an error box, as no such file exists.
    QTest::newRow("-psn argument opens nothing")
        << QStringList {"-psn_0_123"} << true << QStringList {""} << QStringList();
    // The argument is relative while the expected path is canonical, so the row also covers how
    // the name is resolved against the working directory.
    QTest::newRow("other single-dash argument is a file name")
        << QStringList {"-shapes.vwb"} << true
        << QStringList {QFileInfo(dashed).canonicalFilePath()} << QStringList();
    QTest::newRow("project that cannot be opened: box, then one empty window")
        << QStringList {m_notAProject} << true << QStringList {""}
        << QStringList {QStringLiteral("Error|Unknown file format in ") + m_notAProject};
    QTest::newRow("no exporter found: box once, no window")
        << QStringList() << false << QStringList()
        << QStringList {QStringLiteral("Exporter error|") + noExporterMessage};
}

void TestVeltraneApplication::launch()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, withExporters);

    // Placed beside the program, so on the same file system as a rule, which lets the hard link
    // succeed. It has to outlive the child, whose executable lies in it.
    QTemporaryDir installation(QCoreApplication::applicationDirPath()
                               + QStringLiteral("/installation-XXXXXX"));
    const QString program = withExporters ? QString() : programWithoutExporters(installation);
    const ChildRun run = runChild(QStringLiteral("launch"), arguments, {}, false, program);

    // Holds for each row: neither a broken project nor missing exporters makes the program end
    // with an error code.
    QCOMPARE(run.exitCode, 0);
    QTEST(run.boxes, "boxes");
    // Their texts come from files: shown as typed.
    QCOMPARE(run.boxFormats.size(), run.boxes.size());
    // Together with the size check this means one format for each box, and each of them plain.
    // Read as rich text, the tags in the name of m_notAProject would vanish from the message.
    QCOMPARE(run.boxFormats.count(QStringLiteral("plain")), run.boxes.size());
    QTEST(run.windows, "windows");
    // In the row without exporters this requires a reported 0, which the initial -1 does not meet.
    QCOMPARE(run.shown, run.windows.size());
    // The scenes copy into the application's buffer.
    QCOMPARE(run.clipboard, QStringLiteral("shared"));
}

void TestVeltraneApplication::quitStopsTheNetworkTasks_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("updateChecks");

    // Both rows expect the quit event; they differ in whether anything may reach the server.
    QTest::newRow("quit within 100 ms of the launch") << "quit-early" << 0;
    QTest::newRow("quit after the network tasks") << "quit-late" << 1;
}

void TestVeltraneApplication::quitStopsTheNetworkTasks()
{
    QFETCH(QString, scenario);
    QFETCH(int, updateChecks);

    // Consent is given in both rows, so missing requests after an early quit come from the quit
    // and not from a refusal.
    const ChildRun run = runChild(scenario, {}, {}, true);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.requestCount(QStringLiteral("/releases/veltrane/updatecheck.php")), updateChecks);
    // Comes before last(), which must not be called on an empty list, and prints the events if the
    // quit is missing.
    QVERIFY2(run.events.contains(QStringLiteral("vn quit")), qPrintable(run.events.join(',')));
    QCOMPARE(run.events.last(), QStringLiteral("vn quit"));
    // Stricter than the count above: no request of any kind may arrive, usage records included.
    if (updateChecks == 0)
        QVERIFY(run.requests.isEmpty());
}

// Checks both directions: each name sent must belong to exactly one consent item, and each consent
// item must be backed by at least one name sent. A new field in the records therefore needs a row
// in this table and words in the consent text.
void TestVeltraneApplication::consentTextCoversEverythingSent()
{
    // Each name a record carries, with the words of the consent item that
    // tells the user about it. The account number "c" names the statistics
    // account, not the user.
    const QHash<QString, QString> items {
        {"version", "the version of the program"},
        {"version number", "the version of the program"},
        {"os", "the name, version and language of the operating system"},
        {"os version", "the name, version and language of the operating system"},
        {"os main version", "the name, version and language of the operating system"},
        {"os language", "the name, version and language of the operating system"},
        {"os type", "the name, version and language of the operating system"},
        {"dark mode", "dark colour scheme"},
        {"days since first start", "days since the program was first started"},
        {"environment", "Flatpak sandbox"},
        {"display server", "the display server"},
        {"cpu", "processor's family"},
        {"cpu name", "model name"},
        {"cpu cores", "number of cores"},
        {"system memory", "the memory size"},
        {"form factor", "laptop or a desktop"},
        {"screen width", "the size of the primary screen"},
        {"screen height", "the size of the primary screen"},
        {"country=", "the country your connection comes from"},
        {"exporter", "the exporter name"},
        {"number of sprites", "the number of sprites"},
        {"e:vn start", "usage events: start"},
        {"e:vn quit", "quit"},
        {"e:vn publish", "publish"},
        {"opt", "each change of this consent"},
        {"u", "a random identifier of this installation"},
        {"mm user id", "a random identifier of this installation"},
        {"ts", "the time of each record"},
    };

    const ChildRun run = runChild(QStringLiteral("consent"), {m_project}, {}, true);
    QCOMPARE(run.exitCode, 0);
    QStringList sent;
    for (const auto &request : run.requests) {
        if (request.first != QLatin1String("/p"))
            continue;
        // A body that is not a JSON object gives an empty object here and adds no names.
        const QJsonObject record = QJsonDocument::fromJson(request.second).object();
        // Flattens a record into names: {"c":1,"e":"vn start","p":{"os":"x"}} adds "e:vn start"
        // and "os". The prefix keeps events apart from properties of the same name.
        for (const QString &key : record.keys()) {
            if (key == QLatin1String("p"))
                sent << record.value(key).toObject().keys();
            else if (key == QLatin1String("e"))
                sent << QStringLiteral("e:") + record.value(key).toString();
            else if (key != QLatin1String("c"))
                sent << key;
        }
    }
    sent.removeDuplicates();
    // Proves that the run covered a session from start to quit. Without this, a run that sent
    // little would leave little to check.
    for (const char *event : {"e:vn start", "e:vn publish", "e:vn quit"})
        QVERIFY2(sent.contains(QLatin1String(event)), qPrintable(sent.join(',')));

    const QStringList consentItems = TrackingAgreement::carriedItems();
    QSet<QString> coveredItems;
    for (const QString &name : qAsConst(sent)) {
        // Must precede items.value(), which returns an empty string for an unknown name instead of
        // failing.
        QVERIFY2(items.contains(name), qPrintable(QStringLiteral("not in the table: ") + name));
        int matching = 0;
        for (const QString &item : consentItems) {
            // A substring match: "cpu cores" is covered by the item that contains "number of
            // cores".
            if (item.contains(items.value(name))) {
                coveredItems.insert(item);
                ++matching;
            }
        }
        // Zero matches mean the user is not told; two mean the words in the table are too vague to
        // say which item covers the name.
        QVERIFY2(matching == 1, qPrintable(name + QStringLiteral(" matches no single item")));
    }
    // The opposite direction: a consent item that no record bears out fails as well.
    for (const QString &item : consentItems)
        QVERIFY2(coveredItems.contains(item), qPrintable(QStringLiteral("never sent: ") + item));
}

void TestVeltraneApplication::preferencesAndUpdateCheckCommands()
{
    // With automatic checks off, the one request counted below can only come from the command.
    const ChildRun run
        = runChild(QStringLiteral("commands"), {}, {{"autoUpdatesEnabled", "false"}});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.dialogs, QStringList {"Preferences parent none"});
    // Only the interactive check asks the feed, and its failure is shown.
    QCOMPARE(run.requestCount(QStringLiteral("/releases/veltrane/updatecheck.php")), 1);
    // The size is checked first because constFirst() needs a box to read; a failed QCOMPARE leaves
    // the function.
    QCOMPARE(run.boxes.size(), 1);
    QVERIFY2(run.boxes.constFirst().contains(QStringLiteral("Update check failed")),
             qPrintable(run.boxes.constFirst()));
}

// A feed of 25,000 nested elements once crashed the editor at launch and,
// from the menu, mid-work with the edit lost: it is a broken feed now,
// silent at launch, explained from the menu, and the edit is saved.
void TestVeltraneApplication::hostileFeedAtLaunchAndMidWork()
{
    // Automatic checks are on here, so the two requests are the one at launch and the one from the
    // menu. A single box for both shows that the launch stayed silent.
    const ChildRun run
        = runChild(QStringLiteral("hostile-feed"), {m_project}, {{"autoUpdatesEnabled", "true"}});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.requestCount(QStringLiteral("/releases/veltrane/updatecheck.php")), 2);
    QCOMPARE(run.boxes.size(), 1);
    QVERIFY2(run.boxes.constFirst().contains(QStringLiteral("Update check failed")),
             qPrintable(run.boxes.constFirst()));
    QCOMPARE(run.boxInformation,
             QStringList {"Can't read app cast feed. (Elements nested deeper than 64)"});
    // The order counts: the edit is reported as unsaved first and as saved afterwards. The end of
    // the second line is left open.
    QCOMPARE(run.states.size(), 2);
    QCOMPARE(run.states.at(0), QStringLiteral("unsaved 1"));
    QVERIFY2(run.states.at(1).startsWith(QStringLiteral("saved 1 with ")),
             qPrintable(run.states.at(1)));
}

void TestVeltraneApplication::feedbackCarriesTheLastExporter_data()
{
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QString>("lastExporter");

    QTest::newRow("nothing stored") << Settings() << "";
    // The odd spelling is the stored key itself; changing it here would stop this row from
    // reaching the old setting.
    QTest::newRow("only the old key")
        << Settings {{"exporerName", "Old Exporter"}} << "Old Exporter";
    QTest::newRow("the new key wins")
        << Settings {{"exporerName", "Old Exporter"}, {"lastExporter", "box2d"}} << "box2d";
}

void TestVeltraneApplication::feedbackCarriesTheLastExporter()
{
    // The alias is needed because the comma in QHash<QString, QString> would split the macro's
    // arguments.
    QFETCH(Settings, settings);
    QFETCH(QString, lastExporter);

    const ChildRun run = runChild(QStringLiteral("feedback"), {}, settings);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.requestCount(QStringLiteral("/api/feedback")), 1);
    QByteArray body;
    for (const auto &request : run.requests) {
        if (request.first == QLatin1String("/api/feedback"))
            body = request.second;
    }
    // Written without white space between the tags, to match the body once it has been squeezed
    // below.
    const QString expected = lastExporter.isEmpty()
        ? QStringLiteral("<key>lastExporter</key><value></value>")
        : QStringLiteral("<key>lastExporter</key><value>%1</value>").arg(lastExporter);
    // Removes white space between tags only, so indentation doesn't matter: "</key>\n  <value>"
    // becomes "</key><value>". Spaces inside a value such as "Old Exporter" stay.
    QVERIFY2(QString::fromUtf8(body)
                 .replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"))
                 .contains(expected),
             body.constData());
}

void TestVeltraneApplication::serviceCommandsFollowTheAddresses_data()
{
    QTest::addColumn<bool>("addresses");
    QTest::addColumn<QStringList>("services");

    // Each expected line reads "name|on or off|text". Where a reason is given for a command that
    // is off, the text is that reason. The lists are compared whole, so the order of the commands
    // counts too.
    const QString noWebSite = QStringLiteral("This build has no web site address");
    const QString noWebApi = QStringLiteral("This build has no web API address");
    QTest::newRow("default build: no addresses")
        << false
        << QStringList {"Documentation...|off|" + noWebApi,
                        "Tutorials...|off|" + noWebApi,
                        "License Agreements...|on|License Agreements",
                        "Acknowledgements...|on|Acknowledgements",
                        "Send feedback ...|off|" + noWebApi,
                        "Check for updates ...|off|" + noWebSite,
                        "Download loader code|off|",
                        "Automatically check for updates|off|" + noWebSite,
                        "automatic update check sent|off|"};
    QTest::newRow("loopback addresses")
        << true
        << QStringList {"Documentation...|on|Documentation",
                        "Tutorials...|on|Tutorials",
                        "License Agreements...|on|License Agreements",
                        "Acknowledgements...|on|Acknowledgements",
                        "Send feedback ...|on|Send feedback",
                        "Check for updates ...|on|Check for updates",
                        "Download loader code|on|",
                        "Automatically check for updates|on|",
                        "automatic update check sent|on|"};
}

void TestVeltraneApplication::serviceCommandsFollowTheAddresses()
{
    QFETCH(bool, addresses);
    QFETCH(QStringList, services);

    // Addresses are the child's normal state and the variable takes them away. Consent is given in
    // both rows, so it can't explain a difference between them.
    const ChildRun run
        = runChild(QStringLiteral("services"), {}, {}, true, QString(),
                   addresses ? QStringList() : QStringList {"VELTRANE_APP_NO_ADDRESSES"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.services, services);
}

void TestVeltraneApplication::endSignalsEndThePublishFirst_data()
{
    // Used twice: as the signal sent and as the exit code expected, so SIGTERM, 15 on Linux, must
    // come back as 15.
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGTERM") << SIGTERM;
}

// The window publishes a split whose exporter's plug-in leaves a process
// running and then waits for ever; the signal ends that process and the
// staging folder before it ends the program, by the same signal.
void TestVeltraneApplication::endSignalsEndThePublishFirst()
{
    QFETCH(int, signal);
    QTemporaryDir folder;
    const QString exporter = folder.filePath(QStringLiteral("exporters/hanging"));
    QVERIFY(QDir().mkpath(exporter + QStringLiteral("/grantlee/5.2")));
    QVERIFY(QFile::copy(QStringLiteral(FENCE_PROBE_PLUGIN),
                        exporter + QStringLiteral("/grantlee/5.2/fenceprobe.so")));
    // True only if all bytes were written. The file closes on return, so the child finds the whole
    // content.
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    // The name must equal project.exporter below, or the project would not select this exporter.
    QVERIFY(write(exporter + QStringLiteral("/exporter.xml"),
                  "<exporter><name>hanging</name><template>t.json</template>"
                  "<fileExtension>json</fileExtension><multiFileMode>true</multiFileMode>"
                  "<yAxisDirection>up</yAxisDirection><origin><type>anchorpoint</type></origin>"
                  "<physicsEngine>generic</physicsEngine></exporter>"));
    // The order matters: the first probe leaves its process behind, and only then does the second
    // one hang. Reversed, the process would never be started.
    QVERIFY(write(exporter + QStringLiteral("/t.json"),
                  "--- a.json ---\n{% load fenceprobe %}{% probe survive group %}"
                  "{% probe hang %}"));
    const QString output = folder.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(output));
    // An earlier output file, which must be the only thing left in the folder at the end.
    QVERIFY(write(output + QStringLiteral("/a.json"), "old"));
    ProjectFileBytes::Project project;
    project.exporter = QStringLiteral("hanging");
    project.values.insert(QStringLiteral("exportFileName"), output);
    const QString projectFile = folder.filePath(QStringLiteral("hanging.vwb"));
    QVERIFY(ProjectFileBytes::write(projectFile, project, 5));

    QTemporaryDir home;
    QProcess child;
    // Built here rather than through runChild(), which returns only after the child has ended and
    // so leaves no moment to send the signal.
    child.setProcessEnvironment(childEnvironment(
        home.path(), QStringLiteral("publish"),
        {{QStringLiteral("customExporterPath"), folder.filePath(QStringLiteral("exporters"))}},
        false, {}));
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {projectFile});
    QList<qint64> started;
    qint64 group = 0;
    // Asks again until the worker's group holds the process the plug-in started. A signal sent
    // earlier could arrive before there is anything to clean up. The list is kept for the check
    // after the end.
    QTRY_VERIFY_WITH_TIMEOUT(
        !(started = startedInWorkerGroup(child.processId(), &group)).isEmpty(), 120000);
    // Goes to the program's process alone, not to a process group, so the worker's processes end
    // only if the program sees to it.
    QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
    QVERIFY(child.waitForFinished(120000));
    // QProcess reports an end by a signal as CrashExit, with the signal's number as the exit code.
    // A program that caught the signal and then exited normally would fail here.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(child.exitCode(), signal);
    QVERIFY(!killStillRunning(started));
    // Hidden entries are listed too, so a leftover with a name starting with a dot would show up.
    QCOMPARE(QDir(output).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList {QStringLiteral("a.json")});
}

int main(int argc, char *argv[])
{
    // Has to come before everything else: the child's arguments, such as --tracing, are meant for
    // the program and not for Qt Test, and no application object may exist yet when the child sets
    // up its own.
    if (qEnvironmentVariableIsSet("VELTRANE_APP_CHILD"))
        return runLaunchChild(argc, argv);
    isolateTestEnvironment();
    // The parent opens no window, but it needs this object for applicationFilePath(), by which it
    // starts itself again.
    QCoreApplication application(argc, argv);
    TestVeltraneApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_veltraneapplication.moc"
