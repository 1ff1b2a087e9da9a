/*
 * Tests how a document becomes project file bytes and how it comes back. A sample document is
 * built in memory and saved; the file is then compared with bytes put together by hand, or read
 * again and compared value by value. The byte helpers and the sample describe the same content
 * from two sides, so a change to one needs the same change in the other. The tests share one
 * folder on disk and write to file names of their own, so none relies on what another has left
 * there.
 */
#include "element.h"
#include "elementlistmodel.h"
#include "exporterregistry.h"
#include "filesizelimit.h"
#include "fixturecircle.h"
#include "fixturepolygon.h"
#include "heldvalues.h"
#include "projectbytes.h"
#include "projectfilereader.h"
#include "projectfilewriter.h"
#include "projecttestfolder.h"
#include "testmain.h"

#include <memory>
#include <unistd.h>

namespace {

// Goes into the sample's polygon and into the expected bytes alike, so the two can't drift apart.
const QPolygonF triangle(QVector<QPointF> {QPointF(0, 0), QPointF(4, 0), QPointF(2, 2)});

// An empty literal gives an empty string that is not null, unlike QString(). The tests below use
// the two for different cases, so they must not be swapped.
QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// The sample's polygon fixture section, as in a file and in the copy buffer.
ProjectBytes &addPolygonSection(ProjectBytes &bytes)
{
    bytes.u32(ProjectBytes::FIXT).u32(4).character('P');
    // Two values are expected although the sample holds only the density on its polygon: the type
    // is written as well. The circle holds nothing of its own, so its section has the type alone
    // and a count of 1.
    bytes.u32(2)
        .string(text("density"))
        .floatValue(2)
        .string(text("type"))
        .stringValue(text("POLYGON"));
    return bytes.u32(ProjectBytes::POLY).u32(1).polygon(triangle);
}

// The sample's circle fixture section.
ProjectBytes &addCircleSection(ProjectBytes &bytes)
{
    bytes.u32(ProjectBytes::FIXT).u32(4).character('C');
    bytes.u32(1).string(text("type")).stringValue(text("CIRCLE"));
    return bytes.u32(ProjectBytes::CIRC).u32(1).point(QPointF(1, 1)).f64(0.5);
}

// A document without exporter or bodies whose only value is the export file.
QByteArray bareDocumentBytes(const QString &exportFileName)
{
    // The fields follow the order of a full document: two strings for the exporter, both null
    // here, the number of values, the values, and last the number of bodies, 0.
    return ProjectBytes()
        .u32(ProjectBytes::VLTR)
        .u32(5)
        .string(QString())
        .string(QString())
        .u32(1)
        .string(text("exportFileName"))
        .stringValue(exportFileName)
        .u32(0)
        .bytes();
}

// A failed QCOMPARE returns only from this helper. The failure is recorded, but the calling test
// runs on to its next line.
void compareValues(const GenericDataProvider *actual, const GenericDataProvider *expected)
{
    QCOMPARE(actual->values(), expected->values());
}

} // namespace

class TestProjectFileWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void writesVersion5();
    void writesMissingPathsAsEmptyWithoutTouchingTheDocument();
    void writesPathsRelativeToTheTargetFolder_data();
    void writesPathsRelativeToTheTargetFolder();
    void savedFileReadsBackEqualAndSavesToTheSameBytes();
    void copyBufferHoldsOneFixtureSection();
    void failedSaveKeepsTheOldFileAndTheModifiedFlag_data();
    void failedSaveKeepsTheOldFileAndTheModifiedFlag();

private:
    // An exporter, three document values, a body with a polygon and a circle
    // and a body without fixtures.
    std::unique_ptr<ElementListModel> sampleDocument() const;
    // Usable only once initTestCase has made the folder, as the pointer is null before that.
    QString projectPath(const QString &relative) const { return m_folder->projectPath(relative); }

    std::unique_ptr<ProjectTestFolder> m_folder;
};

void TestProjectFileWriter::initTestCase()
{
    m_folder = std::make_unique<ProjectTestFolder>();
}

