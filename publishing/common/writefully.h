#pragma once

#include <QtGlobal>

#include <cerrno>
#include <unistd.h>

// Writes all size bytes to the descriptor, again where a signal cut a write
// short; 0, or the system's error code (ENOSPC where nothing more was taken).
inline int writeFully(int descriptor, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : ENOSPC;
        data += written;
        size -= written;
    }
    return 0;
}
