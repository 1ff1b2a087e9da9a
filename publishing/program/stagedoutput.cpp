/*
 * Carries a split output from a private staging folder to its final places. The constructor makes,
 * opens and locks that folder; commit() then runs on it in a fixed order: waiting for the turn,
 * finishing stopped commits, checking, preparing destinations, renaming. Staged files are known by
 * their index in the manifest's list, and destinations keep the same order, so index i means one
 * file throughout. Most steps go through the open descriptor m_staging instead of the path. An
 * empty m_stagingPath means that the destructor has no folder to remove.
 */
#include "stagedoutput.h"

#include "destinationcheck.h"
#include "error.h"
#include "filetools.h"
#include "glogstream.h"
#include "interruptedcommit.h"
#include "piecename.h"
#include "renderdeadline.h"
#include "savefile.h"
#include "splitmanifest.h"
#include "unconfirmedstaging.h"
#include "workergrouprecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <utility>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Taken names passed over before the folder counts as unusable.
const int stagingNameAttempts = 100;

// The code comes by value, so errno is read at the call, before the making of the message can
// change it.
[[noreturn]] void failToWrite(const QString &path, int code)
{
    FileTools::failToWrite(path, qt_error_string(code));
}

} // namespace

StagedOutput::StagedOutput(QString folder) : m_folder(std::move(folder))
{
    // Done before this object's own staging folder is made, so only those of earlier publishes can
    // be met here.
    WorkerGroupRecord::endLeftGroups(m_folder);
    const QString reason = m_madeFolders.makeFolder(m_folder);
    if (!reason.isEmpty())
        PieceName::fail(m_folder, tr("the output folder cannot be created: %1").arg(reason));
    // cleanPath() drops a trailing slash, which would leave fileName() empty: "/srv/out/" gives
    // "out". Only the root folder still has no name, hence the fallback.
    QString name = QFileInfo(QDir::cleanPath(QFileInfo(m_folder).absoluteFilePath())).fileName();
    if (name.isEmpty())
        name = QStringLiteral("output");
    // Only a taken name is worth another try; any other error would come back, so it ends the loop
    // with errno still telling why. After 100 taken names errno is EEXIST, which becomes the
    // reason. Mode 0700 keeps other users out of unfinished files.
    for (int attempt = 0; attempt < stagingNameAttempts && m_stagingPath.isEmpty(); ++attempt) {
        const QString candidate = m_folder + QLatin1Char('/') + SaveFile::temporaryName(name);
        if (::mkdir(QFile::encodeName(candidate).constData(), 0700) == 0)
            m_stagingPath = candidate;
        else if (errno != EEXIST)
            break;
    }
    if (m_stagingPath.isEmpty())
        failToWrite(m_folder, errno);
    // O_NOFOLLOW refuses a link that took the folder's place since mkdir().
    m_staging = ::open(QFile::encodeName(m_stagingPath).constData(),
                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_staging < 0 || !InterruptedCommit::lock(m_staging))
        failToWrite(m_folder, errno);
}

StagedOutput::~StagedOutput()
{
    if (m_staging >= 0)
        ::close(m_staging);
    // The path is empty after a finished commit, and after a failed one whose record must stay.
    // m_madeFolders is destroyed after this body, when the staging folder no longer fills the
    // output folder.
    if (!m_stagingPath.isEmpty())
        SaveFile::removeTemporaryFolder(m_stagingPath);
}

void StagedOutput::recordWorker(qint64 group)
{
    // A failure here is only logged and the render goes on: the record serves a later publish, not
    // this one.
    const QString canonicalFolder = QFileInfo(m_folder).canonicalFilePath();
    if (canonicalFolder.isEmpty() || !WorkerGroupRecord::write(m_staging, canonicalFolder, group))
        G_WARNING("StagedOutput") << "the render worker's group is not recorded in"
                                  << m_stagingPath << qt_error_string(errno);
}

