#pragma once

#include <QDateTime>
#include <QStringList>

// Finds the crash logs the platform wrote, for the crash-report form.
class GCrashLogCollectorImpl
{
public:
    virtual ~GCrashLogCollectorImpl();

    // The logs written after since, as their texts.
    virtual QStringList collect(const QDateTime &since) = 0;
};
