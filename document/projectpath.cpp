#include "projectpath.h"

#include "projectpathrule.h"

ProjectPath::Made ProjectPath::made(const QString &path)
{
    const QString refusal = ProjectPathRule::refusal(path);
    if (!refusal.isEmpty())
        return {std::nullopt, refusal};
    return {ProjectPath(path, QString()), QString()};
}

ProjectPath ProjectPath::fitted(const QString &path)
{
    return ProjectPath(path, ProjectPathRule::refusal(path));
}
