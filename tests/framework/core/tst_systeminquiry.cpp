/*
 * Checks the facts SystemInquiryLinux gives about the operating system, processor, memory and form
 * factor, and how the SystemInquiry base class handles its shared instance and its double set of
 * names. The init slot makes a new temporary folder, which serves as the root under which a test
 * writes just the system files its row describes. Those files and the replaced PATH have to be in
 * place before an inquiry is constructed, because construction already looks for the release file.
 * Fixed subclasses stand in where the base class itself is tested.
 */
#include "glogserver.h"
#include "systeminquirylinux.h"
#include "testmain.h"

#include <QElapsedTimer>
#include <QSysInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

// Creates the missing parent folders first. A failed open marks the test as failed but returns
// from this helper alone, so the caller runs on. The file is closed on return, which a script
// needs before it can be run.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(data);
}

// Sets an environment variable for the lifetime of the object.
class EnvironmentOverride
{
public:
    // The old state is read in the initializer list, before the body overwrites the variable.
    EnvironmentOverride(const char *name, const QByteArray &value)
        : name(name), wasSet(qEnvironmentVariableIsSet(name)), previous(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentOverride()
    {
        // qgetenv gives an empty array for an unset variable too, so wasSet is needed to restore
        // unset as unset and not as empty.
        if (wasSet)
            qputenv(name, previous);
        else
            qunsetenv(name);
    }

private:
    // Just the pointer is kept, so the name must outlive the object; the callers pass literals.
    const char *name;
    bool wasSet;
    QByteArray previous;
};

// Answers fixed facts for the instance tests.
class FixedInquiry : public SystemInquiry
{
public:
    // The percent marks are there to catch a description built by chained arg() calls: "%1 %2"
    // would first become "%2os %2" and then "1.%1os 1.%1".
    QString osName() const override { return QStringLiteral("%2os"); }
    QString osType() const override { return QStringLiteral("Test"); }
    QString osVersion() const override { return QStringLiteral("1.%1"); }
    QString osMainVersion() const override { return QStringLiteral("1"); }
    int systemMemory() const override { return 1024; }
};

// Answers of its own where the base class has one.
class PackagedInquiry : public FixedInquiry
{
public:
    QString environment() const override { return QStringLiteral("flatpak"); }
    QString cpuType(bool *flag = nullptr) const override
    {
        // The flag is optional. It is set to true here because the base class answers false, which
        // shows the caller whose answer came back.
        if (flag)
            *flag = true;
        return QStringLiteral("arm");
    }
};

} // namespace

class TestSystemInquiry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before each test function and each row of its table, so no row sees the
    // files of another.
    void init();
    void osInfo_data();
    void osInfo();
    void missingReleaseFileIsLogged();
    void runCommand();
    void runCommandEndsAHangingCommand();
    void cpuName_data();
    void cpuName();
    void formFactor_data();
    void formFactor();
    void displayServer_data();
    void displayServer();
    void roundedMemory_data();
    void roundedMemory();
    void memorySizeIsWholeGibibytes();
    void cpuTypeForArchitecture_data();
    void cpuTypeForArchitecture();
    void cpuArchitectureFollowsTheBuild();
    void instanceCanBeReplaced();
    void otherNamesGiveTheSameAnswers();

private:
    QString root() const { return dir->path(); }
    // Puts a fake lsb_release first on the path; null answers leave it out.
    std::unique_ptr<EnvironmentOverride> fakeLsbRelease(const QString &id, const QString &release);

    // Assigning a new folder destroys the previous one and removes its files.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestSystemInquiry::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

