/*
 * Checks how the log server turns locations into channels, filters by level, lays out lines and
 * handles its log file. Most tests build their own GLogServer, point it at a file in the shared
 * temporary directory, write, and compare the file's text after the time column is masked.
 * Scenarios that may end the process take another path: childProcess() starts this same executable
 * with a scenario name in the environment, runChildScenario() plays it before main() and exits,
 * and the parent compares exit status, log file and both output streams.
 */
#include "glogserver.h"
#include "glogstream.h"
#include "testmain.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

const char childVariable[] = "TST_LOGSERVER_CHILD";

// The time column differs from run to run; everything else must match.
QString maskTime(QString log)
{
    // The level word may be empty, and the time fills seven columns, such as two blanks and
    // "0.061". The multiline option lets the pattern match at each line start, so continuation
    // lines are masked too.
    static const QRegularExpression time(QStringLiteral("^(\\w*) \\| [ \\d]{2}\\d\\.\\d{3} "),
                                         QRegularExpression::MultilineOption);
    return log.replace(time, QStringLiteral("\\1 | <time> "));
}

// A file that cannot be opened gives a null string, which compares equal to an empty one, so this
// result does not tell a missing file from an empty one.
QString readFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Runs as an exit handler. Handlers and the destructors of static objects run in the reverse order
// of their registration, so what was created after this was registered is already gone when it
// runs.
void reportInstanceAtExit()
{
    std::fputs(GLogServer::instance() ? "instance alive" : "instance null", stdout);
    std::fflush(stdout);
    G_WARNING("Child") << "after exit";
}

// Scenarios that end their process run in a child of the test, started with
// the scenario's name in the environment, before the test runner exists.
void runChildScenario()
{
    const QByteArray scenario = qgetenv(childVariable);
    if (scenario.isEmpty())
        return;
    if (scenario == "fatal-statement") {
        GLogServer::instance()->setLevelMask(GLogServer::Fatal);
        // Level 0 on the channel would drop a warning; a fatal record has to get through and end
        // the process all the same.
        GLogServer::instance()->setChannelLevel("Child", 0);
        G_LOG(GLogServer::Fatal, "Child") << "going down";
    } else if (scenario == "fatal-qt-message") {
        GLogServer::instance()->setLevelMask(0);
        qInstallMessageHandler(GLogServer::messageHandler);
        QMessageLogger(nullptr, 0, nullptr).fatal("the end");
    } else if (scenario == "after-exit") {
        // Registered before the first log statement of the scenario: a server which that statement
        // creates is then destroyed first, and the handler sees a null instance. Swapped, the
        // handler would run before that destruction.
        std::atexit(reportInstanceAtExit);
        G_WARNING("Child") << "before exit";
    }
    // Also reached by a fatal scenario that failed to end the process; the parent then sees a
    // normal exit where it expects a crash. Exit handlers run from here.
    std::exit(0);
}

} // namespace

// Runs the function during static initialisation, before main() and so before an application
// object exists. The constant it reads needs no initialisation at run time, so the order of
// initialisers does not matter to it.
Q_CONSTRUCTOR_FUNCTION(runChildScenario)

class TestLogServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void instanceIsProcessWide();
    void channelFromLocation_data();
    void channelFromLocation();
    void isEnabled_data();
    void isEnabled();
    void channelLevelIsExact();
    void knownChannelsAreTheAskedOnes();
    void lineFormat_data();
    void lineFormat();
    void timeColumnCountsFromCreation();
    void ignoredMessages_data();
    void ignoredMessages();
    void ignoredFatalDoesNotAbort();
    void logFileIsTruncatedAndSwitched();
    void unopenableLogFileIsSilent();
    void environmentNamesLogFile();
    void destructionRestoresQtHandler();
    void childProcess_data();
    void childProcess();

private:
    QString writeOne(int width, const QByteArray &location, int level, const QString &text);

    QTemporaryDir m_dir;
};

