#include "documenttestsupport.h"
#include "element.h"
#include "elementlistmodel.h"
#include "exporterregistry.h"
#include "gimagecache.h"
#include "projectfilereader.h"
#include "projectfilewriter.h"
#include "testmain.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cerrno>
#include <cstdlib>
#include <memory>

// A sprite whose pixels decode while their conversion to the pixmap's form
// finds no memory, as under a bound of the address space: the decode fails
// with its reason, and the body keeps the size the project holds, which a
// save then writes; nothing is written that the user did not change. Failing
// malloc takes the place of the sanitizer's allocator, so this test runs
// only in the unsanitized tree and is skipped in the sanitized one.
namespace {

// Allocations of at least this many bytes fail on the thread that set it; 0
// lets every one through.
thread_local size_t refusedFrom = 0;

// While one lives, malloc refuses the large allocations of the thread that
// made it, and only those: a decode's own pixels fit, their conversion not.
class LargeAllocationsFail
{
public:
    explicit LargeAllocationsFail(size_t bytes) { refusedFrom = bytes; }
    ~LargeAllocationsFail() { refusedFrom = 0; }
    LargeAllocationsFail(const LargeAllocationsFail &) = delete;
    LargeAllocationsFail &operator=(const LargeAllocationsFail &) = delete;
};

// A grey sprite decodes to a byte a pixel and converts to four.
const QSize spriteSize(1024, 1024);
constexpr size_t greyBytes = 1024 * 1024;
constexpr size_t convertedBytes = 4 * greyBytes;

} // namespace

#if !defined(__SANITIZE_ADDRESS__)
extern "C" void *__libc_malloc(size_t size);

// For the whole test program; the C library's free, calloc and realloc stay.
extern "C" void *malloc(size_t size)
{
    if (refusedFrom != 0 && size >= refusedFrom) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}
#endif

class TestSpriteMemory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aConversionWithoutMemoryKeepsTheHeldSize();
};

void TestSpriteMemory::aConversionWithoutMemoryKeepsTheHeldSize()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizer's allocator cannot be made to fail");
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::unique_ptr<Exporter> made
        = DocumentTestSupport::makeExporter(dir.path(), QStringLiteral("memory"));
    QVERIFY(made);
    ExporterRegistry::instance()->loadFolder(dir.path());
    Exporter *exporter = ExporterRegistry::instance()->find(QStringLiteral("memory"));
    QVERIFY(exporter);

    const QString sprite = dir.filePath(QStringLiteral("sheet.png"));
    QImage grey(spriteSize, QImage::Format_Grayscale8);
    grey.fill(128);
    QVERIFY(grey.save(sprite));
    QCOMPARE(QImage(sprite).format(), QImage::Format_Grayscale8);

    ElementListModel document;
    document.setExporter(exporter);
    auto *body = new Element(&document, QStringLiteral("sheet"), sprite);
    document.appendRow(body);
    document.undoStack()->clear();
    document.setModified(false);
    QCOMPARE(body->imageSize(), spriteSize);

    QString problem;
    QImage decoded;
    {
        const LargeAllocationsFail failing((greyBytes + convertedBytes) / 2);
        decoded = GImageCache::instance().load(sprite, &problem);
    }
    QVERIFY(decoded.isNull());
    QVERIFY2(problem.contains(QLatin1String("out of memory")), qPrintable(problem));

    // The decode's outcome reaches the body queued: it says why, and keeps
    // its size.
    QTRY_VERIFY(!body->isImageLoaded());
    QCOMPARE(body->imageProblem(), problem);
    QCOMPARE(body->data(Element::imageProblemRole).toString(), problem);
    QCOMPARE(body->imageSize(), spriteSize);
    QVERIFY(!document.isModified());
    QCOMPARE(document.undoStack()->count(), 0);

    // Saved and read back without the sprite at hand, the project holds the
    // size it held.
    const QString project = dir.filePath(QStringLiteral("sheet.vwb"));
    QVERIFY(ProjectFileWriter().writeFile(project, &document));
    QVERIFY(QFile::remove(sprite));
    ProjectFileReader reader;
    const std::unique_ptr<ElementListModel> reopened(reader.open(project));
    QVERIFY(reopened);
    QCOMPARE(reopened->element(0)->imageSize(), spriteSize);
}

VELTRANE_TEST_GUI_MAIN(TestSpriteMemory)
#include "tst_spritememory.moc"
