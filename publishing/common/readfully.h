#pragma once

#include <QIODevice>

// Reads exactly size bytes, waiting for them; false at an early end.
inline bool readFully(QIODevice *device, char *data, qint64 size)
{
    while (size > 0) {
        const qint64 read = device->read(data, size);
        if (read <= 0)
            return false;
        data += read;
        size -= read;
    }
    return true;
}
