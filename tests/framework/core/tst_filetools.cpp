/*
 * Runs file helpers against a real temporary folder and checks what is on disk afterwards:
 * contents, names left beside the target, owner, mode and the message of a thrown Error. The
 * folder is replaced before each test and each data row, so rows can reuse the same names.
 * Failures are provoked for real, with a file size limit, a tiny disk, a folder renamed in the
 * middle of a save or a file where a folder is expected. Path, pattern and display name helpers
 * are checked mostly from tables of input and expected result.
 */
#include "error.h"
#include "filesizelimit.h"
#include "filetools.h"
#include "madefolders.h"
#include "savefile.h"
#include "testmain.h"
#include "tinytmpfs.h"

#include <QDateTime>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The message of the Error that the call throws, or "no error".
QString errorOf(const std::function<void()> &call)
{
    // Only Error is caught; an exception of another kind passes through to the test.
    try {
        call();
    } catch (const Error &error) {
        // An Error that carries a file or line gets a different text, so each comparison with an
        // expected message also proves that the location was left unset.
        if (!error.file().isNull() || error.line() != -1)
            return QStringLiteral("error with a location: ") + error.toString();
        return error.message();
    }
    return QStringLiteral("no error");
}

// The folder must exist already. A failed check returns from this helper only, so the calling test
// is marked as failed but runs on. The data reaches the disk at the latest when the file object is
// destroyed.
void putFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(data), qint64(data.size()));
}

QByteArray contentOf(const QString &path)
{
    // Opened without the text flag, so line ends come back as stored. The marker text keeps a file
    // that cannot be opened apart from an empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Sets the modification time of the path itself, a link too, that many
// minutes back.
bool ageBy(const QString &path, int minutes)
{
    const timespec then {time(nullptr) - minutes * 60, 0};
    // The system call takes the access time first and the modification time second; both are set
    // to the same moment. An age of 60 minutes is 3600 seconds before now.
    const timespec times[2] {then, then};
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW)
        == 0;
}

} // namespace

class TestFileTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unnameablePathReason_data();
    void unnameablePathReason();
    void isBelowFolder_data();
    void isBelowFolder();
    void init();

    void readFileKeepsBytesInBinaryMode();
    void readFileFailures_data();
    void readFileFailures();
    void writeFileCreatesFoldersAndReplaces();
    void writeFileFailsWhenParentIsAFile();
    void writeFileTruncatesInPlaceOnFailure_data();
    void writeFileTruncatesInPlaceOnFailure();
    void saveFileReplacesAtomically();
    void saveFileKeepsOldFileOnFailure_data();
    void saveFileKeepsOldFileOnFailure();
    void saveFileFailsWhenParentIsAFile();
    void failedSaveLeavesNothingInTheRenamedFolder_data();
    void failedSaveLeavesNothingInTheRenamedFolder();
    void saveFileTakesNamesAtTheLengthLimit_data();
    void saveFileTakesNamesAtTheLengthLimit();
    void saveFileKeepsOwnerAndMode_data();
    void saveFileKeepsOwnerAndMode();
    void saveFileReplacesTheFileALinkNames();
    void savedNewFileTakesTheModeTheUmaskAllows_data();
    void savedNewFileTakesTheModeTheUmaskAllows();
    void saveOnAReadOnlyFileSystemNamesTheSystemsReason();
    void savingOnAFullDiskKeepsTheOldFile_data();
    void savingOnAFullDiskKeepsTheOldFile();
    void saveRemovesOnlyOurOwnStaleLeftovers_data();
    void saveRemovesOnlyOurOwnStaleLeftovers();
    void temporaryFilesAreTheOnesTheSweepRemoves_data();
    void temporaryFilesAreTheOnesTheSweepRemoves();
    void madeFoldersRemovesOnlyTheEmptyFoldersItMade_data();
    void madeFoldersRemovesOnlyTheEmptyFoldersItMade();
    void readOnlyFolder();
    void copyFile();
    void touchFile();
    void deleteFiles();
    void deleteFilesErrors();
    void ensureParentDirectoryResolvesRelativePaths();
    void makeFolderNamesTheReason_data();
    void makeFolderNamesTheReason();
    void normalization();
    void filesFromMimeDataKeepsOneEntryPerUrl();
    void filesFromMimeDataComposesPaths();

    void wildcardToRegExp_data();
    void wildcardToRegExp();
    void commonPathPrefix_data();
    void commonPathPrefix();
    void collectFilesWalksBreadthFirst();
    void collectFilesCleansGivenPaths();
    void collectFilesStopsAtLinkCycles();
    void collectFilesFollowsLinkedFolders();
    void collectFilesTakesSpecialCharactersLiterally();
    void uniqueDisplayNames_data();
    void uniqueDisplayNames();

