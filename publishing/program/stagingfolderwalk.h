#pragma once

#include <QString>

#include <functional>

// The staging folders publishes left in an output folder, each opened
// without following a link: the walk the clean-ups of killed publishes
// share. Easy to get wrong: the output folder is opened by its canonical
// path and each staging folder relative to it, so that a link put in
// place of either meanwhile leads nowhere.
namespace StagingFolderWalk {

struct Found
{
    // Open on the output folder and on the staging folder, both closed
    // after the visit.
    int outputFolder;
    int stagingFolder;
    QString canonicalOutputFolder;
    QString name;
    // The staging folder's path as the output folder was given.
    QString path;
};

void visit(const QString &outputFolder, const std::function<void(const Found &)> &visitor);

} // namespace StagingFolderWalk