// PATH becomes this one folder, so a lsb_release installed on the machine can't be found. The
// caller has to keep the returned object in a variable: PATH is restored as soon as it is
// destroyed.
std::unique_ptr<EnvironmentOverride> TestSystemInquiry::fakeLsbRelease(const QString &id,
                                                                       const QString &release)
{
    const QString bin = dir->filePath("bin");
    QDir().mkpath(bin);
    // One answer is enough to write the script; the other, if null, is then printed as an empty
    // line.
    if (!id.isNull() || !release.isNull()) {
        // The script answers the id when its second argument is -i and the release otherwise. It
        // runs with the narrowed PATH because /bin/sh is named in full and echo is built into the
        // shell. The answers go in unescaped, so a single quote in one ends the quoting.
        const QString script = QStringLiteral("#!/bin/sh\nif [ \"$2\" = -i ]; then echo '%1'; "
                                              "else echo '%2'; fi\n")
                                   .arg(id, release);
        const QString path = bin + "/lsb_release";
        writeFile(path, script.toUtf8());
        // The script must be executable to be started and readable for the shell that interprets
        // it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    }
    return std::make_unique<EnvironmentOverride>("PATH", QFile::encodeName(bin));
}

void TestSystemInquiry::osInfo_data()
{
    QTest::addColumn<QByteArray>("release");
    QTest::addColumn<bool>("flatpakInfo");
    QTest::addColumn<QString>("lsbId");
    QTest::addColumn<QString>("lsbRelease");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("mainVersion");
    QTest::addColumn<QString>("environment");

    // A null string, which fakeLsbRelease tells apart from an empty answer.
    const QString none;
    // Quotes are removed and the name is lower-cased. The main version is what stands before the
    // first dot, so 22.04 gives 22.
    QTest::newRow("quoted values")
        << QByteArray("NAME=\"Ubuntu\"\nID=\"Ubuntu\"\nVERSION_ID=\"22.04\"\n"
                      "VERSION_CODENAME=jammy\n")
        << false << none << none << "ubuntu"
        << "22.04"
        << "22"
        << "native";
    QTest::newRow("single quotes keep inner blank")
        << QByteArray("ID='Fedora Linux'\nVERSION_ID=8\n") << false << none << none
        << "fedora linux"
        << "8"
        << "8"
        << "native";
    // PLATFORM_ID ends in ID but must not be taken for it. With the dot at the very start, the
    // main version is empty rather than unknown.
    QTest::newRow("other keys do not match")
        << QByteArray("PLATFORM_ID=\"platform:el8\"\nID=rhel\nVERSION_ID=.5\n") << false << none
        << none << "rhel"
        << ".5"
        << ""
        << "native";
    // The release file has no VERSION_ID, so lsb_release is asked; its answer is trimmed and
    // lower-cased.
    QTest::newRow("version from lsb_release") << QByteArray("ID=arch\n") << false << "Arch"
                                              << " Rolling \n"
                                              << "arch"
                                              << "rolling"
                                              << "rolling"
                                              << "native";
    QTest::newRow("version unknown without lsb_release")
        << QByteArray("ID=arch\n") << false << none << none << "arch"
        << "unknown"
        << "unknown"
        << "native";
    // The release file alone has to reveal the runtime here, as no .flatpak-info is written.
    QTest::newRow("flatpak runtime") << QByteArray("ID=org.freedesktop.platform\nVERSION_ID=22.08\n"
                                                   "NAME=\"Freedesktop SDK\" # Flatpak runtime\n")
                                     << false << none << none << "flatpak"
                                     << "flatpak"
                                     << "flatpak"
                                     << "flatpak";
    QTest::newRow("no release file, lsb_release answers") << QByteArray() << false << "Debian"
                                                          << "12"
                                                          << "debian"
                                                          << "12"
                                                          << "12"
                                                          << "native";
    QTest::newRow("no release file, no lsb_release")
        << QByteArray() << false << none << none << "linux"
        << "unknown"
        << "unknown"
        << "native";
    // The .flatpak-info file outweighs lsb_release, which would answer Debian 12.
    QTest::newRow("no release file, flatpak info") << QByteArray() << true << "Debian"
                                                   << "12"
                                                   << "flatpak"
                                                   << "flatpak"
                                                   << "flatpak"
                                                   << "flatpak";
    // Set into the script, this id yields echo '' ; exit 1 ; echo '', so asking for the id prints
    // a blank line and fails. The release is null and prints a blank line, and both answers fall
    // back to the defaults.
    QTest::newRow("lsb_release failing gives empty answers")
        << QByteArray() << false << "' ; exit 1 ; echo '" << none << "linux"
        << "unknown"
        << "unknown"
        << "native";
}

void TestSystemInquiry::osInfo()
{
    QFETCH(QByteArray, release);
    QFETCH(bool, flatpakInfo);
    QFETCH(QString, lsbId);
    QFETCH(QString, lsbRelease);
    QFETCH(QString, name);
    QFETCH(QString, version);
    QFETCH(QString, mainVersion);
    QFETCH(QString, environment);

    // A null array means no file at all, which is a different case from an empty file.
    if (!release.isNull())
        writeFile(root() + "/etc/os-release", release);
    if (flatpakInfo)
        writeFile(root() + "/.flatpak-info", "[Application]\n");
    // Held until the end of the test so that the inquiry below still finds the fake command.
    const auto path = fakeLsbRelease(lsbId, lsbRelease);

    const SystemInquiryLinux inquiry(root());
    QCOMPARE(inquiry.osName(), name);
    QCOMPARE(inquiry.osVersion(), version);
    QCOMPARE(inquiry.osMainVersion(), mainVersion);
    QCOMPARE(inquiry.packaging(), environment);
    QCOMPARE(inquiry.osType(), QStringLiteral("Linux"));
    QCOMPARE(inquiry.osDescription(), name + " " + version);
}

void TestSystemInquiry::missingReleaseFileIsLogged()
{
    const QString logFile = dir->filePath("log.txt");
    GLogServer::instance()->setLogFile(logFile);
    {
        // The message is expected even though lsb_release can answer. The inquiry is never asked
        // for anything, so it has to be logged without a query.
        const auto path = fakeLsbRelease("Debian", "12");
        SystemInquiryLinux inquiry(root());
    }
    // The log server is shared by the whole process, so the file is taken off it before it is read
    // and before its folder goes away.
    GLogServer::instance()->setLogFile(QString());

    QFile log(logFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY2(text.contains("SystemInquiryLinux::osInfo"), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("\"%1/etc/os-release\" not found").arg(root())),
             qPrintable(text));
}

void TestSystemInquiry::runCommand()
{
    // The double quotes group one argument and the single quotes reach the shell. The output comes
    // back as it is, with no line feed added or removed.
    QCOMPARE(SystemInquiryLinux::runCommand("sh -c \"printf 'a b'\""), QStringLiteral("a b"));
    // A non-zero exit code does not discard the output; a command that can't be started gives an
    // empty string.
    QCOMPARE(SystemInquiryLinux::runCommand("sh -c \"echo out; exit 3\""), QStringLiteral("out\n"));
    QCOMPARE(SystemInquiryLinux::runCommand("no-such-command-anywhere -s"), QString());
    QCOMPARE(SystemInquiryLinux::runCommand(""), QString());
}

void TestSystemInquiry::runCommandEndsAHangingCommand()
{
    QElapsedTimer timer;
    timer.start();
    // The command is cut off at the limit of 300, and what it printed before that is dropped. With
    // exec, sleep takes the place of the shell, so ending the one process leaves no sleeping child
    // behind.
    QCOMPARE(SystemInquiryLinux::runCommand("sh -c \"echo early; exec sleep 30\"", 300), QString());
    // Far above the limit to allow for a slow machine, yet well below the 30 seconds of the sleep.
    QVERIFY(timer.elapsed() < 10000);
}

void TestSystemInquiry::cpuName_data()
{
    QTest::addColumn<QByteArray>("cpuinfo");
    QTest::addColumn<QString>("name");

    // The value starts after the first colon, so the second one stays in the name; blanks around
    // it are trimmed. The later model name is ignored.
    QTest::newRow("first model name")
        << QByteArray("processor\t: 0\nmodel name\t: Intel(R) Core(TM) i7 : 3GHz \n"
                      "model name\t: Other\n")
        << "Intel(R) Core(TM) i7 : 3GHz";
    QTest::newRow("line without colon skipped") << QByteArray("model name\nmodel name: B\n") << "B";
    QTest::newRow("case matters") << QByteArray("Model Name: A\n") << "";
    QTest::newRow("no model name") << QByteArray("processor\t: 0\n") << "";
    QTest::newRow("no file") << QByteArray() << "";
}

void TestSystemInquiry::cpuName()
{
    QFETCH(QByteArray, cpuinfo);
    QFETCH(QString, name);

    if (!cpuinfo.isNull())
        writeFile(root() + "/proc/cpuinfo", cpuinfo);
    // With no answers given, this merely keeps the machine's own lsb_release out of the test.
    const auto path = fakeLsbRelease(QString(), QString());
    QCOMPARE(SystemInquiryLinux(root()).cpuName(), name);
}

void TestSystemInquiry::formFactor_data()
{
    QTest::addColumn<QStringList>("supplies");
    QTest::addColumn<QString>("formFactor");

    // Each supply reads "<name>:<type>[:<scope>]".
    QTest::newRow("no folder") << QStringList() << "desktop";
    QTest::newRow("mains only") << QStringList {"AC:Mains"} << "desktop";
    // A battery without a scope file counts as the system's own. One with the scope Device, as for
    // the mouse below, belongs to a peripheral and makes no laptop.
    QTest::newRow("battery without scope") << QStringList {"AC:Mains", "BAT0:Battery"} << "laptop";
    QTest::newRow("system battery") << QStringList {"BAT0:Battery:System"} << "laptop";
    QTest::newRow("device battery") << QStringList {"hid-mouse:Battery:Device"} << "desktop";
    // Neither supply makes a laptop: the first type differs from Battery in case, and the second
    // has a device scope in spite of the line feed behind it.
    QTest::newRow("type is compared trimmed and whole")
        << QStringList {"a:battery", "b:Battery \n:Device\n"} << "desktop";
}

void TestSystemInquiry::formFactor()
{
    QFETCH(QStringList, supplies);
    QFETCH(QString, formFactor);

    for (const QString &supply : supplies) {
        const QStringList parts = supply.split(':');
        const QString folder = root() + "/sys/class/power_supply/" + parts.at(0);
        writeFile(folder + "/type", parts.at(1).toUtf8());
        // Without a third part no scope file is written, which is not the same as an empty one.
        if (parts.size() > 2)
            writeFile(folder + "/scope", parts.at(2).toUtf8());
    }
    const auto path = fakeLsbRelease(QString(), QString());
    QCOMPARE(SystemInquiryLinux(root()).formFactor(), formFactor);
}

void TestSystemInquiry::displayServer_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("server");

    QTest::newRow("lower-cased") << QByteArray("X11") << "x11";
    QTest::newRow("wayland") << QByteArray("wayland") << "wayland";
    QTest::newRow("empty") << QByteArray("") << "unknown";
    QTest::newRow("unset") << QByteArray() << "unknown";
}

