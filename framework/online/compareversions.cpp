/*
 * Orders versions by their runs of digits, compared left to right as numbers, and separately
 * checks a version's form against a pattern.
 */
#include "compareversions.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

QStringList versionNumbers(const QString &version)
{
    static const QRegularExpression separators(QStringLiteral("[^0-9]+"));
    return version.split(separators, Qt::SkipEmptyParts);
}

int numberValue(const QString &digits)
{
    bool fits = false;
    const int value = digits.toInt(&fits);
    return fits ? value : 0;
}

} // namespace

int compareVersions(const QString &a, const QString &b)
{
    const QStringList first = versionNumbers(a);
    const QStringList second = versionNumbers(b);
    const int shared = std::min(first.size(), second.size());
    for (int i = 0; i < shared; ++i) {
        const int left = numberValue(first.at(i));
        const int right = numberValue(second.at(i));
        if (left != right)
            return left > right ? 1 : -1;
    }
    // The shared numbers are all equal here, so the longer list ranks higher: "1.2.0" is above
    // "1.2", while "v1.2" equals "1.2".
    if (first.size() == second.size())
        return 0;
    return first.size() > second.size() ? 1 : -1;
}

bool isOfferableVersion(const QString &version)
{
    // At most nine digits keep each dotted number within int, past which numberValue gives 0; \z
    // also refuses a trailing newline, which $ would accept.
    static const QRegularExpression form(QStringLiteral(
        "\\A[0-9]{1,9}(\\.[0-9]{1,9}){0,4}([-+~.]?[A-Za-z][A-Za-z0-9.-]{0,15})?\\z"));
    return version.size() <= longestVersion && form.match(version).hasMatch();
}
