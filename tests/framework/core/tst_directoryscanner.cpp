/*
 * Checks a scanner that walks folder trees, filters the files by pattern, extension, hidden state
 * and skipped folder names, and can report progress or be canceled through a monitor. Tests that
 * need files create them below a temporary folder that is replaced before each test, run a scanner
 * and compare complete lists, so the order of results is checked along with their content. The
 * later tests cover one-level listings, symbolic links, the list of subfolders and the search for
 * a single file, which treat order and links differently from the scan.
 */
#include "directoryscanner.h"
#include "scanmonitor.h"
#include "testmain.h"

#include <QTemporaryDir>

#include <memory>

namespace {

// Creates the missing parent folders first, because opening a file for writing does not. QVERIFY2
// expands to a plain return on failure, so this helper has to stay void, and that return leaves
// the helper, not the calling test.
void makeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write("x");
}

// Answers false for the first allowed calls, true after them; records every
// status text.
class Monitor : public ScanMonitor
{
public:
    // The default of -1 means the monitor does not cancel at all.
    explicit Monitor(int allowed = -1) : allowed(allowed) { }

    // The count before the increment is compared: with allowed = 2, calls 0 and 1 answer false and
    // the third answers true. A negative limit stops the expression early, so calls then stays 0.
    bool isCanceled() override { return allowed >= 0 && calls++ >= allowed; }
    void setStatus(const QString &text) override { statuses.append(text); }

    int allowed;
    int calls = 0;
    QStringList statuses;
};

} // namespace

class TestDirectoryScanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void filters_data();
    void filters();
    void scanIsDepthFirstByNameIgnoringCase();
    void relativeFolderGivesRelativeResults();
    void hiddenEntries();
    void skippedFolderNames();
    void cancelMonitor();
    void statusTextShortensLongPaths_data();
    void statusTextShortensLongPaths();
    void missingFolderGivesNothing();
    void oneLevelListings();
    void linksToFoldersAreFollowedButNeverInACycle();
    void danglingLinkIsNoFile();
    void allSubdirectoriesInPreOrder();
    void allSubdirectoriesStopsAtCycles();
    void findFileRecursive_data();
    void findFileRecursive();
    void findFileRecursiveDoesNotEnterLinkedFolders();

private:
    QString path(const QString &relative) const { return dir->filePath(relative); }
    QStringList relativeScan(const DirectoryScanner &scanner) const;

    std::unique_ptr<QTemporaryDir> dir;
};

// Runs before each test function and data row. Assigning the new folder destroys the previous
// QTemporaryDir, which removes its tree, so no files carry over between rows.
void TestDirectoryScanner::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

// Strips the temporary root, whose name differs on each run, and keeps the scanner's order.
QStringList TestDirectoryScanner::relativeScan(const DirectoryScanner &scanner) const
{
    QStringList result;
    for (const QString &file : scanner.scanPaths(dir->path()))
        result.append(QDir(dir->path()).relativeFilePath(file));
    return result;
}

void TestDirectoryScanner::filters_data()
{
    QTest::addColumn<QStringList>("include");
    QTest::addColumn<QStringList>("exclude");
    QTest::addColumn<QStringList>("extensions");
    QTest::addColumn<QStringList>("expected");

    const QStringList none;
    QTest::newRow("no patterns keep every file")
        << none << none << none
        << QStringList {"logo.png.bak", "x.PNG", "y.jpg", "z.gif", "s/LOGO.PNG"};
    // The pattern has to reach the end of the path, so logo.png.bak is left out although it
    // contains ".png".
    QTest::newRow("wildcard ignores case at any depth")
        << QStringList {"*.png"} << none << none << QStringList {"x.PNG", "s/LOGO.PNG"};
    // Patterns are matched against the path, not the file name alone, so one without a leading
    // wildcard misses x.PNG.
    QTest::newRow("bare file name matches nothing")
        << QStringList {"x.PNG"} << none << none << QStringList();
    // s/LOGO.PNG matches both lists and is dropped.
    QTest::newRow("exclude wins over include")
        << QStringList {"*.png"} << QStringList {"*/s/*"} << none << QStringList {"x.PNG"};
    QTest::newRow("exclude alone")
        << none << QStringList {"*.png", "*.bak"} << none << QStringList {"y.jpg", "z.gif"};
    // Extensions are given without a dot, ignore case and look at the last suffix, so logo.png.bak
    // counts as "bak".
    QTest::newRow("extensions") << none << none << QStringList {"png", "jpg"}
                                << QStringList {"x.PNG", "y.jpg", "s/LOGO.PNG"};
}

