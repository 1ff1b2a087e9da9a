/*
 * Answers a filter call by comparing its thread with the one that filtered first, remembered in a
 * single process-wide pointer.
 */
#include "threadfilterlibrary.h"

#include <grantlee/filter.h>
#include <grantlee/util.h>

#include <QThread>

#include <atomic>

namespace {

class ThreadFilter : public Grantlee::Filter
{
public:
    QVariant doFilter(const QVariant &, const QVariant &, bool) const override
    {
        // Kept for the process, as an exporter's library may keep what it met.
        static std::atomic<QThread *> first {nullptr};
        QThread *expected = nullptr;
        // Only the exchange that finds null stores its thread; a later one fails and merely
        // overwrites expected, so the first thread stays.
        first.compare_exchange_strong(expected, QThread::currentThread());
        return Grantlee::markSafe(first.load() == QThread::currentThread()
                                      ? QStringLiteral("same")
                                      : QStringLiteral("other"));
    }
};

} // namespace

QHash<QString, Grantlee::Filter *> ThreadFilterLibrary::filters(const QString &)
{
    return {{QStringLiteral("thread"), new ThreadFilter}};
}