// Runs before each test function and data row. The variable is cleared because a new server opens
// the file it names; left over from environmentNamesLogFile(), it would send later servers to that
// file.
void TestLogServer::init()
{
    QVERIFY(m_dir.isValid());
    qunsetenv("BRV_LOG_FILE");
}

// Writes one record through a fresh server and returns the masked file. The file is read while the
// server still exists, so a record held back in a buffer would show as an empty result.
QString TestLogServer::writeOne(int width, const QByteArray &location, int level,
                                const QString &text)
{
    const QString fileName = m_dir.filePath(QStringLiteral("line.log"));
    GLogServer server;
    server.setLogFile(fileName);
    server.setLocationWidth(width);
    server.write(location.constData(), level, text);
    return maskTime(readFile(fileName));
}

void TestLogServer::instanceIsProcessWide()
{
    GLogServer *server = GLogServer::instance();
    QVERIFY(server);
    QCOMPARE(GLogServer::instance(), server);
}

// The rows pin the rules: text without a parenthesis is taken whole; with one, the name before it
// counts, without return type and qualifiers, cut to its last two parts. Thus "void N::A::b(int)"
// loses void and N and gives "A::b".
void TestLogServer::channelFromLocation_data()
{
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QString>("channel");

    QTest::newRow("null") << QByteArray() << "";
    QTest::newRow("empty") << QByteArray("") << "";
    QTest::newRow("class name") << QByteArray("ChangeManager") << "ChangeManager";
    QTest::newRow("qualified name without parenthesis")
        << QByteArray("SystemInquiryLinux::osInfo") << "SystemInquiryLinux::osInfo";
    QTest::newRow("file path") << QByteArray("src/io/file.cpp") << "src/io/file.cpp";
    QTest::newRow("method signature")
        << QByteArray("void UpdateFeed::parseXML(const QByteArray&, bool)")
        << "UpdateFeed::parseXML";
    QTest::newRow("free function")
        << QByteArray("void connectPropertyToSlot(QObject*, const char*, QObject*, const char*)")
        << "connectPropertyToSlot";
    QTest::newRow("nested class keeps the last two parts")
        << QByteArray("void N::A::b(int)") << "A::b";
    QTest::newRow("qualifiers before the name")
        << QByteArray("static virtual QString A::b() const") << "A::b";
    QTest::newRow("no return type") << QByteArray("main(int, char**)") << "main";
    QTest::newRow("leading scope") << QByteArray("::f(int)") << "::f";
    QTest::newRow("parenthesis in the arguments only counts once")
        << QByteArray("void A::b(void (*)(int))") << "A::b";
}

void TestLogServer::channelFromLocation()
{
    QFETCH(QByteArray, location);
    QFETCH(QString, channel);

    // constData() of a null array points to an empty string, so the null case has to be passed on
    // by hand.
    QCOMPARE(GLogServer::channelFromLocation(location.isNull() ? nullptr : location.constData()),
             channel);
}

