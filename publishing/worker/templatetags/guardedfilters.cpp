#include "guardedfilters.h"

#include <grantlee/exception.h>
#include <grantlee/filter.h>
#include <grantlee/safestring.h>
#include <grantlee/util.h>

#include <limits>
#include <memory>

namespace {

// Why the engine's filter would end the process on the values; empty where
// it filters them.
using Check = QString (*)(const QVariant &input, const QVariant &argument);

// The engine divides the input's text read as a whole number by the
// argument read as one, which is 0 for what reads as none.
QString divisionCheck(const QVariant &input, const QVariant &argument)
{
    const int divisor = argument.value<int>();
    const QString argumentText = Grantlee::getSafeString(argument).get();
    bool number = false;
    argumentText.toDouble(&number);
    if (divisor == 0 && !number)
        return QStringLiteral("division by \"%1\", which is no number").arg(argumentText);
    if (divisor == 0)
        return QStringLiteral("division by zero");
    if (divisor == -1
        && Grantlee::getSafeString(input).get().toInt() == std::numeric_limits<int>::min())
        return QStringLiteral("division of %1 by -1 overflows")
            .arg(std::numeric_limits<int>::min());
    return QString();
}

// The engine reads the digit that far from the right of a number's text,
// past the text's end for a place below 0.
QString digitCheck(const QVariant &input, const QVariant &argument)
{
    bool number = false;
    Grantlee::getSafeString(input).get().toInt(&number);
    const int place = Grantlee::getSafeString(argument).get().toInt();
    if (number && place < 0)
        return QStringLiteral("no digit at place %1").arg(place);
    return QString();
}

// For each of GuardedFilters::names().
Check checkOf(const QString &name)
{
    return name == QLatin1String("divisibleby") ? divisionCheck : digitCheck;
}

class GuardedFilter : public Grantlee::Filter
{
public:
    GuardedFilter(const QString &name, Check check, Grantlee::Filter *engineFilter)
        : m_name(name), m_check(check), m_engineFilter(engineFilter)
    {
    }

    QVariant doFilter(const QVariant &input, const QVariant &argument,
                      bool autoescape) const override
    {
        const QString cause = m_check(input, argument);
        if (!cause.isEmpty())
            throw Grantlee::Exception(Grantlee::TagSyntaxError, m_name + QLatin1String(": ") + cause);
        return m_engineFilter->doFilter(input, argument, autoescape);
    }
    bool isSafe() const override { return m_engineFilter->isSafe(); }

private:
    const QString m_name;
    const Check m_check;
    const std::unique_ptr<Grantlee::Filter> m_engineFilter;
};

} // namespace

QHash<QString, Grantlee::Filter *>
GuardedFilters::takenFrom(QHash<QString, Grantlee::Filter *> *engineFilters)
{
    QHash<QString, Grantlee::Filter *> filters;
    for (const QString &name : names()) {
        if (Grantlee::Filter *engineFilter = engineFilters->take(name))
            filters.insert(name, new GuardedFilter(name, checkOf(name), engineFilter));
    }
    return filters;
}
