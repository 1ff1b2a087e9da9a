#pragma once

#include <QString>

// Facts about the machine and the operating system for usage statistics and
// feedback. One process-wide instance, made on first use on the calling
// thread; instance() and setInstance() take no lock.
class SystemInquiry
{
public:
    virtual ~SystemInquiry();

    static SystemInquiry *instance();
    // Deletes the current instance and takes ownership of the given one; null
    // makes the next instance() build a new Linux inquiry.
    static void setInstance(SystemInquiry *inquiry);

    // "<osName> <osVersion>".
    QString osDescription() const;

    virtual QString osName() const = 0;
    virtual QString osType() const = 0;
    virtual QString osVersion() const = 0;
    virtual QString osMainVersion() const = 0;
    // MiB, rounded to whole GiB.
    virtual int systemMemory() const = 0;
    virtual QString cpuName() const;
    virtual QString formFactor() const;
    // "flatpak" or "native" where known.
    virtual QString environment() const;
    virtual QString displayServer() const;
    // The processor family of the running build ("intel", "arm" or Qt's
    // architecture name); the flag, when given, is set to false.
    virtual QString cpuType(bool *flag = nullptr) const;

    // The same answers under the names callers also use. They forward, so a
    // derived class answers each fact once, under the names above.
    unsigned int memorySize() const { return static_cast<unsigned int>(systemMemory()); }
    QString packaging() const { return environment(); }
    QString cpuArchitecture(bool *flag = nullptr) const { return cpuType(flag); }

    static QString cpuTypeForArchitecture(const QString &architecture);
};
