#include "meetfilterlibrary.h"

#include <grantlee/filter.h>
#include <grantlee/safestring.h>
#include <grantlee/util.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace {

// The first two calls of a key (the argument) wait for each other, and say
// "met" when the other came, "alone" when it never did, and "shared" when
// the other filtered with this very object meanwhile; later calls say
// "late". A filter that waits for another shows that filters of two
// threads do not wait for each other.
class MeetFilter : public Grantlee::Filter
{
public:
    QVariant doFilter(const QVariant &, const QVariant &argument, bool) const override
    {
        const bool shared = m_callers.fetch_add(1) > 0;
        const QString met = meet(Grantlee::getSafeString(argument).get());
        const bool stillShared = m_callers.fetch_sub(1) > 1;
        // Safe, so that the test's stream prints it as it is.
        return Grantlee::markSafe(met == QLatin1String("met") && (shared || stillShared)
                                      ? QStringLiteral("shared")
                                      : met);
    }

private:
    static QString meet(const QString &key)
    {
        static std::mutex mutex;
        static std::condition_variable arrived;
        static std::map<QString, int> arrivals;
        std::unique_lock<std::mutex> lock(mutex);
        const int arrival = ++arrivals[key];
        if (arrival > 2)
            return QStringLiteral("late");
        arrived.notify_all();
        const bool met = arrived.wait_for(lock, std::chrono::seconds(30),
                                          [&key] { return arrivals[key] >= 2; });
        return met ? QStringLiteral("met") : QStringLiteral("alone");
    }

    mutable std::atomic_int m_callers {0};
};

} // namespace

QHash<QString, Grantlee::Filter *> MeetFilterLibrary::filters(const QString &)
{
    return {{QStringLiteral("meet"), new MeetFilter}};
}