// Everything is checked, and every folder made, before the first rename.
QMap<QString, int> StagedOutput::commit(const QByteArray &manifest, int maximumFiles,
                                        const RenderDeadline *deadline,
                                        const std::atomic_bool *stop)
{
    // Run between the steps that may take long. Either pointer may be null, which leaves out its
    // check.
    const auto checkTime = [deadline, stop] {
        if (stop && *stop)
            throw Error(tr("Publish cancelled"), QString(), -1);
        if (deadline)
            deadline->check();
    };
    // Said as such where the output folder went with it.
    checkStagingFolderRemains();
    OutputFolderLock turn(m_folder, deadline, stop, m_waiting);
    // On the commit's thread, as what they move and remove may be many.
    const InterruptedCommit::Left left = InterruptedCommit::finishAll(m_folder);
    // Kept before anything below can throw, so leftCommits() tells of them even when this commit
    // fails.
    m_leftCommits = left.lines;
    // Must follow finishAll(): a stopped commit's staging folder may still hold new files not yet
    // in place, and a sweep before it could remove them.
    SaveFile::removeLeftovers(m_folder);
    QList<SplitManifest::File> files;
    if (!SplitManifest::decode(manifest, maximumFiles, &files))
        failMismatch();
    checkAgainstStaged(files);
    checkTime();
    const QStringList destinations = preparedDestinations(files);
    // The last point where a cancel or the deadline ends the commit. replaceAll() is given
    // neither, so that once renaming starts it runs to its end or is rolled back.
    checkTime();
    replaceAll(files, destinations);
    // The output is whole again: what could not be confirmed may go.
    UnconfirmedStaging::settle(left.told, left.toldNow);
    // Released before the old files are removed, so that a waiting publish need not sit through
    // that. The exchange below empties the path, which keeps the destructor from removing the
    // folder again.
    turn.release();
    // The old files moved aside go here, not with the object.
    SaveFile::removeTemporaryFolder(std::exchange(m_stagingPath, QString()));
    return timesReached(files, destinations);
}

void StagedOutput::checkStagingFolderRemains() const
{
    // An open descriptor outlives the removal of its folder, so fstat() still succeeds then; a
    // link count of 0 is what shows that the folder is gone.
    struct stat staging {};
    if (::fstat(m_staging, &staging) != 0 || staging.st_nlink == 0)
        PieceName::fail(m_folder, tr("the staging folder was removed during the publish"));
}

void StagedOutput::checkAgainstStaged(const QList<SplitManifest::File> &files) const
{
    // Asked again because the wait for the turn may have been long. Without it a removed folder
    // would be reported as a missing staged file.
    checkStagingFolderRemains();
    QSet<QString> names;
    for (int i = 0; i < files.size(); ++i) {
        const SplitManifest::File &file = files.at(i);
        PieceName::check(m_folder, file.name);
        // A name must already be in its clean form, so "a//b.h" is refused, and may be listed once
        // only: repeated pieces show in timesNamed, not as a second entry. isStaged() is asked
        // last, as it can throw a reason of its own.
        if (QDir::cleanPath(file.name) != file.name || names.contains(file.name)
            || !isStaged(i, file.name, file.bytes))
            failMismatch();
        names.insert(file.name);
    }
    checkNoOtherStagedFile(files.size());
    PieceName::checkNoFileIsAFolder(m_folder, names);
}

// Every entry but the worker's record is a listed file's: the listed ones
// are all there by now.
void StagedOutput::checkNoOtherStagedFile(int files) const
{
    // Opens the folder anew instead of lending m_staging: closedir() closes the descriptor it was
    // given, and a duplicate would share its reading position.
    const int descriptor = ::openat(m_staging, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *entries = descriptor >= 0 ? ::fdopendir(descriptor) : nullptr;
    if (!entries) {
        if (descriptor >= 0)
            ::close(descriptor);
        failToWrite(m_folder, errno);
    }
    int count = 0;
    while (const dirent *entry = ::readdir(entries)) {
        // With three listed files and the worker's record, the folder has six entries, of which
        // three count. Since every listed file was found before, a higher count means a file the
        // worker did not list.
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0
            && qstrcmp(entry->d_name, WorkerGroupRecord::fileName()) != 0)
            ++count;
    }
    ::closedir(entries);
    if (count != files)
        failMismatch();
}

