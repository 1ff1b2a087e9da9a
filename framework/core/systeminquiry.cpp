/*
 * Holds the process-wide inquiry object and the answers that do not depend on the platform. A
 * derived class must supply the name, version and memory, while the other facts have neutral
 * defaults here: empty, "unknown" or a processor family worked out from Qt's architecture name.
 */
#include "systeminquiry.h"

#include "systeminquirylinux.h"

#include <QSysInfo>

namespace {

SystemInquiry *processInstance = nullptr;

} // namespace

SystemInquiry::~SystemInquiry() = default;

SystemInquiry *SystemInquiry::instance()
{
    if (!processInstance)
        processInstance = new SystemInquiryLinux();
    return processInstance;
}

// Pointers that instance() gave out earlier dangle after this call, so callers should not keep
// them.
void SystemInquiry::setInstance(SystemInquiry *inquiry)
{
    delete processInstance;
    processInstance = inquiry;
}

QString SystemInquiry::osDescription() const
{
    return QStringLiteral("%1 %2").arg(osName(), osVersion());
}

QString SystemInquiry::cpuName() const
{
    return QString();
}

QString SystemInquiry::formFactor() const
{
    return QStringLiteral("unknown");
}

QString SystemInquiry::environment() const
{
    return QString();
}

QString SystemInquiry::displayServer() const
{
    return QString();
}

QString SystemInquiry::cpuType(bool *flag) const
{
    if (flag)
        *flag = false;
    return cpuTypeForArchitecture(QSysInfo::currentCpuArchitecture());
}

QString SystemInquiry::cpuTypeForArchitecture(const QString &architecture)
{
    if (architecture == QLatin1String("x86_64") || architecture == QLatin1String("i386"))
        return QStringLiteral("intel");
    // The prefix covers "arm" and "arm64" alike; a name such as "riscv64" passes through
    // unchanged.
    if (architecture.startsWith(QLatin1String("arm")))
        return QStringLiteral("arm");
    if (architecture.isEmpty())
        return QStringLiteral("unknown");
    return architecture;
}
