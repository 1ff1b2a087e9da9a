/*
 * Creates and drops the platform's collector, and wraps its queries so that the moment of the last
 * check is read from and written to the settings.
 */
#include "gcrashlogcollector.h"

#include "gcrashlogcollectorimpldummy.h"
#include "gsettings.h"

#include <QCoreApplication>
#include <QDir>

void createCrashLogCollector(GCrashLogCollectorHolder &holder)
{
    holder = std::make_unique<GCrashLogCollectorImplDummy>();
}

void destroyCrashLogCollector(GCrashLogCollectorHolder &holder)
{
    holder.reset();
}

QStringList collectCrashLogsSinceLastCheck(GCrashLogCollectorImpl *collector)
{
    // Taken before the logs are gathered, so that a log written while collect() runs still falls
    // after the stored moment.
    const QDateTime now = QDateTime::currentDateTime();
    GSettings settings;
    const QStringList logs = collector->collect(settings.crashLoggerLastCheck());
    settings.setCrashLoggerLastCheck(now);
    return logs;
}

QStringList collectCrashLogsSince(GCrashLogCollectorImpl *collector, const QDateTime &since)
{
    return collector->collect(since);
}

QString crashLogDirectory()
{
    return QDir::tempPath() + QLatin1Char('/') + QCoreApplication::applicationName().toLower()
        + QStringLiteral("-crashlogs");
}