private:
    // Names an entry in the folder of the running test. It needs the folder that init() makes.
    QString path(const QString &relative) const { return m_dir->filePath(relative); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFileTools::init()
{
    // Assigning a new folder destroys the previous object, which removes its folder with the
    // contents. Qt Test calls init() before each data row too, so no row sees the files of
    // another.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFileTools::readFileKeepsBytesInBinaryMode()
{
    // The explicit length of 7 keeps the NUL byte, at which a plain literal would end. Text mode
    // drops only the carriage return, which leaves 6 bytes.
    const QByteArray data("a\r\nb\0c\n", 7);
    putFile(path("f.bin"), data);
    QCOMPARE(FileTools::readFile(path("f.bin"), false), data);
    QCOMPARE(FileTools::readFile(path("f.bin"), true), QByteArray("a\nb\0c\n", 6));
    putFile(path("empty"), QByteArray());
    QCOMPARE(FileTools::readFile(path("empty"), false), QByteArray());
}

void TestFileTools::readFileFailures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing") << "missing.txt"
                             << "Failed to load %1: No such file or directory";
    // If the path were filled in first and the reason second with arg(), the reason would also
    // replace the %2 inside this name.
    QTest::newRow("placeholder in the name stays")
        << "a%2b.txt"
        << "Failed to load %1: No such file or directory";
    QTest::newRow("folder") << "."
                            << "Failed to load %1: file to open is a directory";
    // Opening succeeds, but reading at offset 0 of the process's own memory
    // fails with an I/O error.
    QTest::newRow("error while reading") << "/proc/self/mem"
                                         << "Failed to read %1: Input/output error";
}

void TestFileTools::readFileFailures()
{
    QFETCH(QString, file);
    QFETCH(QString, message);

    // Rows with an absolute path are used as they are; the others are placed in the test's folder.
    const QString target = file.startsWith(QLatin1Char('/')) ? file : path(file);
    const QString expected = QString(message).replace(QLatin1String("%1"), target);
    QCOMPARE(errorOf([&] { FileTools::readFile(target, false); }), expected);
    // A copy reports a source it cannot read in the same words as readFile, and it must not leave
    // an empty or partial target behind.
    QCOMPARE(errorOf([&] { FileTools::copyFile(target, path("copy")); }), expected);
    QVERIFY(!QFile::exists(path("copy")));
}

void TestFileTools::writeFileCreatesFoldersAndReplaces()
{
    const QString target = path("out/sub/data.txt");
    // Neither "out" nor "out/sub" exists yet, so the write has to make both.
    FileTools::writeFile(target, "a longer first content", false);
    QCOMPARE(contentOf(target), QByteArray("a longer first content"));
    // 5 bytes over 22: a write that did not truncate would leave the tail of the first content.
    FileTools::writeFile(target, "short", false);
    QCOMPARE(contentOf(target), QByteArray("short"));
    FileTools::writeFile(target, "text\n", true);
    QCOMPARE(contentOf(target), QByteArray("text\n"));
}

void TestFileTools::writeFileFailsWhenParentIsAFile()
{
    putFile(path("plain"), "x");
    // The parent is a regular file, so its folder cannot be made. The message names the target and
    // not the parent.
    const QString target = path("plain/data.txt");
    QCOMPARE(errorOf([&] { FileTools::writeFile(target, "data", false); }),
             QStringLiteral("Failed to write %1: Not a directory").arg(target));
    QCOMPARE(contentOf(path("plain")), QByteArray("x"));
}

// Qt buffers small writes and fails only when flushing; large ones fail at once.
void TestFileTools::writeFileTruncatesInPlaceOnFailure_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("buffered") << 10000;
    QTest::newRow("direct") << 100000;
}

void TestFileTools::writeFileTruncatesInPlaceOnFailure()
{
    QFETCH(int, size);
    const QString target = path("data.bin");
    putFile(target, QByteArray(100, 'o'));
    const QByteArray data(size, 'n');
    QString message;
    {
        // The block ends the life of the limit before the results are checked.
        const FileSizeLimit limit(1000);
        message = errorOf([&] { FileTools::writeFile(target, data, false); });
    }
    QVERIFY2(message.startsWith(QStringLiteral("Failed to write %1: ").arg(target)),
             qPrintable(message));
    // The first 1000 new bytes are on disk and the 100 old ones are gone: writeFile works on the
    // file itself and cannot go back, unlike saveFile.
    QCOMPARE(contentOf(target), QByteArray(1000, 'n'));
}

void TestFileTools::saveFileReplacesAtomically()
{
    const QString target = path("new/folder/data.bin");
    FileTools::saveFile(target, "first content");
    QCOMPARE(contentOf(target), QByteArray("first content"));
    FileTools::saveFile(target, "2nd");
    QCOMPARE(contentOf(target), QByteArray("2nd"));
    // Temporary files start with a dot, so without the Hidden filter a leftover would go
    // unnoticed. The same filter is used in the later listings.
    QCOMPARE(QDir(path("new/folder")).entryList(QDir::Files | QDir::Hidden),
             QStringList {"data.bin"});
}

void TestFileTools::saveFileKeepsOldFileOnFailure_data()
{
    // The same two sizes, so that a failure while flushing and one while writing are both covered
    // for saveFile.
    writeFileTruncatesInPlaceOnFailure_data();
}

void TestFileTools::saveFileKeepsOldFileOnFailure()
{
    QFETCH(int, size);
    const QString target = path("data.bin");
    putFile(target, QByteArray(100, 'o'));
    QString message;
    {
        const FileSizeLimit limit(1000);
        message = errorOf([&] { FileTools::saveFile(target, QByteArray(size, 'n')); });
    }
    // The reason is compared in full: the system's own text has to come through in both rows,
    // however late the failure shows up.
    QCOMPARE(message, QStringLiteral("Failed to write %1: File too large").arg(target));
    // The new bytes went to a temporary file, so the 100 old ones are untouched, and the listing
    // shows that the temporary file is gone.
    QCOMPARE(contentOf(target), QByteArray(100, 'o'));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList {"data.bin"});
}

void TestFileTools::saveFileFailsWhenParentIsAFile()
{
    putFile(path("plain"), "x");
    const QString target = path("plain/data.txt");
    const QString message = errorOf([&] { FileTools::saveFile(target, "data"); });
    QVERIFY2(message.startsWith(QStringLiteral("Failed to write %1: ").arg(target)),
             qPrintable(message));
    QCOMPARE(contentOf(path("plain")), QByteArray("x"));
}

void TestFileTools::failedSaveLeavesNothingInTheRenamedFolder_data()
{
    // The moment of the rename: after the write, after prepareCommit(), or after the write with no
    // commit following. In the last case the destructor alone has to clean up.
    QTest::addColumn<QString>("renamedWhen");
    QTest::newRow("written") << "written";
    QTest::newRow("prepared for the commit") << "prepared";
    QTest::newRow("abandoned without a commit") << "abandoned";
}

// The project's folder is renamed while its file is saved: the save fails,
// and the folder holds the old file and nothing of the save's.
void TestFileTools::failedSaveLeavesNothingInTheRenamedFolder()
{
    QFETCH(QString, renamedWhen);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("project")));
    putFile(path("project/a.vwb"), "old");
    {
        // The block makes the destructor run before the folder is listed.
        SaveFile file(path("project/a.vwb"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("new"), qint64(3));
        if (renamedWhen == QLatin1String("prepared"))
            QVERIFY(file.prepareCommit());
        // From here on the path under "project" leads nowhere, while the temporary file lives on
        // in "moved". Removing it by its old path would miss it.
        QVERIFY(QDir(m_dir->path()).rename(QStringLiteral("project"), QStringLiteral("moved")));
        if (renamedWhen != QLatin1String("abandoned")) {
            QVERIFY(!file.commit());
            QCOMPARE(file.errorString(), QStringLiteral("No such file or directory"));
        }
    }
    QCOMPARE(QDir(path("moved")).entryList(QDir::Files | QDir::Hidden), QStringList {"a.vwb"});
    QCOMPARE(contentOf(path("moved/a.vwb")), QByteArray("old"));
    // The failed save must not make the old folder again.
    QVERIFY(!QFileInfo::exists(path("project")));
}

