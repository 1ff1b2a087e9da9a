#include "element.h"
#include "elementlistmodel.h"
#include "fixturepolygon.h"
#include "polygondatabatch.h"
#include "taskthreads.h"
#include "templatecopymaking.h"
#include "testmain.h"
#include "threadrefusal.h"

#include <QSize>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>

// The polygon data of a large publish when the memory is out for good: every
// job of the batch meets it, each throwing, and the batch reports it as the
// fixture's failure without ending the program. With malloc failing, the
// runtime takes each exception from a small reserve of its own, so a batch
// that held every job's exception would use the reserve up. Failing malloc
// takes the place of the sanitizer's allocator, so this test runs only in
// the unsanitized tree and is skipped in the sanitized one.
namespace {

thread_local bool mallocFails = false;

// While one lives, malloc fails on the thread that made it.
class FailingMalloc
{
public:
    FailingMalloc() { mallocFails = true; }
    ~FailingMalloc() { mallocFails = false; }
    FailingMalloc(const FailingMalloc &) = delete;
    FailingMalloc &operator=(const FailingMalloc &) = delete;
};

} // namespace

#if !defined(__SANITIZE_ADDRESS__)
extern "C" void *__libc_malloc(size_t size);

// For the whole test program; the C library's free, calloc and realloc stay.
extern "C" void *malloc(size_t size)
{
    if (mallocFails) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}
#endif

class TestBatchOutOfMemory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyJobOutOfMemoryFailsTheFixture();
};

// The asking thread takes every job, as when no thread starts, and asks
// for the last fixture first, so that it runs them all.
void TestBatchOutOfMemory::everyJobOutOfMemoryFailsTheFixture()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizer's allocator cannot be made to fail");
#endif
    ElementListModel document;
    for (int i = 0; i < 5000; ++i) {
        auto *body = new Element(&document);
        body->setSizeDirect(QSize(100, 100));
        document.appendRow(body);
        auto *fixture = new FixturePolygon(body);
        fixture->setPolygon(
            RangedPolygon::fitted(GPolygonF({{0, 0}, {50, 10}, {20, 20}, {60, 60}, {0, 60}})));
        body->insertFixture(fixture);
    }
    const ThreadRefusal refusal(0);
    std::unique_ptr<PolygonDataBatch> batch
        = polygonTemplateData(&document, ConvexPiecesPlace::GlobalPool);
    const auto *last = static_cast<const FixturePolygon *>(
        document.element(document.rowCount() - 1)->fixtures().constFirst());
    const PolygonDataBatch::Job job = PolygonDataBatch::jobOf(last);
    bool outOfMemory = false;
    {
        const FailingMalloc failing;
        try {
            batch->take(last, job);
        } catch (const std::bad_alloc &) {
            outOfMemory = true;
        }
    }
    QVERIFY(outOfMemory);
    batch.reset();
    PolygonDataBatch::pool().waitForDone();
}

VELTRANE_TEST_GUILESS_MAIN(TestBatchOutOfMemory)
#include "tst_batchoutofmemory.moc"
