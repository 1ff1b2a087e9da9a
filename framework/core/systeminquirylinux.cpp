/*
 * Answers questions about a Linux machine from its system files, sysconf, the environment and, as
 * a fallback, a command. readOsInfo works through its sources in order, the release file, then
 * lsb_release for whatever is still missing, then a fixed word, so the name and version are not
 * empty once the constructor is done. File paths go through systemPath, whereas sysconf,
 * XDG_SESSION_TYPE and lsb_release answer for the real machine whatever the root path is.
 */
#include "systeminquirylinux.h"

#include "error.h"
#include "filetools.h"
#include "glogstream.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <unistd.h>

namespace {

// The anchor at the line start keeps "ID" from matching inside "VERSION_ID=". The lazy group
// leaves a closing quote outside the capture, so ID="Ubuntu" gives "ubuntu". The key goes into the
// pattern unescaped and must hold no special characters.
QString releaseValue(const QString &text, const char *key)
{
    const QRegularExpression pattern(
        QStringLiteral("^%1=[\"']?(.*?)[\"']?$").arg(QLatin1String(key)),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).trimmed().toLower() : QString();
}

// The whole file as trimmed UTF-8, empty when it cannot be opened.
QString readTrimmedFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

} // namespace

SystemInquiryLinux::SystemInquiryLinux(const QString &rootPath) : rootPath(rootPath)
{
    // Needs rootPath, which is set by the time the body runs.
    readOsInfo();
}

SystemInquiryLinux::~SystemInquiryLinux() = default;

void SystemInquiryLinux::readOsInfo()
{
    const QString releaseFile = systemPath(QStringLiteral("/etc/os-release"));
    try {
        const QString text = QString::fromUtf8(FileTools::readFile(releaseFile, false));
        flatpak = text.contains(QLatin1String("Flatpak runtime"));
        name = releaseValue(text, "ID");
        version = releaseValue(text, "VERSION_ID");
    } catch (const Error &) {
        G_WARNING("SystemInquiryLinux::osInfo") << releaseFile << "not found";
        // Name and version are still empty here, so outside Flatpak the fallbacks below fill both.
        flatpak = QFile::exists(systemPath(QStringLiteral("/.flatpak-info")));
    }

    // Flatpak replaces whatever the release file named, and returning here means that lsb_release
    // is not run.
    if (flatpak) {
        name = version = QStringLiteral("flatpak");
        return;
    }
    if (name.isEmpty())
        name = runCommand(QStringLiteral("lsb_release -s -i")).trimmed().toLower();
    if (name.isEmpty())
        name = QStringLiteral("linux");
    if (version.isEmpty())
        version = runCommand(QStringLiteral("lsb_release -s -r")).trimmed().toLower();
    if (version.isEmpty())
        version = QStringLiteral("unknown");
}

QString SystemInquiryLinux::systemPath(const QString &path) const
{
    return rootPath + path;
}

QString SystemInquiryLinux::osName() const
{
    return name;
}

QString SystemInquiryLinux::osType() const
{
    return QStringLiteral("Linux");
}

QString SystemInquiryLinux::osVersion() const
{
    return version;
}

QString SystemInquiryLinux::osMainVersion() const
{
    // "22.04" gives "22". A version without a dot comes back whole, as split() returns at least
    // one part.
    return version.split(QLatin1Char('.')).first();
}

int SystemInquiryLinux::systemMemory() const
{
    // Both factors are widened before multiplying, so the byte count does not overflow where long
    // has 32 bits.
    const qint64 bytes = qint64(sysconf(_SC_PHYS_PAGES)) * qint64(sysconf(_SC_PAGESIZE));
    return roundedMemory(bytes / (1024 * 1024));
}

QString SystemInquiryLinux::cpuName() const
{
    QFile file(systemPath(QStringLiteral("/proc/cpuinfo")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Files under /proc report a size of 0, so a loop on atEnd() would stop before the first line;
    // the file is read whole and then split.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const int colon = line.indexOf(QLatin1Char(':'));
        // The first processor listed answers for all. Only the first colon separates, so later
        // ones stay in the name.
        if (line.startsWith(QLatin1String("model name")) && colon >= 0)
            return line.mid(colon + 1).trimmed();
    }
    return QString();
}

QString SystemInquiryLinux::formFactor() const
{
    const QDir supplies(systemPath(QStringLiteral("/sys/class/power_supply")));
    // A missing folder gives an empty list, and so "desktop". A battery without a scope file reads
    // as an empty scope and counts as the machine's own.
    for (const QFileInfo &supply : supplies.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = supply.filePath();
        // A battery of scope "Device" powers an attached mouse or the like.
        if (readTrimmedFile(path + QLatin1String("/type")) == QLatin1String("Battery")
            && readTrimmedFile(path + QLatin1String("/scope")) != QLatin1String("Device")) {
            return QStringLiteral("laptop");
        }
    }
    return QStringLiteral("desktop");
}

QString SystemInquiryLinux::environment() const
{
    return flatpak ? QStringLiteral("flatpak") : QStringLiteral("native");
}

QString SystemInquiryLinux::displayServer() const
{
    const QByteArray session = qgetenv("XDG_SESSION_TYPE").toLower();
    return session.isEmpty() ? QStringLiteral("unknown") : QString::fromUtf8(session);
}

QString SystemInquiryLinux::runCommand(const QString &commandLine, int timeoutMs)
{
    // "lsb_release -s -i" becomes the program "lsb_release" with the arguments "-s" and "-i";
    // pipes and variables have no meaning here.
    QStringList arguments = QProcess::splitCommand(commandLine);
    if (arguments.isEmpty())
        return QString();
    const QString program = arguments.takeFirst();

    QProcess process;
    process.start(program, arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted())
        return QString();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waits for the killed process to end before the QProcess object is destroyed.
        process.waitForFinished();
        G_WARNING("SystemInquiry") << QStringLiteral("Failed to call '%1', timed out after %2 ms")
                                          .arg(commandLine, QString::number(timeoutMs));
        return QString();
    }
    // A crash or a nonzero exit code is only logged: what the command wrote before is still
    // returned, so callers cannot tell failure from the result.
    if (process.exitStatus() == QProcess::CrashExit) {
        G_WARNING("SystemInquiry") << QStringLiteral("Failed to call '%1', error code %2")
                                          .arg(commandLine, QString::number(process.error()));
    } else if (process.exitCode() != 0) {
        G_WARNING("SystemInquiry") << QStringLiteral("Failed to call '%1', exit code %2")
                                          .arg(commandLine, QString::number(process.exitCode()));
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

int SystemInquiryLinux::roundedMemory(qint64 mebibytes)
{
    // 15900 MiB is about 15.5 GiB, which rounds to 16 and gives 16384. Less than 512 MiB gives 0.
    return qRound(double(mebibytes) / 1024.0) * 1024;
}
