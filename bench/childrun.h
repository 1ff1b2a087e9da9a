#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// Empty when the file cannot be read.
QByteArray fileContents(const QString &path);

// One run of a program, its output dropped and its error output kept.
struct ChildRun
{
    pid_t pid = 0;
    // False when the program did not start or ran past the time allowed.
    bool finished = false;
    // -1 unless the program exited normally.
    int exitCode = -1;
    QByteArray errorOutput;
};

// Runs the command with that environment, "NAME=value" each, started with
// posix_spawn: forking the benchmark, which may hold large data, would add
// the copying of its page tables to every run.
ChildRun runChild(const QStringList &command, const QStringList &environment, int timeoutMs);
