/*
 * Tests a file watcher by writing files into a temporary folder, running a refresh and checking
 * the change lists carried by its signal. Each scan is compared with the snapshot left by the
 * previous one, so most tests run a first refresh as a baseline, alter the folder and refresh
 * again. A signal spy collects the results, and a controllable monitor cancels a scan or holds it
 * at a known point. Tests of asynchronous refreshes let the event loop run until the expected
 * signals have arrived.
 */
#include "filewatcher.h"
#include "scanmonitor.h"
#include "testmain.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Creates missing parent folders first, so "s/b.txt" works in an empty directory. WriteOnly
// truncates, so calling it again replaces the content. A failed check returns from this helper
// only, not from the calling test.
void writeFile(const QString &path, const QByteArray &data = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(data);
}

void setModified(const QString &path, const QDateTime &time)
{
    // ReadWrite keeps the content, where WriteOnly alone would truncate it and change the size
    // that the tests rely on. The file has to be open for setFileTime to work.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Cancels on request from the test thread. With hold set, the scanning
// thread stops at its first question, tells the test it got there and goes
// on when the test lets it.
class Monitor : public ScanMonitor
{
public:
    bool isCanceled() override
    {
        // The exchange clears the flag as it reads it, so only one question blocks. Later
        // questions, also those of later refreshes, pass straight through.
        if (hold.exchange(false)) {
            entered.release();
            proceed.acquire();
            // Set only after the test has released the scan, which lets a test tell whether the
            // scanning thread got past the hold.
            resumed = true;
        }
        return canceled;
    }
    void setStatus(const QString &) override { }

    std::atomic<bool> canceled {false};
    std::atomic<bool> hold {false};
    std::atomic<bool> resumed {false};
    QSemaphore entered;
    QSemaphore proceed;
};

// Needs at least one recorded signal, because last() on an empty spy is invalid.
FileWatcher::FileChanges lastChanges(const QSignalSpy &spy)
{
    return spy.last().first().value<FileWatcher::FileChanges>();
}

} // namespace

// QtTest runs the private slots in declaration order and calls init() before each test function,
// and again before each data row.
class TestFileWatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void firstRefreshAddsEverything();
    void unchangedFolderStillSignals();
    void modifiedByTimeOrSize_data();
    void modifiedByTimeOrSize();
    void removedOnce();
    void fileInTwoWatchedFoldersCountsTwice();
    void filtersReachTheScanner();
    void removeDirectoryRemovesDuplicates();
    void canceledRefreshKeepsTheSnapshot();
    void asyncRequestsWhileRunningGiveOneMoreRun();
    void asyncUsesSettingsAsTheyWereAtItsStart();
    void changesTravelThroughQueuedConnections();
    void destructionWaitsForTheRunningRefresh();
    void changesValueType();

private:
    // Expected paths are built from the same directory string that is given to the watcher, so
    // they can be compared as plain text.
    QString path(const QString &relative) const { return dir->filePath(relative); }

    std::unique_ptr<QTemporaryDir> dir;
};

