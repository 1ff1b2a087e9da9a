#include "backgroundmarkupread.h"
#include "decodejobs.h"
#include "element.h"
#include "elementlistmodel.h"
#include "error.h"
#include "exporter.h"
#include "exporterfolder.h"
#include "exporterloader.h"
#include "exporterregistry.h"
#include "fixturepolygon.h"
#include "gimagecache.h"
#include "gsettingsbase.h"
#include "loopbackserver.h"
#include "onlinemessagebox.h"
#include "outsidemarkup.h"
#include "polygondatabatch.h"
#include "projectfilereader.h"
#include "projectfilewriter.h"
#include "publisher.h"
#include "publishjob.h"
#include "renderhost.h"
#include "renderrequest.h"
#include "taskthreads.h"
#include "testfiles.h"
#include "testmain.h"
#include "threadrefusal.h"
#include "updatefeed.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

// A publish in a process the system refuses more threads: it fails with the
// system's reason or publishes, whichever thread is refused, and never
// waits for a thread that did not start, with the window's events running
// or without (the command line); the old output stays whole and nothing
// of the publish is left beside it. The program's other pools (the image
// cache's, the release notes' reader, the update feed's) do their work on
// the thread that asked instead, so that nobody, quitting among them, waits
// for a thread that never started.
class TestRefusedThreads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // First, while no thread of those pools has started.
    void poolWorkEndsWithoutAThread_data();
    void poolWorkEndsWithoutAThread();
    void failsWithTheReasonOrPublishes_data();
    void failsWithTheReasonOrPublishes();
    void itemsAreTakenInOrder_data();
    void itemsAreTakenInOrder();
    void theCallerMakesWhatNoThreadBegan();
    void theFirstFailureReachesTheCallerOnceEveryMakeEnded_data();
    void theFirstFailureReachesTheCallerOnceEveryMakeEnded();
    void longListsEncodeOnThreadsThatServeEveryPart_data();
    void longListsEncodeOnThreadsThatServeEveryPart();

private:
    void decodeOnTheImageCache();
    void readReleaseNotes();
    void parseTheUpdateFeed();
    void readAProject();

    QTemporaryDir m_dir;
    std::unique_ptr<Exporter> m_exporter;
    ElementListModel m_document;
    QByteArray m_published;
};

namespace {

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Long enough for a publish of this size under the sanitizers on a busy
// machine; a publish still waiting then waits for a thread that never ran.
const int patienceMs = 120000;
// The same for a small piece of work of the other pools.
const int workPatienceMs = 30000;

const QByteArray newerFeed
    = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<rss version=\"2.0\" xmlns:sparkle=\"https://veltrane.test/xml/updates\"><channel>"
      "<title>Veltrane</title><item><title>Release</title>"
      "<enclosure length=\"10\" type=\"application/octet-stream\" sparkle:version=\"2.2\" "
      "url=\"https://downloads.test/veltrane.flatpak\" sparkle:edSignature=\"c2lnbmF0dXJl\"/>"
      "</item></channel></rss>\n";

} // namespace

// Enough bodies that their data is built and encoded in parts, on threads.
void TestRefusedThreads::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString folder = ExporterFolder::write(
        m_dir.path(), QStringLiteral("exporter"),
        ExporterFolder::description(QStringLiteral("<name>test</name><template>t.txt</template>")));
    writeAll(folder + QStringLiteral("/t.txt"),
             "{% for b in bodies %}{{ b.name }}:{% for f in b.fixtures %}"
             "{{ f.polygons|length }}{% endfor %};{% endfor %}");
    m_exporter = ExporterLoader().load(folder);
    m_document.setExporter(m_exporter.get());
    for (int i = 0; i < 64; ++i) {
        auto *body = new Element(&m_document);
        body->setNameDirect(BodyName::fitted(QStringLiteral("body%1").arg(i)));
        body->setSizeDirect(QSize(100, 100));
        m_document.appendRow(body);
        auto *fixture = new FixturePolygon(body);
        fixture->setPolygon(
            RangedPolygon::fitted(GPolygonF({{0, 0}, {50, 10}, {20, 20}, {60, 60}, {0, 60}})));
        body->insertFixture(fixture);
    }
    const QString reference = m_dir.filePath(QStringLiteral("reference.txt"));
    Publisher::publish(reference, &m_document);
    m_published = readAll(reference);
    QVERIFY(m_published.startsWith("body0:"));
}

void TestRefusedThreads::poolWorkEndsWithoutAThread_data()
{
    QTest::addColumn<QString>("pool");
    for (const char *pool : {"image cache", "release notes", "update feed", "project reader"})
        QTest::newRow(pool) << QString::fromLatin1(pool);
}

