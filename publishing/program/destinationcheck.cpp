/*
 * Asks the system, by stat, pathconf and a trial file, whether a destination can be written, and
 * turns each refusal into an error through one helper. checkPlace() creates nothing, so it can run
 * while the missing folders are still unmade; checkFolderTakesFiles() has to open the folder, so
 * it comes once the folder exists.
 */
#include "destinationcheck.h"

#include "filetools.h"
#include "savefile.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const QString &shown, int code)
{
    FileTools::failToWrite(shown, qt_error_string(code));
}

} // namespace

void DestinationCheck::checkPlace(const QString &shown, const QString &existing,
                                  const QStringList &missing)
{
    const QByteArray encoded = QFile::encodeName(existing);
    struct stat status {};
    if (::stat(encoded.constData(), &status) != 0)
        fail(shown, errno);
    if (missing.isEmpty()) {
        if (S_ISDIR(status.st_mode))
            fail(shown, EISDIR);
        return;
    }
    if (!S_ISDIR(status.st_mode))
        fail(shown, ENOTDIR);
    const long nameBytes = ::pathconf(encoded.constData(), _PC_NAME_MAX);
    qint64 pathBytes = encoded.size();
    for (const QString &part : missing) {
        const qint64 partBytes = QFile::encodeName(part).size();
        // pathconf answers -1 where it has no bound to give, so only a positive bound is compared.
        if (nameBytes > 0 && partBytes > nameBytes)
            fail(shown, ENAMETOOLONG);
        // One byte more for the slash: "/out" with the missing parts "a" and "b.png" counts 4 + 2
        // + 6 = 12.
        pathBytes += 1 + partBytes;
    }
    // PATH_MAX counts the ending NUL.
    if (pathBytes >= PATH_MAX)
        fail(shown, ENAMETOOLONG);
}

void DestinationCheck::checkFolderTakesFiles(const QString &shown, const QString &folder,
                                             dev_t stagingDevice)
{
    const int descriptor
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        fail(shown, errno);
    struct stat status {};
    // Kept until the descriptor is closed, because fail() throws and would skip the close.
    int reason = 0;
    if (::fstat(descriptor, &status) != 0) {
        reason = errno;
    } else if (status.st_dev != stagingDevice) {
        reason = EXDEV;
    } else {
        // Named as a temporary file, so that one a kill leaves is swept.
        const QByteArray probe
            = QFile::encodeName(SaveFile::temporaryName(QStringLiteral("probe")));
        // With O_EXCL a name already taken is refused, so the unlink below removes only a file
        // made here.
        const int file = ::openat(descriptor, probe.constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file < 0) {
            reason = errno;
        } else {
            ::close(file);
            ::unlinkat(descriptor, probe.constData(), 0);
        }
    }
    ::close(descriptor);
    if (reason != 0)
        fail(shown, reason);
}
