/*
 * Keeps one hook for the process behind a mutex.
 */
#include "gusageeventhook.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex hookMutex;

GUsageEventHook::Hook &processHook()
{
    static GUsageEventHook::Hook hook;
    return hook;
}

} // namespace

void GUsageEventHook::set(Hook hook)
{
    QMutexLocker locker(&hookMutex);
    processHook() = std::move(hook);
}

void GUsageEventHook::report(const QString &event, const QHash<QString, QVariant> &properties)
{
    // The hook is called from a copy with the mutex released, so it may itself call set without a
    // deadlock.
    Hook hook;
    {
        QMutexLocker locker(&hookMutex);
        hook = processHook();
    }
    if (hook)
        hook(event, properties);
}