// The temporary file's name must not grow with the target's.
void TestFileTools::saveFileTakesNamesAtTheLengthLimit_data()
{
    QTest::addColumn<int>("nameBytes");
    QTest::addColumn<bool>("replaces");
    // 255 bytes is the longest name common Linux file systems take. Anything appended to such a
    // name to form a temporary one would make it too long to create.
    QTest::newRow("249 bytes, replaced") << 249 << true;
    QTest::newRow("255 bytes, replaced") << 255 << true;
    QTest::newRow("255 bytes, new") << 255 << false;
}

void TestFileTools::saveFileTakesNamesAtTheLengthLimit()
{
    QFETCH(int, nameBytes);
    QFETCH(bool, replaces);
    // The ending has four characters and the name is plain ASCII, so the name has exactly
    // nameBytes bytes.
    const QString name = QString(nameBytes - 4, QLatin1Char('n')) + QStringLiteral(".vwb");
    const QString target = path(name);
    if (replaces)
        putFile(target, "old");

    QCOMPARE(errorOf([&] { FileTools::saveFile(target, "new"); }), QStringLiteral("no error"));
    QCOMPARE(contentOf(target), QByteArray("new"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList {name});
}

void TestFileTools::saveFileKeepsOwnerAndMode_data()
{
    // The modes are octal permission bits with the set-id and sticky bits in front: 02750 is
    // set-group-id with 0750, and 05700 is set-user-id and sticky with 0700.
    QTest::addColumn<uint>("mode");
    QTest::addColumn<bool>("otherOwner");
    QTest::newRow("group-writable") << 0664u << false;
    QTest::newRow("read-only") << 0444u << false;
    QTest::newRow("set-group-id") << 02750u << false;
    QTest::newRow("set-user-id and sticky") << 05700u << false;
    QTest::newRow("another owner and group") << 0640u << true;
    QTest::newRow("another owner, set-id bits") << 06755u << true;
}

// Only the superuser writes a read-only file or gives a file away.
void TestFileTools::saveFileKeepsOwnerAndMode()
{
    QFETCH(uint, mode);
    QFETCH(bool, otherOwner);
    if (geteuid() != 0 && (otherOwner || !(mode & S_IWUSR)))
        QSKIP("needs the superuser");
    const QString target = path("kept.vwb");
    putFile(target, "old");
    const QByteArray encoded = QFile::encodeName(target);
    // Numeric ids need no account of that name on the machine.
    const uid_t owner = otherOwner ? 4321 : geteuid();
    const gid_t group = otherOwner ? 4322 : getegid();
    // The owner is set before the mode because chown clears the set-id bits on Linux. A save that
    // applied them the other way round would lose the 06000 of the last row.
    QCOMPARE(chown(encoded.constData(), owner, group), 0);
    QCOMPARE(chmod(encoded.constData(), mode), 0);

    FileTools::saveFile(target, "new");

    struct stat saved;
    QCOMPARE(stat(encoded.constData(), &saved), 0);
    QCOMPARE(contentOf(target), QByteArray("new"));
    // The mask cuts off the file type bits, which st_mode holds as well.
    QCOMPARE(uint(saved.st_mode & 07777), mode);
    QCOMPARE(saved.st_uid, owner);
    QCOMPARE(saved.st_gid, group);
}

void TestFileTools::saveFileReplacesTheFileALinkNames()
{
    putFile(path("real.vwb"), "old");
    QVERIFY(QFile::link(path("real.vwb"), path("link.vwb")));
    // Renaming a temporary file onto the link's own path would turn the link into a regular file
    // and leave real.vwb old. The save has to resolve the link first.
    FileTools::saveFile(path("link.vwb"), "new");
    QVERIFY(QFileInfo(path("link.vwb")).isSymLink());
    QCOMPARE(contentOf(path("real.vwb")), QByteArray("new"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList({"link.vwb", "real.vwb"}));
}

void TestFileTools::savedNewFileTakesTheModeTheUmaskAllows_data()
{
    QTest::addColumn<uint>("mask");
    QTest::newRow("022") << 022u;
    QTest::newRow("027") << 027u;
    QTest::newRow("none") << 0u;
}

void TestFileTools::savedNewFileTakesTheModeTheUmaskAllows()
{
    QFETCH(uint, mask);
    // The umask belongs to the whole process, so it is put back before the checks, which return
    // early on failure.
    const mode_t before = umask(mask);
    FileTools::saveFile(path("new.vwb"), "new");
    umask(before);
    struct stat saved;
    QCOMPARE(stat(QFile::encodeName(path("new.vwb")).constData(), &saved), 0);
    // 0666 without the masked bits: a mask of 022 gives 0644, 027 gives 0640, and no mask gives
    // 0666.
    QCOMPARE(uint(saved.st_mode & 07777), 0666u & ~mask);
}

void TestFileTools::saveOnAReadOnlyFileSystemNamesTheSystemsReason()
{
    TinyTmpfs disk;
    if (!disk.isMounted())
        QSKIP("no tmpfs can be mounted here");
    const QString target = disk.filePath(QStringLiteral("data.txt"));
    // The old file has to be written while the disk still accepts writes.
    putFile(target, "old");
    QVERIFY(disk.makeReadOnly());

    // The reason must be the one the system gives for the read-only disk, in its own words.
    QCOMPARE(errorOf([&] { FileTools::saveFile(target, "new"); }),
             QStringLiteral("Failed to write %1: Read-only file system").arg(target));
    QCOMPARE(contentOf(target), QByteArray("old"));
}

// A disk with a page left takes part of a write and then fails it, which
// QFile reports without a reason; with none left the first write fails.
void TestFileTools::savingOnAFullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<int>("freePages");
    QTest::newRow("a page free") << 1;
    QTest::newRow("nothing free") << 0;
}

void TestFileTools::savingOnAFullDiskKeepsTheOldFile()
{
    QFETCH(int, freePages);
    TinyTmpfs disk;
    if (!disk.isMounted())
        QSKIP("no tmpfs can be mounted here");
    const QString target = disk.filePath(QStringLiteral("data.txt"));
    putFile(target, "old");
    QVERIFY(disk.fill(freePages));

    // With pages of 4096 bytes the data needs three, so it does not fit even in the row that
    // leaves one page free.
    const QString message
        = errorOf([&] { FileTools::saveFile(target, QByteArray(10000, 'n')); });
    // Both rows expect the same full reason, so the partial write must not end in an empty or
    // general one.
    QCOMPARE(message, QStringLiteral("Failed to write %1: No space left on device").arg(target));
    QCOMPARE(contentOf(target), QByteArray("old"));
}

// Four files a to d hold "old"; the group writes "new" to each, but the
// failing one cannot be written.
// An entry beside the target, made before the save; a file unless said
// otherwise, this user's, unchanged for that many minutes.
void TestFileTools::saveRemovesOnlyOurOwnStaleLeftovers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("others");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("removed");

    // The form the sweep looks for: a dot, the start of a target's name, a dot, eight lowercase
    // letters or digits, and the mark. The near misses below each break one part of it.
    const QString ours = QStringLiteral(".data.bin.ab12cd34.vlt-partial");
    QTest::newRow("ours, an hour old") << ours << "file" << false << 60 << true;
    // The sweep is not tied to the target being saved: a leftover of other.txt goes as well.
    // Together with the next row this puts the age limit somewhere between 10 and 20 minutes, so a
    // save still in progress keeps its file.
    QTest::newRow("ours, 20 minutes old") << ".other.txt.00000000.vlt-partial"
                                          << "file" << false << 20 << true;
    QTest::newRow("ours, a save 10 minutes in") << ours << "file" << false << 10 << false;
    QTest::newRow("ours, just made") << ours << "file" << false << 0 << false;
    // The first dot is the prefix and the second belongs to the target's own name, ".config".
    QTest::newRow("ours, for a hidden target") << "..config.ab12cd34.vlt-partial"
                                               << "file" << false << 60 << true;
    QTest::newRow("ours, for a name with a line break") << ".a\nb.ab12cd34.vlt-partial"
                                                        << "file" << false << 60 << true;
    QTest::newRow("another user's") << ours << "file" << true << 60 << false;
    QTest::newRow("a letter short") << ".data.bin.ab12cd3.vlt-partial"
                                    << "file" << false << 60 << false;
    QTest::newRow("a letter long") << ".data.bin.ab12cd345.vlt-partial"
                                   << "file" << false << 60 << false;
    QTest::newRow("capitals") << ".data.bin.AB12CD34.vlt-partial"
                              << "file" << false << 60 << false;
    QTest::newRow("with an extension") << ".data.bin.ab12cd34.vlt-partial.png"
                                       << "file" << false << 60 << false;
    // In a regular expression a plain $ also matches before a final line break, so a pattern that
    // ended in it would wrongly take this name.
    QTest::newRow("ending in a line break") << ".data.bin.ab12cd34.vlt-partial\n"
                                            << "file" << false << 60 << false;
    QTest::newRow("another mark") << ".data.bin.ab12cd34.vlt-part"
                                  << "file" << false << 60 << false;
    // Between the two dots at least one character of a target's name is required.
    QTest::newRow("without the target's name") << "..ab12cd34.vlt-partial"
                                               << "file" << false << 60 << false;
    QTest::newRow("not hidden") << "data.bin.ab12cd34.vlt-partial"
                                << "file" << false << 60 << false;
    // A user's file, named as the program's temporary files once were.
    QTest::newRow("a user's settings, a day old") << ".vltsettings"
                                                  << "file" << false << 24 * 60 << false;
    // Name, owner and age all fit here, but a link is not something a save leaves behind in this
    // place.
    QTest::newRow("a link") << ours << "link" << false << 60 << false;
    // A publish stages the files of a split output in a folder of that name.
    QTest::newRow("ours, a folder") << ours << "folder" << false << 60 << true;
    QTest::newRow("ours, a folder of staged files") << ours << "staging" << false << 60 << true;
    QTest::newRow("ours, a folder a publish stages in") << ours << "staging" << false << 10
                                                        << false;
    QTest::newRow("another user's folder") << ours << "folder" << true << 60 << false;
}

