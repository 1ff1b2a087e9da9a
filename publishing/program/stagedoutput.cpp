#include "stagedoutput.h"

#include "error.h"
#include "filetools.h"
#include "piecename.h"
#include "renderdeadline.h"
#include "savefile.h"
#include "splitmanifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Taken names passed over before the folder counts as unusable.
const int stagingNameAttempts = 100;

[[noreturn]] void failToWrite(const QString &path, int code)
{
    FileTools::failToWrite(path, qt_error_string(code));
}

} // namespace

StagedOutput::StagedOutput(QString folder) : m_folder(std::move(folder))
{
    const QString reason = m_madeFolders.makeFolder(m_folder);
    if (!reason.isEmpty())
        PieceName::fail(m_folder, tr("the output folder cannot be created: %1").arg(reason));
    SaveFile::removeLeftovers(m_folder);
    QString name = QFileInfo(QDir::cleanPath(QFileInfo(m_folder).absoluteFilePath())).fileName();
    if (name.isEmpty())
        name = QStringLiteral("output");
    for (int attempt = 0; attempt < stagingNameAttempts && m_stagingPath.isEmpty(); ++attempt) {
        const QString candidate = m_folder + QLatin1Char('/') + SaveFile::temporaryName(name);
        if (::mkdir(QFile::encodeName(candidate).constData(), 0700) == 0)
            m_stagingPath = candidate;
        else if (errno != EEXIST)
            break;
    }
    if (m_stagingPath.isEmpty())
        failToWrite(m_folder, errno);
    m_staging = ::open(QFile::encodeName(m_stagingPath).constData(),
                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_staging < 0)
        failToWrite(m_folder, errno);
}

StagedOutput::~StagedOutput()
{
    if (m_staging >= 0)
        ::close(m_staging);
    if (!m_stagingPath.isEmpty())
        SaveFile::removeTemporaryFolder(m_stagingPath);
}

// Everything is checked, and every folder made, before the first rename.
QMap<QString, int> StagedOutput::commit(const QByteArray &manifest, int maximumFiles,
                                        const RenderDeadline *deadline,
                                        const std::atomic_bool *stop)
{
    const auto checkTime = [deadline, stop] {
        if (stop && *stop)
            throw Error(tr("Publish cancelled"), QString(), -1);
        if (deadline)
            deadline->check();
    };
    QList<SplitManifest::File> files;
    if (!SplitManifest::decode(manifest, maximumFiles, &files))
        failMismatch();
    const QMap<QString, int> timesNamed = checkedAgainstStaged(files);
    checkTime();
    const QStringList destinations = preparedDestinations(files);
    checkTime();
    for (int i = 0; i < files.size(); ++i) {
        if (::renameat(m_staging, SplitManifest::stagedName(i).constData(), AT_FDCWD,
                       QFile::encodeName(destinations.at(i)).constData())
            != 0)
            failToWrite(m_folder + QLatin1Char('/') + files.at(i).name, errno);
    }
    return timesNamed;
}

QMap<QString, int> StagedOutput::checkedAgainstStaged(const QList<SplitManifest::File> &files) const
{
    QMap<QString, int> timesNamed;
    for (int i = 0; i < files.size(); ++i) {
        const SplitManifest::File &file = files.at(i);
        PieceName::check(m_folder, file.name);
        if (QDir::cleanPath(file.name) != file.name || timesNamed.contains(file.name)
            || !isStaged(i, file.bytes))
            failMismatch();
        timesNamed.insert(file.name, file.timesNamed);
    }
    PieceName::checkNoFileIsAFolder(m_folder,
                                    QSet<QString>(timesNamed.keyBegin(), timesNamed.keyEnd()));
    return timesNamed;
}

QStringList StagedOutput::preparedDestinations(const QList<SplitManifest::File> &files)
{
    const QString canonicalFolder = QFileInfo(m_folder).canonicalFilePath();
    if (canonicalFolder.isEmpty())
        PieceName::fail(m_folder, tr("the output folder cannot be created"));
    QStringList destinations;
    QSet<QString> sweptFolders {QFileInfo(m_folder).absoluteFilePath()};
    for (int i = 0; i < files.size(); ++i) {
        const QString path = m_folder + QLatin1Char('/') + files.at(i).name;
        const QString destination = destinationInside(canonicalFolder, path);
        if (QFileInfo(destination).isDir())
            failToWrite(path, EISDIR);
        const QString parent = QFileInfo(path).absolutePath();
        const QString reason = m_madeFolders.makeFolder(parent);
        if (!reason.isEmpty())
            FileTools::failToWrite(path, reason);
        if (!sweptFolders.contains(parent)) {
            SaveFile::removeLeftovers(parent);
            sweptFolders.insert(parent);
        }
        takeOverAttributes(i, destination);
        destinations.append(destination);
    }
    return destinations;
}

QString StagedOutput::destinationInside(const QString &canonicalFolder, const QString &path) const
{
    QString existing = QDir::cleanPath(path);
    QStringList missing;
    while (!QFileInfo::exists(existing)) {
        if (QFileInfo(existing).isSymLink())
            PieceName::fail(m_folder,
                            tr("the file %1 is a broken link").arg(PieceName::printable(path)));
        missing.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).path();
    }
    QStringList resolved = missing;
    resolved.prepend(QFileInfo(existing).canonicalFilePath());
    const QString destination = resolved.join(QLatin1Char('/'));
    if (!FileTools::isBelowFolder(canonicalFolder, destination))
        PieceName::fail(
            m_folder,
            tr("the file %1 lies outside the output folder").arg(PieceName::printable(path)));
    return destination;
}

bool StagedOutput::isStaged(int index, qint64 bytes) const
{
    struct stat file {};
    return ::fstatat(m_staging, SplitManifest::stagedName(index).constData(), &file,
                     AT_SYMLINK_NOFOLLOW)
        == 0
        && S_ISREG(file.st_mode) && qint64(file.st_size) == bytes;
}

void StagedOutput::takeOverAttributes(int index, const QString &destination) const
{
    const int file = ::openat(m_staging, SplitManifest::stagedName(index).constData(),
                              O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0)
        failMismatch();
    SaveFile::takeOverAttributes(file, destination);
    ::close(file);
}

void StagedOutput::failMismatch() const
{
    PieceName::fail(m_folder, tr("the template worker's list of its files does not match them"));
}