// Levels are bits: 1 debug, 2 warning, 4 critical, 8 fatal, 16 function, 32 info. The lookup takes
// the channel's own entry, then its parents from the nearest outwards, then "/"; the first entry
// found decides alone, and with none the message passes. Fatal passes whatever the entry says.
void TestLogServer::isEnabled_data()
{
    QTest::addColumn<QVariantMap>("channelLevels");
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("enabled");

    const QVariantMap none;
    const QVariantMap rootWarnings {{"/", 2}};
    const QVariantMap classOff {{"A", 0}};
    const QVariantMap pathLevels {{"src", 0}, {"src/io", 2}};

    QTest::newRow("no entries enable debug") << none << QByteArray("void A::b()") << 1 << true;
    QTest::newRow("no entries enable info") << none << QByteArray("x") << 32 << true;
    QTest::newRow("root passes warnings") << rootWarnings << QByteArray("void A::b()") << 2 << true;
    QTest::newRow("root blocks debug") << rootWarnings << QByteArray("void A::b()") << 1 << false;
    QTest::newRow("root never blocks fatal")
        << rootWarnings << QByteArray("void A::b()") << 8 << true;
    QTest::newRow("parent class off") << classOff << QByteArray("void A::b()") << 2 << false;
    QTest::newRow("parent class off but fatal")
        << classOff << QByteArray("void A::b()") << 8 << true;
    QTest::newRow("other class unaffected") << classOff << QByteArray("void B::c()") << 2 << true;
    QTest::newRow("class name is its own channel") << classOff << QByteArray("A") << 4 << false;
    QTest::newRow("nested namespace dropped")
        << classOff << QByteArray("void x::A::b(int)") << 2 << false;
    QTest::newRow("own entry beats parent")
        << QVariantMap {{"A", 0}, {"A::b", 2}} << QByteArray("void A::b()") << 2 << true;
    QTest::newRow("own entry beats root")
        << QVariantMap {{"/", 0}, {"A::b", 4}} << QByteArray("void A::b()") << 2 << false;
    QTest::newRow("parent beats root")
        << QVariantMap {{"/", 0}, {"A", 2}} << QByteArray("void A::b()") << 2 << true;
    // The parents of "src/io/file" are tried from the nearest outwards: "src/io" is found with 2
    // and hides the 0 of "src".
    QTest::newRow("nearest directory decides")
        << pathLevels << QByteArray("src/io/file") << 2 << true;
    QTest::newRow("nearest directory blocks")
        << pathLevels << QByteArray("src/io/file") << 1 << false;
    QTest::newRow("outer directory decides")
        << pathLevels << QByteArray("src/gui/file") << 2 << false;
    // Splitting "::f" leaves an empty parent. If it were looked up, its 2 would let the warning
    // pass; the root's 0 must decide.
    QTest::newRow("empty parent is not looked up")
        << QVariantMap {{"", 2}, {"/", 0}} << QByteArray("::f(int)") << 2 << false;
    QTest::newRow("null location looked up as empty")
        << QVariantMap {{"", 0}} << QByteArray() << 2 << false;
    QTest::newRow("null location falls back to root")
        << QVariantMap {{"/", 1}} << QByteArray() << 2 << false;
    // 38 is 32 + 4 + 2, so 16 shares no bit with it.
    QTest::newRow("mask bits") << QVariantMap {{"A", 38}} << QByteArray("void A::b()") << 16
                               << false;
    QTest::newRow("several level bits need one")
        << QVariantMap {{"A", 2}} << QByteArray("void A::b()") << 3 << true;
}

void TestLogServer::isEnabled()
{
    QFETCH(QVariantMap, channelLevels);
    QFETCH(QByteArray, location);
    QFETCH(int, level);
    QFETCH(bool, enabled);

    GLogServer server;
    for (auto entry = channelLevels.cbegin(); entry != channelLevels.cend(); ++entry)
        server.setChannelLevel(entry.key().toUtf8().constData(), entry.value().toInt());
    QCOMPARE(server.isEnabled(location.isNull() ? nullptr : location.constData(), level), enabled);
}

// channelLevel() reports the entry of that exact name, without the parent and root lookup of
// isEnabled(): "A::b" gives the all-levels value 0x7fffffff although "A" holds 2 and "/" holds 4.
void TestLogServer::channelLevelIsExact()
{
    GLogServer server;
    server.setChannelLevel("A", 2);
    server.setChannelLevel("/", 4);
    server.setChannelLevel("Grüße", 1);
    QCOMPARE(server.channelLevel(QStringLiteral("A")), 2);
    QCOMPARE(server.channelLevel(QStringLiteral("/")), 4);
    QCOMPARE(server.channelLevel(QStringLiteral("Grüße")), 1);
    QCOMPARE(server.channelLevel(QStringLiteral("A::b")), 0x7fffffff);
    QCOMPARE(server.channelLevel(QStringLiteral("B")), 0x7fffffff);
    server.setChannelLevel("A", 6);
    QCOMPARE(server.channelLevel(QStringLiteral("A")), 6);
}

