/*
 * Works out a range's turns before the first one runs, and throws where the range is not allowed.
 * Both bounds and the step pass through wholeNumber, which sends text to spelledNumber; that hands
 * the parsed number back, so text meets the same limits as numbers do.
 */
#include "renderrangeguard.h"

#include "error.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {


// A round bound of 64 bits, within which a double rounds into 64 bits too.
const qint64 largestBound = 9000000000000000000;

} // namespace

RenderRangeGuard::RenderRangeGuard(QString shownName, qint64 maxTurns)
    : m_shownName(std::move(shownName)), m_maxTurns(maxTurns)
{
}

RangeGuard::Count RenderRangeGuard::count(const QVariant &start, const QVariant &stop,
                                          const QVariant &step)
{
    const qint64 first = wholeNumber(start);
    const qint64 last = wholeNumber(stop);
    const qint64 by = wholeNumber(step);
    // Checked before the empty range, so a step of 0 is refused even where no turn would run.
    if (by <= 0)
        refuse(tr("steps a range by something other than a positive number"));
    // Also keeps the unsigned subtraction below from wrapping.
    if (last <= first)
        return {first, by, 0};
    // The span fits 64 bits unsigned, and the counter never passes the stop.
    const quint64 turns = (quint64(last) - quint64(first) - 1) / quint64(by) + 1;
    // From 0 to 10 by 3 gives 9 / 3 + 1 = 4 turns, at 0, 3, 6 and 9. A count equal to the maximum
    // still runs.
    if (turns > quint64(m_maxTurns))
        refuse(tr("runs a range more than %1 times").arg(m_maxTurns));
    return {first, by, qint64(turns)};
}

qint64 RenderRangeGuard::wholeNumber(const QVariant &value) const
{
    switch (value.userType()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        if (value.toLongLong() >= -largestBound && value.toLongLong() <= largestBound)
            return value.toLongLong();
        break;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Compared unsigned: the largest 64-bit value would read as -1 through toLongLong and pass
        // a signed check.
        if (value.toULongLong() <= quint64(largestBound))
            return value.toLongLong();
        break;
    case QMetaType::Float:
    case QMetaType::Double:
        // NaN and infinity fail this comparison and are refused. 2.5 rounds to 3.
        if (std::abs(value.toDouble()) <= double(largestBound))
            return qRound64(value.toDouble());
        break;
    case QMetaType::QString:
        return spelledNumber(value.toString());
    default:
        return 0;
    }
    refuse(tr("counts a range from or to a number past %1").arg(double(largestBound), 0, 'g', 2));
}

qint64 RenderRangeGuard::spelledNumber(const QString &text) const
{
    bool whole = false;
    // Tried as an integer first, since a double would lose the last digits of numbers past 2^53.
    const qlonglong number = text.toLongLong(&whole);
    if (whole)
        return wholeNumber(number);
    bool isNumber = false;
    const double fraction = QLocale::c().toDouble(text, &isNumber);
    if (!isNumber)
        refuse(tr("counts a range from, to or by the text \"%1\", which is no number").arg(text));
    return wholeNumber(fraction);
}

void RenderRangeGuard::refuse(const QString &what) const
{
    throw Error(tr("Exporter error: template %1 %2").arg(m_shownName, what), QString(), -1);
}