void TestDirectoryScanner::filters()
{
    QFETCH(QStringList, include);
    QFETCH(QStringList, exclude);
    QFETCH(QStringList, extensions);
    QFETCH(QStringList, expected);

    for (const char *file : {"logo.png.bak", "x.PNG", "y.jpg", "z.gif", "s/LOGO.PNG"})
        makeFile(path(file));

    DirectoryScanner scanner;
    scanner.setIncludePatterns(include);
    scanner.setExcludePatterns(exclude);
    // Rows without extensions leave the scanner's default untouched instead of setting an empty
    // list.
    if (!extensions.isEmpty())
        scanner.setExtensions(extensions);
    QCOMPARE(relativeScan(scanner), expected);
}

void TestDirectoryScanner::scanIsDepthFirstByNameIgnoringCase()
{
    for (const char *file : {"b.txt", "A.txt", "c/d.txt", "C2/e.txt", "c/z/f.txt", "c/g.txt"})
        makeFile(path(file));

    // The files of a folder come before its subfolders, and c with all its content comes before
    // C2. A case-sensitive sort would put C2 first.
    QCOMPARE(relativeScan(DirectoryScanner()),
             (QStringList {"A.txt", "b.txt", "c/d.txt", "c/g.txt", "c/z/f.txt", "C2/e.txt"}));

    DirectoryScanner regex;
    // The explicit list type selects regular expressions over wildcard strings. The expression may
    // match anywhere in the path, so it also accepts c/z/f.txt below the named folder.
    regex.setIncludePatterns(QList<QRegularExpression> {QRegularExpression("/c/")});
    QCOMPARE(relativeScan(regex), (QStringList {"c/d.txt", "c/g.txt", "c/z/f.txt"}));
}

void TestDirectoryScanner::relativeFolderGivesRelativeResults()
{
    makeFile(path("top/a.txt"));
    makeFile(path("top/sub/b.txt"));
    const QString current = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir->path()));
    const QStringList paths = DirectoryScanner("*.txt").scanPaths("top");
    // The current folder belongs to the whole process, so it is restored before the comparison,
    // which returns from the function on failure and would leave later tests in the wrong place.
    QDir::setCurrent(current);
    QCOMPARE(paths, (QStringList {"top/a.txt", "top/sub/b.txt"}));
}

void TestDirectoryScanner::hiddenEntries()
{
    for (const char *file : {"a.txt", ".hidden.txt", ".git/config", "s/.h/b.txt"})
        makeFile(path(file));

    DirectoryScanner scanner;
    // A hidden folder is dropped with its content: s/.h/b.txt is missing although b.txt itself is
    // not hidden.
    QCOMPARE(relativeScan(scanner), QStringList {"a.txt"});
    scanner.setIncludeHidden(true);
    QCOMPARE(relativeScan(scanner),
             (QStringList {".hidden.txt", "a.txt", ".git/config", "s/.h/b.txt"}));
}

void TestDirectoryScanner::skippedFolderNames()
{
    // x/skip and x/Skip have to be two separate folders, so this needs a case-sensitive file
    // system.
    for (const char *file : {"skip/a.txt", "x/skip/b.txt", "Skip2/c.txt", "x/Skip/d.txt"})
        makeFile(path(file));

    const DirectoryScanner scanner(QStringList(), {"skip", "Skip2"});
    // Skipped names are compared whole and with case, at any depth: x/skip goes, x/Skip stays.
    QCOMPARE(relativeScan(scanner), QStringList {"x/Skip/d.txt"});
    // The start folder is exempt, so scanning "skip" directly still lists its file.
    QCOMPARE(scanner.scanPaths(path("skip")), QStringList {path("skip/a.txt")});
}