void TestRefusedThreads::poolWorkEndsWithoutAThread()
{
    QFETCH(QString, pool);
    if (pool == QLatin1String("image cache"))
        decodeOnTheImageCache();
    else if (pool == QLatin1String("release notes"))
        readReleaseNotes();
    else if (pool == QLatin1String("project reader"))
        readAProject();
    else
        parseTheUpdateFeed();
}

// A holder's decode, and the pool it ran on, which the tests and the
// holders wait for.
void TestRefusedThreads::decodeOnTheImageCache()
{
    const QString sprite = m_dir.filePath(QStringLiteral("sprite.png"));
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(sprite));
    std::atomic_bool decoded {false};
    DecodeJobs jobs;
    const ThreadRefusal refusal(0);
    jobs.start([&decoded, sprite] { decoded = !GImageCache::instance().load(sprite).isNull(); });
    QTRY_VERIFY_WITH_TIMEOUT(decoded, workPatienceMs);
    QVERIFY(GImageCache::instance().waitForPool(workPatienceMs));
}

void TestRefusedThreads::readReleaseNotes()
{
    const ThreadRefusal refusal(0);
    const QFuture<WrittenText> reading = BackgroundMarkupRead::start(
        QStringLiteral("<p>Fixed a handle</p>"), Qt::RichText, OutsideMarkup::notesLimits);
    QTRY_VERIFY_WITH_TIMEOUT(reading.isFinished(), workPatienceMs);
    QVERIFY(!reading.result().blocks.isEmpty());
}

// The reader probes the sprites on the thread that reads, each body its own.
void TestRefusedThreads::readAProject()
{
    // The reader looks the project's exporter up by its name.
    const QString exporters = m_dir.filePath(QStringLiteral("registered"));
    const QString folder
        = ExporterFolder::write(exporters, QStringLiteral("reader"),
                                ExporterFolder::description(QStringLiteral(
                                    "<name>reader</name><template>t.txt</template>")));
    writeAll(folder + QStringLiteral("/t.txt"), "{{ bodies|length }}");
    ExporterRegistry::instance()->loadFolder(exporters);
    const QString path = m_dir.filePath(QStringLiteral("probed.vwb"));
    const QList<QSize> sizes {QSize(40, 30), QSize(), QSize(20, 10)};
    {
        ElementListModel document;
        document.setExporter(ExporterRegistry::instance()->find(QStringLiteral("reader")));
        for (int i = 0; i < sizes.size(); ++i) {
            const QString sprite = m_dir.filePath(QStringLiteral("probed-%1.png").arg(i));
            QImage image(sizes.at(i).isValid() ? sizes.at(i) : QSize(1, 1), QImage::Format_ARGB32);
            image.fill(Qt::blue);
            QVERIFY(image.save(sprite));
            document.appendRow(new Element(&document, QStringLiteral("body%1").arg(i), sprite));
            if (!sizes.at(i).isValid())
                QVERIFY(QFile::remove(sprite));
        }
        QVERIFY(ProjectFileWriter().writeFile(path, &document));
    }
    const ThreadRefusal refusal(0);
    const std::unique_ptr<ElementListModel> read(ProjectFileReader().open(path));
    QCOMPARE(read->rowCount(), sizes.size());
    for (int row = 0; row < sizes.size(); ++row) {
        QCOMPARE(read->element(row)->isImageLoaded(), sizes.at(row).isValid());
        if (sizes.at(row).isValid())
            QCOMPARE(read->element(row)->imageSize(), sizes.at(row));
    }
}

// The network starts threads of its own for each check, which Qt's network
// access cannot do without; checks that fail before any parse start those
// of the first and count those of each further one, and the last check lets
// as many start and refuses the parse its thread.
void TestRefusedThreads::parseTheUpdateFeed()
{
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1.0"));
    GSettingsBase::setInMemoryMode(true);
    QStringList messages;
    OnlineMessageBox::setPresenter([&messages](OnlineMessageBox::Kind, const QString &text,
                                               const QString &) { messages << text; });
    const auto forgetPresenter = qScopeGuard([] { OnlineMessageBox::setPresenter({}); });
    LoopbackServer server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    server.setRoute(QStringLiteral("/missing"), {404, {}, QByteArray(), 0, false});
    server.setRoute(QStringLiteral("/feed"), {200, {}, newerFeed, 0, false});
    QStringList paths {QStringLiteral("/missing"), QStringLiteral("/missing"),
                       QStringLiteral("/feed")};
    UpdateFeed feed(
        [&server, &paths](bool) { return server.url(LoopbackServer::Http, paths.takeFirst()); });
    QSignalSpy announcements(&feed, &UpdateFeed::updateAvailable);
    feed.check(false);
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, workPatienceMs);
    int networkThreads = 0;
    {
        const ThreadRefusal counting(std::numeric_limits<int>::max());
        feed.check(false);
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 2, workPatienceMs);
        networkThreads = ThreadRefusal::started();
    }
    {
        const ThreadRefusal refusal(networkThreads);
        feed.check(false);
        QTRY_COMPARE_WITH_TIMEOUT(announcements.size(), 1, workPatienceMs);
        QCOMPARE(ThreadRefusal::refused(), 1);
    }
    QCOMPARE(feed.latestVersion(), QStringLiteral("2.2"));
}