void TestFileTools::saveRemovesOnlyOurOwnStaleLeftovers()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, others);
    QFETCH(int, minutes);
    QFETCH(bool, removed);
    const QString entry = path(name);
    // This file is what the links point to; its data shows at the end that removing an entry did
    // not follow a link.
    putFile(path("linked"), "data");
    if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(path("linked"), entry));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(entry));
    } else if (kind == QLatin1String("staging")) {
        QVERIFY(QDir().mkdir(entry));
        putFile(entry + QStringLiteral("/0"), "staged");
        // A link inside a staging folder has to go as a link, together with the folder, while the
        // file it names stays.
        QVERIFY(QFile::link(path("linked"), entry + QStringLiteral("/1")));
    } else {
        putFile(entry, "left over");
    }
    if (others && ::chown(QFile::encodeName(entry).constData(), 65534, 65534) != 0)
        QSKIP("giving a file away needs the superuser");
    // Ageing comes last, because putting files into a folder renews the folder's modification
    // time.
    QVERIFY(ageBy(entry, minutes));

    // Saving any file in the folder sets off the sweep.
    FileTools::saveFile(path("data.bin"), "saved");
    // exists() follows links, so isSymLink() is asked as well to notice the link itself.
    QCOMPARE(QFileInfo::exists(entry) || QFileInfo(entry).isSymLink(), !removed);
    QCOMPARE(contentOf(path("linked")), QByteArray("data"));
    QCOMPARE(contentOf(path("data.bin")), QByteArray("saved"));
}

// A save that dies leaves its temporary file; aged, the next save's sweep
// takes it for what it is, whatever the target's name.
void TestFileTools::temporaryFilesAreTheOnesTheSweepRemoves_data()
{
    QTest::addColumn<QString>("name");

    // The two UTF-16 halves of one emoji, which takes four bytes in UTF-8.
    const QChar smiley[] = {QChar(0xd83d), QChar(0xde00)};
    QTest::newRow("short") << "data.json";
    QTest::newRow("hidden") << ".config";
    QTest::newRow("with a line break") << "a\nb";
    // 251 letters and the four of the ending make 255 bytes.
    QTest::newRow("255 bytes") << QString(251, QLatin1Char('n')) + ".vwb";
    // 127 letters of two bytes and one of a single byte make 255 bytes in only 128 characters.
    QTest::newRow("255 bytes of two-byte characters")
        << QString(127, QChar(0xe9)) + QLatin1Char('a');
    // A pair of UTF-16 halves across the cut would not encode.
    QTest::newRow("255 bytes of four-byte characters")
        << "a" + QString(smiley, 2).repeated(63) + "bc";
}

