#pragma once

#include <QByteArray>
#include <QString>

// The user's own secret that proves a commit record was written by this
// program, for this user on this machine: random bytes in a file of the
// user's state folder ($XDG_STATE_HOME, else ~/.local/state, then
// "veltrane"), readable by the user alone, made on first use. It never
// lies in an output folder, so a record that came with a folder from
// elsewhere cannot carry it, and the render worker's fence keeps it from
// the worker.
class CommitRecordKey
{
public:
    // The key, made where missing; empty, with errno set, when it can be
    // neither read nor made, or the file is not the user's own alone.
    static QByteArray load();
    // Where the key lies.
    static QString path();
    // The user's state folder of the program, where the key lies.
    static QString stateFolder();
};
