/*
 * Finds the first range tag in a template's text that breaks the rules and words the reason,
 * matching the text instead of parsing the template. refusal() cuts each tag into its arguments,
 * writtenBound() turns a bound into a number or nothing, and counterHolds() lets a bound that is
 * not a number pass.
 */
#include "rangecheck.h"

#include <QRegularExpression>
#include <QStringList>

#include <limits>
#include <optional>

namespace {

const qint64 counterMin = std::numeric_limits<int>::min();
const qint64 counterMax = std::numeric_limits<int>::max();

// The bound a tag argument writes out; none for anything else, such as a
// variable. A number too long for 64 bits counts as the counter's overflow.
std::optional<qint64> writtenBound(const QString &argument)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    if (!whole.match(argument).hasMatch())
        return std::nullopt;
    bool fits = false;
    const qint64 value = argument.toLongLong(&fits);
    // A negative number too long for 64 bits also becomes 2147483648, which the counter cannot
    // hold either.
    return fits ? value : counterMax + 1;
}

bool counterHolds(std::optional<qint64> bound)
{
    return !bound || (*bound >= counterMin && *bound <= counterMax);
}

} // namespace

QString RangeCheck::refusal(const QString &text, qint64 maxTurns)
{
    static const QRegularExpression tag(QStringLiteral("\\{%\\s*range\\s+(.*?)\\s*%\\}"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression positive(QStringLiteral("^0*[1-9][0-9]{0,8}$"));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QRegularExpressionMatchIterator tags = tag.globalMatch(text);
    while (tags.hasNext()) {
        QStringList arguments = tags.next().captured(1).split(space);
        if (arguments.size() >= 2 && arguments.at(arguments.size() - 2) == QLatin1String("as"))
            arguments = arguments.mid(0, arguments.size() - 2);
        // A tag that holds only "as i" has no arguments left here.
        if (arguments.isEmpty() || arguments.size() > 3)
            continue;
        if (arguments.size() == 3 && !positive.match(arguments.at(2)).hasMatch())
            return tr("steps a range by something other than a positive number");
        // A single argument is the stop, and the count then starts from 0.
        const std::optional<qint64> start
            = arguments.size() == 1 ? 0 : writtenBound(arguments.at(0));
        const std::optional<qint64> stop
            = writtenBound(arguments.at(arguments.size() == 1 ? 0 : 1));
        const qint64 step = arguments.size() == 3 ? arguments.at(2).toLongLong() : 1;
        // The last turn's counter is at most stop - 1, so the step is added to that: a stop of
        // 2147483647 passes with step 1 and is refused with step 2.
        if (!counterHolds(start) || !counterHolds(stop) || (stop && *stop - 1 + step > counterMax))
            return tr("counts a range past %1, where its counter wraps").arg(counterMax);
        if (!stop && step > 1)
            return tr("steps a range by more than 1 towards a stop that is not written out");
        // The division rounds up: 0 to 10 by 3 gives 12 / 3 = 4 turns (0, 3, 6, 9).
        if (start && stop && *stop > *start && (*stop - *start + step - 1) / step > maxTurns)
            return tr("runs a range more than %1 times").arg(maxTurns);
    }
    return QString();
}
