#include "savefile.h"

#include <cerrno>
#include <unistd.h>

SaveFile::SaveFile(const QString &path) : m_file(path) { }

// An uncommitted QSaveFile removes its temporary file when it goes.
SaveFile::~SaveFile() = default;

bool SaveFile::open(OpenMode mode)
{
    if ((mode & ReadOnly) || !(mode & WriteOnly))
        return false;
    errno = 0;
    if (!m_file.open(mode)) {
        recordFailure();
        return false;
    }
    return QIODevice::open(mode | Unbuffered);
}

bool SaveFile::commit()
{
    if (m_failed || !isOpen())
        return false;
    close();
    // QSaveFile renames even when flushing its buffer failed and ignores the
    // sync, so both are checked here first.
    errno = 0;
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError || fsync(m_file.handle()) != 0
        || !m_file.commit()) {
        recordFailure();
        return false;
    }
    return true;
}

qint64 SaveFile::readData(char *, qint64)
{
    return -1;
}

qint64 SaveFile::writeData(const char *data, qint64 length)
{
    if (m_failed)
        return -1;
    errno = 0;
    if (m_file.write(data, length) != length) {
        recordFailure();
        return -1;
    }
    return length;
}

void SaveFile::recordFailure()
{
    const int code = errno;
    m_failed = true;
    setErrorString(code != 0 ? qt_error_string(code) : m_file.errorString());
}
