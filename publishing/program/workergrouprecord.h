#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// The record, in a split's staging folder, of the render worker's process
// group that writes into it, so that what a program killed outright
// (kill -9) leaves running is ended by the next publish into the output
// folder: the worker goes with the program by its parent-death signal, but
// the processes an exporter's plug-in started stay in its group, which no
// one ends then.
//
// A record acts only as the program wrote it: it carries a code
// (HMAC-SHA256, keyed with the user's own secret, CommitRecordKey) over the
// group, the program and the worker as the system knows them (numbers,
// start times, session, boot) and the identity of its folders, so that a
// record that came with a folder from elsewhere, or was changed, ends
// nothing. Easy to get wrong: a process group's number is reused once all
// its processes have gone, so a group is ended only while the program that
// wrote the record is gone and every process in it is one the worker could
// have started (same boot and session, started after the worker, under the
// worker's seccomp filter), each killed through a descriptor that pins it.
class WorkerGroupRecord
{
    Q_DECLARE_TR_FUNCTIONS(WorkerGroupRecord)

public:
    // The name of the record in the staging folder, which no staged file
    // takes.
    static const char *fileName();
    // Records the worker's group (its number) in the staging folder, whose
    // parent is the output folder. False, with errno set, when it cannot:
    // the publish goes on, and a kill of the program then leaves the
    // group's survivors running.
    static bool write(int stagingFolder, const QString &canonicalOutputFolder, qint64 group);
    // Ends the groups recorded in the output folder's staging folders whose
    // program is gone, where the record is proven and the group is still
    // the worker's, and returns once none of their processes runs.
    static void endLeftGroups(const QString &outputFolder);
};
