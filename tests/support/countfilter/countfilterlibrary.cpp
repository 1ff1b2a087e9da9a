#include "countfilterlibrary.h"

#include <grantlee/filter.h>
#include <grantlee/safestring.h>
#include <grantlee/util.h>

#include <atomic>

namespace {

class CountUpFilter : public Grantlee::Filter
{
public:
    QVariant doFilter(const QVariant &input, const QVariant &, bool) const override
    {
        return Grantlee::getSafeString(input).get() + QLatin1Char('#')
            + QString::number(m_seen.fetch_add(1) + 1);
    }

private:
    // Atomic, so that a render that calls it from several threads shows a
    // wrong order and not a race of its own.
    mutable std::atomic_int m_seen {0};
};

// A length of the exporter's own, which the templates that load the library
// read in place of the engine's: the count of a list's items or a text's
// characters, marked as its own.
class OwnLengthFilter : public Grantlee::Filter
{
public:
    QVariant doFilter(const QVariant &input, const QVariant &, bool) const override
    {
        const int length = input.canConvert<QVariantList>()
            ? input.value<QVariantList>().size()
            : Grantlee::getSafeString(input).get().size();
        return QStringLiteral("n%1").arg(length);
    }
};

} // namespace

QHash<QString, Grantlee::Filter *> CountFilterLibrary::filters(const QString &)
{
    return {{QStringLiteral("countup"), new CountUpFilter},
            {QStringLiteral("length"), new OwnLengthFilter}};
}