// Asking isEnabled() records a channel, setting a level does not. The channel is recorded whatever
// the answer, and once although "Silent::f" is asked for twice.
void TestLogServer::knownChannelsAreTheAskedOnes()
{
    GLogServer server;
    QVERIFY(server.knownChannels().isEmpty());
    server.setChannelLevel("Silent", 0);
    QVERIFY(!server.isEnabled("void Silent::f()", 2));
    QVERIFY(server.isEnabled("void Silent::f()", 8));
    QVERIFY(server.isEnabled("Other", 1));
    QStringList channels = server.knownChannels();
    channels.sort();
    QCOMPARE(channels, (QStringList {"Other", "Silent::f"}));
}

void TestLogServer::lineFormat_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");

    const QByteArray a("A");
    const QString aColumn = QStringLiteral("A").leftJustified(32);

    QTest::newRow("warning with a signature")
        << 32 << QByteArray("void SimpleXmlWriter::addElement(const QString&, const QVariant&)")
        << 2 << "can't serialize"
        << "WARN | <time> | SimpleXmlWriter::addElement      | can't serialize\n";
    QTest::newRow("debug") << 32 << a << 1 << "x"
                           << "DEBG | <time> | " + aColumn + " | x\n";
    QTest::newRow("critical") << 32 << a << 4 << "x"
                              << "CRIT | <time> | " + aColumn + " | x\n";
    QTest::newRow("function") << 32 << a << 16 << "x"
                              << "FUNC | <time> | " + aColumn + " | x\n";
    QTest::newRow("info") << 32 << a << 32 << "x"
                          << "INFO | <time> | " + aColumn + " | x\n";
    // A level that is not exactly one known bit leaves the level word empty, so the line starts
    // with the blank before the bar; 0, 3 and 64 all do.
    QTest::newRow("no level") << 32 << a << 0 << "x"
                              << " | <time> | " + aColumn + " | x\n";
    QTest::newRow("several levels") << 32 << a << 3 << "x"
                                    << " | <time> | " + aColumn + " | x\n";
    QTest::newRow("unknown level") << 32 << a << 64 << "x"
                                   << " | <time> | " + aColumn + " | x\n";
    QTest::newRow("channel of exactly the width")
        << 32 << QByteArray(32, 'c') << 2 << "x"
        << "WARN | <time> | " + QString(32, 'c') + " | x\n";
    // The 40 characters are too many for 32 columns: three columns go to the dots and the last 29
    // characters stay, which drops "0123456789a".
    QTest::newRow("long channel keeps its end")
        << 32 << QByteArray("0123456789abcdefghijklmnopqrstuvwxyzABCD") << 2 << "x"
        << "WARN | <time> | ...bcdefghijklmnopqrstuvwxyzABCD | x\n";
    QTest::newRow("narrow column") << 10 << a << 2 << "x"
                                   << "WARN | <time> | A          | x\n";
    QTest::newRow("width three leaves the dots") << 3 << QByteArray("ABCDE") << 2 << "x"
                                                 << "WARN | <time> | ... | x\n";
    QTest::newRow("width below three keeps the channel") << 2 << QByteArray("ABCDE") << 2 << "x"
                                                         << "WARN | <time> | ...ABCDE | x\n";
    QTest::newRow("continuation lines") << 32 << a << 2 << "a\nb\nc"
                                        << "WARN | <time> | " + aColumn
            + " | a\n"
              "WARN | <time> | "
            + aColumn
            + " + b\n"
              "WARN | <time> | "
            + aColumn + " + c\n";
    // Building the line with chained arg() calls would replace a %1 or %2 that came in with the
    // channel or the text.
    QTest::newRow("placeholders are not expanded")
        << 32 << QByteArray("%1") << 2 << "100% %1 %2"
        << "WARN | <time> | " + QStringLiteral("%1").leftJustified(32) + " | 100% %1 %2\n";
    QTest::newRow("trailing blank kept") << 32 << a << 2 << "x "
                                         << "WARN | <time> | " + aColumn + " | x \n";
    QTest::newRow("empty text") << 32 << a << 2 << ""
                                << "WARN | <time> | " + aColumn + " | \n";
    // C0 controls become their control pictures, code + 0x2400, so 0x1B gives 0x241B and 0x07
    // gives 0x2407. The C1 control 0x9B becomes the replacement character, the carriage return
    // before the newline is dropped, and so is the direction override 0x202E.
    QTest::newRow("a stranger's controls shown, not obeyed")
        << 32 << a << 2 << QStringLiteral("x\u001B]0;t\u0007\u009B2J\r\n\u202Ey")
        << "WARN | <time> | " + aColumn + " | x\u241B]0;t\u2407\uFFFD2J\n" + "WARN | <time> | "
            + aColumn + " + y\n";
    // Padding counts characters, not bytes: "Grüße" has 5 characters in 7 bytes and gets 27
    // blanks.
    QTest::newRow("utf-8") << 32 << QByteArray("Grüße") << 2 << "Straße ✓"
                           << "WARN | <time> | " + QStringLiteral("Grüße").leftJustified(32)
            + " | Straße ✓\n";
}

