#include "uniquenameset.h"

#include "bodynamerule.h"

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

} // namespace

void UniqueNameSet::insert(const QString &name)
{
    m_names.insert(name);
    const NameParts parts = splitName(name);
    countUp(parts.base, parts.number);
}

QString UniqueNameSet::take(const QString &name)
{
    const NameParts wanted = splitName(BodyNameRule::fitted(name.trimmed()));
    qint64 number = qMax(wanted.number, m_nextNumber.value(wanted.base));
    QString result = number > 1 ? BodyNameRule::numbered(wanted.base, number) : wanted.base;
    // A base shortened to leave room for its number may meet a name in use:
    // the numbers above it are tried. At INT_MAX the numbering stops, and
    // the lowest free number is taken, since two bodies of one name would
    // share a file in multi-file output.
    while (m_names.contains(result)) {
        number = number < std::numeric_limits<int>::max() ? qMax<qint64>(number + 1, 2) : 2;
        result = BodyNameRule::numbered(wanted.base, number);
    }
    insert(result);
    // A shortened base is counted under the name it was asked for too, so
    // that the next of that name starts past it.
    countUp(wanted.base, number);
    return result;
}

void UniqueNameSet::countUp(const QString &base, qint64 number)
{
    // Computed in 64 bits: a body numbered INT_MAX must not overflow.
    const int next = int(qMin<qint64>(number + 1, std::numeric_limits<int>::max()));
    int &highest = m_nextNumber[base];
    highest = qMax(highest, next);
}
