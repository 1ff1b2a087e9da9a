#pragma once

#include "unconfirmedstaging.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

// The renames of a split output, recorded in its staging folder before the
// first (where each staged file goes), so that a publish killed half way
// through them is finished by the next publish into the output folder:
// what is still staged goes to its place, the old file there moved aside as
// the commit does, and the staging folder goes with the old files. A
// publish holds a lock on its staging folder while it lives (the system
// drops it with the process), so a commit still running is never touched.
//
// A record acts only where it was made and only as written: it names each
// file relative to the output folder, and carries a code over its names
// and the identity of its folders (the output folder's path, device and
// inode, and the staging folder's) keyed with the user's own secret
// (CommitRecordKey). One that came from elsewhere, was copied with its
// folder, or was changed, does not match; nor does one whose names a
// fresh publish would refuse or that would pass a link. Such a record is
// left as it is, nothing of it renamed, and named; one that cannot be
// confirmed, whose output the next whole publish replaces, goes with the
// publish after that (UnconfirmedStaging).
class InterruptedCommit
{
    Q_DECLARE_TR_FUNCTIONS(InterruptedCommit)

public:
    // What finishAll() left.
    struct Left
    {
        // A line for each staging folder left as it was, with the reason.
        QStringList lines;
        // Those whose record cannot be confirmed: told of by an earlier
        // whole publish, and told of now.
        QList<UnconfirmedStaging::Folder> told;
        QList<UnconfirmedStaging::Folder> toldNow;
    };

    // Writes the record of the names (relative to the canonical output
    // folder, the staging folder's parent) into the staging folder, synced
    // to disk, under a name no staged file takes. False, with errno set,
    // when it cannot. Where the user's key cannot be had, the record
    // proves nothing, and a commit killed is left to the user.
    static bool record(int stagingFolder, const QString &canonicalOutputFolder,
                       const QStringList &names);
    // Locks the staging folder for the publish that owns it; false, with
    // errno set, when another holds it.
    static bool lock(int stagingFolder);
    // Finishes the commits recorded in the folder's staging folders whose
    // publish has ended. Returns what it left, the lines also written to
    // the log; a folder told of before has no line.
    static Left finishAll(const QString &outputFolder);
    // The name under which the old file replaced by staged file i is kept.
    static QByteArray asideName(const QByteArray &stagedName);

private:
    enum class Outcome {
        Finished,
        // Its record cannot be confirmed.
        Unconfirmed,
        // Its record names a file no publish writes, or its renames failed.
        Refused,
    };
    // Why a commit was left goes to reason.
    static Outcome finish(int stagingFolder, const QString &canonicalOutputFolder, int outputFolder,
                          QString *reason);
};