void TestFileTools::temporaryFilesAreTheOnesTheSweepRemoves()
{
    QFETCH(QString, name);
    // Opened and written but never committed, so its temporary file is on disk as it would be
    // after a crash.
    SaveFile dying(path(name));
    QVERIFY(dying.open(QIODevice::WriteOnly));
    QCOMPARE(dying.write("new"), qint64(3));
    const QStringList entries = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    // Only the temporary file is there: the target does not appear before a commit.
    QCOMPARE(entries.size(), 1);
    const QString temporary = entries.constFirst();
    QVERIFY2(SaveFile::isTemporaryName(temporary), qPrintable(temporary));
    // ".", the start of the target's name, ".", eight letters, the mark.
    const QString start = temporary.mid(1, temporary.size() - 22);
    // The 22 are the two dots, the eight letters and the 12 characters of ".vlt-partial". What
    // remains must be the start of the target's name, whole if it is short and otherwise at least
    // 31 UTF-16 units: "data.json" has to appear in full.
    QVERIFY2(name.startsWith(start) && start.size() >= std::min(int(name.size()), 31),
             qPrintable(temporary));
    QVERIFY(ageBy(path(temporary), 60));

    // The sweep has to recognise the name that SaveFile made, so the maker and the sweep cannot
    // drift apart. The object is still alive here and is destroyed after its file has gone.
    FileTools::saveFile(path("other"), "saved");
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList {"other"});
}

// Each row makes "kept", which is there already, "other", where another
// process puts a file meanwhile, and "new/deeper", where the row may write.
void TestFileTools::madeFoldersRemovesOnlyTheEmptyFoldersItMade_data()
{
    QTest::addColumn<bool>("written");
    QTest::newRow("nothing written") << false;
    QTest::newRow("a file written") << true;
}

void TestFileTools::madeFoldersRemovesOnlyTheEmptyFoldersItMade()
{
    QFETCH(bool, written);
    QVERIFY(QDir().mkpath(path("kept")));
    {
        // The folders are cleaned up when this object is destroyed at the end of the block.
        MadeFolders folders;
        // An empty result means success, also for "kept", which is there already and so must not
        // count as made.
        for (const char *name : {"kept", "other", "new/deeper"})
            QCOMPARE(folders.makeFolder(path(QString::fromLatin1(name))), QString());
        putFile(path("other/theirs"), "theirs");
        if (written)
            putFile(path("new/deeper/c"), "new");
    }
    QVERIFY(QFileInfo(path("kept")).isDir());
    QCOMPARE(QDir(path("other")).entryList(QDir::Files | QDir::Hidden), QStringList {"theirs"});
    // With nothing written both levels go, "new/deeper" and then "new"; a single file in the inner
    // one keeps both.
    QCOMPARE(QFileInfo::exists(path("new")), written);
    QCOMPARE(contentOf(path("new/deeper/c")), written ? QByteArray("new") : "<missing>");
}