void TestRefusedThreads::failsWithTheReasonOrPublishes_data()
{
    QTest::addColumn<int>("startsAllowed");
    QTest::addColumn<bool>("runsEvents");
    for (const int starts : {0, 1, 2, 3, 5, 8}) {
        QTest::addRow("%d threads, events running", starts) << starts << true;
        QTest::addRow("%d threads, no events", starts) << starts << false;
    }
}

void TestRefusedThreads::failsWithTheReasonOrPublishes()
{
    QFETCH(int, startsAllowed);
    QFETCH(bool, runsEvents);
    const QString out = m_dir.filePath(QStringLiteral("out"));
    QDir(out).removeRecursively();
    QVERIFY(QDir().mkpath(out));
    const QString target = out + QStringLiteral("/shapes.txt");
    writeAll(target, "old output");

    bool waitedInVain = false;
    QString reason;
    {
        const ThreadRefusal refusal(startsAllowed);
        try {
            if (runsEvents) {
                const std::unique_ptr<PublishJob> job = Publisher::start(target, &m_document);
                QEventLoop loop;
                QObject::connect(job.get(), &PublishJob::finished, &loop, &QEventLoop::quit);
                QTimer::singleShot(patienceMs, &loop, [&] {
                    waitedInVain = true;
                    loop.quit();
                });
                if (!job->isFinished())
                    loop.exec();
                if (!job->isFinished())
                    job->cancel();
                job->waitForFinished();
                job->result();
            } else {
                Publisher::publish(target, &m_document);
            }
        } catch (const Error &error) {
            reason = error.toString();
        }
    }
    QVERIFY(!waitedInVain);
    if (reason.isEmpty()) {
        QCOMPARE(readAll(target), m_published);
    } else {
        QVERIFY2(reason.startsWith(QLatin1String(
                     "Can't publish: the system starts no thread for it: Resource temporarily "
                     "unavailable")),
                 qPrintable(reason));
        QCOMPARE(readAll(target), QByteArray("old output"));
    }
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden),
             QStringList {QStringLiteral("shapes.txt")});
}

namespace {

// How many times something happened, which other threads wait for.
class Happenings
{
public:
    void add()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_count;
        m_changed.notify_all();
    }

