/*
 * Loads a random key from the user's state folder and makes it on first use. Only a missing file
 * leads to making one, and the key is then read back from its final name, whoever put it there.
 * Failures return an empty array or false with the reason in errno, so cleanup must not disturb
 * errno.
 */
#include "commitrecordkey.h"

#include "writefully.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int keyBytes = 32;
const char keyName[] = "commit-record-key";

// The key in the open file, if the file is the user's own alone and holds
// one; empty with errno set otherwise.
QByteArray readKey(int file)
{
    struct stat status {};
    if (::fstat(file, &status) != 0)
        return {};
    // The mask covers the group's and others' bits: mode 0600 passes, 0640 does not.
    if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & 077) != 0
        || status.st_size != keyBytes) {
        errno = EPERM;
        return {};
    }
    char key[keyBytes];
    if (::pread(file, key, sizeof key, 0) != keyBytes) {
        errno = EIO;
        return {};
    }
    return QByteArray(key, keyBytes);
}

QByteArray readKey(const QByteArray &path)
{
    const int file = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0)
        return {};
    const QByteArray key = readKey(file);
    // close may overwrite errno, and load decides by ENOENT whether to make a key.
    const int reason = errno;
    ::close(file);
    errno = reason;
    return key;
}

// Written whole under a name of its own, then linked to the key's name, so
// that two programs making it at once both end with the one that came first.
bool makeKey(const QByteArray &path)
{
    const QByteArray partial
        = path + '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
    const int file
        = ::open(partial.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    QByteArray key(keyBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(key.data()),
                                          keyBytes / int(sizeof(quint32)));
    int reason = writeFully(file, key.constData(), key.size());
    // Synced before it is linked, so the key's name is not given to bytes still unwritten.
    if (reason == 0 && ::fsync(file) != 0)
        reason = errno;
    ::close(file);
    // link never replaces an existing file. EEXIST means another program's key came first, which
    // counts as success.
    if (reason == 0 && ::link(partial.constData(), path.constData()) != 0 && errno != EEXIST)
        reason = errno;
    ::unlink(partial.constData());
    errno = reason;
    return reason == 0;
}

} // namespace

QString CommitRecordKey::stateFolder()
{
    const QString state = QFile::decodeName(qgetenv("XDG_STATE_HOME"));
    // An unset or relative XDG_STATE_HOME falls back to the folder under HOME.
    const QString base = QDir::isAbsolutePath(state)
        ? state
        : QFile::decodeName(qgetenv("HOME")) + QStringLiteral("/.local/state");
    return base + QStringLiteral("/veltrane");
}

QString CommitRecordKey::path()
{
    return stateFolder() + QLatin1Char('/') + QLatin1String(keyName);
}

QByteArray CommitRecordKey::load()
{
    const QByteArray encoded = QFile::encodeName(path());
    QByteArray key = readKey(encoded);
    // A file that exists but fails the checks gives EPERM and is left in place, not replaced.
    if (!key.isEmpty() || errno != ENOENT)
        return key;
    const QString folder = stateFolder();
    if (!QDir().mkpath(folder)) {
        errno = EACCES;
        return {};
    }
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    if (!makeKey(encoded))
        return {};
    // Read again because the key just generated may have lost to another program's.
    return readKey(encoded);
}
