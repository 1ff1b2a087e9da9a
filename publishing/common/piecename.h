#pragma once

#include <QCoreApplication>
#include <QSet>
#include <QString>

// The rules for the names of a split output's files, which come from the
// template and the project: checked in the render worker as it splits, and
// again by the program before it renames anything. Every refusal throws
// Error "Failed to write <folder>: <reason>".
class PieceName
{
    Q_DECLARE_TR_FUNCTIONS(PieceName)

public:
    // The longest name taken, in bytes of UTF-8: far above an honest name
    // (a file name has at most 255), it bounds what the worker lists of its
    // files and so what the program takes in.
    static constexpr int maximumBytes = 1024;

    // Refuses a name too long, with control characters, absolute, leading
    // out through "..", naming no file, or one the program's temporary
    // files take.
    static void check(const QString &folder, const QString &name);
    // Refuses a set of cleaned names in which a file is another's folder,
    // which could be written only by failing half way through.
    static void checkNoFileIsAFolder(const QString &folder, const QSet<QString> &names);
    // The name as it may stand in a message: control characters become "?".
    static QString printable(const QString &name);
    [[noreturn]] static void fail(const QString &folder, const QString &reason);
};
