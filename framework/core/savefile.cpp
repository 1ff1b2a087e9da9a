#include "savefile.h"

#include "glogstream.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Links followed before the path is taken as it stands.
constexpr int maximumLinkDepth = 128;
// Taken names passed over before the folder counts as unusable.
constexpr int temporaryNameAttempts = 100;
constexpr int temporaryNameLetters = 8;
// Of the target's name in a temporary file's: with the rest, at most 118
// bytes, within the name limit of every common file system.
constexpr int temporaryNameTargetLength = 32;
// Permission, set-id and sticky bits.
constexpr mode_t wholeMode = 07777;
// Leftovers are temporary files of this user's left unchanged for 15
// minutes. No save in progress, in this window or another, leaves its file
// unchanged that long: the longest, a publish, renders, writes and renames
// within its 5-minute deadline, a split's staged files included; the
// rest is room for a slow disk. A younger file may be one a save is writing.
constexpr time_t leftoverAgeSeconds = 15 * 60;
// A temporary file's name is hidden and carries a mark no one gives a file of
// their own: ".data.json.ab12cd34.vlt-partial" for data.json.
const QLatin1String temporarySuffix(".vlt-partial");

QString followLinks(const QString &path)
{
    QFileInfo file(path);
    for (int depth = 0; depth < maximumLinkDepth && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file.isSymLink() ? path : file.filePath();
}

} // namespace

QString SaveFile::temporaryName(const QString &targetName)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString name = targetName.left(temporaryNameTargetLength);
    if (name.size() < targetName.size() && QChar(name.back()).isHighSurrogate())
        name.chop(1);
    name.prepend(QLatin1Char('.'));
    name += QLatin1Char('.');
    for (int i = 0; i < temporaryNameLetters; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return name + temporarySuffix;
}

namespace {

// Who may not give the file away may still keep its group.
bool keepOwnerOrGroup(int handle, const struct stat &target)
{
    return fchown(handle, target.st_uid, target.st_gid) == 0
        || fchown(handle, uid_t(-1), target.st_gid) == 0;
}

} // namespace

SaveFile::SaveFile(const QString &path) : m_path(path) { }

SaveFile::~SaveFile()
{
    removeTemporaryFile();
    if (m_folder >= 0)
        ::close(m_folder);
}

bool SaveFile::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly) || (mode & Append))
        return false;
    m_targetPath = followLinks(m_path);
    const QFileInfo target(m_targetPath);
    if (target.isDir()) {
        recordFailure(EISDIR);
        return false;
    }
    if (!openFolder(target.absolutePath())) {
        recordFailure(errno);
        return false;
    }
    // The system's reason: a read-only file system, say, refuses the
    // superuser too.
    if (target.exists() && ::access(QFile::encodeName(m_targetPath).constData(), W_OK) != 0) {
        recordFailure(errno);
        return false;
    }
    if (!createTemporaryFile(target.exists()))
        return false;
    return QIODevice::open(mode | Unbuffered);
}

// Held open, the folder is found by its descriptor wherever it is renamed
// or moved to meanwhile.
bool SaveFile::openFolder(const QString &folder)
{
    removeLeftovers(folder);
    if (m_folder >= 0)
        ::close(m_folder);
    // A folder that may be written but not read still takes files.
    m_folder = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return m_folder >= 0;
}

bool SaveFile::prepareCommit()
{
    if (m_failed || !isOpen())
        return false;
    close();
    // A failed flush or sync must not let the rename go ahead.
    errno = 0;
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError) {
        recordFailure();
        return false;
    }
    takeOverAttributes(m_file.handle(), m_targetPath);
    errno = 0;
    if (fsync(m_file.handle()) != 0) {
        recordFailure();
        return false;
    }
    m_file.close();
    m_prepared = true;
    return true;
}

