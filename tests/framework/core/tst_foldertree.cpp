/*
 * Runs FileTools::removeDirectoryRecursively and FileTools::copyDirectory on a real file system
 * and checks what they leave on disk. Each test builds a small tree with makeFile and QFile::link
 * inside the temporary folder that init provides, makes one call, then looks at the result through
 * exists, treeOf and contents. Removal tells failure by returning false, copying by throwing
 * Error, so the two are checked differently.
 */
#include "error.h"
#include "foldertree.h"
#include "testmain.h"

#include <QTemporaryDir>

#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

void makeFile(const QString &path, const QByteArray &data = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(data);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every entry below the folder, links not followed, relative and sorted.
QStringList treeOf(const QString &folder)
{
    QStringList entries;
    // Without Hidden the dot entries would go unlisted, and without System so would sockets and
    // dangling links. A link to a folder is listed but not entered.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(folder).relativeFilePath(it.next()));
    entries.sort();
    return entries;
}

bool exists(const QString &path)
{
    // QFileInfo::exists follows a link and is false for a dangling one, so the second test is what
    // finds a link left behind.
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

} // namespace

class TestFolderTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void removesWholeTreeWithHiddenEntries();
    void removingNothingSucceeds();
    void removingAFileFails();
    void removesLinksAsLinks();
    void removesDanglingLinks();
    void linkGivenAsTheFolderIsRemovedAsALink_data();
    void linkGivenAsTheFolderIsRemovedAsALink();
    void socketMakesRemovalFail();
    void relativePathIsResolved();
    void copiesTree();
    void copyFollowsLinksButNotCycles();
    void copyIntoAFileFails();

private:
    QString path(const QString &relative) const { return dir->filePath(relative); }

    std::unique_ptr<QTemporaryDir> dir;
};

void TestFolderTree::init()
{
    // Runs before every test and every data row, so a row never meets the links of the row before.
    // The assignment deletes the previous folder.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestFolderTree::removesWholeTreeWithHiddenEntries()
{
    for (const char *file : {"t/a.txt", "t/.hidden", "t/.git/config", "t/s/B.txt", "t/s/u/c"})
        makeFile(path(file));
    QVERIFY(QDir().mkpath(path("t/empty")));

    QVERIFY(FileTools::removeDirectoryRecursively(path("t")));
    QVERIFY(!exists(path("t")));
}

void TestFolderTree::removingNothingSucceeds()
{
    QVERIFY(FileTools::removeDirectoryRecursively(path("missing")));
}

void TestFolderTree::removingAFileFails()
{
    makeFile(path("f.txt"));
    QVERIFY(!FileTools::removeDirectoryRecursively(path("f.txt")));
    QVERIFY(exists(path("f.txt")));
}

void TestFolderTree::removesLinksAsLinks()
{
    makeFile(path("outside/keep.txt"));
    makeFile(path("t/a.txt"));
    QVERIFY(QFile::link(path("outside"), path("t/folder-link")));
    QVERIFY(QFile::link(path("outside/keep.txt"), path("t/file-link")));
    // Points back at the folder being removed, so a removal that followed links would walk in
    // circles.
    QVERIFY(QFile::link(path("t"), path("t/cycle")));

    QVERIFY(FileTools::removeDirectoryRecursively(path("t")));
    QVERIFY(!exists(path("t")));
    QCOMPARE(contents(path("outside/keep.txt")), QByteArray("x"));
}

void TestFolderTree::removesDanglingLinks()
{
    makeFile(path("t/a.txt"));
    QVERIFY(QFile::link(path("nowhere"), path("t/dangling")));
    QVERIFY(QFile::link(path("nowhere"), path("t/.hidden-dangling")));

    QVERIFY(FileTools::removeDirectoryRecursively(path("t")));
    QVERIFY(!exists(path("t")));
}

void TestFolderTree::linkGivenAsTheFolderIsRemovedAsALink_data()
{
    QTest::addColumn<QString>("spelling");
    QTest::newRow("plain") << "link";
    // With a slash after it, the system resolves a link to its target, so a removal using this
    // spelling unchanged would reach into "outside".
    QTest::newRow("trailing slash") << "link/";
    QTest::newRow("two trailing slashes") << "link//";
    QTest::newRow("dot segment") << "./link/";
}

void TestFolderTree::linkGivenAsTheFolderIsRemovedAsALink()
{
    QFETCH(QString, spelling);
    makeFile(path("outside/keep.txt"));
    QVERIFY(QFile::link(path("outside"), path("link")));

    QVERIFY(FileTools::removeDirectoryRecursively(dir->path() + QLatin1Char('/') + spelling));
    QVERIFY(!exists(path("link")));
    QCOMPARE(treeOf(path("outside")), QStringList {"keep.txt"});
}

void TestFolderTree::socketMakesRemovalFail()
{
    makeFile(path("t/a.txt"));
    const QByteArray socketPath = QFile::encodeName(path("t/s"));
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Strictly less, because qstrcpy also writes the terminating null byte.
    QVERIFY(size_t(socketPath.size()) < sizeof(address.sun_path));
    qstrcpy(address.sun_path, socketPath.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    // Binding creates the entry "s" on disk, and closing the descriptor leaves it there. The
    // result is checked only after the close, so a failing check leaks no descriptor.
    const int bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address));
    ::close(fd);
    QCOMPARE(bound, 0);

    QVERIFY(!FileTools::removeDirectoryRecursively(path("t")));
    // The plain file is gone although the call failed: one entry that cannot be removed does not
    // save its siblings.
    QCOMPARE(treeOf(path("t")), QStringList {"s"});
}