std::unique_ptr<ElementListModel> TestProjectFileWriter::sampleDocument() const
{
    auto document = std::make_unique<ElementListModel>();
    document->setExporter(ExporterRegistry::instance()->find(text("testexporter")));
    // The paths are absolute here, as a document keeps them in memory. The value without content
    // checks that an invalid QVariant gets an entry of its own in the file and isn't dropped.
    HeldValues::holdAll(*document,
                        {
                            {text("exportFileName"), projectPath(text("out/data.json"))},
                            {text("gravity"), 9.5f},
                            {text("unset"), QVariant()},
                        });

    auto *body = new Element(document.get());
    // One image lies in the project folder and one outside it, so the stored list needs both a
    // plain relative path and one that climbs with "..".
    HeldValues::holdAll(*body,
                        {
                            {text("name"), text("hero")},
                            {text("imageFileNames"),
                             QStringList {projectPath(text("images/a.png")),
                                          m_folder->path(text("elsewhere/c.png"))}},
                            {text("currentImageName"), projectPath(text("images/a.png"))},
                            {text("anchorPointAbs"), QPointF(2, 1)},
                            {text("size"), QSize(4, 2)},
                        });
    auto *polygon = new FixturePolygon(body);
    polygon->setPolygon(RangedPolygon::fitted(GPolygonF(triangle)));
    HeldValues::hold(*polygon, text("density"), 2.0f);
    body->insertFixture(polygon);
    auto *circle = new FixtureCircle(body);
    circle->setCircle(RangedCircle::fitted(GCircle(QPointF(1, 1), 0.5)));
    body->insertFixture(circle);
    document->appendRow(body);

    auto *empty = new Element(document.get());
    // The current image is left out on purpose: tests check that it is written as a null string
    // and that reading fills it in.
    HeldValues::holdAll(
        *empty,
        {
            {text("name"), text("empty")},
            {text("imageFileNames"), QStringList {projectPath(text("images/b.png"))}},
        });
    document->appendRow(empty);
    // Set last, so that a successful save has a flag to clear and a failed one has a flag to keep.
    document->setModified(true);
    return document;
}

void TestProjectFileWriter::writesVersion5()
{
    const auto document = sampleDocument();
    const QString path = projectPath(text("sample.vwb"));
    QVERIFY(ProjectFileWriter().writeFile(path, document.get()));
    QVERIFY(!document->isModified());

    ProjectBytes expected;
    expected.u32(ProjectBytes::VLTR)
        .u32(5)
        .string(text("testexporter"))
        .string(text("Test exporter"));
    expected.u32(3)
        .string(text("exportFileName"))
        .stringValue(text("out/data.json"))
        .string(text("gravity"))
        .floatValue(9.5)
        .string(text("unset"))
        .invalidValue();
    expected.u32(2).u32(ProjectBytes::BODY).u32(5);
    // Values are expected in the alphabetical order of their keys, not in the order the sample
    // sets them: the name is held first but comes fourth in the file.
    expected.u32(5)
        .string(text("anchorPointAbs"))
        .pointValue(QPointF(2, 1))
        .string(text("currentImageName"))
        .stringValue(text("images/a.png"))
        .string(text("imageFileNames"))
        .stringListValue({text("images/a.png"), text("../elsewhere/c.png")})
        .string(text("name"))
        .stringValue(text("hero"))
        .string(text("size"))
        .sizeValue(QSize(4, 2));
    // The number of fixtures stands before their sections, which follow in the order they were
    // inserted: polygon, then circle. The second body ends with a 0 in this place.
    expected.u32(2);
    addPolygonSection(expected);
    addCircleSection(expected);
    expected.u32(ProjectBytes::BODY).u32(5);
    // Three values for a body that holds two: the missing current image is written as a null
    // string.
    expected.u32(3)
        .string(text("currentImageName"))
        .stringValue(QString())
        .string(text("imageFileNames"))
        .stringListValue({text("images/b.png")})
        .string(text("name"))
        .stringValue(text("empty"));
    expected.u32(0);

    QCOMPARE(ProjectTestFolder::read(path).toHex(), expected.bytes().toHex());
    // Paths stay absolute in memory.
    QCOMPARE(document->exportFileName(), projectPath(text("out/data.json")));
    // The null string written for the current image exists only in the file; the body itself still
    // has no such value.
    QVERIFY(!document->element(1)->ownValues().currentImageName);
}

void TestProjectFileWriter::writesMissingPathsAsEmptyWithoutTouchingTheDocument()
{
    ElementListModel document;
    const QString path = projectPath(text("bare.vwb"));
    QVERIFY(ProjectFileWriter().writeFile(path, &document));

    // The file has an exportFileName entry although the document holds no value at all. The writer
    // has to add it to the output only, or the check of the empty values below would fail.
    QCOMPARE(ProjectTestFolder::read(path).toHex(), bareDocumentBytes(QString()).toHex());
    QVERIFY(document.values().isEmpty());
}

void TestProjectFileWriter::writesPathsRelativeToTheTargetFolder_data()
{
    QTest::addColumn<QString>("inMemory");
    QTest::addColumn<QString>("stored");

    // The first column starts at the test folder, the second at its "project" folder, where the
    // file is saved. So "elsewhere/c.png" lies one level up and becomes "../elsewhere/c.png".
    QTest::newRow("inside the project folder")
        << text("project/images/a.png") << text("images/a.png");
    QTest::newRow("beside the project file") << text("project/data.json") << text("data.json");
    QTest::newRow("in a sibling folder") << text("elsewhere/c.png") << text("../elsewhere/c.png");
    QTest::newRow("empty") << QString() << QString();
}

