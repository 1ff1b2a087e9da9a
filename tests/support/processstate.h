#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <csignal>
#include <sys/types.h>

// Whether the process still runs: false once it is gone, or has ended and
// waits only for its parent to reap it.
inline bool isProcessRunning(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) state ...": the name may hold spaces and brackets.
    const QByteArray line = stat.readAll();
    const int afterName = line.lastIndexOf(')');
    return afterName < 0 || line.mid(afterName + 2, 1) != "Z";
}

// What /proc/<pid>/stat says of a process: its parent and its group; false
// once it is gone or a zombie.
inline bool readProcessState(qint64 pid, qint64 *parent, qint64 *group)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    *parent = fields.value(1).toLongLong();
    *group = fields.value(2).toLongLong();
    return fields.value(0) != "Z";
}

// The processes in the group of a render worker the program started, the
// worker aside (those an exporter's plug-in started); the group's number
// goes to group.
inline QList<qint64> startedInWorkerGroup(qint64 program, qint64 *group)
{
    QList<qint64> processes;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number)
            processes.append(pid);
    }
    QList<qint64> started;
    for (const qint64 worker : processes) {
        qint64 parent = 0;
        qint64 workerGroup = 0;
        if (!readProcessState(worker, &parent, &workerGroup) || parent != program
            || workerGroup != worker)
            continue;
        for (const qint64 pid : processes) {
            qint64 itsParent = 0;
            qint64 itsGroup = 0;
            if (pid != worker && readProcessState(pid, &itsParent, &itsGroup) && itsGroup == worker)
                started.append(pid);
        }
        if (!started.isEmpty()) {
            *group = worker;
            return started;
        }
    }
    return started;
}

// Whether any of the processes still ran; each that did is killed, so that a
// failed test leaves none behind.
inline bool killStillRunning(const QList<qint64> &processes)
{
    bool anyRunning = false;
    for (const qint64 pid : processes) {
        if (isProcessRunning(pid_t(pid))) {
            anyRunning = true;
            ::kill(pid_t(pid), SIGKILL);
        }
    }
    return anyRunning;
}