// writeFile needs no write permission on the folder, saveFile does for its
// temporary file. Root bypasses the permission bits, so the failures above
// cover what root cannot.
void TestFileTools::readOnlyFolder()
{
    if (geteuid() == 0)
        QSKIP("root ignores folder permissions");
    const QString folder = path("locked");
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/data.txt");
    putFile(target, "old");
    // Without write permission on the folder no entry can be made or renamed in it, but an
    // existing file can still be opened and overwritten.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

    // The results are kept in variables and checked only after the permissions are back. A check
    // that failed earlier would return and leave a folder whose entries cannot be removed.
    const QString message = errorOf([&] { FileTools::saveFile(target, "new"); });
    const QByteArray afterSave = contentOf(target);
    FileTools::writeFile(target, "in place", false);
    const QByteArray afterWrite = contentOf(target);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY2(message.startsWith(QStringLiteral("Failed to write %1: ").arg(target)),
             qPrintable(message));
    QCOMPARE(afterSave, QByteArray("old"));
    QCOMPARE(afterWrite, QByteArray("in place"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList {"data.txt"});
}

void TestFileTools::copyFile()
{
    // Five bytes, with the NUL counted and the carriage return included: a copy must not translate
    // line ends.
    const QByteArray data("a\r\nb\0", 5);
    putFile(path("source"), data);
    // The folder "deep" does not exist yet; the copy makes it.
    FileTools::copyFile(path("source"), path("deep/target"));
    QCOMPARE(contentOf(path("deep/target")), data);

    putFile(path("plain"), "x");
    const QString target = path("plain/target");
    QCOMPARE(errorOf([&] { FileTools::copyFile(path("source"), target); }),
             QStringLiteral("Failed to write %1: Not a directory").arg(target));
}

void TestFileTools::touchFile()
{
    const QString missing = path("created");
    FileTools::touchFile(missing);
    QVERIFY(QFile::exists(missing));
    QCOMPARE(contentOf(missing), QByteArray());

    const QString existing = path("existing");
    putFile(existing, "content");
    // Two days back, and the check below asks only for more than one day later, so clock
    // resolution plays no part.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-2);
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // An existing file gets a new time and keeps its content; one that does not exist is made.
    FileTools::touchFiles({existing, path("second")});
    QCOMPARE(contentOf(existing), QByteArray("content"));
    QVERIFY(QFileInfo(existing).lastModified() > old.addDays(1));
    QVERIFY(QFile::exists(path("second")));

    // A path that cannot be opened is passed over without a report.
    FileTools::touchFile(path("no/such/folder/file"));
    QVERIFY(!QFile::exists(path("no")));
}

void TestFileTools::deleteFiles()
{
    putFile(path("a"), "a");
    putFile(path("b"), "b");
    // The link points to nothing, so exists() reports false for it. A deletion that asked exists()
    // first would leave the link in place.
    QVERIFY(QFile::link(path("nowhere"), path("dangling")));
    // A name that does not exist is passed over, and the files after it are still deleted.
    FileTools::deleteFiles({path("a"), path("missing"), path("dangling"), path("b")});
    QVERIFY(!QFile::exists(path("a")));
    QVERIFY(!QFile::exists(path("b")));
    QVERIFY(!QFileInfo(path("dangling")).isSymLink());
    FileTools::deleteFiles({});
}

void TestFileTools::deleteFilesErrors()
{
    putFile(path("a"), "a");
    putFile(path("b"), "b");
    QCOMPARE(errorOf([&] {
                 // The list is worked through in order and stops at the first error: "a" is gone
                 // by then, and "b" is never reached.
                 FileTools::deleteFiles({path("a"), QString(), path("b")});
             }),
             QStringLiteral("Delete file: No name given"));
    QVERIFY(!QFile::exists(path("a")));
    QVERIFY(QFile::exists(path("b")));

    QVERIFY(QDir().mkpath(path("folder")));
    QCOMPARE(errorOf([&] {
                 // A folder, even an empty one, is not deleted as a file, and this error stops the
                 // list as well.
                 FileTools::deleteFiles({path("folder"), path("b")});
             }),
             QStringLiteral("%1: Failed to delete file").arg(path("folder")));
    QVERIFY(QFile::exists(path("b")));
}

void TestFileTools::ensureParentDirectoryResolvesRelativePaths()
{
    // The working folder belongs to the whole process, so it is restored before the checks can
    // return.
    const QString saved = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    FileTools::ensureParentDirectory(QStringLiteral("x/y/file.txt"));
    // A bare name has the working folder as its parent, which exists, so there is nothing to make.
    FileTools::ensureParentDirectory(QStringLiteral("top.txt"));
    QDir::setCurrent(saved);
    QVERIFY(QFileInfo(path("x/y")).isDir());
    QVERIFY(!QFile::exists(path("x/y/file.txt")));
}

void TestFileTools::makeFolderNamesTheReason_data()
{
    QTest::addColumn<QString>("folder");
    // makeFolder returns its reason and does not throw; an empty reason means that the folder is
    // there afterwards, whether new or old.
    QTest::addColumn<QString>("reason");

    QTest::newRow("new and nested") << "a/b/c" << "";
    QTest::newRow("already there") << "existing" << "";
    QTest::newRow("a file of that name") << "plain" << "Not a directory";
    QTest::newRow("below a file") << "plain/sub" << "Not a directory";
}

void TestFileTools::makeFolderNamesTheReason()
{
    QFETCH(QString, folder);
    QFETCH(QString, reason);

    putFile(path("plain"), "x");
    QVERIFY(QDir().mkpath(path("existing")));
    QCOMPARE(FileTools::makeFolder(path(folder)), reason);
    // The folder must exist exactly when no reason is given.
    QCOMPARE(QFileInfo(path(folder)).isDir(), reason.isEmpty());
    QCOMPARE(contentOf(path("plain")), QByteArray("x"));
}

void TestFileTools::normalization()
{
    // The same visible letter as two characters, e and a combining accent, and below as the single
    // U+00E9. Compared as strings the two paths differ, which is why they are brought to the
    // composed form.
    const QString decomposed = QStringLiteral("/tmp/Caf") + QLatin1Char('e') + QChar(0x0301);
    const QString composed = QStringLiteral("/tmp/Caf") + QChar(0x00E9);
    QCOMPARE(FileTools::normalizedPath(decomposed), composed);
    QCOMPARE(FileTools::normalizedPath(composed), composed);
    QVERIFY(!FileTools::isNormalizedPath(decomposed));
    QVERIFY(FileTools::isNormalizedPath(composed));
    // A null path counts as normalized, so callers need no check of their own for it.
    QVERIFY(FileTools::isNormalizedPath(QString()));
}

void TestFileTools::filesFromMimeDataKeepsOneEntryPerUrl()
{
    QMimeData data;
    // The web address in the middle becomes an empty entry and is not left out, so entry 1 still
    // belongs to URL 1 and the third file stays at index 2.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/a/one.png")),
                  QUrl(QStringLiteral("https://example.invalid/two.png")),
                  QUrl::fromLocalFile(QStringLiteral("/b/three.png"))});
    QCOMPARE(
        FileTools::filesFromMimeData(&data),
        (QStringList {QStringLiteral("/a/one.png"), QString(), QStringLiteral("/b/three.png")}));
}

void TestFileTools::filesFromMimeDataComposesPaths()
{
    // Dropped paths are brought to the composed form on the way in.
    const QString decomposed = QStringLiteral("/tmp/e\u0301.png");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(decomposed)});
    const QStringList paths = FileTools::filesFromMimeData(&data);
    QCOMPARE(paths, QStringList {QStringLiteral("/tmp/\u00e9.png")});
}

void TestFileTools::wildcardToRegExp_data()
{
    QTest::addColumn<QString>("wildcard");
    QTest::addColumn<bool>("caseSensitive");
    // The exact pattern is compared as well as its effect: a star becomes ".*", a question mark
    // ".", the other special characters are escaped, and the whole is anchored at both ends.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("matches");

    QTest::newRow("star, any case") << "*.png" << false << "^.*\\.png$"
                                    << "/a/B.PNG" << true;
    // The star crosses folder borders, unlike in a shell pattern.
    QTest::newRow("star matches a slash") << "a*" << true << "^a.*$"
                                          << "a/b/c" << true;
    QTest::newRow("anchored") << "*.png" << true << "^.*\\.png$"
                              << "a.png.bak" << false;
    QTest::newRow("question mark, case-sensitive") << "a?c.(1)" << true << "^a.c\\.\\(1\\)$"
                                                   << "A1c.(1)" << false;
    QTest::newRow("question mark, any case") << "a?c.(1)" << false << "^a.c\\.\\(1\\)$"
                                             << "A1c.(1)" << true;
    QTest::newRow("question mark is one character") << "a?c" << true << "^a.c$"
                                                    << "abbc" << false;
    QTest::newRow("dot is no wildcard") << "a.png" << true << "^a\\.png$"
                                        << "aXpng" << false;
    // A closed pair of brackets with something in it is carried over as a character class.
    QTest::newRow("bracket class") << "[ab]*" << true << "^[ab].*$"
                                   << "b.txt" << true;
    QTest::newRow("bracket class excludes") << "[ab]*" << true << "^[ab].*$"
                                            << "c.txt" << false;
    QTest::newRow("plus and parentheses literal") << "a+b(1).png" << true << "^a\\+b\\(1\\)\\.png$"
                                                  << "a+b(1).png" << true;
    QTest::newRow("plus is no repetition") << "a+b(1).png" << true << "^a\\+b\\(1\\)\\.png$"
                                           << "aab1.png" << false;
    QTest::newRow("all other specials literal")
        << "$x{2}|y^\\" << true << "^\\$x\\{2\\}\\|y\\^\\\\$"
        << "$x{2}|y^\\" << true;
    QTest::newRow("alternation is literal") << "a|b" << true << "^a\\|b$"
                                            << "a" << false;
    // Without a closing bracket the pattern would be invalid, so the opening one is escaped.
    QTest::newRow("unbalanced bracket literal") << "a[1.png" << true << "^a\\[1\\.png$"
                                                << "a[1.png" << true;
    // In the regular expression syntax a closing bracket directly after the opening one is a
    // member of the class, which would leave the class open. Both are therefore escaped.
    QTest::newRow("empty brackets literal") << "x[]" << true << "^x\\[\\]$"
                                            << "x[]" << true;
    QTest::newRow("empty wildcard") << "" << true << "^$"
                                    << "" << true;
}

