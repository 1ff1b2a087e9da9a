#pragma once

#include "systeminquiry.h"

// The Linux answers: the release file, lsb_release, /proc/cpuinfo, sysconf,
// the power supplies and XDG_SESSION_TYPE. Name, version and the Flatpak
// flag are found once, by the constructor; the rest anew on every call.
// Every file is looked up below the root path, so tests can stand in a folder
// of their own for the machine.
class SystemInquiryLinux : public SystemInquiry
{
public:
    // A command that runs longer is ended and counts as silent.
    static constexpr int commandTimeoutMs = 3000;

    explicit SystemInquiryLinux(const QString &rootPath = QString());
    ~SystemInquiryLinux() override;

    QString osName() const override;
    QString osType() const override;
    QString osVersion() const override;
    QString osMainVersion() const override;
    int systemMemory() const override;
    QString cpuName() const override;
    QString formFactor() const override;
    QString environment() const override;
    QString displayServer() const override;

    // The standard output of the command line (split without a shell), empty
    // when it cannot start or outlives the timeout; failures are logged.
    static QString runCommand(const QString &commandLine, int timeoutMs = commandTimeoutMs);
    // MiB to the nearest whole GiB, given in MiB.
    static int roundedMemory(qint64 mebibytes);

private:
    void readOsInfo();
    QString systemPath(const QString &path) const;

    bool flatpak = false;
    QString name;
    QString version;
    QString rootPath;
};
