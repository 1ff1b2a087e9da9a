/*
 * Adds to a filter's failure reason the template lines that name the filter. placed takes the
 * filter from the reason and builds a pattern for its uses, and placesIn tries that pattern on
 * each tag and value of a text.
 */
#include "filterfailureplace.h"

#include "piecename.h"
#include "templatetags/guardedfilters.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// A tag or a value, over lines too.
const QRegularExpression token(QStringLiteral("\\{\\{.*?\\}\\}|\\{%.*?%\\}"),
                               QRegularExpression::DotMatchesEverythingOption);

QStringList placesIn(const QString &name, const QString &text, const QRegularExpression &filter)
{
    QStringList places;
    for (auto found = token.globalMatch(text); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        if (match.captured().contains(filter))
            places << QStringLiteral("%1 line %2")
                          .arg(PieceName::printable(name))
                          .arg(text.leftRef(match.capturedStart()).count(QLatin1Char('\n')) + 1);
    }
    return places;
}

} // namespace

QString FilterFailurePlace::placed(const QString &reason, const QMap<QString, QString> &texts,
                                   const QString &rendered)
{
    const QString filter = GuardedFilters::failedIn(reason);
    if (filter.isEmpty())
        return reason;
    // The name must follow a bar or the word filter, and the closing word boundary keeps "add"
    // from being found in "|addslashes".
    const QRegularExpression named(QStringLiteral("(\\||\\bfilter\\s)\\s*")
                                   + QRegularExpression::escape(filter) + QStringLiteral("\\b"));
    QStringList places = placesIn(rendered, texts.value(rendered), named);
    // The other templates follow in the order of their names, as QMap sorts its keys.
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        if (it.key() != rendered)
            places << placesIn(it.key(), it.value(), named);
    }
    if (places.isEmpty())
        return reason;
    return reason + QStringLiteral(" in ") + places.join(QStringLiteral(" or "));
}