QStringList StagedOutput::preparedDestinations(const QList<SplitManifest::File> &files)
{
    const QString canonicalFolder = QFileInfo(m_folder).canonicalFilePath();
    if (canonicalFolder.isEmpty())
        PieceName::fail(m_folder, tr("the output folder cannot be created"));
    QStringList shown;
    QList<Place> places;
    // A pass of its own over all files before any folder is made, so that a place refused for the
    // last file leaves no new folders behind for the first.
    for (const SplitManifest::File &file : files) {
        shown.append(m_folder + QLatin1Char('/') + file.name);
        places.append(placeInside(canonicalFolder, shown.constLast()));
        DestinationCheck::checkPlace(shown.constLast(), places.constLast().existing,
                                     places.constLast().missing);
    }
    // A rename cannot cross file systems, so each target folder is checked against the device the
    // staging folder lies on.
    struct stat staging {};
    if (::fstat(m_staging, &staging) != 0)
        failToWrite(m_folder, errno);
    QStringList destinations;
    QSet<QString> checkedFolders;
    for (int i = 0; i < files.size(); ++i) {
        const QString destination = places.at(i).destination();
        const QString parent = QFileInfo(destination).path();
        // Files often share a folder; each folder is made, checked and swept once, at its first
        // file, which is also the one named in a failure.
        if (!checkedFolders.contains(parent)) {
            const QString reason = m_madeFolders.makeFolder(parent);
            if (!reason.isEmpty())
                FileTools::failToWrite(shown.at(i), reason);
            DestinationCheck::checkFolderTakesFiles(shown.at(i), parent, staging.st_dev);
            SaveFile::removeLeftovers(parent);
            checkedFolders.insert(parent);
        }
        // Done before the rename, so that the new file already has these attributes when it
        // appears under its final name.
        takeOverAttributes(i, destination);
        destinations.append(destination);
    }
    return destinations;
}

QString StagedOutput::Place::destination() const
{
    // With existing "/srv/out" and missing "a", "b.h" this gives "/srv/out/a/b.h".
    return missing.isEmpty() ? existing
                             : existing + QLatin1Char('/') + missing.join(QLatin1Char('/'));
}

StagedOutput::Place StagedOutput::placeInside(const QString &canonicalFolder,
                                              const QString &path) const
{
    QString existing = QDir::cleanPath(path);
    Place place;
    // Climbs until something exists, gathering the names passed: for "/srv/out/a/b.h" with only
    // "/srv/out" there, "b.h" and then "a" are put in front, giving "a", "b.h". exists() follows
    // links and is false for a broken one, which would pass for a missing name without the check
    // inside.
    while (!QFileInfo::exists(existing)) {
        if (QFileInfo(existing).isSymLink())
            PieceName::fail(m_folder,
                            tr("the file %1 is a broken link").arg(PieceName::printable(path)));
        place.missing.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).path();
    }
    // Links can only be in the part that exists, so resolving that part is enough for the
    // comparison below to see the real place. The folder is canonical as well, or an output folder
    // reached through a link would seem to lie elsewhere.
    place.existing = QFileInfo(existing).canonicalFilePath();
    if (!FileTools::isBelowFolder(canonicalFolder, place.destination()))
        PieceName::fail(
            m_folder,
            tr("the file %1 lies outside the output folder").arg(PieceName::printable(path)));
    return place;
}

bool StagedOutput::isStaged(int index, const QString &name, qint64 bytes) const
{
    struct stat file {};
    // Looks at the entry itself: a link is seen as a link and fails the test for a regular file,
    // even if it leads to one of the right size.
    if (::fstatat(m_staging, SplitManifest::stagedName(index).constData(), &file,
                  AT_SYMLINK_NOFOLLOW)
        != 0) {
        if (errno != ENOENT)
            failToWrite(m_folder, errno);
        PieceName::fail(m_folder,
                        tr("the staged file of \"%1\" is gone from the staging folder")
                            .arg(PieceName::printable(name)));
    }
    return S_ISREG(file.st_mode) && qint64(file.st_size) == bytes;
}

