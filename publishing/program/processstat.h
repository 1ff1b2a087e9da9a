#pragma once

#include <QVector>

// What the system tells of a process in /proc/<pid>/stat: its state, its
// parent, its group and session, and when it started. Easy to get wrong:
// the process's name comes before these and may hold spaces and
// parentheses, so the fields are read after the name's last parenthesis.
struct ProcessStat
{
    qint64 pid = 0;
    char state = 0;
    qint64 parent = 0;
    qint64 group = 0;
    qint64 session = 0;
    // In clock ticks since the boot.
    quint64 startTime = 0;

    // False when there is no such process (or it went meanwhile).
    static bool read(qint64 pid, ProcessStat *stat);
    // The processes of the group that still run, its leader among them.
    static QVector<ProcessStat> runningInGroup(qint64 group);
    // A process that has ended but waits for its parent to reap it runs no
    // more.
    bool isRunning() const { return state != 'Z' && state != 'X'; }
};