void TestProjectFileWriter::writesPathsRelativeToTheTargetFolder()
{
    QFETCH(QString, inMemory);
    QFETCH(QString, stored);

    ElementListModel document;
    // The empty row has to hold an empty path, so it must not pass through path(), which is there
    // to put the test folder in front.
    HeldValues::hold(document, text("exportFileName"),
                     inMemory.isEmpty() ? text("") : m_folder->path(inMemory));
    const QString path = projectPath(text("paths.vwb"));
    QVERIFY(ProjectFileWriter().writeFile(path, &document));

    // The row's stored text is null, but the document held an empty string that is not null, so
    // the expected bytes are built from the same kind of string.
    QCOMPARE(ProjectTestFolder::read(path).toHex(),
             bareDocumentBytes(stored.isNull() ? text("") : stored).toHex());
}

void TestProjectFileWriter::savedFileReadsBackEqualAndSavesToTheSameBytes()
{
    const auto document = sampleDocument();
    const QString first = projectPath(text("first.vwb"));
    const QString again = projectPath(text("again.vwb"));
    QVERIFY(ProjectFileWriter().writeFile(first, document.get()));
    // Saving a second time from the same document shows that the first save changed nothing that
    // gets written. Both files lie in one folder, so their relative paths agree too.
    QVERIFY(ProjectFileWriter().writeFile(again, document.get()));
    QCOMPARE(ProjectTestFolder::read(again), ProjectTestFolder::read(first));

    const std::unique_ptr<ElementListModel> read(ProjectFileReader().open(first));
    QCOMPARE(read->exporter(), document->exporter());
    compareValues(read.get(), document.get());
    // The file holds "out/data.json", so this equals the absolute path only if the reader resolves
    // it against the folder of the file.
    QCOMPARE(read->exportFileName(), document->exportFileName());
    QCOMPARE(read->rowCount(), document->rowCount());

    Element *body = read->element(0);
    compareValues(body, document->element(0));
    QCOMPARE(body->ownValues().stored(), document->element(0)->ownValues().stored());
    QVERIFY(body->isImageLoaded());
    const QList<Fixture *> fixtures = body->fixtures();
    QCOMPARE(fixtures.size(), 2);
    const QList<Fixture *> originals = document->element(0)->fixtures();
    compareValues(fixtures[0], originals[0]);
    compareValues(fixtures[1], originals[1]);
    // The casts rely on the fixtures coming back in the order they were saved, polygon first; a
    // cast to the wrong type would give null.
    QCOMPARE(dynamic_cast<FixturePolygon *>(fixtures[0])->polygon(),
             dynamic_cast<FixturePolygon *>(originals[0])->polygon());
    QCOMPARE(dynamic_cast<FixtureCircle *>(fixtures[1])->circle(),
             dynamic_cast<FixtureCircle *>(originals[1])->circle());

    // The body stored without a current image gets its first image.
    Element *empty = read->element(1);
    QCOMPARE(empty->currentImageName(), projectPath(text("images/b.png")));
    QVERIFY(empty->fixtures().isEmpty());

    const QString resaved = projectPath(text("resaved.vwb"));
    // The two documents are brought to the same state before the last comparison. The entry
    // without content goes from both, and the current image and size are cleared from the read
    // body, as the original never held them.
    read->removeValue(text("unset"));
    document->removeValue(text("unset"));
    BodyValues unread = empty->ownValues();
    unread.currentImageName.reset();
    unread.size.reset();
    // The changes above were made to a local copy and reach the body only here.
    empty->setOwnValuesDirect(unread);
    QVERIFY(ProjectFileWriter().writeFile(resaved, read.get()));
    // Written anew because the earlier bytes still hold the entry just removed from the document.
    QVERIFY(ProjectFileWriter().writeFile(first, document.get()));
    QCOMPARE(ProjectTestFolder::read(resaved), ProjectTestFolder::read(first));
}