void TestDirectoryScanner::cancelMonitor()
{
    for (const char *file : {"a.txt", "b/c.txt", "d/e.txt"})
        makeFile(path(file));

    Monitor canceled(0);
    DirectoryScanner scanner;
    scanner.setCancelMonitor(&canceled);
    scanner.setStatusMonitor(&canceled);
    QCOMPARE(relativeScan(scanner), QStringList());
    // Cancellation is asked before the status is reported, so a scan canceled at once leaves no
    // text.
    QCOMPARE(canceled.statuses, QStringList());

    // Two polls are allowed: the root passes and gives a.txt, b passes and gives c.txt, and the
    // third poll, for d, stops the scan. What was found up to then is still returned.
    Monitor midway(2);
    scanner.setCancelMonitor(&midway);
    scanner.setStatusMonitor(&midway);
    QCOMPARE(relativeScan(scanner), (QStringList {"a.txt", "b/c.txt"}));
    QCOMPARE(midway.statuses.size(), 2);
}

void TestDirectoryScanner::statusTextShortensLongPaths_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("shown");

    // The slash and 39 letters make 40 characters, the longest path shown whole. One more slash
    // makes 41, and the text becomes "..." plus the last 40 characters.
    const QString forty = QStringLiteral("/") + QString(39, QLatin1Char('a'));
    QTest::newRow("40 characters whole") << forty << forty;
    QTest::newRow("41 characters shortened") << "/" + forty << "..." + forty;
}

void TestDirectoryScanner::statusTextShortensLongPaths()
{
    QFETCH(QString, folder);
    QFETCH(QString, shown);

    Monitor monitor;
    DirectoryScanner scanner;
    scanner.setStatusMonitor(&monitor);
    // The folder need not exist: the status text is set from the path as given, double slash
    // included.
    scanner.scan(folder);
    QCOMPARE(monitor.statuses, QStringList {QStringLiteral("Scanning directory '%1'").arg(shown)});
}

void TestDirectoryScanner::missingFolderGivesNothing()
{
    QCOMPARE(DirectoryScanner().scan(path("missing")), QList<QFileInfo>());
    QCOMPARE(DirectoryScanner().allSubdirectories(path("missing")), QStringList());
}

void TestDirectoryScanner::oneLevelListings()
{
    for (const char *file : {"b.png", "a.txt", "sub/c.png", "skip/d.png"})
        makeFile(path(file));

    const DirectoryScanner scanner({"*.png"}, {"skip"});
    // This listing ignores the scanner's settings: it keeps the dot entries, a.txt and the skipped
    // folder, and mixes files and folders by name. The two calls at the end of the test do apply
    // the pattern and the skipped name.
    const QList<QFileInfo> entries = scanner.sortedEntries(QDir(dir->path()));
    QStringList names;
    for (const QFileInfo &entry : entries)
        names.append(entry.fileName());
    QCOMPARE(names, (QStringList {".", "..", "a.txt", "b.png", "skip", "sub"}));

    QCOMPARE(scanner.files(QDir(dir->path())), QList<QFileInfo> {QFileInfo(path("b.png"))});
    QCOMPARE(scanner.subdirectories(QDir(dir->path())), QList<QFileInfo> {QFileInfo(path("sub"))});
}

void TestDirectoryScanner::linksToFoldersAreFollowedButNeverInACycle()
{
    makeFile(path("tree/a.txt"));
    makeFile(path("tree/sub/b.txt"));
    makeFile(path("outside/c.txt"));
    // Both this link and "self" lead back to a folder the scan is already inside, so entering them
    // would not end. "out" leads elsewhere and is followed.
    QVERIFY(QFile::link(path("tree"), path("tree/sub/up")));
    QVERIFY(QFile::link(path("tree/sub"), path("tree/sub/self")));
    QVERIFY(QFile::link(path("outside"), path("tree/out")));
    QVERIFY(QFile::link(path("tree/a.txt"), path("tree/sub/a-link.txt")));

    // Results carry the path through the link, tree/out/c.txt, not the target's own path. A linked
    // file is listed beside its target, so a.txt appears under two names.
    QCOMPARE(DirectoryScanner().scanPaths(path("tree")),
             (QStringList {path("tree/a.txt"), path("tree/out/c.txt"), path("tree/sub/a-link.txt"),
                           path("tree/sub/b.txt")}));
}

