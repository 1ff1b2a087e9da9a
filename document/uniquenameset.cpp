#include "uniquenameset.h"

#include <QRegularExpression>

#include <limits>

namespace {

struct NameParts
{
    QString base;
    int number;
};

// "hero (3)" is base "hero" with number 3; a name without a number has 1.
NameParts splitName(const QString &name)
{
    static const QRegularExpression numbered(QStringLiteral("^(.*) \\((\\d+)\\)$"));
    const QRegularExpressionMatch match = numbered.match(name);
    if (!match.hasMatch())
        return {name, 1};
    bool ok = false;
    const int number = match.captured(2).toInt(&ok, 10);
    return {match.captured(1), ok ? number : 0};
}

QString numberedName(const QString &base, qint64 number)
{
    return QStringLiteral("%1 (%2)").arg(base).arg(number);
}

} // namespace

void UniqueNameSet::insert(const QString &name)
{
    m_names.insert(name);
    const NameParts parts = splitName(name);
    // Computed in 64 bits: a body numbered INT_MAX must not overflow.
    const int next = int(qMin<qint64>(qint64(parts.number) + 1, std::numeric_limits<int>::max()));
    int &highest = m_nextNumber[parts.base];
    highest = qMax(highest, next);
}

QString UniqueNameSet::take(const QString &name)
{
    const NameParts wanted = splitName(name.trimmed());
    const int candidate = qMax(wanted.number, m_nextNumber.value(wanted.base));
    QString result = candidate > 1 ? numberedName(wanted.base, candidate) : wanted.base;
    // At INT_MAX the numbering stops and the name may be in use; the lowest
    // free number is taken then, since two bodies of one name would share a
    // file in multi-file output.
    for (qint64 number = 2; m_names.contains(result); ++number)
        result = numberedName(wanted.base, number);
    insert(result);
    return result;
}