void TestFileWatcher::init()
{
    // Replacing the pointer deletes the previous test's folder with its files, so each test starts
    // with an empty one.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestFileWatcher::firstRefreshAddsEverything()
{
    writeFile(path("a.txt"));
    writeFile(path("s/b.txt"));
    FileWatcher watcher;
    watcher.setDirectories({dir->path()});
    QSignalSpy spy(&watcher, &FileWatcher::filesChanged);

    watcher.refresh();
    QCOMPARE(spy.size(), 1);
    const FileWatcher::FileChanges changes = lastChanges(spy);
    // List comparison depends on order, so this also fixes the order of the results: a.txt before
    // s/b.txt.
    const QStringList all {path("a.txt"), path("s/b.txt")};
    QCOMPARE(changes.added(), all);
    QCOMPARE(changes.allFiles(), all);
    QCOMPARE(changes.modified(), QStringList());
    QCOMPARE(changes.removed(), QStringList());
    QVERIFY(!changes.canceled());
    QVERIFY(!changes.isEmpty());
}

void TestFileWatcher::unchangedFolderStillSignals()
{
    writeFile(path("a.txt"));
    FileWatcher watcher;
    watcher.setDirectories({dir->path()});
    QSignalSpy spy(&watcher, &FileWatcher::filesChanged);

    watcher.refresh();
    watcher.refresh();
    QCOMPARE(spy.size(), 2);
    QVERIFY(lastChanges(spy).isEmpty());
    QCOMPARE(lastChanges(spy).allFiles(), QStringList {path("a.txt")});
}

void TestFileWatcher::modifiedByTimeOrSize_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("secondsLater");

    QTest::newRow("time only") << QByteArray("x") << 10;
    QTest::newRow("size only") << QByteArray("xy") << 0;
    // The content changes from "x" to "y" but size and time stay the same, so no modification is
    // expected: the content itself is not compared.
    QTest::newRow("neither") << QByteArray("y") << 0;
}

void TestFileWatcher::modifiedByTimeOrSize()
{
    QFETCH(QByteArray, content);
    QFETCH(int, secondsLater);

    const QDateTime time = QDateTime::currentDateTime().addDays(-1);
    writeFile(path("a.txt"));
    writeFile(path("b.txt"));
    setModified(path("a.txt"), time);
    FileWatcher watcher;
    watcher.setDirectories({dir->path()});
    QSignalSpy spy(&watcher, &FileWatcher::filesChanged);
    watcher.refresh();

    writeFile(path("a.txt"), content);
    // Overrides the time that the write has just set. With 0 seconds the file gets exactly its old
    // time back, leaving size as the only possible difference.
    setModified(path("a.txt"), time.addSecs(secondsLater));
    watcher.refresh();
    // The original content is one byte: "xy" has size 2 and counts as changed, while "y" with 0
    // seconds does not. The untouched b.txt must not be listed in any row.
    const bool changed = content.size() != 1 || secondsLater != 0;
    QCOMPARE(lastChanges(spy).modified(), changed ? QStringList {path("a.txt")} : QStringList());
    QCOMPARE(lastChanges(spy).added(), QStringList());
}

void TestFileWatcher::removedOnce()
{
    writeFile(path("a.txt"));
    writeFile(path("b.txt"));
    FileWatcher watcher;
    watcher.setDirectories({dir->path()});
    QSignalSpy spy(&watcher, &FileWatcher::filesChanged);
    watcher.refresh();

    QVERIFY(QFile::remove(path("a.txt")));
    watcher.refresh();
    QCOMPARE(lastChanges(spy).removed(), QStringList {path("a.txt")});
    QCOMPARE(lastChanges(spy).allFiles(), QStringList {path("b.txt")});
    watcher.refresh();
    QVERIFY(lastChanges(spy).isEmpty());
}

void TestFileWatcher::fileInTwoWatchedFoldersCountsTwice()
{
    writeFile(path("s/a.txt"));
    FileWatcher watcher;
    // The second folder lies inside the first, so the same file is reached from both and is listed
    // once for each.
    watcher.setDirectories({dir->path(), path("s")});
    QSignalSpy spy(&watcher, &FileWatcher::filesChanged);

    watcher.refresh();
    const QStringList twice {path("s/a.txt"), path("s/a.txt")};
    QCOMPARE(lastChanges(spy).added(), twice);
    QCOMPARE(lastChanges(spy).allFiles(), twice);

    writeFile(path("s/a.txt"), "longer");
    watcher.refresh();
    QCOMPARE(lastChanges(spy).modified(), twice);
}