void TestDirectoryScanner::danglingLinkIsNoFile()
{
    makeFile(path("a.txt"));
    QVERIFY(QFile::link(path("missing"), path("dangling")));

    DirectoryScanner scanner;
    // Even with hidden entries included, a link whose target is missing is not reported as a file.
    scanner.setIncludeHidden(true);
    QCOMPARE(relativeScan(scanner), QStringList {"a.txt"});
}

void TestDirectoryScanner::allSubdirectoriesInPreOrder()
{
    for (const char *folder : {"b/x", "B", "a", ".hidden/y"})
        QVERIFY(QDir().mkpath(path(folder)));
    makeFile(path("a/file"));

    // Sorting is case-sensitive here, unlike in the scan, so B comes before a. Each folder
    // precedes its own subfolders, while the start folder, files and hidden folders are left out.
    QCOMPARE(DirectoryScanner().allSubdirectories(dir->path()),
             (QStringList {path("B"), path("a"), path("b"), path("b/x")}));
}

void TestDirectoryScanner::allSubdirectoriesStopsAtCycles()
{
    QVERIFY(QDir().mkpath(path("a/b")));
    QVERIFY(QFile::link(path("a"), path("a/b/up")));

    // The link back to a is listed as a folder but not entered, otherwise a/b/up/b and so on would
    // follow without end.
    QCOMPARE(DirectoryScanner().allSubdirectories(path("a")),
             (QStringList {path("a/b"), path("a/b/up")}));
}

void TestDirectoryScanner::findFileRecursive_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found");

    QTest::newRow("name in a subfolder") << ""
                                         << "b/c.txt"
                                         << "x/b/c.txt";
    // The name is compared with the end of the path, not with a whole file name, so "bc.txt" finds
    // abc.txt.
    QTest::newRow("name is a tail of the path") << "x"
                                                << "bc.txt"
                                                << "x/abc.txt";
    QTest::newRow("folders are not files") << ""
                                           << "b"
                                           << "";
    QTest::newRow("nothing matches") << ""
                                     << "none.txt"
                                     << "";
    QTest::newRow("missing folder") << "missing"
                                    << "c.txt"
                                    << "";
    QTest::newRow("file as folder") << "x/b/c.txt"
                                    << "c.txt"
                                    << "";
    // The path of the link is returned, not that of the file it points to.
    QTest::newRow("link to a file counts") << "y"
                                           << "link.txt"
                                           << "y/link.txt";
}

void TestDirectoryScanner::findFileRecursive()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, found);

    makeFile(path("x/b/c.txt"));
    makeFile(path("x/abc.txt"));
    QVERIFY(QDir().mkpath(path("y")));
    QVERIFY(QFile::link(path("x/abc.txt"), path("y/link.txt")));

    // An empty folder column stands for the temporary root.
    const QString root = folder.isEmpty() ? dir->path() : path(folder);
    // A failed search gives an empty string. The empty column needs its own case, because path()
    // of an empty name would give the temporary folder.
    QCOMPARE(DirectoryScanner().findFileRecursive(root, name),
             found.isEmpty() ? QString() : path(found));
}

// Unlike the scan, this search stays out of linked folders altogether. The target can be reached
// only through "linked", so the result is empty, and "cycle" must not keep the search running.
void TestDirectoryScanner::findFileRecursiveDoesNotEnterLinkedFolders()
{
    makeFile(path("outside/target.txt"));
    QVERIFY(QDir().mkpath(path("tree")));
    QVERIFY(QFile::link(path("outside"), path("tree/linked")));
    QVERIFY(QFile::link(path("tree"), path("tree/cycle")));

    QCOMPARE(DirectoryScanner().findFileRecursive(path("tree"), "target.txt"), QString());
}

VELTRANE_TEST_GUILESS_MAIN(TestDirectoryScanner)
#include "tst_directoryscanner.moc"