void TestSystemInquiry::displayServer()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, server);

    const auto path = fakeLsbRelease(QString(), QString());
    const SystemInquiryLinux inquiry(root());
    // Set after the inquiry is constructed, so displayServer has to read the variable when it is
    // called. The override is made for a null value as well, because it restores the earlier value
    // after the unset below.
    EnvironmentOverride session("XDG_SESSION_TYPE", value);
    if (value.isNull())
        qunsetenv("XDG_SESSION_TYPE");
    QCOMPARE(inquiry.displayServer(), server);
}

void TestSystemInquiry::roundedMemory_data()
{
    QTest::addColumn<qint64>("mebibytes");
    QTest::addColumn<int>("rounded");

    // Rounds to the nearest multiple of 1024: 16100 / 1024 is about 15.7, so 16 * 1024 = 16384.
    // Exactly half, as in 1536, goes up.
    QTest::newRow("16100") << qint64(16100) << 16384;
    QTest::newRow("half rounds up") << qint64(1536) << 2048;
    QTest::newRow("below half rounds down") << qint64(1535) << 1024;
    QTest::newRow("exact") << qint64(8192) << 8192;
}

void TestSystemInquiry::roundedMemory()
{
    QFETCH(qint64, mebibytes);
    QFETCH(int, rounded);

    QCOMPARE(SystemInquiryLinux::roundedMemory(mebibytes), rounded);
}