void TestLogServer::lineFormat()
{
    QFETCH(int, width);
    QFETCH(QByteArray, location);
    QFETCH(int, level);
    QFETCH(QString, text);
    QFETCH(QString, line);

    QCOMPARE(writeOne(width, location, level, text), line);
}

// The clock starts with the server, so a record written after a 60 ms pause must show at least
// 0.060 seconds.
void TestLogServer::timeColumnCountsFromCreation()
{
    const QString fileName = m_dir.filePath(QStringLiteral("time.log"));
    GLogServer server;
    server.setLogFile(fileName);
    QTest::qSleep(60);
    server.write("A", 2, QStringLiteral("x"));
    const QString line = readFile(fileName);
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("^WARN \\| ( *)(\\d+\\.\\d{3}) \\| ")).match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));
    QCOMPARE(match.captured(1).size() + match.captured(2).size(), 7);
    const double seconds = match.captured(2).toDouble();
    QVERIFY2(seconds >= 0.06 && seconds < 60, qPrintable(line));
}

// Matching trims white space at both ends and is otherwise exact, including case and inner blanks.
void TestLogServer::ignoredMessages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("written");

    const QString libpng = QStringLiteral("libpng warning: iCCP: known incorrect sRGB profile");
    QTest::newRow("exact") << libpng << false;
    QTest::newRow("with the auto-space blank") << libpng + ' ' << false;
    QTest::newRow("surrounded by white space") << "\n " + libpng + "\t" << false;
    QTest::newRow("other case") << libpng.toUpper() << true;
    QTest::newRow("longer text") << libpng + " again" << true;
    QTest::newRow("inner white space differs") << QString(libpng).replace(' ', "  ") << true;
}

void TestLogServer::ignoredMessages()
{
    QFETCH(QString, text);
    QFETCH(bool, written);

    const QString fileName = m_dir.filePath(QStringLiteral("ignored.log"));
    GLogServer server;
    server.setLogFile(fileName);
    server.ignoreMessage(QStringLiteral("libpng warning: iCCP: known incorrect sRGB profile"));
    server.write("A", 2, text);
    QCOMPARE(!readFile(fileName).isEmpty(), written);
}

// The ignore list has to be consulted before a fatal record ends the process; otherwise the test
// program would die in write(). The trailing blank shows that trimming applies here too.
void TestLogServer::ignoredFatalDoesNotAbort()
{
    const QString fileName = m_dir.filePath(QStringLiteral("fatal.log"));
    GLogServer server;
    server.setLogFile(fileName);
    server.ignoreMessage(QStringLiteral("harmless"));
    server.write("A", GLogServer::Fatal, QStringLiteral("harmless "));
    QCOMPARE(readFile(fileName), QString());
}

