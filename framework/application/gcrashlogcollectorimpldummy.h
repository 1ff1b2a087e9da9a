#pragma once

#include "gcrashlogcollectorimpl.h"

// This platform writes no crash logs the program could find.
class GCrashLogCollectorImplDummy : public GCrashLogCollectorImpl
{
public:
    QStringList collect(const QDateTime &since) override;
};