void TestSystemInquiry::memorySizeIsWholeGibibytes()
{
    const auto path = fakeLsbRelease(QString(), QString());
    // The root folder holds no memory file, yet the size must be above zero, so it can't depend on
    // files under the root.
    const unsigned int memory = SystemInquiryLinux(root()).memorySize();
    QVERIFY(memory > 0);
    QCOMPARE(memory % 1024, 0u);
}

void TestSystemInquiry::cpuTypeForArchitecture_data()
{
    QTest::addColumn<QString>("architecture");
    QTest::addColumn<QString>("type");

    QTest::newRow("x86_64") << "x86_64"
                            << "intel";
    QTest::newRow("i386") << "i386"
                          << "intel";
    QTest::newRow("arm64") << "arm64"
                           << "arm";
    QTest::newRow("arm") << "arm"
                         << "arm";
    // A name outside the two families is passed through unchanged; an empty one becomes unknown.
    QTest::newRow("other") << "riscv64"
                           << "riscv64";
    QTest::newRow("none") << ""
                          << "unknown";
}

void TestSystemInquiry::cpuTypeForArchitecture()
{
    QFETCH(QString, architecture);
    QFETCH(QString, type);

    QCOMPARE(SystemInquiry::cpuTypeForArchitecture(architecture), type);
}