void TestFolderTree::relativePathIsResolved()
{
    makeFile(path("t/s/a.txt"));
    const QString current = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir->path()));
    const bool removed = FileTools::removeDirectoryRecursively("t");
    // The current folder belongs to the whole process, so it is restored before the checks, which
    // return from the test when they fail.
    QDir::setCurrent(current);
    QVERIFY(removed);
    QVERIFY(!exists(path("t")));
}

void TestFolderTree::copiesTree()
{
    makeFile(path("src/a.txt"), "a");
    // The length is given because the constructor would otherwise stop at the null byte and store
    // three bytes.
    makeFile(path("src/s/b.txt"), QByteArray("b\r\n\0", 4));
    makeFile(path("src/.hidden"));
    makeFile(path("src/.h/c.txt"));
    QVERIFY(QDir().mkpath(path("src/empty")));

    FileTools::copyDirectory(path("src"), path("out/target"));
    // Hidden files, hidden folders and the empty folder are not copied, while the missing parent
    // "out" is created.
    QCOMPARE(treeOf(path("out/target")), (QStringList {"a.txt", "s", "s/b.txt"}));
    QCOMPARE(contents(path("out/target/a.txt")), QByteArray("a"));
    QCOMPARE(contents(path("out/target/s/b.txt")), QByteArray("b\r\n\0", 4));
}

void TestFolderTree::copyFollowsLinksButNotCycles()
{
    makeFile(path("src/a.txt"));
    makeFile(path("outside/o.txt"));
    QVERIFY(QFile::link(path("outside"), path("src/linked")));
    QVERIFY(QFile::link(path("src"), path("src/cycle")));

    FileTools::copyDirectory(path("src"), path("out"));
    // treeOf does not enter links, so seeing "linked/o.txt" proves that "linked" became a real
    // folder. The cycle leaves no entry.
    QCOMPARE(treeOf(path("out")), (QStringList {"a.txt", "linked", "linked/o.txt"}));
}

void TestFolderTree::copyIntoAFileFails()
{
    makeFile(path("src/a.txt"));
    makeFile(path("src/b.txt"));
    makeFile(path("out"));

    // "out" is a file, so nothing can be created below it. The error names a.txt, not b.txt, and
    // the system's reason after the colon is left open.
    try {
        FileTools::copyDirectory(path("src"), path("out"));
        QFAIL("no error thrown");
    } catch (const Error &error) {
        QVERIFY2(error.message().startsWith("Failed to write " + path("out/a.txt") + ": "),
                 qPrintable(error.message()));
    }
}

VELTRANE_TEST_GUILESS_MAIN(TestFolderTree)
#include "tst_foldertree.moc"