bool SaveFile::commit()
{
    if (m_failed || (!m_prepared && !prepareCommit()))
        return false;
    if (::renameat(m_folder, m_temporaryName.constData(), AT_FDCWD,
                   QFile::encodeName(m_targetPath).constData())
        != 0) {
        recordFailure(errno);
        return false;
    }
    m_temporaryName.clear();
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

bool SaveFile::isTemporaryName(const QString &fileName)
{
    // A file name may hold line breaks too.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\..+\\.[a-z0-9]{%1}%2")
                                                .arg(QString::number(temporaryNameLetters),
                                                     QRegularExpression::escape(temporarySuffix))),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(fileName).hasMatch();
}

void SaveFile::removeLeftovers(const QString &folder)
{
    const QDir dir(folder);
    const QStringList candidates
        = dir.entryList({QStringLiteral("*") + temporarySuffix},
                        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System);
    const time_t now = std::time(nullptr);
    for (const QString &name : candidates) {
        if (!isTemporaryName(name))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat file;
        if (::lstat(path.constData(), &file) != 0 || file.st_uid != ::geteuid()
            || now - file.st_mtime <= leftoverAgeSeconds)
            continue;
        if (S_ISREG(file.st_mode))
            ::unlink(path.constData());
        else if (S_ISDIR(file.st_mode))
            removeStagingFolderLeft(path);
    }
}

// Held locked while it goes, so that no publish takes it meanwhile.
void SaveFile::removeStagingFolderLeft(const QByteArray &path)
{
    const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return;
    struct stat record;
    if (::flock(folder, LOCK_EX | LOCK_NB) == 0
        && ::fstatat(folder, commitRecordName(), &record, AT_SYMLINK_NOFOLLOW) != 0
        && errno == ENOENT)
        removeTemporaryFolder(QFile::decodeName(path));
    ::close(folder);
}

void SaveFile::removeTemporaryFolder(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    const int folder = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return;
    if (DIR *entries = ::fdopendir(folder)) {
        while (const dirent *entry = ::readdir(entries)) {
            struct stat file;
            if (::fstatat(folder, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) == 0
                && !S_ISDIR(file.st_mode))
                ::unlinkat(folder, entry->d_name, 0);
        }
        ::closedir(entries);
    } else {
        ::close(folder);
    }
    ::rmdir(encoded.constData());
}

bool SaveFile::createTemporaryFile(bool targetExists)
{
    // Until the target's mode is taken over at the commit, nobody else reads
    // the bytes of a file that exists already.
    const mode_t mode = targetExists ? 0600 : 0666;
    const QString targetName = QFileInfo(m_targetPath).fileName();
    for (int attempt = 0; attempt < temporaryNameAttempts; ++attempt) {
        const QByteArray candidate = QFile::encodeName(temporaryName(targetName));
        const int handle = ::openat(m_folder, candidate.constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (handle >= 0) {
            m_temporaryName = candidate;
            m_file.open(handle, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    recordFailure(errno);
    return false;
}

void SaveFile::takeOverAttributes(int handle, const QString &targetPath)
{
    struct stat target;
    if (::stat(QFile::encodeName(targetPath).constData(), &target) != 0)
        return;
    // A change of owner can clear the set-id bits, so the mode comes after
    // it. File systems without owners or modes refuse them, and the save
    // goes on.
    if (!keepOwnerOrGroup(handle, target))
        G_WARNING("SaveFile::commit") << "the group of" << targetPath << "cannot be kept";
    if (fchmod(handle, target.st_mode & wholeMode) != 0)
        G_WARNING("SaveFile::commit") << "the mode of" << targetPath << "cannot be kept";
}

void SaveFile::removeTemporaryFile()
{
    if (m_temporaryName.isEmpty())
        return;
    m_file.close();
    ::unlinkat(m_folder, m_temporaryName.constData(), 0);
    m_temporaryName.clear();
}

void SaveFile::recordFailure()
{
    recordFailure(errno);
}

void SaveFile::recordFailure(int code)
{
    m_failed = true;
    setErrorString(code != 0 ? qt_error_string(code) : m_file.errorString());
    removeTemporaryFile();
}