    // False where it did not happen that often within a minute.
    bool waitFor(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(1),
                                  [this, count] { return m_count >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_count = 0;
};

} // namespace

// The parts of the template data are encoded so: made on threads, the
// later ones often first, and written in order.
void TestRefusedThreads::itemsAreTakenInOrder_data()
{
    QTest::addColumn<int>("startsAllowed");
    QTest::addColumn<int>("window");
    QTest::newRow("threads") << 1000000 << 4;
    QTest::newRow("a window of one") << 1000000 << 1;
    QTest::newRow("no thread starts") << 0 << 4;
}

void TestRefusedThreads::itemsAreTakenInOrder()
{
    QFETCH(int, startsAllowed);
    QFETCH(int, window);
    const int count = 40;
    std::atomic<int> making {0};
    std::atomic<int> mostMaking {0};
    Happenings made;
    std::atomic<bool> waitedInVain {false};
    const std::thread::id caller = std::this_thread::get_id();
    QList<int> taken;
    {
        const ThreadRefusal refusal(startsAllowed);
        TaskThreads(4).runInOrder<int>(
            count, window,
            [&](int index) {
                const int now = ++making;
                mostMaking = std::max(mostMaking.load(), now);
                // The first item, made on a thread of the pool, waits for the
                // rest of its window, which is then made first.
                if (index == 0 && window > 1 && std::this_thread::get_id() != caller
                    && !made.waitFor(std::min(window, count) - 1))
                    waitedInVain = true;
                --making;
                made.add();
                return index * 10;
            },
            [&taken](int &item) { taken << item; });
    }
    QVERIFY(!waitedInVain);
    QList<int> expected;
    for (int i = 0; i < count; ++i)
        expected << i * 10;
    QCOMPARE(taken, expected);
    QVERIFY2(mostMaking <= window, qPrintable(QString::number(mostMaking)));
}

// The calling thread makes the item it waits for while the pool's threads
// are all busy, instead of waiting for one of them to come free.
void TestRefusedThreads::theCallerMakesWhatNoThreadBegan()
{
    TaskThreads pool(1);
    Happenings busy;
    Happenings released;
    TaskThreads::Task occupy = [&busy, &released] {
        busy.add();
        released.waitFor(1);
    };
    QVERIFY(pool.tryStart(occupy));
    QVERIFY(busy.waitFor(1));
    const std::thread::id caller = std::this_thread::get_id();
    QList<bool> madeByCaller;
    pool.runInOrder<bool>(
        3, 2, [caller](int) { return std::this_thread::get_id() == caller; },
        [&madeByCaller](bool &byCaller) { madeByCaller << byCaller; });
    released.add();
    QCOMPARE(madeByCaller, (QList<bool> {true, true, true}));
}

void TestRefusedThreads::theFirstFailureReachesTheCallerOnceEveryMakeEnded_data()
{
    QTest::addColumn<bool>("takeFails");
    QTest::newRow("a make fails") << false;
    QTest::newRow("a take fails") << true;
}

void TestRefusedThreads::theFirstFailureReachesTheCallerOnceEveryMakeEnded()
{
    QFETCH(bool, takeFails);
    std::atomic<int> running {0};
    // The failure of item 5, as it is made or taken.
    Happenings failed;
    std::atomic<bool> waitedInVain {false};
    QList<int> taken;
    try {
        TaskThreads(4).runInOrder<int>(
            12, 4,
            [&running, &failed, &waitedInVain, takeFails](int index) {
                ++running;
                // The items after it run on until the failure, so that the
                // caller has makes to wait for.
                if (index > 5 && !failed.waitFor(1))
                    waitedInVain = true;
                --running;
                if (!takeFails && index >= 5) {
                    if (index == 5)
                        failed.add();
                    throw std::runtime_error("item " + std::to_string(index));
                }
                return index;
            },
            [&taken, &failed, takeFails](int &item) {
                if (takeFails && item == 5) {
                    failed.add();
                    throw std::runtime_error("taking 5");
                }
                taken << item;
            });
        QFAIL("no failure reached the caller");
    } catch (const std::runtime_error &error) {
        QCOMPARE(QByteArray(error.what()),
                 takeFails ? QByteArray("taking 5") : QByteArray("item 5"));
        QCOMPARE(running.load(), 0);
    }
    QVERIFY(!waitedInVain);
    QCOMPARE(taken, (QList<int> {0, 1, 2, 3, 4}));
}

// A list of bodies long enough for eight parts for each processor: the
// threads that make the first parts make every other, or the calling
// thread makes what none takes.
void TestRefusedThreads::longListsEncodeOnThreadsThatServeEveryPart_data()
{
    QTest::addColumn<int>("startsAllowed");
    QTest::addColumn<int>("mostStarted");

    const int processors = QThread::idealThreadCount();
    QTest::newRow("as many as asked for") << 1000000 << processors;
    QTest::newRow("two") << 2 << std::min(2, processors);
    QTest::newRow("none") << 0 << 0;
}

void TestRefusedThreads::longListsEncodeOnThreadsThatServeEveryPart()
{
    QFETCH(int, startsAllowed);
    QFETCH(int, mostStarted);

    QVariantList bodies;
    for (int i = 0; i < 8 * 64 * QThread::idealThreadCount(); ++i)
        bodies.append(QVariantMap {{QStringLiteral("name"), QString::number(i)}});
    const QVariantMap tree {{QStringLiteral("bodies"), bodies}};
    RenderRequest request;
    request.data = tree;
    QByteArray bytes;
    {
        const ThreadRefusal refusal(startsAllowed);
        bytes = request.encoded();
        QVERIFY2(ThreadRefusal::started() <= mostStarted,
                 qPrintable(QStringLiteral("%1 threads").arg(ThreadRefusal::started())));
    }
    QBuffer device(&bytes);
    QVERIFY(device.open(QIODevice::ReadOnly));
    RenderRequest decoded;
    QVERIFY(RenderRequest::decode(&device, &decoded));
    QCOMPARE(decoded.data, tree);
}

VELTRANE_TEST_GUI_MAIN(TestRefusedThreads)
#include "tst_refusedthreads.moc"
