#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

// Whether the system will take a split output's file where it is to go,
// asked before the first old file is replaced, so that no rename half way
// through is what finds out. Every refusal throws "Failed to write <shown>:
// <the system's reason>".
class DestinationCheck
{
public:
    // The destination is the existing path (canonical) with the missing
    // parts below it: the existing path names no folder when nothing is
    // missing, and a folder otherwise; each missing part fits within the
    // bound on a name of that folder's file system, counted in bytes, and
    // the whole within the bound on a path.
    static void checkPlace(const QString &shown, const QString &existing,
                           const QStringList &missing);
    // The folder, made by now, lies on the staging folder's file system and
    // takes a new file: one is made there and removed again, which asks the
    // system instead of guessing from modes.
    static void checkFolderTakesFiles(const QString &shown, const QString &folder,
                                      dev_t stagingDevice);
};
