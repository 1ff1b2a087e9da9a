/*
 * Tests GApplicationAddons and doubles as the child program that some of the tests launch. main
 * picks the role from the first argument: one marker runs the start-up preparation and prints its
 * effects, another saves a file under a size limit, and anything else starts the Qt Test run. Both
 * child roles change state that belongs to a whole process, so the tests start their own
 * executable again and judge its output and exit status. The other tests run in-process and share
 * the dependency registry, the cached data directory and the application name, which have to be
 * put back afterwards.
 */
#include "countedurlprovider.h"
#include "dependencyregistry.h"
#include "error.h"
#include "filetools.h"
#include "gapplicationaddons.h"
#include "glogserver.h"
#include "gurlprovider.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStyle>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

namespace {

// The argument that makes the test executable run the start-up preparation
// in place of the tests, in a process of its own.
const char childArgument[] = "--prepare-environment-child";
// The argument that makes it save past a bound on file size after the
// preparation, as the program would; followed by the bound, the file and the
// byte count.
const char sizeBoundChildArgument[] = "--save-past-size-bound-child";
// The child sends both messages as warnings of the same level. Finding the second in its error
// output proves that warnings get through at all, so the absence of this one must come from its
// text.
const char droppedMessage[] = "libpng warning: iCCP: known incorrect sRGB profile";
const char writtenMessage[] = "a warning that is written";

// Prints what the preparation did as "key=value" lines. The checks of the
// environment and attributes come before any application object exists;
// the style is read from one made afterwards on the offscreen platform.
int runPreparedChild(int argc, char *argv[])
{
    GApplicationAddons::prepareEnvironment();
    QTextStream out(stdout);
    for (const char *name : {"QT_BEARER_POLL_TIMEOUT", "QML_BAD_GUI_RENDER_LOOP",
                             "QT_QUICK_BACKEND", "QT_QPA_PLATFORM", "QT_XCB_NO_MITSHM"})
        out << name << '=' << qEnvironmentVariable(name) << '\n';
    // Truth values come out as 0 or 1, the form in which the parent's expected text spells them.
    out << "applicationExists=" << (QCoreApplication::instance() != nullptr) << '\n';
    out << "highDpiScaling=" << QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling)
        << '\n';
    out << "highDpiPixmaps=" << QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps) << '\n';
    out << "desktopOpenGL=" << QCoreApplication::testAttribute(Qt::AA_UseDesktopOpenGL) << '\n';
    out << "roundingPassThrough="
        << (QGuiApplication::highDpiScaleFactorRoundingPolicy()
            == Qt::HighDpiScaleFactorRoundingPolicy::PassThrough)
        << '\n';
    out << "levelMask=" << GLogServer::levelMask << '\n';
    // Installing a handler is what returns the current one, so the prepared handler is taken out
    // for a moment to compare it. It has to go back in below, or the two warnings at the end would
    // bypass it.
    const QtMessageHandler handler = qInstallMessageHandler(nullptr);
    out << "logHandler=" << (handler == &GLogServer::messageHandler) << '\n';
    qInstallMessageHandler(handler);
    out << "toolsBundle=" << QFile::exists(QStringLiteral(":/brv_tools/application.svg")) << '\n';
    out << "iconBundle=" << QFile::exists(QStringLiteral(":brv_icons/tree/missing.svg")) << '\n';
    out.flush();

    // Changed only after the prepared value has been printed. The rows that expect xcb would
    // otherwise need a display server to create the application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    out << "style=" << QApplication::style()->objectName() << '\n';
    out.flush();
    qWarning("%s", droppedMessage);
    qWarning("%s", writtenMessage);
    return 0;
}

// Prints the save's error message; a process the bound ended prints nothing.
// The signal starts at its default, as it does for a program a shell starts.
int runSaveUnderSizeBound(char *argv[])
{
    // An ignored signal stays ignored in a started program, so the child could inherit that from
    // the test process. Resetting it before the preparation makes the result depend on the
    // preparation alone.
    std::signal(SIGXFSZ, SIG_DFL);
    GApplicationAddons::prepareEnvironment();
    const rlim_t bound = rlim_t(QByteArray(argv[2]).toULongLong());
    const rlimit limit {bound, bound};
    // Set after the preparation and just ahead of the save, with the soft and the hard limit
    // equal. The limit applies to regular files, so the result can still travel to the parent
    // through the pipe on standard output.
    setrlimit(RLIMIT_FSIZE, &limit);
    QTextStream out(stdout);
    try {
        FileTools::saveFile(QString::fromLocal8Bit(argv[3]),
                            QByteArray(QByteArray(argv[4]).toInt(), 'n'));
        out << "saved\n";
    } catch (const Error &error) {
        // A failed save also ends with exit code 0. The parent tells the outcomes apart by this
        // text, and a death by signal by the exit status.
        out << error.message() << '\n';
    }
    return 0;
}

} // namespace