void TestFileWatcher::filtersReachTheScanner()
{
    for (const char *file : {"a.png", "b.txt", "c.bak.png", "skip/d.png", ".h/e.png"})
        writeFile(path(file));
    FileWatcher watcher;
    watcher.addDirectory(dir->path());
    // Only a.png passes: b.txt misses the wanted pattern, c.bak.png matches it but is excluded by
    // the second list, skip/d.png lies in an excluded folder, and .h/e.png is left out although no
    // filter names its folder.
    watcher.setFilters({"*.png"}, {"*.bak.png"}, {"skip"});
    QSignalSpy spy(&watcher, &FileWatcher::filesChanged);

    watcher.refresh();
    QCOMPARE(lastChanges(spy).allFiles(), QStringList {path("a.png")});
}

void TestFileWatcher::removeDirectoryRemovesDuplicates()
{
    writeFile(path("s/a.txt"));
    writeFile(path("t/b.txt"));
    FileWatcher watcher;
    watcher.addDirectory(path("s"));
    watcher.addDirectory(path("t"));
    watcher.addDirectory(path("s"));
    QSignalSpy spy(&watcher, &FileWatcher::filesChanged);
    watcher.refresh();

    // One call has to drop both entries for this folder. If one stayed, a.txt would still be found
    // and not be reported as removed.
    watcher.removeDirectory(path("s"));
    watcher.refresh();
    QCOMPARE(lastChanges(spy).removed(), QStringList {path("s/a.txt")});
    QCOMPARE(lastChanges(spy).allFiles(), QStringList {path("t/b.txt")});
}

void TestFileWatcher::canceledRefreshKeepsTheSnapshot()
{
    writeFile(path("a.txt"));
    // Declared before the watcher, so it is destroyed after it and the pointer held by the watcher
    // stays valid.
    Monitor monitor;
    FileWatcher watcher;
    watcher.setDirectories({dir->path()});
    watcher.setCancelMonitor(&monitor);
    QSignalSpy spy(&watcher, &FileWatcher::filesChanged);
    watcher.refresh();

    writeFile(path("b.txt"));
    monitor.canceled = true;
    watcher.refresh();
    QCOMPARE(spy.size(), 2);
    QVERIFY(lastChanges(spy).canceled());
    QVERIFY(lastChanges(spy).isEmpty());
    QCOMPARE(lastChanges(spy).allFiles(), QStringList());

    monitor.canceled = false;
    watcher.refresh();
    // Only b.txt is new, which proves that the canceled run left the snapshot alone. An emptied
    // snapshot would make a.txt appear as added too, and an updated one would hide b.txt.
    QCOMPARE(lastChanges(spy).added(), QStringList {path("b.txt")});
    QVERIFY(!lastChanges(spy).canceled());
}

void TestFileWatcher::asyncRequestsWhileRunningGiveOneMoreRun()
{
    writeFile(path("a.txt"));
    FileWatcher watcher;
    watcher.setDirectories({dir->path()});
    QSignalSpy spy(&watcher, &FileWatcher::filesChanged);

    watcher.refreshAsync();
    QVERIFY(watcher.isRefreshing());
    writeFile(path("b.txt"));
    // Three requests during a run are merged into one follow-up, giving two signals in total
    // instead of four.
    watcher.refreshAsync();
    watcher.refreshAsync();
    watcher.refreshAsync();

    QTRY_COMPARE(spy.size(), 2);
    // A further run would have started as the second one was applied.
    QVERIFY(!watcher.isRefreshing());
    // Uses contains() because b.txt is written while the first scan may be running, so that scan
    // may or may not see it. The second run starts later and must list both.
    QVERIFY(spy.at(0).first().value<FileWatcher::FileChanges>().added().contains(path("a.txt")));
    QCOMPARE(lastChanges(spy).allFiles(), (QStringList {path("a.txt"), path("b.txt")}));
}