void StagedOutput::takeOverAttributes(int index, const QString &destination) const
{
    const int file = ::openat(m_staging, SplitManifest::stagedName(index).constData(),
                              O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // isStaged() found the file earlier, so one that cannot be opened now, or has become a link,
    // no longer fits the list.
    if (file < 0)
        failMismatch();
    SaveFile::takeOverAttributes(file, destination);
    ::close(file);
}

void StagedOutput::replaceAll(const QList<SplitManifest::File> &files,
                              const QStringList &destinations)
{
    const QString canonicalFolder = QFileInfo(m_folder).canonicalFilePath();
    const QDir canonical(canonicalFolder);
    QStringList names;
    // Relative to the canonical folder, as the destinations are canonical too: "/srv/out/a/b.h" is
    // recorded as "a/b.h".
    for (const QString &destination : destinations)
        names.append(canonical.relativeFilePath(destination));
    // The record must be complete before the first rename: it is what lets finishAll() of a later
    // publish finish the job if this one is killed between two renames.
    if (canonicalFolder.isEmpty() || !InterruptedCommit::record(m_staging, canonicalFolder, names))
        failToWrite(m_folder, errno);
    FileReplacement replacement(m_staging, m_rename);
    for (int i = 0; i < files.size(); ++i) {
        const QByteArray staged = SplitManifest::stagedName(i);
        if (replacement.replace(staged, InterruptedCommit::asideName(staged),
                                QFile::encodeName(destinations.at(i))))
            continue;
        // Read before rollBack(), whose own system calls may change errno.
        const QString reason = qt_error_string(errno);
        const QString path = m_folder + QLatin1Char('/') + files.at(i).name;
        const QStringList notPutBack = replacement.rollBack();
        // With every old file back, m_stagingPath is kept, and the destructor removes the staging
        // folder with the new files.
        if (notPutBack.isEmpty())
            FileTools::failToWrite(path, reason);
        // The staging folder stays with its record, so that the next publish
        // into the folder puts the new files in place, as after a kill.
        m_stagingPath.clear();
        FileTools::failToWrite(path,
                               tr("%1; the old files of %2 could not be put back, and the next "
                                  "publish into the folder puts the new ones in place")
                                   .arg(reason, notPutBack.join(QStringLiteral(", "))));
    }
}

QMap<QString, int> StagedOutput::timesReached(const QList<SplitManifest::File> &files,
                                              const QStringList &destinations) const
{
    // Grouped by destination, not by name: where "link" leads to the folder "a", "a/x.h" and
    // "link/x.h" fall together.
    QHash<QString, QList<int>> reaching;
    for (int i = 0; i < files.size(); ++i)
        reaching[destinations.at(i)].append(i);
    const QDir canonicalFolder(QFileInfo(m_folder).canonicalFilePath());
    QMap<QString, int> times;
    for (auto it = reaching.cbegin(); it != reaching.cend(); ++it) {
        // A file reached by one name keeps the name the manifest gave it, even through a link, so
        // that RepeatedFileCheck can match it to its bodies.
        if (it.value().size() == 1) {
            const SplitManifest::File &file = files.at(it.value().constFirst());
            times.insert(file.name, file.timesNamed);
            continue;
        }
        int sum = 0;
        for (const int index : it.value())
            sum += files.at(index).timesNamed;
        // Named 2 times as "a/x.h" and once as "link/x.h", the file is returned as "a/x.h" with 3.
        times.insert(canonicalFolder.relativeFilePath(it.key()), sum);
    }
    return times;
}

void StagedOutput::failMismatch() const
{
    PieceName::fail(m_folder, tr("the template worker's list of its files does not match them"));
}