// A slot ending in _data supplies the rows for the slot of the same name, which runs once per row.
// Qt Test calls cleanup after each of these runs, also when a check failed.
class TestGApplicationAddons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void prepareEnvironment_data();
    void prepareEnvironment();
    void dropsTheLibpngWarning();
    void saveUnderSizeBoundFailsWithTheReason_data();
    void saveUnderSizeBoundFailsWithTheReason();
    void urlProviderSource_data();
    void urlProviderSource();
    void providerLivesAsLongAsItsLastHolder();
    void dataDirectoryRule_data();
    void dataDirectoryRule();
    void dataDirectoryIsCachedAndReplaceable();
    void unitTestName_data();
    void unitTestName();
    void applicationPixmap();

private:
    static QProcess *startChild(const QByteArray &platform);
};

void TestGApplicationAddons::cleanup()
{
    // Registering an empty pointer under the key replaces what the test left there, so the next
    // test starts without a provider. This has to precede the count, which must be 0 once no
    // holder is left.
    DependencyRegistry::instance()->registerInstance<GUrlProvider>(GUrlProvider::registryKey(), {});
    QCOMPARE(CountedUrlProvider::alive, 0);
}

// Returns at once with a process that the caller owns and has to wait for. The platform variable
// is first removed from the inherited environment, so that a value set for the test run itself
// cannot decide the result.
QProcess *TestGApplicationAddons::startChild(const QByteArray &platform)
{
    auto *child = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // A null array leaves the variable unset, while an empty one sets it to an empty string. These
    // are separate rows, and both expect the preparation to choose xcb.
    if (!platform.isNull())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
    child->setProcessEnvironment(environment);
    child->start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(childArgument)});
    return child;
}

void TestGApplicationAddons::prepareEnvironment_data()
{
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QString>("expected");

    // The lines must keep the order in which runPreparedChild prints them. Only the platform
    // differs between rows.
    const QString common = QStringLiteral("QT_BEARER_POLL_TIMEOUT=864000000\n"
                                          "QML_BAD_GUI_RENDER_LOOP=yes\n"
                                          "QT_QUICK_BACKEND=software\n"
                                          "QT_QPA_PLATFORM=%1\n"
                                          "QT_XCB_NO_MITSHM=1\n"
                                          "applicationExists=0\n"
                                          "highDpiScaling=1\n"
                                          "highDpiPixmaps=1\n"
                                          "desktopOpenGL=0\n"
                                          "roundingPassThrough=1\n"
                                          "levelMask=38\n"
                                          "logHandler=1\n"
                                          "toolsBundle=1\n"
                                          "iconBundle=1\n"
                                          "style=fusion\n");
    QTest::newRow("platform unset") << QByteArray() << common.arg(QStringLiteral("xcb"));
    QTest::newRow("platform empty") << QByteArray("") << common.arg(QStringLiteral("xcb"));
    QTest::newRow("platform chosen")
        << QByteArray("offscreen") << common.arg(QStringLiteral("offscreen"));
}

