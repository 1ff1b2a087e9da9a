/*
 * Decides whether a path may be kept, giving the reason as text where an empty string means yes,
 * and sorts refused paths out of lists.
 */
#include "projectpathrule.h"

#include "filetools.h"
#include "wholecharacters.h"

QString ProjectPathRule::refusal(const QString &path)
{
    const QString unnameable = FileTools::unnameablePathReason(path);
    if (!unnameable.isEmpty())
        return unnameable;
    // The system would be handed "?" for it: another file than the one shown.
    if (WholeCharacters::of(path) != path)
        return tr("the path holds half of a character (a lone surrogate)");
    return QString();
}

QStringList ProjectPathRule::takeRefused(QStringList &paths)
{
    QStringList lines;
    QStringList kept;
    for (const QString &path : qAsConst(paths)) {
        const QString reason = refusal(path);
        if (reason.isEmpty())
            kept.append(path);
        else
            lines.append(refusedLine(path, reason));
    }
    // The caller's list is replaced only after the loop that reads it; the kept paths hold their
    // order.
    paths = kept;
    return lines;
}

QString ProjectPathRule::refusedLine(const QString &path, const QString &refusal)
{
    QString reason = refusal;
    if (!reason.isEmpty())
        reason[0] = reason.at(0).toUpper();
    // Both texts go in with one arg call, so a path that itself contains %1 or %2 is left as it
    // is.
    return tr("%1: %2").arg(reason, path);
}