void TestLogServer::logFileIsTruncatedAndSwitched()
{
    const QString first = m_dir.filePath(QStringLiteral("first.log"));
    const QString second = m_dir.filePath(QStringLiteral("second.log"));
    {
        QFile old(first);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content\n");
    }
    GLogServer server;
    server.setLogFile(first);
    QCOMPARE(readFile(first), QString());
    server.write("A", 2, QStringLiteral("one"));
    server.setLogFile(second);
    server.write("A", 2, QStringLiteral("two"));
    // An empty name ends file logging; the third record must appear in neither file.
    server.setLogFile(QString());
    server.write("A", 2, QStringLiteral("three"));

    const QString column = QStringLiteral("A").leftJustified(32);
    QCOMPARE(maskTime(readFile(first)), "WARN | <time> | " + column + " | one\n");
    QCOMPARE(maskTime(readFile(second)), "WARN | <time> | " + column + " | two\n");
}

void TestLogServer::unopenableLogFileIsSilent()
{
    const QString fileName = m_dir.filePath(QStringLiteral("missing/folder/x.log"));
    GLogServer server;
    server.setLogFile(fileName);
    server.write("A", 2, QStringLiteral("still on standard error"));
    QVERIFY(!QFile::exists(fileName));
}

void TestLogServer::environmentNamesLogFile()
{
    const QString fileName = m_dir.filePath(QStringLiteral("environment ü.log"));
    // Set before the server is built, since nothing later tells it about a file. The non-ASCII
    // letter in the name shows that the value is taken as UTF-8.
    qputenv("BRV_LOG_FILE", fileName.toUtf8());
    {
        GLogServer server;
        server.write("A", 4, QStringLiteral("from the environment"));
    }
    QCOMPARE(maskTime(readFile(fileName)),
             "CRIT | <time> | " + QStringLiteral("A").leftJustified(32)
                 + " | from the environment\n");
}

// Qt keeps a plain pointer to the handler, so a server's destructor takes it out; here a local
// server does so although it did not install it.
void TestLogServer::destructionRestoresQtHandler()
{
    const QtMessageHandler previous = qInstallMessageHandler(GLogServer::messageHandler);
    {
        GLogServer server;
    }
    // Installing returns the handler in force, so one call both reads it and restores the earlier
    // one. It precedes the check, which returns from the function when it fails.
    const QtMessageHandler current = qInstallMessageHandler(previous);
    QVERIFY(current != GLogServer::messageHandler);
}

void TestLogServer::childProcess_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("crashes");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("output");

    QTest::newRow("fatal statement ends the process")
        << "fatal-statement" << true
        << "FATAL | <time> | " + QStringLiteral("Child").leftJustified(32) + " | going down \n"
        << "";
    QTest::newRow("fatal Qt message ends the process whatever the mask")
        << "fatal-qt-message" << true
        << "FATAL | <time> | " + QStringLiteral("default").leftJustified(32) + " | the end \n"
        << "";
    QTest::newRow("statements fall silent after the server is gone")
        << "after-exit" << false
        << "WARN | <time> | " + QStringLiteral("Child").leftJustified(32) + " | before exit \n"
        << "instance null";
}

void TestLogServer::childProcess()
{
    QFETCH(QString, scenario);
    QFETCH(bool, crashes);
    QFETCH(QString, log);
    QFETCH(QString, output);

    const QString fileName = m_dir.filePath(scenario + QStringLiteral(".log"));
    // The child keeps the inherited environment, which it may need to load its libraries, and gets
    // two additions. BRV_LOG_FILE stays set there because init() does not run in the child.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), scenario);
    environment.insert(QStringLiteral("BRV_LOG_FILE"), fileName);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(60000));

    const QString standardError = QString::fromUtf8(child.readAllStandardError());
    QCOMPARE(child.exitStatus() == QProcess::CrashExit, crashes);
    if (!crashes)
        QCOMPARE(child.exitCode(), 0);
    QCOMPARE(maskTime(readFile(fileName)), log);
    // contains() rather than equality, as other text may stand on standard error, for example from
    // the system when the process aborts.
    QVERIFY2(maskTime(standardError).contains(log), qPrintable(standardError));
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), output);
}

VELTRANE_TEST_GUILESS_MAIN(TestLogServer)
#include "tst_logserver.moc"