void TestFileTools::wildcardToRegExp()
{
    QFETCH(QString, wildcard);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, pattern);
    QFETCH(QString, subject);
    QFETCH(bool, matches);

    const QRegularExpression expression = FileTools::wildcardToRegExp(
        wildcard, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    // An invalid expression matches nothing, so without this check the rows that expect no match
    // could pass for the wrong reason.
    QVERIFY(expression.isValid());
    QCOMPARE(expression.pattern(), pattern);
    QCOMPARE(expression.patternOptions(),
             caseSensitive ? QRegularExpression::NoPatternOption
                           : QRegularExpression::CaseInsensitiveOption);
    QCOMPARE(expression.match(subject).hasMatch(), matches);
}

void TestFileTools::commonPathPrefix_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("prefix");

    QTest::newRow("empty list") << QStringList() << "";
    // The prefix ends with the last slash that the paths share, so a single name without a slash
    // gives nothing.
    QTest::newRow("single name without slash") << QStringList {"x"} << "";
    QTest::newRow("single folder") << QStringList {"/a/b/"} << "/a/b/";
    QTest::newRow("single file") << QStringList {"/a/b/c.png"} << "/a/b/";
    QTest::newRow("shared folder") << QStringList {"/a/b/c.png", "/a/b/d/e.png"} << "/a/b/";
    // The shared characters are "/a/b", but b is only part of a name, so the prefix is cut back to
    // "/a/".
    QTest::newRow("partial name") << QStringList {"/a/bc", "/a/bd"} << "/a/";
    QTest::newRow("nothing shared") << QStringList {"/a", "b/a"} << "";
    QTest::newRow("case-sensitive") << QStringList {"/p/A/x", "/p/a/x"} << "/p/";
    // "/a/b" is the whole first path, yet it counts as a file in "/a/" and not as the folder of
    // the second.
    QTest::newRow("shorter path first") << QStringList {"/a/b", "/a/b/c"} << "/a/";
    QTest::newRow("three paths") << QStringList {"/p/q/r", "/p/q/s", "/p/t"} << "/p/";
}

void TestFileTools::commonPathPrefix()
{
    QFETCH(QStringList, paths);
    QFETCH(QString, prefix);
    QCOMPARE(FileTools::commonPathPrefix(paths), prefix);
}

void TestFileTools::collectFilesWalksBreadthFirst()
{
    const QString d = path("d");
    QVERIFY(QDir().mkpath(d + "/s/t"));
    QVERIFY(QDir().mkpath(d + "/.hidden"));
    for (const char *name :
         {"a.PNG", "b.txt", ".h.png", "s/c.png", "s/t/e.png", "B.png", ".hidden/x.png"})
        putFile(d + "/" + QLatin1String(name), "x");
    putFile(path("direct.png"), "x");

    // The files of a folder come before those of its subfolders, so s/c.png precedes s/t/e.png.
    // The filter ignores case and takes a.PNG, the sorting does too and puts it before B.png, and
    // hidden files and folders are skipped.
    QCOMPARE(FileTools::collectFiles({d}, {"*.png"}),
             QStringList({d + "/a.PNG", d + "/B.png", d + "/s/c.png", d + "/s/t/e.png"}));
    // The filters also apply to files given directly: direct.png fits neither of the two and is
    // dropped.
    QCOMPARE(FileTools::collectFiles({d + "/s", path("direct.png")}, {"*.txt", "c.*"}),
             QStringList({d + "/s/c.png"}));
    // A file given directly comes before the contents of a folder, even when it is named after it.
    QCOMPARE(FileTools::collectFiles({d + "/s", path("direct.png")}, {"*.png"}),
             QStringList({path("direct.png"), d + "/s/c.png", d + "/s/t/e.png"}));
    // No filter means no files, not all files.
    QCOMPARE(FileTools::collectFiles({d}, {}), QStringList());
}

void TestFileTools::collectFilesCleansGivenPaths()
{
    const QString d = path("d");
    QVERIFY(QDir().mkpath(d));
    putFile(d + "/x.png", "x");
    // A given path that is not a folder is cleaned and filtered by name but not checked for
    // existence, so missing.png stays. The last one becomes y.txt in d and fails the filter.
    QCOMPARE(FileTools::collectFiles({d + "/./x.png", d + "/./missing.png", d + "//sub/../y.txt"},
                                     {"*.png"}),
             QStringList({d + "/x.png", d + "/missing.png"}));
    QCOMPARE(FileTools::collectFiles({d + "/"}, {"*.png"}), QStringList({d + "/x.png"}));
}

void TestFileTools::collectFilesStopsAtLinkCycles()
{
    const QString d = path("d");
    QVERIFY(QDir().mkpath(d + "/s"));
    putFile(d + "/a.png", "x");
    putFile(d + "/s/b.png", "x");
    // One link leads back to the top folder and the other to its own folder, so a walk by path
    // alone would not end.
    QVERIFY(QFile::link(d, d + "/s/up"));
    QVERIFY(QFile::link(d + "/s", d + "/s/self"));

    QCOMPARE(FileTools::collectFiles({d}, {"*.png"}), QStringList({d + "/a.png", d + "/s/b.png"}));
    // Started through the link, the walk reports paths spelled through the link. It still ends,
    // because s/up leads to the folder it started in.
    QCOMPARE(FileTools::collectFiles({d + "/s/up"}, {"*.png"}),
             QStringList({d + "/s/up/a.png", d + "/s/up/s/b.png"}));
}