void TestGApplicationAddons::prepareEnvironment()
{
    QFETCH(QByteArray, platform);
    QFETCH(QString, expected);
    QScopedPointer<QProcess> child(startChild(platform));
    QVERIFY(child->waitForFinished(60000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(child->exitStatus(), QProcess::NormalExit);
    QCOMPARE(child->exitCode(), 0);
    // Compares the complete output line by line, so a failure points at the first line that
    // differs and an extra line fails too.
    QCOMPARE(QString::fromUtf8(child->readAllStandardOutput()).split(QLatin1Char('\n')),
             expected.split(QLatin1Char('\n')));
}

void TestGApplicationAddons::dropsTheLibpngWarning()
{
    QScopedPointer<QProcess> child(startChild("offscreen"));
    QVERIFY(child->waitForFinished(60000));
    const QByteArray log = child->readAllStandardError();
    // Comes first as the control: without it, a child that logged nothing would pass the next
    // check.
    QVERIFY2(log.contains(writtenMessage), log.constData());
    QVERIFY2(!log.contains(droppedMessage), log.constData());
}

void TestGApplicationAddons::saveUnderSizeBoundFailsWithTheReason_data()
{
    QTest::addColumn<int>("boundBytes");
    QTest::addColumn<int>("newBytes");

    // The old file has 500 bytes. The limits of 100, 1000 and 4999 thus lie below the old size,
    // between the two sizes, and one byte short of the 5000 to be written, so the save must fail
    // in every row.
    QTest::newRow("bound below the old file") << 100 << 5000;
    QTest::newRow("bound between the old and the new file") << 1000 << 5000;
    QTest::newRow("bound a byte short") << 4999 << 5000;
}

// The program's start ignores SIGXFSZ, so a save past the bound fails with
// the system's reason: the old file whole and no partial file beside it.
void TestGApplicationAddons::saveUnderSizeBoundFailsWithTheReason()
{
    QFETCH(int, boundBytes);
    QFETCH(int, newBytes);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("project.vwb"));
    const QByteArray old(500, 'o');
    // Written by the test process, which has no size limit, so the child finds a complete file to
    // replace.
    FileTools::saveFile(path, old);

    QProcess child;
    // The order matches what runSaveUnderSizeBound reads: the limit as argv[2], the path as
    // argv[3] and the byte count as argv[4].
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(sizeBoundChildArgument), QString::number(boundBytes), path,
                 QString::number(newBytes)});
    QVERIFY(child.waitForFinished(60000));
    // A child killed by SIGXFSZ would report a crash exit here.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(child.readAllStandardOutput()),
             QStringLiteral("Failed to write %1: File too large\n").arg(path));
    QCOMPARE(FileTools::readFile(path, false), old);
    // Hidden files are listed as well, so a leftover temporary file whose name starts with a dot
    // would also be noticed.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList {QStringLiteral("project.vwb")});
}

void TestGApplicationAddons::urlProviderSource_data()
{
    QTest::addColumn<QString>("registration");
    QTest::addColumn<bool>("applicationClass");
    QTest::addColumn<QString>("name");

    QTest::newRow("nothing registered") << "none" << false << "Veltrane";
    QTest::newRow("registered constructor") << "constructor" << true << "Veltrane";
    QTest::newRow("registered instance") << "instance" << true << "Shared";
    // This record sits under the right key, but its constructor takes a QByteArray where the
    // matching row uses a QString. It must be passed over in favour of the default provider.
    QTest::newRow("record of another kind") << "other" << false << "Veltrane";
}

void TestGApplicationAddons::urlProviderSource()
{
    QFETCH(QString, registration);
    QFETCH(bool, applicationClass);
    QFETCH(QString, name);
    DependencyRegistry *registry = DependencyRegistry::instance();
    QSharedPointer<GUrlProvider> shared;
    if (registration == QLatin1String("constructor")) {
        // The key is spelled out here, while the other branches call registryKey(), so this row
        // also fails if the key's text changes.
        registry->registerConstructor<GUrlProvider, CountedUrlProvider, QString>(
            QStringLiteral("GApplication::UrlProvider"));
    } else if (registration == QLatin1String("instance")) {
        shared.reset(new CountedUrlProvider(QStringLiteral("Shared")));
        registry->registerInstance(GUrlProvider::registryKey(), shared);
    } else if (registration == QLatin1String("other")) {
        registry->registerConstructor<GUrlProvider, CountedUrlProvider, QByteArray>(
            GUrlProvider::registryKey());
    }

    {
        const GApplicationAddons addons(QStringLiteral("Veltrane"), QStringLiteral("VT"));
        const QSharedPointer<GUrlProvider> provider = addons.urlProvider();
        QVERIFY(provider);
        QCOMPARE(bool(provider.dynamicCast<CountedUrlProvider>()), applicationClass);
        QCOMPARE(provider->applicationName(), name);
        // A second call must return the same object, which shows that a constructed provider is
        // made once and then kept.
        QCOMPARE(addons.urlProvider(), provider);
        if (shared)
            QCOMPARE(provider, shared);
        QCOMPARE(addons.shortName(), QStringLiteral("VT"));
    }
    shared.reset();
}

