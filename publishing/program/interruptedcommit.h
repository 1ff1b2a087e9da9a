#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The renames of a split output, recorded in its staging folder before the
// first (where each staged file goes), so that a publish killed half way
// through them is finished by the next publish into the output folder:
// what is still staged goes to its place, the old file there moved aside as
// the commit does, and the staging folder goes with the old files. A
// publish holds a lock on its staging folder while it lives (the system
// drops it with the process), so a commit still running is never touched.
class InterruptedCommit
{
public:
    // Writes the record into the staging folder, synced to disk, under a
    // name no staged file takes. False, with errno set, when it cannot.
    static bool record(int stagingFolder, const QStringList &destinations);
    // Locks the staging folder for the publish that owns it; false, with
    // errno set, when another holds it.
    static bool lock(int stagingFolder);
    // Finishes the commits recorded in the folder's staging folders whose
    // publish has ended. A commit that cannot be finished stays, for the
    // sweep of leftovers, and is named in the log.
    static void finishAll(const QString &outputFolder);
    // The name under which the old file replaced by staged file i is kept.
    static QByteArray asideName(const QByteArray &stagedName);

private:
    // False when a rename failed.
    static bool finish(int stagingFolder, const QList<QByteArray> &destinations);
};