void TestProjectFileWriter::copyBufferHoldsOneFixtureSection()
{
    const auto document = sampleDocument();
    const QList<Fixture *> fixtures = document->element(0)->fixtures();

    QByteArray buffer;
    ProjectFileWriter().writeFixture(&buffer, fixtures[0]);
    ProjectBytes polygon;
    addPolygonSection(polygon);
    QCOMPARE(buffer.toHex(), polygon.bytes().toHex());

    // A shorter copy overwrites the start and leaves the old tail.
    ProjectFileWriter().writeFixture(&buffer, fixtures[1]);
    ProjectBytes circle;
    addCircleSection(circle);
    // The size is still that of the polygon's section, so only the leading part can be compared
    // with the circle's bytes.
    QCOMPARE(buffer.size(), polygon.length());
    QCOMPARE(buffer.left(circle.length()).toHex(), circle.bytes().toHex());

    Element *target = document->element(1);
    // The reader has to stop at the end of the circle's section and ignore the polygon's leftover
    // bytes. The target starts without fixtures, so a count of 1 means that exactly one was
    // pasted.
    QVERIFY(ProjectFileReader().readFixtureFromByteArray(target, buffer));
    QCOMPARE(target->fixtures().size(), 1);
    auto *pasted = dynamic_cast<FixtureCircle *>(target->fixtures().first());
    QVERIFY(pasted);
    QCOMPARE(pasted->circle(), GCircle(QPointF(1, 1), 0.5));
}

void TestProjectFileWriter::failedSaveKeepsTheOldFileAndTheModifiedFlag_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");
    // The reasons are the system's own texts for EFBIG, ENOTDIR and EACCES, so the writer has to
    // pass on the error of the call that failed.
    QTest::newRow("file size limit reached midway") << text("limit") << text("File too large");
    // Everything fits in Qt's write buffer, and only its flush fails.
    QTest::newRow("file size limit reached by the flush")
        << text("buffered") << text("File too large");
    QTest::newRow("parent is a regular file") << text("parent") << text("Not a directory");
    QTest::newRow("read-only folder") << text("readonly") << text("Permission denied");
}

void TestProjectFileWriter::failedSaveKeepsTheOldFileAndTheModifiedFlag()
{
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    // Skips this row alone, and does so before a folder is made; the other rows still run for the
    // superuser.
    if (failure == text("readonly") && geteuid() == 0)
        QSKIP("a read-only folder does not stop the superuser");

    // A folder for each row keeps the listings compared below free of files from other rows.
    const QString folder = m_folder->path(text("failing-") + failure);
    QVERIFY(QDir().mkpath(folder));
    QString path = folder + text("/project.vwb");
    const QByteArray old("the former project");
    if (failure == text("parent")) {
        // Leads through "plain", which is a regular file, so no file can be created at this path.
        path = folder + text("/plain/project.vwb");
        QFile plain(folder + text("/plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
    } else {
        // Closed at the end of this block, which puts the old content on disk before the save is
        // tried.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), qint64(old.size()));
    }
    // Compared again after the save, so that a partly written file left beside the project would
    // be noticed.
    const QStringList before = QDir(folder).entryList(QDir::Files);

    const auto document = sampleDocument();
    // Far more than the limit and than Qt's write buffer.
    GPolygonF outline;
    // 20000 points pass the limit of 65536 bytes even at four bytes a point.
    for (int i = 0; i < 20000; ++i)
        outline << QPointF(i, i % 7);

    // The buffered row keeps the small triangle, since its output has to fit in the write buffer.
    if (failure != text("buffered"))
        dynamic_cast<FixturePolygon *>(document->element(0)->fixtures().first())
            ->setPolygon(RangedPolygon::fitted(outline));

    ProjectFileWriter writer;
    // Starts as true, so the check below passes only if the writer itself reports the failure.
    bool saved = true;
    if (failure == text("limit")) {
        // Lives only as long as this branch, so the limit covers the save and not the checks after
        // it.
        const FileSizeLimit limit(64 * 1024);
        saved = writer.writeFile(path, document.get());
    } else if (failure == text("buffered")) {
        // Less than the sample needs, as its keys and exporter names alone have more than 100
        // characters.
        const FileSizeLimit limit(100);
        saved = writer.writeFile(path, document.get());
    } else if (failure == text("readonly")) {
        // On Unix a folder's write permission governs creating and renaming files in it, not
        // writing to one that exists. The save is refused here because it needs a new entry in the
        // folder.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        saved = writer.writeFile(path, document.get());
        // Given back before the checks, because a failed check leaves the function at once and the
        // folder would stay read-only.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else {
        saved = writer.writeFile(path, document.get());
    }

    QVERIFY(!saved);
    QCOMPARE(writer.errorString(), reason);
    QVERIFY(document->isModified());
    QCOMPARE(QDir(folder).entryList(QDir::Files), before);
    // The parent row never had an old project to compare with.
    if (failure != text("parent"))
        QCOMPARE(ProjectTestFolder::read(path), old);
}

VELTRANE_TEST_GUI_MAIN(TestProjectFileWriter)

#include "tst_projectfilewriter.moc"