void TestGApplicationAddons::providerLivesAsLongAsItsLastHolder()
{
    DependencyRegistry::instance()->registerConstructor<GUrlProvider, CountedUrlProvider, QString>(
        GUrlProvider::registryKey());
    QSharedPointer<GUrlProvider> kept;
    {
        const GApplicationAddons addons(QStringLiteral("Veltrane"), QStringLiteral("VT"));
        kept = addons.urlProvider();
        QCOMPARE(CountedUrlProvider::alive, 1);
    }
    // The addons object is gone by now, so the local pointer alone keeps the provider alive. The
    // drop to 0 after its reset shows that the registry does not hold on to what it constructed.
    QCOMPARE(CountedUrlProvider::alive, 1);
    kept.reset();
    QCOMPARE(CountedUrlProvider::alive, 0);
}

// The rule swaps the last folder named exactly "lib" for "share", provided something follows it.
// In /opt/x/lib/app/lib/bin only the second one changes, giving /opt/x/lib/app/share/bin. A path
// without such a folder comes back unchanged.
void TestGApplicationAddons::dataDirectoryRule_data()
{
    QTest::addColumn<QString>("executableFolder");
    QTest::addColumn<QString>("dataFolder");

    QTest::newRow("installed") << "/usr/lib/veltrane"
                               << "/usr/share/veltrane";
    QTest::newRow("only the last lib") << "/opt/x/lib/app/lib/bin"
                                       << "/opt/x/lib/app/share/bin";
    QTest::newRow("lib deeper") << "/opt/x/lib/app/bin"
                                << "/opt/x/share/app/bin";
    QTest::newRow("no lib folder") << "/usr/bin"
                                   << "/usr/bin";
    QTest::newRow("lib at the end") << "/usr/lib"
                                    << "/usr/lib";
    QTest::newRow("lib as a prefix") << "/opt/library/bin"
                                     << "/opt/library/bin";
    QTest::newRow("case matters") << "/opt/Lib/bin"
                                  << "/opt/Lib/bin";
}

void TestGApplicationAddons::dataDirectoryRule()
{
    QFETCH(QString, executableFolder);
    QFETCH(QString, dataFolder);
    QCOMPARE(GApplicationAddons::dataDirectoryFor(executableFolder), dataFolder);
}

void TestGApplicationAddons::dataDirectoryIsCachedAndReplaceable()
{
    const QString own = GApplicationAddons::dataDirectoryFor(
        QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath());
    QCOMPARE(GApplicationAddons::dataDirectory().path(), own);
    GApplicationAddons::setDataDirectory(QStringLiteral("/srv/data"));
    QCOMPARE(GApplicationAddons::dataDirectory().path(), QStringLiteral("/srv/data"));
    // A null string drops the replacement and brings back the folder derived from the executable,
    // which also restores the shared value for later tests.
    GApplicationAddons::setDataDirectory(QString());
    QCOMPARE(GApplicationAddons::dataDirectory().path(), own);
}

void TestGApplicationAddons::unitTestName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("unitTest");
    QTest::newRow("suffix") << "veltrane_unit_tests" << true;
    QTest::newRow("exactly") << "unit_tests" << true;
    QTest::newRow("other case") << "Veltrane_Unit_Tests" << false;
    QTest::newRow("not at the end") << "unit_tests_veltrane" << false;
    QTest::newRow("program") << "Veltrane" << false;
}

void TestGApplicationAddons::unitTestName()
{
    QFETCH(QString, name);
    QFETCH(bool, unitTest);
    const QString previous = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(name);
    const bool result = GApplicationAddons::isUnitTest();
    // Restored before the comparison, because a failing QCOMPARE leaves the function at once and
    // the changed name would stay for the tests that follow.
    QCoreApplication::setApplicationName(previous);
    QCOMPARE(result, unitTest);
}

void TestGApplicationAddons::applicationPixmap()
{
    const QPixmap pixmap = GApplicationAddons::applicationPixmap();
    // The size counts device pixels, so at a ratio of 2 the picture covers 128 by 128 logical
    // pixels.
    QCOMPARE(pixmap.size(), QSize(256, 256));
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
}

int main(int argc, char *argv[])
{
    // Both child roles branch off before a QApplication is created, since the preparation is
    // reported with no application object in existence.
    if (argc > 1 && qstrcmp(argv[1], childArgument) == 0)
        return runPreparedChild(argc, argv);
    // Requires all three values after the marker, because the function reads up to argv[4] without
    // checking.
    if (argc > 4 && qstrcmp(argv[1], sizeBoundChildArgument) == 0)
        return runSaveUnderSizeBound(argv);
    isolateTestEnvironment();
    QApplication application(argc, argv);
    TestGApplicationAddons test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gapplicationaddons.moc"
