/*
 * Anchors the interface's vtable here by defining its virtual destructor out of line.
 */
#include "gcrashlogcollectorimpl.h"

GCrashLogCollectorImpl::~GCrashLogCollectorImpl() = default;
