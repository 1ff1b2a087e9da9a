/*
 * Makes publishes of one folder take turns through an exclusive flock on the folder itself. The
 * constructor polls instead of blocking, so that a cancel or a passed deadline is noticed between
 * tries. The open descriptor carries the lock, and closing it in release() gives the lock up.
 */
#include "outputfolderlock.h"

#include "error.h"
#include "filetools.h"
#include "renderdeadline.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// How often a waiting commit asks again: the holder's renames take
// seconds at most, unless it is stopped.
constexpr std::chrono::milliseconds retryInterval(50);

} // namespace

OutputFolderLock::OutputFolderLock(const QString &folder, const RenderDeadline *deadline,
                                   const std::atomic_bool *stop, const Waiting &waiting)
{
    bool waited = false;
    // tryLock() returns false only while the lock is busy or the call was interrupted; other
    // failures throw, so the loop does not retry them.
    while (!tryLock(folder)) {
        // Told once, at the first failed try; the empty text after the loop withdraws it, but not
        // when the wait ends by an exception.
        if (!waited && waiting)
            waiting(waitingReason());
        waited = true;
        if (stop && *stop)
            throw Error(tr("Publish cancelled"), QString(), -1);
        if (deadline && deadline->hasExpired())
            FileTools::failToWrite(
                folder,
                tr("%1 outlasted the publish's time of %2 s")
                    .arg(waitingReason())
                    .arg(std::chrono::duration<double>(deadline->time()).count()));
        std::this_thread::sleep_for(retryInterval);
    }
    if (waited && waiting)
        waiting(QString());
}

OutputFolderLock::~OutputFolderLock()
{
    release();
}

void OutputFolderLock::release()
{
    if (m_folder >= 0)
        ::close(m_folder);
    // Makes a second call harmless, such as the destructor's after an explicit release().
    m_folder = -1;
}

QString OutputFolderLock::waitingReason()
{
    return tr("waiting for another publish of this folder");
}

bool OutputFolderLock::tryLock(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    const int descriptor = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        FileTools::failToWrite(folder, qt_error_string(errno));
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        ::close(descriptor);
        if (reason == EWOULDBLOCK || reason == EINTR)
            return false;
        FileTools::failToWrite(folder, qt_error_string(reason));
    }
    // The lock belongs to the folder that was opened, not to its path. Device and inode are
    // compared together, because inode numbers repeat between file systems.
    struct stat locked {};
    struct stat named {};
    if (::fstat(descriptor, &locked) != 0 || ::stat(path.constData(), &named) != 0
        || locked.st_dev != named.st_dev || locked.st_ino != named.st_ino) {
        // Replaced while this waited: the folder the path names now is the
        // one to take turns on.
        ::close(descriptor);
        return tryLock(folder);
    }
    m_folder = descriptor;
    return true;
}
