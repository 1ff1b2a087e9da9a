#pragma once

#include "gcrashlogcollector.h"

#include <functional>

// Fills the holder with a collector; the crash-report flow asks it once.
using CrashLogCollectorFactory = std::function<void(GCrashLogCollectorHolder &holder)>;

// Offers the first crash log written since the last check in a modal
// crash-report form. Nothing shows when the collector finds none, as on this
// platform.
void reportPendingCrashLogs();
// Replaces the platform's collector, for tests; an empty factory restores it.
void setCrashLogCollectorFactory(CrashLogCollectorFactory factory);
