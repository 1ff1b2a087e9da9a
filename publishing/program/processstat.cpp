#include "processstat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// One call where reading a process's stat is three and the system writes
// all its fields: a scan of every process stays short on a busy machine.
// Where the call fails (the process went, or the system says nothing),
// the stat decides.
bool inAnotherGroup(pid_t pid, qint64 group)
{
    const pid_t itsGroup = ::getpgid(pid);
    return itsGroup >= 0 && itsGroup != group;
}

} // namespace

bool ProcessStat::read(qint64 pid, ProcessStat *stat)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%lld/stat", static_cast<long long>(pid));
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    char text[1024];
    const ssize_t bytes = ::read(file, text, sizeof text - 1);
    ::close(file);
    if (bytes <= 0)
        return false;
    text[bytes] = '\0';
    // "pid (name) state ppid pgrp session tty tpgid flags minflt cminflt
    // majflt cmajflt utime stime cutime cstime priority nice threads
    // itrealvalue starttime ...".
    const char *afterName = std::strrchr(text, ')');
    long long parent = 0;
    long long group = 0;
    long long session = 0;
    unsigned long long startTime = 0;
    if (!afterName
        || std::sscanf(afterName + 1,
                       " %c %lld %lld %lld %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d "
                       "%*d %*d %llu",
                       &stat->state, &parent, &group, &session, &startTime)
            != 5)
        return false;
    stat->pid = pid;
    stat->parent = parent;
    stat->group = group;
    stat->session = session;
    stat->startTime = startTime;
    return true;
}

QVector<ProcessStat> ProcessStat::runningInGroup(qint64 group)
{
    QVector<ProcessStat> members;
    DIR *processes = ::opendir("/proc");
    if (!processes)
        return members;
    while (const dirent *entry = ::readdir(processes)) {
        char *end = nullptr;
        const long long pid = std::strtoll(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || inAnotherGroup(pid_t(pid), group))
            continue;
        ProcessStat process;
        if (read(pid, &process) && process.group == group && process.isRunning())
            members.append(process);
    }
    ::closedir(processes);
    return members;
}