void TestFileWatcher::asyncUsesSettingsAsTheyWereAtItsStart()
{
    writeFile(path("s/a.txt"));
    writeFile(path("t/b.txt"));
    Monitor monitor;
    monitor.hold = true;
    FileWatcher watcher;
    watcher.setDirectories({path("s")});
    watcher.setCancelMonitor(&monitor);
    QSignalSpy spy(&watcher, &FileWatcher::filesChanged);

    watcher.refreshAsync();
    // Waits until the scan has asked its first question, so the new directories are set while the
    // run is certainly in progress.
    monitor.entered.acquire();
    watcher.setDirectories({path("t")});
    monitor.proceed.release();
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(lastChanges(spy).allFiles(), QStringList {path("s/a.txt")});

    // Runs with the new setting and compares against the snapshot of the asynchronous run, so the
    // switch from s to t shows as one file added and one removed.
    watcher.refresh();
    QCOMPARE(lastChanges(spy).added(), QStringList {path("t/b.txt")});
    QCOMPARE(lastChanges(spy).removed(), QStringList {path("s/a.txt")});
}

void TestFileWatcher::changesTravelThroughQueuedConnections()
{
    writeFile(path("a.txt"));
    FileWatcher watcher;
    watcher.setDirectories({dir->path()});
    QStringList received;
    connect(
        &watcher, &FileWatcher::filesChanged, this,
        [&received](const FileWatcher::FileChanges &changes) { received = changes.added(); },
        Qt::QueuedConnection);

    watcher.refresh();
    // A queued slot runs only when the event loop does, so nothing has arrived yet. QTRY_COMPARE
    // then processes events until the copy of the changes is delivered.
    QVERIFY(received.isEmpty());
    QTRY_COMPARE(received, QStringList {path("a.txt")});
    QVERIFY(QMetaType::type("FileWatcher::FileChanges") != QMetaType::UnknownType);
}

void TestFileWatcher::destructionWaitsForTheRunningRefresh()
{
    writeFile(path("a.txt"));
    Monitor monitor;
    monitor.hold = true;
    auto watcher = std::make_unique<FileWatcher>();
    watcher->setDirectories({dir->path()});
    watcher->setCancelMonitor(&monitor);
    QSignalSpy spy(watcher.get(), &FileWatcher::filesChanged);

    watcher->refreshAsync();
    monitor.entered.acquire();
    // The scan goes on only once the destruction has begun, so a destructor
    // that does not wait returns while the scan is still held.
    std::atomic<bool> destroying {false};
    // A second thread has to release the scan, since the test thread is blocked in the destructor
    // while it waits for that scan.
    std::thread releaser([&] {
        while (!destroying)
            std::this_thread::yield();
        monitor.proceed.release();
    });
    destroying = true;
    watcher.reset();
    QVERIFY(monitor.resumed);
    releaser.join();
    // The scan finished during destruction, but its result must not be signaled.
    QCOMPARE(spy.size(), 0);
}

void TestFileWatcher::changesValueType()
{
    const FileWatcher::FileChanges empty;
    QVERIFY(empty.isEmpty());
    QVERIFY(!empty.canceled());

    // Only the fourth list, all files, is filled. It does not count as a change, so a listing
    // without differences is still empty.
    const FileWatcher::FileChanges onlyAll({}, {}, {}, {"a"});
    QVERIFY(onlyAll.isEmpty());
    QVERIFY(!FileWatcher::FileChanges({}, {}, {"r"}, {}).isEmpty());
    QVERIFY(!FileWatcher::FileChanges({}, {"m"}, {}, {}).isEmpty());

    // A result built from a snapshot alone stands for a canceled run and hands that snapshot back
    // unchanged.
    const FileWatcher::RefreshResult canceled(FileWatcher::Snapshot {{"p", {}}});
    QVERIFY(canceled.changes().canceled());
    QCOMPARE(canceled.snapshot().keys(), QStringList {"p"});

    // A default state must not match even a missing file, whose size reads as 0 and whose time is
    // invalid.
    const FileWatcher::FileState state;
    QVERIFY(!state.matches(QFileInfo(path("missing"))));
}

VELTRANE_TEST_GUILESS_MAIN(TestFileWatcher)
#include "tst_filewatcher.moc"
