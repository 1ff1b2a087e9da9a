/*
 * Mounts a size-limited tmpfs over a temporary folder, and can then fill it or remount it
 * read-only.
 */
#include "tinytmpfs.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

TinyTmpfs::TinyTmpfs(int pages)
{
    const long pageSize = sysconf(_SC_PAGESIZE);
    // With 4096-byte pages, 16 pages give size=65536.
    const QByteArray options
        = "size=" + QByteArray::number(qint64(pages) * pageSize) + ",mode=0700";
    m_mounted = m_folder.isValid()
        && mount("tmpfs", QFile::encodeName(m_folder.path()).constData(), "tmpfs",
                 MS_NOSUID | MS_NODEV, options.constData())
            == 0;
}

TinyTmpfs::~TinyTmpfs()
{
    // Runs before m_folder is destroyed and removes the folder; MNT_DETACH works even while files
    // are still open.
    if (m_mounted)
        umount2(QFile::encodeName(m_folder.path()).constData(), MNT_DETACH);
}

bool TinyTmpfs::fill(int freePages)
{
    const long pageSize = sysconf(_SC_PAGESIZE);
    const int fd = open(QFile::encodeName(filePath(QStringLiteral(".filler"))).constData(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray page(int(pageSize), 'f');
    // Ends at the first failed write, whose errno should be ENOSPC.
    while (write(fd, page.constData(), size_t(page.size())) > 0) { }
    const bool full = errno == ENOSPC;
    struct stat status = {};
    // Cutting the file frees whole pages: at 4096 bytes a page, 61440 bytes with freePages 2
    // become 53248.
    const bool emptied = fstat(fd, &status) == 0
        && ftruncate(fd, status.st_size - (status.st_size % pageSize) - freePages * pageSize) == 0;
    close(fd);
    return full && emptied;
}

bool TinyTmpfs::makeReadOnly()
{
    return mount(nullptr, QFile::encodeName(m_folder.path()).constData(), nullptr,
                 MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr)
        == 0;
}
