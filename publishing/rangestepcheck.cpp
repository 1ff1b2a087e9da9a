/*
 * Searches a template's text for range tags and reports whether one has a third argument other
 * than a positive number of up to nine digits after leading zeros.
 */
#include "rangestepcheck.h"

#include <QRegularExpression>
#include <QStringList>

bool RangeStepCheck::hasUnsafeStep(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral("\\{%\\s*range\\s+(.*?)\\s*%\\}"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression positive(QStringLiteral("^0*[1-9][0-9]{0,8}$"));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QRegularExpressionMatchIterator tags = tag.globalMatch(text);
    while (tags.hasNext()) {
        QStringList arguments = tags.next().captured(1).split(space);
        // The name is dropped first, so "0 10 as i" counts as two arguments and has no step to
        // judge.
        if (arguments.size() >= 2 && arguments.at(arguments.size() - 2) == QLatin1String("as"))
            arguments = arguments.mid(0, arguments.size() - 2);
        if (arguments.size() == 3 && !positive.match(arguments.at(2)).hasMatch())
            return true;
    }
    return false;
}
