/*
 * Makes path values that carry the rule's verdict with them. One way in refuses a bad path
 * outright and hands back only the reason; the other mends the text first and keeps the result,
 * with a notice where mending changed it.
 */
#include "projectpath.h"

#include "fitnotices.h"
#include "projectpathrule.h"
#include "wholecharacters.h"

ProjectPath::Made ProjectPath::made(const QString &path)
{
    const QString refusal = ProjectPathRule::refusal(path);
    if (!refusal.isEmpty())
        return {std::nullopt, refusal};
    return {ProjectPath(path, QString()), QString()};
}

ProjectPath ProjectPath::fitted(const QString &path)
{
    return fitted(path, QString()).value;
}

Fitted<ProjectPath> ProjectPath::fitted(const QString &path, const QString &subject)
{
    const QString whole = WholeCharacters::of(path);
    // The rule judges the mended text, so a refusal kept here has another cause than half a
    // character.
    const ProjectPath kept(whole, ProjectPathRule::refusal(whole));
    if (whole == path)
        return {kept, {}};
    return {kept, FitNotices::of({FitNotices::halfCharacter(subject)})};
}

Fitted<QList<ProjectPath>> ProjectPath::fitted(const QStringList &paths, const QString &subject)
{
    Fitted<QList<ProjectPath>> fitted;
    fitted.value.reserve(paths.size());
    for (const QString &path : paths) {
        Fitted<ProjectPath> one = ProjectPath::fitted(path, subject);
        fitted.value.append(one.value);
        fitted.notices.append(one.notices);
    }
    return fitted;
}
