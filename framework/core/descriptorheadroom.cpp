/*
 * Compares the process's open-file limit with the descriptors it already holds, and throws before
 * a publish when too few remain.
 */
#include "descriptorheadroom.h"

#include "error.h"

#include <QCoreApplication>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <sys/resource.h>

void DescriptorHeadroom::checkPublish()
{
    // This is 16 + 16 = 32, so a limit of 64 with 40 open leaves 24 and the publish is refused.
    const int needed = publishDescriptors + windowDescriptors;
    const int free = freeDescriptors();
    if (free >= needed)
        return;
    throw Error(QCoreApplication::translate("DescriptorHeadroom",
                                            "Can't publish: %1 (%2 more files may be opened; a "
                                            "publish needs %3 and leaves %4 to the window)")
                    .arg(QString::fromLocal8Bit(std::strerror(EMFILE)))
                    .arg(free)
                    .arg(publishDescriptors)
                    .arg(windowDescriptors),
                QString(), -1);
}

int DescriptorHeadroom::freeDescriptors() noexcept
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
        || limit.rlim_cur > rlim_t(INT_MAX))
        return INT_MAX;
    DIR *folder = opendir("/proc/self/fd");
    // A full table means none is free; any other failure leaves the count unknown and must not
    // block a publish.
    if (!folder)
        return errno == EMFILE || errno == ENFILE ? 0 : INT_MAX;
    // The folder's own descriptor is among those listed, and is closed again.
    int open = -1;
    while (const dirent *entry = readdir(folder)) {
        if (entry->d_name[0] != '.')
            ++open;
    }
    closedir(folder);
    // The limit may have been lowered below what is already open, which would give a negative
    // count.
    return qMax(0, int(limit.rlim_cur) - open);
}