void TestSystemInquiry::cpuArchitectureFollowsTheBuild()
{
#if defined(Q_PROCESSOR_X86)
    const QString expected = QStringLiteral("intel");
#elif defined(Q_PROCESSOR_ARM)
    const QString expected = QStringLiteral("arm");
#else
    // For other processors the name Qt reports is expected as it is, in line with the riscv64 row
    // above.
    const QString expected = QSysInfo::currentCpuArchitecture();
#endif
    const FixedInquiry inquiry;
    QCOMPARE(inquiry.cpuArchitecture(), expected);
    // Starts as true so that the test notices if the base class leaves it untouched instead of
    // writing false.
    bool flag = true;
    QCOMPARE(inquiry.cpuArchitecture(&flag), expected);
    QVERIFY(!flag);
}

void TestSystemInquiry::instanceCanBeReplaced()
{
    auto *fixed = new FixedInquiry;
    SystemInquiry::setInstance(fixed);
    QCOMPARE(SystemInquiry::instance(), fixed);
    QCOMPARE(SystemInquiry::instance()->osDescription(), QStringLiteral("%2os 1.%1"));
    // These four answers come from the base class, since FixedInquiry does not override them:
    // empty text, except for the form factor.
    QCOMPARE(fixed->cpuName(), QString());
    QCOMPARE(fixed->formFactor(), QStringLiteral("unknown"));
    QCOMPARE(fixed->packaging(), QString());
    QCOMPARE(fixed->displayServer(), QString());

    // Null drops the replacement, and the next call of instance() has to supply a Linux inquiry.
    // From here on fixed serves just as an address to compare with.
    SystemInquiry::setInstance(nullptr);
    SystemInquiry *linux = SystemInquiry::instance();
    QVERIFY(linux != fixed);
    QVERIFY(dynamic_cast<SystemInquiryLinux *>(linux));
    // A second call must return the same object, not make another.
    QCOMPARE(SystemInquiry::instance(), linux);
    // Leaves no instance of this test's behind for the tests that follow.
    SystemInquiry::setInstance(nullptr);
}

// A derived class answers under one set of names; callers reach the same
// answers under either.
void TestSystemInquiry::otherNamesGiveTheSameAnswers()
{
    const PackagedInquiry packaged;
    // The calls go through the base class, so the answers of PackagedInquiry are reached by
    // virtual dispatch, whichever name is used.
    const SystemInquiry &inquiry = packaged;
    QCOMPARE(inquiry.systemMemory(), 1024);
    QCOMPARE(inquiry.memorySize(), 1024u);
    QCOMPARE(inquiry.environment(), QStringLiteral("flatpak"));
    QCOMPARE(inquiry.packaging(), QStringLiteral("flatpak"));
    for (const bool viaArchitecture : {false, true}) {
        // Reset for each name, so a true left over from the first call can't hide a second one
        // that fails to pass the flag on.
        bool flag = false;
        const QString type
            = viaArchitecture ? inquiry.cpuArchitecture(&flag) : inquiry.cpuType(&flag);
        QCOMPARE(type, QStringLiteral("arm"));
        QVERIFY(flag);
    }

    const auto path = fakeLsbRelease(QString(), QString());
    const SystemInquiryLinux linux(root());
    // The cast is needed because QCOMPARE wants both sides of one type, and systemMemory is signed
    // while memorySize is not.
    QCOMPARE(linux.memorySize(), static_cast<unsigned int>(linux.systemMemory()));
    QCOMPARE(linux.packaging(), linux.environment());
    QCOMPARE(linux.cpuArchitecture(), linux.cpuType());
}

VELTRANE_TEST_GUILESS_MAIN(TestSystemInquiry)
#include "tst_systeminquiry.moc"
