#pragma once

#include <QString>

// Lets the owner of a directory scan stop it and follow its progress. Both
// operations are called on the thread that runs the scan, so an
// implementation set from another thread must be safe to read there.
class ScanMonitor
{
public:
    virtual ~ScanMonitor() = default;

    virtual bool isCanceled() = 0;
    virtual void setStatus(const QString &text) = 0;
};
