#pragma once

#include "gcrashlogcollectorimpl.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

// The crash-report flow holds its collector for one check only.
using GCrashLogCollectorHolder = std::unique_ptr<GCrashLogCollectorImpl>;

// Stores this platform's collector in the holder.
void createCrashLogCollector(GCrashLogCollectorHolder &holder);
// Empties the holder; an empty holder stays as it is.
void destroyCrashLogCollector(GCrashLogCollectorHolder &holder);
// The logs written since the moment stored under "crashlogger-last-check"
// (now on a first run). Every check stores the moment it began, so a log is
// offered at most once, also when the user does not send it.
QStringList collectCrashLogsSinceLastCheck(GCrashLogCollectorImpl *collector);
QStringList collectCrashLogsSince(GCrashLogCollectorImpl *collector, const QDateTime &since);
// <temp>/<application name in lower case>-crashlogs
QString crashLogDirectory();