void TestFileTools::collectFilesFollowsLinkedFolders()
{
    QVERIFY(QDir().mkpath(path("elsewhere")));
    QVERIFY(QDir().mkpath(path("d")));
    putFile(path("elsewhere/e.png"), "x");
    QVERIFY(QFile::link(path("elsewhere"), path("d/link")));
    // The result names the file through the link, where the user's folder has it, and not under
    // "elsewhere".
    QCOMPARE(FileTools::collectFiles({path("d")}, {"*.png"}), QStringList({path("d/link/e.png")}));
}

void TestFileTools::collectFilesTakesSpecialCharactersLiterally()
{
    putFile(path("a+b(1).png"), "x");
    // Read as a regular expression, "a+b(1).png" would match this name: the plus repeats the a and
    // the parentheses only group.
    putFile(path("aab1.png"), "x");
    QCOMPARE(FileTools::collectFiles({m_dir->path()}, {"a+b(1).png"}),
             QStringList({path("a+b(1).png")}));
}

void TestFileTools::uniqueDisplayNames_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("empty") << QStringList() << QStringList();
    QTest::newRow("distinct names")
        << QStringList {"/p/a.png", "/q/b.png"} << QStringList {"a.png", "b.png"};
    // Only the clashing names take their parent folder along; other.png is unique already and
    // stays short.
    QTest::newRow("one level tells apart")
        << QStringList {"/p/a/img.png", "/p/b/img.png", "/q/other.png"}
        << QStringList {"a/img.png", "b/img.png", "other.png"};
    // One level gives "c/img.png" for both, so a second one is added.
    QTest::newRow("two levels") << QStringList {"/x/c/img.png", "/y/c/img.png"}
                                << QStringList {"x/c/img.png", "y/c/img.png"};
    // The first path has no folder left to add, so only the second grows, and that is enough to
    // tell them apart.
    QTest::newRow("shorter path runs out")
        << QStringList {"c/img.png", "/b/c/img.png"} << QStringList {"c/img.png", "b/c/img.png"};
    // Equal paths can never be told apart, so adding folders has to stop at the full path, leading
    // slash included.
    QTest::newRow("same path twice")
        << QStringList {"/a/img.png", "/a/img.png"} << QStringList {"/a/img.png", "/a/img.png"};
    QTest::newRow("names differ in case only")
        << QStringList {"/p/A.png", "/q/a.png"} << QStringList {"A.png", "a.png"};
    // With one level the names are a/x.png, b/x.png and b/x.png. The first is unique by then, but
    // the whole group grows together to two levels.
    QTest::newRow("every member grows") << QStringList {"/p/a/x.png", "/q/b/x.png", "/r/b/x.png"}
                                        << QStringList {"p/a/x.png", "q/b/x.png", "r/b/x.png"};
    QTest::newRow("groups keep input order")
        << QStringList {"/1/a.png", "/2/b.png", "/3/a.png", "/4/b.png", "/5/c.png"}
        << QStringList {"1/a.png", "2/b.png", "3/a.png", "4/b.png", "c.png"};
    QTest::newRow("folder path") << QStringList {"/a/", "/b/"} << QStringList {"a/", "b/"};
}

void TestFileTools::uniqueDisplayNames()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, names);
    QCOMPARE(FileTools::uniqueDisplayNames(paths), names);
}

void TestFileTools::isBelowFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("below");

    QTest::newRow("file inside") << "/a/b" << "/a/b/c.json" << true;
    QTest::newRow("deeper") << "/a/b" << "/a/b/c/d" << true;
    QTest::newRow("the folder itself") << "/a/b" << "/a/b" << false;
    // "/a/bc/d" starts with the characters of "/a/b", so a plain prefix test is not enough: a
    // slash has to follow the folder's name.
    QTest::newRow("sibling sharing a prefix") << "/a/b" << "/a/bc/d" << false;
    QTest::newRow("parent") << "/a/b" << "/a" << false;
    // The root already ends in a slash; adding another one before the comparison would match
    // nothing.
    QTest::newRow("below the root") << "/" << "/etc" << true;
    QTest::newRow("the root itself") << "/" << "/" << false;
}

void TestFileTools::isBelowFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QFETCH(bool, below);
    QCOMPARE(FileTools::isBelowFolder(folder, path), below);
}

// The limit counts the bytes of the encoded name, not its characters; a
// bidirectional control is a character of a name.
void TestFileTools::unnameablePathReason_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");

    // PATH_MAX counts the NUL that ends a path, so one byte less is left for the path itself.
    const QString tooLong = QStringLiteral("the path is longer than this system allows (%1 bytes)")
                                .arg(PATH_MAX - 1);
    const QString control = QStringLiteral("the path holds a control character");
    const QString twoBytes(1, QChar(0x00e9));
    QTest::newRow("plain") << QStringLiteral("/a/b.png") << QString();
    QTest::newRow("the longest path") << QString(PATH_MAX - 1, QLatin1Char('a')) << QString();
    QTest::newRow("one byte more") << QString(PATH_MAX, QLatin1Char('a')) << tooLong;
    // With a PATH_MAX of 4096 this is 2047 letters, or 4094 bytes in UTF-8, which still fits. The
    // next row has 2048 letters and so 4096 bytes, one too many, although its count of characters
    // is far below the limit.
    QTest::newRow("the longest in letters of two bytes")
        << twoBytes.repeated((PATH_MAX - 1) / 2) << QString();
    QTest::newRow("letters of two bytes past it") << twoBytes.repeated(PATH_MAX / 2) << tooLong;
    // The NUL is added as a character of the string, so the check has to look at the full length
    // and not stop at it.
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) << control;
    QTest::newRow("U+0001") << QStringLiteral("a\u0001") << control;
    QTest::newRow("U+001F") << QStringLiteral("a\u001f") << control;
    QTest::newRow("delete") << QStringLiteral("a\u007f") << control;
    QTest::newRow("C1 U+009B") << QStringLiteral("a\u009b") << control;
    QTest::newRow("right-to-left override") << QStringLiteral("a\u202e") << QString();
    QTest::newRow("zero-width joiner") << QStringLiteral("a\u200d") << QString();
    QTest::newRow("line separator") << QStringLiteral("a\u2028") << QString();
}

void TestFileTools::unnameablePathReason()
{
    // Within this function the fetched value hides the member function of the same name.
    QFETCH(QString, path);
    QFETCH(QString, reason);
    QCOMPARE(FileTools::unnameablePathReason(path), reason);
}

VELTRANE_TEST_GUILESS_MAIN(TestFileTools)
#include "tst_filetools.moc"
