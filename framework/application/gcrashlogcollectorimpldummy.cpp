/*
 * Answers with an empty list whatever moment it is given.
 */
#include "gcrashlogcollectorimpldummy.h"

QStringList GCrashLogCollectorImplDummy::collect(const QDateTime &)
{
    return QStringList();
}
