/*
 * Builds project files byte by byte for format versions 1 to 5 and checks what the reader makes of
 * them: the document, the error it raises or the notices it leaves. A test chains calls on a byte
 * builder, writes the result into a folder shared by the tests, opens it and compares bodies,
 * fixtures and values with literal expectations. Two tests start from a file made by the project
 * writer instead, and the paste tests hand the reader a buffer without a file. The shared folder
 * and the exporter named "bounded" are set up first, and the other tests rely on them. Where
 * notices or a body handler matter, the test keeps its own reader, because both belong to the
 * reader and not to the document.
 */
#include "bodynamerule.h"
#include "coordinaterange.h"
#include "element.h"
#include "elementlistmodel.h"
#include "error.h"
#include "exporter.h"
#include "exporterloader.h"
#include "exporterregistry.h"
#include "fixturecircle.h"
#include "fixturepolygon.h"
#include "genericdataprovider.h"
#include "guardedfifo.h"
#include "heldvalues.h"
#include "parametervaluerule.h"
#include "projectbytes.h"
#include "projectfilereader.h"
#include "projectfilewriter.h"
#include "projecttestfolder.h"
#include "testmain.h"

#include <QTemporaryDir>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <unistd.h>

namespace {

// The two outlines differ in their number of points, 3 against 4, so a test with two polygons
// notices if their shapes are swapped or read from the wrong offset.
const QPolygonF triangle(QVector<QPointF> {QPointF(0, 0), QPointF(4, 0), QPointF(2, 2)});
const QPolygonF square(QVector<QPointF> {QPointF(1, 1), QPointF(3, 1), QPointF(3, 3),
                                         QPointF(1, 3)});

// Gives an empty but non-null string for "", unlike QString(), and the version 5 test depends on
// that difference. It stops at a NUL and maps one byte to one character, so names with a NUL or
// with characters beyond Latin-1 are put together in other ways.
QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// Appends the outline that ends a polygon fixture in the files of all versions here. It returns
// the builder it was given, so the bytes go into the caller's buffer and not into a copy.
ProjectBytes &polygonSection(ProjectBytes &bytes, const QPolygonF &outline, bool tagged)
{
    return bytes.section(ProjectBytes::POLY, 1, tagged).polygon(outline);
}

// A version 5 file of one body whose fixture count follows.
ProjectBytes version5WithOneBody()
{
    // The numbers after the two exporter names are, in order, 0 project values, 1 body, and then 0
    // values inside that body's section. The next number a caller appends is therefore taken as
    // the fixture count.
    return ProjectBytes()
        .u32(ProjectBytes::VLTR)
        .u32(5)
        .string(text("testexporter"))
        .string(text("Test exporter"))
        .u32(0)
        .u32(1)
        .section(ProjectBytes::BODY, 5)
        .u32(0);
}

} // namespace

// Qt Test runs the private slots, and for a slot with a partner ending in _data it calls that
// partner first and then runs the test once for each row. The names given to QFETCH must match the
// column names and types set there.
class TestProjectFileReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readsVersion1_data();
    void readsVersion1();
    void readsVersion2_data();
    void readsVersion2();
    void readsVersions3And4_data();
    void readsVersions3And4();
    void readsVersion5_data();
    void readsVersion5();
    void reportsBrokenFiles_data();
    void reportsBrokenFiles();
    void reportsFilesThatDoNotOpen_data();
    void reportsFilesThatDoNotOpen();
    void cutAtEveryOffsetOpensWholeOrFails();
    void bodyReadHandlerSeesEachWholeBodyInOrder();
    void pasteAppendsOneFixture_data();
    void pasteAppendsOneFixture();
    void pasteBringsANumberWithinTheExportersRule();
    void pasteOfBrokenBufferChangesNothing_data();
    void pasteOfBrokenBufferChangesNothing();
    void longParameterTextsAreCutWithANotice_data();
    void longParameterTextsAreCutWithANotice();
    void olderFieldsAreBroughtWithinWithANotice_data();
    void olderFieldsAreBroughtWithinWithANotice();
    void longBodyNamesAreCutWithANotice_data();
    void longBodyNamesAreCutWithANotice();
    void spritePathsThatNameNoFileAreNotRead_data();
    void spritePathsThatNameNoFileAreNotRead();
    void publishTargetsThatNameNoFileAreDropped_data();
    void publishTargetsThatNameNoFileAreDropped();
    void coordinatesOutsideTheRangeAreBroughtWithinWithANotice_data();
    void coordinatesOutsideTheRangeAreBroughtWithinWithANotice();

private:
    QString writeProject(const QByteArray &bytes, const QString &name = text("test.vwb")) const;
    std::unique_ptr<ElementListModel> open(const QByteArray &bytes) const;
    QString projectPath(const QString &relative) const { return m_folder->projectPath(relative); }

    // Null until initTestCase has run. The path and write helpers dereference it, so they can't be
    // used from a constructor or a static initialiser.
    std::unique_ptr<ProjectTestFolder> m_folder;
};

// Qt Test calls this once before the other slots. If a check in here fails, the remaining tests
// are not run, so they may take the folder and the exporter for granted.
void TestProjectFileReader::initTestCase()
{
    m_folder = std::make_unique<ProjectTestFolder>();
    // An exporter whose fixtures take a density of at most 1000.
    const QString exporters = m_folder->path(text("boundedexporters"));
    // The description has to be on disk before the registry is told to load the folder. The
    // version 3 density rows later find this exporter by its name, and its maximum of 1000 is what
    // brings their 5000 down.
    ExporterFolder::write(
        exporters, text("bounded"),
        ExporterFolder::description(
            text("<name>bounded</name><fixture><parameter><name>density</name><type>float</type>"
                 "<min>0</min><max>1000</max><default>1</default></parameter></fixture>")));
    ExporterRegistry::instance()->loadFolder(exporters);
    QVERIFY(ExporterRegistry::instance()->find(text("bounded")));
}

QString TestProjectFileReader::writeProject(const QByteArray &bytes, const QString &name) const
{
    return m_folder->write(name, bytes);
}

// Takes ownership of the document and lets the reader go at once, so notices are lost on this
// route. Errors pass through as exceptions, which makes it fit for files that are expected to
// open.
std::unique_ptr<ElementListModel> TestProjectFileReader::open(const QByteArray &bytes) const
{
    return std::unique_ptr<ElementListModel>(ProjectFileReader().open(writeProject(bytes)));
}

// Sections can be written with or without a leading tag, and both forms have to give the same
// document. The tests for versions 2 and 5 reuse these rows.
void TestProjectFileReader::readsVersion1_data()
{
    QTest::addColumn<bool>("tagged");
    QTest::newRow("tagged sections") << true;
    QTest::newRow("untagged sections") << false;
}

// Version 1 goes straight from the version number to the body count: it has no exporter, no
// project values and no list of bit names. The two fixtures use section versions 1 and 2, which
// shows that a section's own version decides its layout, independently of its neighbours.
void TestProjectFileReader::readsVersion1()
{
    QFETCH(bool, tagged);
    ProjectBytes bytes;
    bytes.u32(ProjectBytes::VLTR).u32(1).u32(1);
    // A version 2 body section holds two points after the image path. They differ on purpose: the
    // anchor must come from the first, (1, 2), and a reader that took the second would give (9,
    // 9).
    bytes.section(ProjectBytes::BODY, 2, tagged)
        .string(text("hero"))
        .string(text("images/a.png"))
        .point(QPointF(1, 2))
        .point(QPointF(9, 9))
        .u32(2);
    // Three 16-bit fields are the whole of a version 1 fixture after its kind. The first two are
    // read as unsigned and the third as signed: -1 is stored as 0xffff and comes back as 65535,
    // while -3 stays -3.
    bytes.section(ProjectBytes::FIXT, 1, tagged).character('P').i16(-1).i16(0x7fff).i16(-3);
    polygonSection(bytes, triangle, tagged);
    // Version 2 adds density, restitution and friction as doubles, in that order, and then one
    // byte for the sensor flag. The three numbers differ, so a mix-up in the order shows in the
    // comparison below.
    bytes.section(ProjectBytes::FIXT, 2, tagged)
        .character('P')
        .i16(1)
        .i16(2)
        .i16(3)
        .f64(1.5)
        .f64(0.25)
        .f64(0.5)
        .u8(1);
    polygonSection(bytes, square, tagged);

    const auto document = open(bytes.bytes());
    QVERIFY(!document->exporter());
    QCOMPARE(document->rowCount(), 1);
    Element *body = document->element(0);
    QCOMPARE(body->name(), text("hero"));
    // The path stays relative here, just as it was stored, there is no current image and nothing
    // is loaded. From version 3 on the tests expect full paths and a loaded sprite instead.
    QCOMPARE(body->imageFileNames(), QStringList {text("images/a.png")});
    QCOMPARE(body->anchorPointAbs(), QPointF(1, 2));
    QVERIFY(!body->ownValues().currentImageName);
    QVERIFY(!body->isImageLoaded());

    const QList<Fixture *> fixtures = body->fixtures();
    QCOMPARE(fixtures.size(), 2);
    auto *first = dynamic_cast<FixturePolygon *>(fixtures[0]);
    QVERIFY(first);
    QCOMPARE(QPolygonF(first->polygon()), triangle);
    // Comparing the whole table also proves what is absent: a version 1 fixture gets no density,
    // friction or sensor entry, not even with a default.
    QCOMPARE(first->values(),
             (QHash<QString, QVariant> {
                 {text("filter_categoryBits"), 65535},
                 {text("filter_maskBits"), 32767},
                 {text("filter_groupIndex"), -3},
             }));
    auto *second = dynamic_cast<FixturePolygon *>(fixtures[1]);
    QVERIFY(second);
    QCOMPARE(QPolygonF(second->polygon()), square);
    QCOMPARE(second->values(),
             (QHash<QString, QVariant> {
                 {text("filter_categoryBits"), 1},
                 {text("filter_maskBits"), 2},
                 {text("filter_groupIndex"), 3},
                 {text("density"), 1.5f},
                 {text("restitution"), 0.25f},
                 {text("friction"), 0.5f},
                 {text("isSensor"), true},
             }));
    // QVariant can convert between number types when it compares, so a double of 1.5 could pass
    // the table check above. The stored doubles have to come back as float, which needs a check of
    // its own.
    QCOMPARE(second->value(text("density")).userType(), int(QMetaType::Float));
    // Opening is not an edit: it must leave nothing to undo and must not mark the document as
    // changed.
    QCOMPARE(document->undoStack()->count(), 0);
    QVERIFY(!document->isModified());
}

void TestProjectFileReader::readsVersion2_data()
{
    readsVersion1_data();
}

// Compared with version 1, a body section of version 3 stores an image size where the second point
// was, a fixture section of version 3 ends with one more 32-bit number, and the file ends with a
// list of bit names.
void TestProjectFileReader::readsVersion2()
{
    QFETCH(bool, tagged);
    ProjectBytes bytes;
    bytes.u32(ProjectBytes::VLTR).u32(2).u32(1);
    bytes.section(ProjectBytes::BODY, 3, tagged)
        .string(text("hero"))
        .string(text("images/a.png"))
        .point(QPointF(1, 2))
        .size(QSize(8, 6))
        .u32(1);
    // The same 16 bits, 0x8000, stand in the first and third field to show both readings: 32768 as
    // category bits and -32768 as group index.
    bytes.section(ProjectBytes::FIXT, 3, tagged)
        .character('P')
        .i16(qint16(0x8000))
        .i16(0)
        .i16(qint16(0x8000))
        .f64(2)
        .f64(0)
        .f64(1)
        .u8(0)
        .i32(-7);
    polygonSection(bytes, square, tagged);
    // In version 2 the names follow the last body, while version 3 has them before the body count.
    // Reading them at the wrong place would shift everything after them.
    bytes.stringList({text("cat"), text("dog")});

    const auto document = open(bytes.bytes());
    QVERIFY(!document->exporter());
    QCOMPARE(document->values(),
             (QHash<QString, QVariant> {
                 {text("filter_bitfield"), QStringList {text("cat"), text("dog")}},
             }));
    Element *body = document->element(0);
    // The size comes from the file and not from the image: images/a.png itself measures 4 by 2, as
    // the next test shows, and it is not loaded here.
    QCOMPARE(body->imageSize(), QSize(8, 6));
    QCOMPARE(body->anchorPointAbs(), QPointF(1, 2));
    QVERIFY(!body->isImageLoaded());
    Fixture *fixture = body->fixtures().value(0);
    QCOMPARE(fixture->value(text("filter_categoryBits")), QVariant(32768));
    QCOMPARE(fixture->value(text("filter_groupIndex")), QVariant(-32768));
    QCOMPARE(fixture->value(text("isSensor")), QVariant(false));
    QCOMPARE(fixture->value(text("cbValue")), QVariant(-7));
    QCOMPARE(QPolygonF(dynamic_cast<FixturePolygon *>(fixture)->polygon()), square);
}

// The last row stores another name for the exporter. The test still expects the document to report
// "testexporter", so an alias is resolved on reading and does not survive in the document.
void TestProjectFileReader::readsVersions3And4_data()
{
    QTest::addColumn<quint32>("version");
    QTest::addColumn<bool>("tagged");
    QTest::addColumn<QString>("exporterName");
    QTest::newRow("3 tagged") << 3u << true << text("testexporter");
    QTest::newRow("3 untagged") << 3u << false << text("testexporter");
    QTest::newRow("4 tagged") << 4u << true << text("testexporter");
    QTest::newRow("4 untagged by alias") << 4u << false << text("oldtest");
}

// From version 3 on, properties are stored as tables: a count, then pairs of key and typed value.
// The two versions share one builder because they differ in this test by the list of bit names
// alone.
void TestProjectFileReader::readsVersions3And4()
{
    QFETCH(quint32, version);
    QFETCH(bool, tagged);
    QFETCH(QString, exporterName);
    ProjectBytes bytes;
    bytes.u32(ProjectBytes::VLTR).u32(version).string(exporterName).string(text("ignored"));
    // The path takes a detour, out/../out/data.json, and has to come back cleaned and made
    // absolute as out/data.json in the project folder. Gravity is written with the older float
    // type tag and must still arrive as a plain float.
    bytes.u32(2)
        .string(text("exportFileName"))
        .stringValue(text("out/../out/data.json"))
        .string(text("gravity"))
        .floatValue(9.5, ProjectBytes::LegacyFloat);
    // Only version 3 has this list. Written for version 4, its first number would be taken as the
    // body count.
    if (version == 3)
        bytes.stringList({text("x")});
    bytes.u32(1).section(ProjectBytes::BODY, 4, tagged);
    // A version 4 body names a single image under imageFileName. The reader turns it into a list
    // of one, makes it the current image and drops the old key, as the checks below show.
    bytes.u32(3)
        .string(text("imageFileName"))
        .stringValue(text("images/a.png"))
        .string(text("name"))
        .stringValue(text("hero"))
        .string(text("anchorPointAbs"))
        .pointValue(QPointF(2, 1));
    bytes.u32(2).section(ProjectBytes::FIXT, 4, tagged).character('P');
    bytes.u32(2)
        .string(text("type"))
        .stringValue(text("POLYGON"))
        .string(text("density"))
        .floatValue(3);
    polygonSection(bytes, triangle, tagged);
    // The kind letter decides which shape section must follow the table: an outline for P, a
    // centre and radius for C. A circle after a polygon also proves that the reader stopped
    // exactly at the end of the outline.
    bytes.section(ProjectBytes::FIXT, 4, tagged).character('C');
    bytes.u32(1).string(text("isSensor")).boolValue(true);
    bytes.section(ProjectBytes::CIRC, 1, tagged).point(QPointF(1, 1)).f64(0.5);

    const auto document = open(bytes.bytes());
    QCOMPARE(document->exporterName(), text("testexporter"));
    QCOMPARE(document->exportFileName(), projectPath(text("out/data.json")));
    QCOMPARE(document->value(text("gravity")).userType(), int(QMetaType::Float));
    QCOMPARE(document->value(text("gravity")).toFloat(), 9.5f);
    // Checks both directions in one line: version 3 must have the entry and version 4 must not
    // have gained an empty one.
    QCOMPARE(document->values().contains(text("filter_bitfield")), version == 3);
    if (version == 3)
        QCOMPARE(document->value(text("filter_bitfield")), QVariant(QStringList {text("x")}));

    Element *body = document->element(0);
    const QString image = projectPath(text("images/a.png"));
    QCOMPARE(body->imageFileNames(), QStringList {image});
    QVERIFY(!body->values().contains(text("imageFileName")));
    QCOMPARE(body->currentImageName(), image);
    QVERIFY(body->isImageLoaded());
    // Nothing in the file states a size, so 4 by 2 can only come from the loaded image.
    QCOMPARE(body->imageSize(), QSize(4, 2));
    QCOMPARE(body->name(), text("hero"));
    QCOMPARE(body->anchorPointAbs(), QPointF(2, 1));

    const QList<Fixture *> fixtures = body->fixtures();
    QCOMPARE(fixtures.size(), 2);
    auto *polygon = dynamic_cast<FixturePolygon *>(fixtures[0]);
    QVERIFY(polygon);
    QCOMPARE(QPolygonF(polygon->polygon()), triangle);
    QCOMPARE(polygon->value(text("density")), QVariant(3.0f));
    auto *circle = dynamic_cast<FixtureCircle *>(fixtures[1]);
    QVERIFY(circle);
    QCOMPARE(circle->circle(), GCircle(QPointF(1, 1), 0.5));
    // The stored table replaces everything, the kind's "type" included.
    QCOMPARE(circle->values(), (QHash<QString, QVariant> {{text("isSensor"), true}}));
    QCOMPARE(document->undoStack()->count(), 0);
    QVERIFY(!document->isModified());
}

void TestProjectFileReader::readsVersion5_data()
{
    readsVersion1_data();
}

// Four bodies go through the ways a file can speak of the current image: named, stored as null,
// not stored at all, and stored as an empty text. Null and not stored fall back to the first
// image, while an empty text means that no image is chosen.
void TestProjectFileReader::readsVersion5()
{
    QFETCH(bool, tagged);
    ProjectBytes bytes;
    bytes.u32(ProjectBytes::VLTR).u32(5).string(text("testexporter")).string(text("Test"));
    bytes.u32(1).string(text("exportFileName")).stringValue(text(""));
    bytes.u32(4);
    bytes.section(ProjectBytes::BODY, 5, tagged)
        .u32(2)
        .string(text("imageFileNames"))
        .stringListValue({text("images/a.png"), text("images/b.png")})
        .string(text("currentImageName"))
        .stringValue(text("images/b.png"))
        .u32(0);
    // The path leads out of the project folder and back down, so it also checks that relative
    // paths are resolved against the project folder and cleaned of their "..".
    bytes.section(ProjectBytes::BODY, 5, tagged)
        .u32(2)
        .string(text("imageFileNames"))
        .stringListValue({text("../elsewhere/c.png")})
        .string(text("currentImageName"))
        .stringValue(QString())
        .u32(0);
    bytes.section(ProjectBytes::BODY, 5, tagged)
        .u32(1)
        .string(text("imageFileNames"))
        .stringListValue({text("images/a.png")})
        .u32(0);
    // Differs from the second body only in holding an empty text instead of a null one. A reader
    // that tested for emptiness alone would treat both alike and load a.png here.
    bytes.section(ProjectBytes::BODY, 5, tagged)
        .u32(2)
        .string(text("imageFileNames"))
        .stringListValue({text("images/a.png")})
        .string(text("currentImageName"))
        .stringValue(text(""))
        .u32(0);

    const auto document = open(bytes.bytes());
    // An empty stored path stays empty instead of naming the project folder.
    QCOMPARE(document->exportFileName(), text(""));
    QCOMPARE(document->rowCount(), 4);

    Element *chosen = document->element(0);
    QCOMPARE(chosen->imageFileNames(),
             QStringList({projectPath(text("images/a.png")), projectPath(text("images/b.png"))}));
    QCOMPARE(chosen->currentImageName(), projectPath(text("images/b.png")));
    // The size of b.png. The size of the first image, 4 by 2, would mean that the current image
    // had been set without loading it.
    QCOMPARE(chosen->imageSize(), QSize(8, 6));

    const QString elsewhere = QDir::cleanPath(m_folder->path(text("elsewhere/c.png")));
    Element *nullCurrent = document->element(1);
    QCOMPARE(nullCurrent->imageFileNames(), QStringList {elsewhere});
    QCOMPARE(nullCurrent->currentImageName(), elsewhere);
    QVERIFY(nullCurrent->isImageLoaded());

    Element *missingCurrent = document->element(2);
    QCOMPARE(missingCurrent->currentImageName(), projectPath(text("images/a.png")));
    QVERIFY(missingCurrent->isImageLoaded());

    Element *emptyCurrent = document->element(3);
    // A null string compares equal to an empty one, so the comparison on the next line couldn't
    // tell them apart. This check does.
    QVERIFY(!emptyCurrent->currentImageName().isNull());
    QCOMPARE(emptyCurrent->currentImageName(), text(""));
    QVERIFY(!emptyCurrent->isImageLoaded());
    QVERIFY(!document->isModified());
}

// A message with %1 in it is completed with the path by the test, since the path isn't known while
// the rows are made. The last column tells which of two exception types has to arrive.
void TestProjectFileReader::reportsBrokenFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("doesNotExist");

    const QString unknownFormat = text("Unknown file format in %1");
    const QString damaged = text("Can't read file %1: The data is incomplete or damaged");
    // Returns a new builder on each call. Chained calls append to the object they are made on, so
    // one builder shared by several rows would collect the bytes of all of them.
    const auto header
        = [](quint32 version) { return ProjectBytes().u32(ProjectBytes::VLTR).u32(version); };
    const auto v5 = [] { return version5WithOneBody(); };

    QTest::newRow("empty file") << QByteArray() << unknownFormat << false;
    // The version is a valid 5, so the tag is the one thing that can cause the refusal.
    QTest::newRow("wrong tag") << ProjectBytes().u32(0x564c5453).u32(5).bytes() << unknownFormat
                               << false;
    // Four bytes are the tag alone. A file that ends before its version counts as an unknown
    // format and not as a damaged one.
    QTest::newRow("tag only") << header(0).bytes().left(4) << unknownFormat << false;
    QTest::newRow("version 0") << header(0).bytes() << unknownFormat << false;
    QTest::newRow("version 6") << header(6).bytes()
                               << text("Your Veltrane is to old to open\nthis file. Please update!")
                               << false;
    // The largest unsigned number must be taken as a newer version. Read as signed it would be -1
    // and would end up with the unknown formats, next to version 0.
    QTest::newRow("version 4294967295")
        << header(0xffffffff).bytes()
        << text("Your Veltrane is to old to open\nthis file. Please update!") << false;
    // The message uses the first stored name, "nosuch", and not the display name that follows it.
    QTest::newRow("unknown exporter")
        << header(4).string(text("nosuch")).string(text("No such")).u32(0).u32(0).bytes()
        << text("File was created using unknown exporter nosuch. Please install this exporter.")
        << true;
    // Exporter names are matched with regard to case. An empty project is enough, as the error
    // comes from the exporter name and not from the contents.
    QTest::newRow("exporter name differs in case")
        << header(5).string(text("TestExporter")).string(QString()).u32(0).u32(0).bytes()
        << text("File was created using unknown exporter TestExporter. Please install this "
                "exporter.")
        << true;

    // Makes the file up to a body section of a chosen version. Sections of version 2 to 5 are read
    // by other tests, so 1 and 6 are the first values outside on either side.
    const auto body = [](quint32 version) {
        return ProjectBytes()
            .u32(ProjectBytes::VLTR)
            .u32(5)
            .string(text("testexporter"))
            .string(QString())
            .u32(0)
            .u32(1)
            .section(ProjectBytes::BODY, version);
    };
    // Nothing follows the section version, so the reader has to refuse it before it reads on;
    // otherwise the message would speak of incomplete data.
    QTest::newRow("body version 1")
        << body(1).bytes() << text("Can't read file: Body section version is 1") << false;
    QTest::newRow("body version 6")
        << body(6).u32(0).bytes() << text("Can't read file: Body section version is 6") << false;
    QTest::newRow("body version printed unsigned")
        << body(0xffffffff).u32(0).bytes()
        << text("Can't read file: Body section version is 4294967295") << false;
    // The zero bytes give the reader something to go on with. Without them the data would also be
    // too short, and the row couldn't tell the two errors apart.
    QTest::newRow("fixture version 0")
        << v5().u32(1).section(ProjectBytes::FIXT, 0).raw(QByteArray(16, 0)).bytes()
        << text("Can't read file: Fixture section version is 0") << false;
    QTest::newRow("fixture version 5")
        << v5().u32(1).section(ProjectBytes::FIXT, 5).raw(QByteArray(16, 0)).bytes()
        << text("Can't read file: Fixture section version is 5") << false;
    QTest::newRow("circle version 2")
        << v5().u32(1)
               .section(ProjectBytes::FIXT, 4)
               .character('C')
               .u32(0)
               .section(ProjectBytes::CIRC, 2)
               .point(QPointF())
               .f64(1)
               .bytes()
        << text("Can't read file: Circle section version is 2") << false;
    QTest::newRow("polygon version 0")
        << v5().u32(1)
               .section(ProjectBytes::FIXT, 4)
               .character('P')
               .u32(0)
               .section(ProjectBytes::POLY, 0)
               .u32(0)
               .bytes()
        << text("Can't read file: Polygon section version is 0") << false;
    // The kind is reported as a number: the letter X is 88 and, in the next row, C is 67.
    QTest::newRow("unknown kind in version 4")
        << v5().u32(1)
               .section(ProjectBytes::FIXT, 4)
               .character('X')
               .u32(0)
               .section(ProjectBytes::POLY, 1)
               .u32(0)
               .bytes()
        << text("Can't read file: Fixture kind 88 is unknown") << false;
    // A circle is known from fixture version 4 on. In a version 3 section the same letter is an
    // error, even with a valid outline after it.
    QTest::newRow("circle kind in version 3")
        << v5().u32(1)
               .section(ProjectBytes::FIXT, 3)
               .character('C')
               .raw(QByteArray(37, 0))
               .section(ProjectBytes::POLY, 1)
               .u32(0)
               .bytes()
        << text("Can't read file: Fixture kind 67 is unknown") << false;

    // From here on a count or length claims more than the file holds. The expected result is the
    // ordinary message for damaged data, so a number from the file must not be believed before the
    // bytes behind it are there.
    QTest::newRow("body count beyond the data")
        << header(5).string(text("testexporter")).string(QString()).u32(0).u32(0xffffffff).bytes()
        << damaged << false;
    // The largest value of a signed 32-bit number, so it stays positive even after a conversion to
    // int. A test for negative counts wouldn't catch it.
    QTest::newRow("fixture count beyond the data")
        << v5().u32(0x7fffffff).bytes() << damaged << false;
    // With two 8-byte doubles a point, 0x10000000 points take 0x100000000 bytes. In 32 bits that
    // product wraps to 0, so a size check done in 32 bits would pass.
    QTest::newRow("point count beyond the data") << v5().u32(1)
                                                        .section(ProjectBytes::FIXT, 4)
                                                        .character('P')
                                                        .u32(0)
                                                        .section(ProjectBytes::POLY, 1)
                                                        .u32(0x10000000)
                                                        .point(QPointF())
                                                        .bytes()
                                                 << damaged << false;
    QTest::newRow("hash count beyond the data")
        << header(5).string(text("testexporter")).string(QString()).u32(0xffffffff).u32(0).bytes()
        << damaged << false;
    QTest::newRow("name length beyond the data")
        << header(5).u32(0x7ffffffe).raw(QByteArray(32, 'a')).bytes() << damaged << false;
    // With 0 bodies the list of bit names follows at once, so the huge count is the first thing
    // that can fail.
    QTest::newRow("filter list count beyond the data")
        << header(2).u32(0).u32(0xfffffff0).bytes() << damaged << false;
    QTest::newRow("string value length beyond the data") << header(5)
                                                                .string(text("testexporter"))
                                                                .string(QString())
                                                                .u32(1)
                                                                .string(text("exportFileName"))
                                                                .valueHeader(ProjectBytes::String)
                                                                .u32(0x7ffffffe)
                                                                .u32(0)
                                                                .bytes()
                                                         << damaged << false;
    // Enough bytes follow, so it is the type that has to be refused and not the length. A stream
    // can name many types that QVariant knows, and the reader accepts only those it expects in a
    // document.
    QTest::newRow("value of a type documents do not hold")
        << header(5)
               .string(text("testexporter"))
               .string(QString())
               .u32(1)
               .string(text("exportFileName"))
               .valueHeader(QMetaType::QTextFormat)
               .raw(QByteArray(32, 0))
               .bytes()
        << damaged << false;
    // The list holds one element, which is plausible, and the false count sits a level deeper in
    // the outline. Checks on the outer counts alone would miss it.
    QTest::newRow("count beyond the data inside a list value")
        << v5().u32(1)
               .section(ProjectBytes::FIXT, 4)
               .character('P')
               .u32(1)
               .string(text("outline"))
               .valueHeader(QMetaType::QVariantList)
               .u32(1)
               .valueHeader(QMetaType::QPolygonF)
               .u32(0xffffffff)
               .raw(QByteArray(32, 0))
               .bytes()
        << damaged << false;
}

// The type of the exception counts as much as its text: an unknown exporter has to arrive as
// ErrorDoesNotExist, so that a caller can tell it from a broken file. Either handler fails the row
// if the other one was expected.
void TestProjectFileReader::reportsBrokenFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(bool, doesNotExist);

    const QString path = writeProject(bytes, text("broken.vwb"));
    try {
        // Held by a smart pointer so that a document that opens against expectation is still freed
        // when QFAIL returns from the function.
        std::unique_ptr<ElementListModel> document(ProjectFileReader().open(path));
        QFAIL("no error raised");
    } catch (const ErrorDoesNotExist &error) {
        QVERIFY(doesNotExist);
        QCOMPARE(error.toString(), message);
    } catch (const Error &error) {
        QVERIFY(!doesNotExist);
        // The path is filled in only where the message has a marker, because arg() prints a
        // warning for a text without one.
        QCOMPARE(error.toString(), message.contains(text("%1")) ? message.arg(path) : message);
        // These errors are not tied to a line of text, which a line of -1 expresses.
        QCOMPARE(error.line(), -1);
    }
}

// The reason is the part after the path. Two of the texts are the system's own error messages, and
// the other two come from checks on the kind of the file.
void TestProjectFileReader::reportsFilesThatDoNotOpen_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << text("missing.vwb") << text("No such file or directory");
    QTest::newRow("folder") << text("images") << text("it is a folder");
    QTest::newRow("FIFO") << text("fifo.vwb") << text("it is not a regular file");
    QTest::newRow("unreadable file") << text("unreadable.vwb") << text("Permission denied");
}

// Opening a FIFO would wait for a writer: it is refused before it is opened.
void TestProjectFileReader::reportsFilesThatDoNotOpen()
{
    QFETCH(QString, relative);
    QFETCH(QString, reason);
    const QString path = projectPath(relative);
    std::unique_ptr<GuardedFifo> fifo;
    // The FIFO is made for this row alone and held outside the block, so it still exists when the
    // reader looks at the path below.
    if (relative == text("fifo.vwb")) {
        fifo = std::make_unique<GuardedFifo>(path, std::chrono::seconds(5));
        QVERIFY(fifo->isReady());
    } else if (relative == text("unreadable.vwb")) {
        // The superuser passes the permission check whatever the file's mode is, so the open would
        // succeed and the row would fail for no good reason.
        if (geteuid() == 0)
            QSKIP("the superuser reads every file");
        // Write permission alone leaves the owner unable to read. The write has to come first, as
        // the argument is evaluated before the permissions are changed.
        QVERIFY(QFile::setPermissions(writeProject(QByteArray(), relative), QFile::WriteOwner));
    }
    try {
        std::unique_ptr<ElementListModel> document(ProjectFileReader().open(path));
        QFAIL("no error raised");
    } catch (const Error &error) {
        // Both values go into one arg() call, which replaces the markers in a single pass. With
        // two calls, a marker inside the path would be filled by the second one.
        QCOMPARE(error.toString(), text("Failed to open file %1: %2").arg(path, reason));
    }
}

// Takes a complete file and opens each of its proper beginnings, from 0 bytes to one byte short.
// Each of them must raise an error, so a shortened file can't open with a body or a value silently
// left out.
void TestProjectFileReader::cutAtEveryOffsetOpensWholeOrFails()
{
    // The source mixes what a project can hold: text, float and typeless values, a body with two
    // images, both kinds of fixture and a body without fixtures. More variety puts more kinds of
    // boundary among the cut offsets.
    ElementListModel source;
    source.setExporter(ExporterRegistry::instance()->find(text("testexporter")));
    HeldValues::hold(source, text("exportFileName"), projectPath(text("out/data.json")));
    HeldValues::hold(source, text("gravity"), 9.5f);
    HeldValues::hold(source, text("unset"), QVariant());
    auto *body = new Element(&source, text("hero"), projectPath(text("images/a.png")));
    body->addImageFileNameDirect(ProjectPath::fitted(projectPath(text("images/b.png"))));
    source.appendRow(body);
    auto *polygon = new FixturePolygon(body);
    polygon->setPolygon(RangedPolygon::fitted(GPolygonF(square)));
    HeldValues::hold(*polygon, text("isSensor"), true);
    body->insertFixture(polygon);
    auto *circle = new FixtureCircle(body);
    circle->setCircle(RangedCircle::fitted(GCircle(QPointF(2, 1), 0.75)));
    body->insertFixture(circle);
    source.appendRow(new Element(&source, text("other"), m_folder->path(text("elsewhere/c.png"))));

    const QString full = projectPath(text("full.vwb"));
    QVERIFY(ProjectFileWriter().writeFile(full, &source));
    const QByteArray bytes = ProjectTestFolder::read(full);

    for (int cut = 0; cut < bytes.size(); ++cut) {
        const QString path = writeProject(bytes.left(cut), text("cut.vwb"));
        try {
            std::unique_ptr<ElementListModel> document(ProjectFileReader().open(path));
            // QFAIL reports and leaves the function, so the empty handler below, which stands for
            // the expected outcome, doesn't hide a file that opened.
            QFAIL(qPrintable(text("a file cut after %1 bytes opened").arg(cut)));
        } catch (const Error &) {
        }
    }
    // The counterpart to the loop: the uncut bytes do open. Without it, a reader that refused
    // everything would pass.
    const auto document = open(bytes);
    QCOMPARE(document->rowCount(), 2);
    QCOMPARE(document->element(0)->fixtures().size(), 2);
    QCOMPARE(document->element(1)->name(), text("other"));
}

// Work on a body may start once the handler has it: the body is complete
// (image size, anchor, every fixture) and already in the document.
void TestProjectFileReader::bodyReadHandlerSeesEachWholeBodyInOrder()
{
    // The bodies are made to differ in what the handler reports: body i gets i + 1 fixtures and
    // the anchor (i, 2i). The last one, i = 2, has the anchor (2, 4) and three fixtures: triangle,
    // square, triangle.
    ElementListModel source;
    source.setExporter(ExporterRegistry::instance()->find(text("testexporter")));
    const QStringList images {projectPath(text("images/a.png")), projectPath(text("images/b.png")),
                              m_folder->path(text("elsewhere/c.png"))};
    for (int i = 0; i < images.size(); ++i) {
        auto *body = new Element(&source, text("body %1").arg(i), images.at(i));
        body->setAnchorPointAbs(RangedPoint::fitted(QPointF(i, 2 * i)));
        source.appendRow(body);
        for (int f = 0; f < i + 1; ++f) {
            auto *polygon = new FixturePolygon(body);
            polygon->setPolygon(RangedPolygon::fitted(GPolygonF(f % 2 ? square : triangle)));
            body->insertFixture(polygon);
        }
    }
    const QString path = projectPath(text("handler.vwb"));
    QVERIFY(ProjectFileWriter().writeFile(path, &source));

    // A copy of what was true at the moment of the call. The checks run after the open has
    // finished, and by then a body that was handed over half read would look complete.
    struct Seen
    {
        const Element *body;
        int rowsSoFar;
        int fixtures;
        QSize size;
        QPointF anchor;
    };
    QList<Seen> seen;
    // Filled through the body, since open() has not returned yet and the test has no other way to
    // the document.
    ElementListModel *reading = nullptr;
    // Captures both variables by reference, so they have to outlive the last open that uses it.
    // The same handler serves the second reader below.
    const auto handler = [&seen, &reading](const Element *body) {
        reading = body->model();
        seen.append(Seen {body, reading->rowCount(), body->fixtures().size(), body->imageSize(),
                          body->anchorPointAbs()});
    };
    ProjectFileReader reader;
    // Has to come before open(), as the handler is called during the read.
    reader.setBodyReadHandler(handler);
    const std::unique_ptr<ElementListModel> document(reader.open(path));

    // The model the handler saw must be the very one that open() returns, so pointers gathered in
    // the handler are still good afterwards.
    QCOMPARE(reading, document.get());
    QCOMPARE(seen.size(), 3);
    for (int i = 0; i < seen.size(); ++i) {
        const Element *body = document->element(i);
        QCOMPARE(seen[i].body, body);
        // Body i is already a row when its handler runs, and the bodies behind it are not: the
        // counts run 1, 2, 3. Reading everything first and then calling the handler would give 3
        // three times.
        QCOMPARE(seen[i].rowsSoFar, i + 1);
        QCOMPARE(seen[i].fixtures, i + 1);
        QCOMPARE(seen[i].size, body->imageSize());
        QVERIFY(body->imageSize().isValid());
        QCOMPARE(seen[i].anchor, QPointF(i, 2 * i));
    }

    // A file that breaks in the last body: the first two were handed over,
    // and the error still goes to the caller.
    const QByteArray bytes = ProjectTestFolder::read(path);
    const QString cut = writeProject(bytes.left(bytes.size() - 4), text("cut.vwb"));
    // Emptied so that the count of 2 at the end comes from the broken file alone. After the failed
    // open only the number of entries is used and the body pointers in them are left untouched.
    seen.clear();
    ProjectFileReader brokenReader;
    brokenReader.setBodyReadHandler(handler);
    try {
        std::unique_ptr<ElementListModel> broken(brokenReader.open(cut));
        QFAIL("no error raised");
    } catch (const Error &) {
    }
    QCOMPARE(seen.size(), 2);
}

// A copied fixture is a bare fixture section with its shape: no file header, no exporter and no
// body around it.
void TestProjectFileReader::pasteAppendsOneFixture_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<bool>("isCircle");

    ProjectBytes tagged;
    tagged.section(ProjectBytes::FIXT, 4).character('C').u32(1);
    tagged.string(text("density")).floatValue(2);
    tagged.section(ProjectBytes::CIRC, 1).point(QPointF(3, 4)).f64(2);
    // Bytes after the shape are ignored. The reader stops where the fixture ends, so a buffer that
    // is longer than its content still pastes.
    QTest::newRow("tagged circle with a tail")
        << tagged.raw(QByteArray("left over from a longer copy")).bytes() << true;

    ProjectBytes untagged;
    untagged.section(ProjectBytes::FIXT, 4, false).character('P').u32(1);
    untagged.string(text("density")).floatValue(2);
    polygonSection(untagged, triangle, false);
    QTest::newRow("untagged polygon") << untagged.bytes() << false;
}

void TestProjectFileReader::pasteAppendsOneFixture()
{
    QFETCH(QByteArray, buffer);
    QFETCH(bool, isCircle);

    ElementListModel document;
    auto *body = new Element(&document);
    document.appendRow(body);
    // One fixture is there beforehand, so that a paste which replaced it or inserted in front of
    // it would be noticed.
    body->insertFixture(new FixturePolygon(body));

    QVERIFY(ProjectFileReader().readFixtureFromByteArray(body, buffer));
    QCOMPARE(body->fixtures().size(), 2);
    Fixture *pasted = body->fixtures().last();
    // The pasted table is taken as it stands. A new fixture's own entries would show up here as
    // extra keys.
    QCOMPARE(pasted->values(), (QHash<QString, QVariant> {{text("density"), 2.0f}}));
    if (isCircle)
        QCOMPARE(dynamic_cast<FixtureCircle *>(pasted)->circle(), GCircle(QPointF(3, 4), 2));
    else
        QCOMPARE(QPolygonF(dynamic_cast<FixturePolygon *>(pasted)->polygon()), triangle);
    // The reader records no undo step for a paste, so an undoable paste has to be arranged by
    // whoever calls it.
    QCOMPARE(document.undoStack()->count(), 0);
}

// A fixture copied under an exporter that takes any density, pasted under
// one that takes at most 1000: the paste is a way in of its own.
void TestProjectFileReader::pasteBringsANumberWithinTheExportersRule()
{
    // The order of these locals matters. The document is given a plain pointer to the exporter,
    // and as locals are destroyed in reverse order, the document goes before the exporter and the
    // exporter before the folder.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::unique_ptr<Exporter> exporter = ExporterLoader().load(ExporterFolder::write(
        folder.path(), text("bounded"),
        ExporterFolder::description(
            text("<fixture><parameter><name>density</name><type>float</type><min>0</min>"
                 "<max>1000</max><default>1</default></parameter></fixture>"))));
    ElementListModel document;
    document.setExporter(exporter.get());
    auto *body = new Element(&document);
    document.appendRow(body);

    ProjectBytes copied;
    copied.section(ProjectBytes::FIXT, 4).character('C').u32(1);
    // 5000 is past the maximum of 1000 and comes back as 1000. The paste still succeeds: a number
    // outside the rule is adjusted, not refused.
    copied.string(text("density")).floatValue(5000);
    copied.section(ProjectBytes::CIRC, 1).point(QPointF(3, 4)).f64(2);
    QVERIFY(ProjectFileReader().readFixtureFromByteArray(body, copied.bytes()));
    QCOMPARE(body->fixtures().last()->values().value(text("density")), QVariant(1000.0f));
}

void TestProjectFileReader::pasteOfBrokenBufferChangesNothing_data()
{
    QTest::addColumn<QByteArray>("buffer");

    // A valid buffer from which the row with a cut is made. Its outline comes last, so removing
    // one byte shortens the final coordinate.
    ProjectBytes whole;
    whole.section(ProjectBytes::FIXT, 4).character('P').u32(0);
    polygonSection(whole, triangle, true);

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("fixture version 9") << ProjectBytes().section(ProjectBytes::FIXT, 9).bytes();
    QTest::newRow("unknown kind")
        << ProjectBytes().section(ProjectBytes::FIXT, 4).character('Q').u32(0).bytes();
    QTest::newRow("cut inside the outline") << whole.bytes().left(whole.length() - 1);
    // Uses the oldest fixture layout, three 16-bit fields without a table, so the check on the
    // point count is reached by that route as well.
    QTest::newRow("point count beyond the data") << ProjectBytes()
                                                        .section(ProjectBytes::FIXT, 1)
                                                        .character('P')
                                                        .i16(0)
                                                        .i16(0)
                                                        .i16(0)
                                                        .section(ProjectBytes::POLY, 1)
                                                        .u32(0xffffffff)
                                                        .bytes();
    // Enough bytes and a valid empty outline follow the value, so its type is the reason for the
    // refusal.
    QTest::newRow("value of a gui type") << ProjectBytes()
                                                .section(ProjectBytes::FIXT, 4)
                                                .character('P')
                                                .u32(1)
                                                .string(text("k"))
                                                .valueHeader(QMetaType::QMatrix4x4)
                                                .raw(QByteArray(16 * 8, 0))
                                                .section(ProjectBytes::POLY, 1)
                                                .u32(0)
                                                .bytes();
}

// A broken buffer gives false here, where a broken file raises an error. An exception would leave
// this function and fail the test. The count of 1 shows that no half-read fixture was left in the
// body.
void TestProjectFileReader::pasteOfBrokenBufferChangesNothing()
{
    QFETCH(QByteArray, buffer);

    ElementListModel document;
    auto *body = new Element(&document);
    document.appendRow(body);
    body->insertFixture(new FixturePolygon(body));

    QVERIFY(!ProjectFileReader().readFixtureFromByteArray(body, buffer));
    QCOMPARE(body->fixtures().size(), 1);
}

// A stranger's project still opens: a name past the bound is cut there,
// never inside a character, and the reader says which body it cut.
void TestProjectFileReader::longBodyNamesAreCutWithANotice_data()
{
    // The two versions cover the two places a name can stand: version 2 has it as a fixed field of
    // the body and version 5 as an entry in the body's table.
    QTest::addColumn<quint32>("version");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kept");

    // The bound counts QString units of 16 bits and not visible characters, which is what the rows
    // with marks and with a pair turn on.
    const int bound = BodyNameRule::maximumLength;
    const QString letters(bound, QLatin1Char('n'));
    // One character outside the basic plane, held by QString as two units. Half of it is not a
    // valid character.
    const QString pair = QStringLiteral("\U0001F600");
    for (const quint32 version : {2u, 5u}) {
        const QByteArray tag = "version " + QByteArray::number(version) + ", ";
        QTest::newRow(tag + "at the bound") << version << letters << letters;
        QTest::newRow(tag + "one past it") << version << letters + "x" << letters;
        // On screen this is a single letter, but it has 1000001 units. The letter takes one, so
        // bound - 1 marks are kept.
        QTest::newRow(tag + "a letter under a million marks")
            << version << "a" + QString(1000000, QChar(0x0301))
            << "a" + QString(bound - 1, QChar(0x0301));
        // The pair takes the units bound - 1 and bound, counted from 0, so a plain cut would split
        // it. It is dropped whole and the name ends one unit short of the bound.
        QTest::newRow(tag + "a character cut in two at the bound")
            << version << letters.left(bound - 1) + pair + "x" << letters.left(bound - 1);
        // The direction mark counts as a unit and is kept, so it is the last letter that has to
        // go.
        QTest::newRow(tag + "turned around")
            << version << QStringLiteral("\u202E") + letters
            << QStringLiteral("\u202E") + letters.left(bound - 1);
    }
}

void TestProjectFileReader::longBodyNamesAreCutWithANotice()
{
    QFETCH(quint32, version);
    QFETCH(QString, name);
    QFETCH(QString, kept);

    ProjectBytes bytes;
    if (version == 2) {
        bytes.u32(ProjectBytes::VLTR).u32(2).u32(2);
        // An unremarkable body goes first. It must come through unchanged, and it makes the long
        // name belong to body 2, which shows that notices count bodies from 1.
        for (const QString &bodyName : {text("short"), name}) {
            bytes.section(ProjectBytes::BODY, 2)
                .string(bodyName)
                .string(text("images/a.png"))
                .point(QPointF())
                .point(QPointF())
                .u32(0);
        }
        // A version 2 file isn't complete without its list of bit names, even an empty one.
        bytes.stringList({});
    } else {
        bytes.u32(ProjectBytes::VLTR).u32(5).string(text("testexporter")).string(text("Test"));
        bytes.u32(0).u32(2);
        for (const QString &bodyName : {text("short"), name})
            bytes.section(ProjectBytes::BODY, 5)
                .u32(1)
                .string(text("name"))
                .stringValue(bodyName)
                .u32(0);
    }
    ProjectFileReader reader;
    const std::unique_ptr<ElementListModel> document(reader.open(writeProject(bytes.bytes())));

    QCOMPARE(document->rowCount(), 2);
    QCOMPARE(document->element(0)->name(), text("short"));
    QCOMPARE(document->element(1)->name(), kept);
    // The expectation follows from the row: a name that is kept whole must give no notice at all,
    // and a cut one gives exactly one.
    const QStringList notices = name == kept
        ? QStringList()
        : QStringList {QStringLiteral("The name of body 2 was longer than %1 characters and was "
                                      "cut there.")
                           .arg(BodyNameRule::maximumLength)};
    QCOMPARE(reader.notices(), notices);
    // Although the name differs from the file, the document doesn't count as changed.
    QVERIFY(!document->isModified());
}

// A sprite path that no file can have is not looked up: the body says why
// in a few words, without the path, and the missing-sprite flow takes it
// from there. A file that is there under such a name is not read either.
void TestProjectFileReader::spritePathsThatNameNoFileAreNotRead_data()
{
    QTest::addColumn<QString>("relative");
    // Whether a copy of a sprite is written under the name.
    QTest::addColumn<bool>("present");
    // Empty when the sprite loads.
    QTest::addColumn<QString>("problem");

    // PATH_MAX includes the byte that ends a C string, so the longest usable path is one byte
    // shorter, and that is the number the message gives.
    const QString tooLong = QStringLiteral(
        "Failed to load image: the path is longer than this system allows (%1 bytes)")
                                .arg(PATH_MAX - 1);
    const QString control = text("Failed to load image: the path holds a control character");
    QTest::newRow("a control character, the file there")
        << QStringLiteral("ctl\u0001.png") << true << control;
    QTest::newRow("an escape sequence, the file there")
        << QStringLiteral("esc\u001b[31m.png") << true << control;
    QTest::newRow("delete, the file there") << QStringLiteral("del\u007f.png") << true << control;
    // U+0085 lies in the second block of control characters, 0x80 to 0x9f, which a check for
    // values below 0x20 would miss.
    QTest::newRow("a C1 line break, the file there")
        << QStringLiteral("nel\u0085.png") << true << control;
    QTest::newRow("a tab") << QStringLiteral("tab\t.png") << false << control;
    // No file can be made under such a name, so there is none to copy here.
    QTest::newRow("a NUL") << QStringLiteral("nul") + QChar(0) + QStringLiteral(".png") << false
                           << control;
    QTest::newRow("as long as the system's limit")
        << QString(PATH_MAX, QLatin1Char('a')) + ".png" << false << tooLong;
    // The limit applies to bytes. U+0301 takes two bytes in UTF-8, so the relative name alone has
    // 1 + 2000000 + 4 = 2000005 of them.
    QTest::newRow("a letter under a million marks")
        << "a" + QString(1000000, QChar(0x0301)) + ".png" << false << tooLong;
    // A direction mark is a formatting character and not a control character, so the name is
    // allowed and the sprite loads. It is the one row where a file with an odd name must be read.
    QTest::newRow("turned around, the file there")
        << QStringLiteral("holiday\u202Egnp.png") << true << QString();
}

void TestProjectFileReader::spritePathsThatNameNoFileAreNotRead()
{
    QFETCH(QString, relative);
    QFETCH(bool, present);
    QFETCH(QString, problem);

    const QString path = projectPath(relative);
    // A real sprite is put in place under the name, so the failure can't be explained by a file
    // that doesn't exist: the name itself is refused.
    if (present)
        QVERIFY(QFile::copy(projectPath(text("images/a.png")), path));
    ProjectBytes bytes;
    bytes.u32(ProjectBytes::VLTR).u32(5).string(text("testexporter")).string(text("Test"));
    bytes.u32(0).u32(1);
    bytes.section(ProjectBytes::BODY, 5)
        .u32(1)
        .string(text("imageFileNames"))
        .stringListValue({relative})
        .u32(0);
    const auto document = open(bytes.bytes());
    // Removed before the checks, because a failed QCOMPARE returns at once and would leave the
    // copy in the folder the tests share.
    if (present)
        QVERIFY(QFile::remove(path));

    const Element *body = document->element(0);
    // The path is kept as the current image even when it was refused, so the body still knows
    // which sprite it lacks.
    QCOMPARE(body->currentImageName(), path);
    QCOMPARE(body->imageProblem(), problem);
    QCOMPARE(body->isImageLoaded(), problem.isEmpty());
}

// The path rules of sprites apply to the export target too, with another outcome: a refused target
// is dropped and not kept along with a problem.
void TestProjectFileReader::publishTargetsThatNameNoFileAreDropped_data()
{
    QTest::addColumn<QString>("stored");
    // Empty when the target is kept.
    QTest::addColumn<QString>("reason");

    const QString control = text("the path holds a control character");
    QTest::newRow("a plain name") << text("out.json") << QString();
    QTest::newRow("turned around") << QStringLiteral("out\u202Enosj.exe") << QString();
    QTest::newRow("a control character") << QStringLiteral("out\u0001.json") << control;
    QTest::newRow("an escape sequence") << QStringLiteral("out\u001b]0;x\u0007.json") << control;
    // Put together from pieces because text() would stop at a NUL inside its argument.
    QTest::newRow("a NUL") << text("out") + QChar(0) + text(".json") << control;
    QTest::newRow("as long as the system's limit")
        << QString(PATH_MAX, QLatin1Char('o')) + text(".json")
        << QStringLiteral("the path is longer than this system allows (%1 bytes)")
               .arg(PATH_MAX - 1);
}

void TestProjectFileReader::publishTargetsThatNameNoFileAreDropped()
{
    QFETCH(QString, stored);
    QFETCH(QString, reason);

    ProjectBytes bytes;
    bytes.u32(ProjectBytes::VLTR).u32(5).string(text("testexporter")).string(text("Test"));
    bytes.u32(1).string(text("exportFileName")).stringValue(stored);
    bytes.u32(0);
    ProjectFileReader reader;
    const std::unique_ptr<ElementListModel> document(reader.open(writeProject(bytes.bytes())));

    QCOMPARE(document->exportFileName(), reason.isEmpty() ? projectPath(stored) : QString());
    // The notice gives the reason but leaves out the path, which may hold the very control
    // characters it was refused for.
    QCOMPARE(reader.notices(),
             reason.isEmpty() ? QStringList()
                              : QStringList {"The project's publish target was dropped: " + reason
                                             + "."});
    QVERIFY(!document->isModified());
}

// The scope says where the parameter is stored, in the project's table or in a body's, since both
// have to apply the same bound.
void TestProjectFileReader::longParameterTextsAreCutWithANotice_data()
{
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("kept");

    const int bound = ParameterValueRule::maximumTextLength;
    const QString letters(bound, QLatin1Char('v'));
    const QString pair = QStringLiteral("\U0001F600");
    for (const char *scope : {"project", "body"}) {
        const QByteArray tag = QByteArray(scope) + ", ";
        QTest::newRow(tag + "a string at the bound")
            << scope << QVariant(letters) << QVariant(letters);
        QTest::newRow(tag + "a string one past it")
            << scope << QVariant(letters + "x") << QVariant(letters);
        // The bound works as it does for body names: a two-unit character that straddles it is
        // dropped whole, which leaves bound - 1 letters.
        QTest::newRow(tag + "a character cut in two at the bound")
            << scope << QVariant(letters.left(bound - 1) + pair)
            << QVariant(letters.left(bound - 1));
        // In a list the bound applies to each entry and not to the sum. The short first name stays
        // as it is, although both together are longer than the bound.
        QTest::newRow(tag + "a bit name one past it")
            << scope << QVariant(QStringList {text("a"), letters + "x"})
            << QVariant(QStringList {text("a"), letters});
    }
}

// A parameter's text from a stranger's project is kept up to the bound the
// fields hold and the stores take; past it, it is cut there with a notice.
void TestProjectFileReader::longParameterTextsAreCutWithANotice()
{
    QFETCH(QString, scope);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, kept);

    const bool inProject = scope == QLatin1String("project");
    // Writes the key and then the value in the form its type asks for. The count in front is left
    // to the caller, because it belongs to the table and not to the entry.
    const auto value = [&stored](ProjectBytes &bytes) -> ProjectBytes & {
        bytes.string(text("p"));
        return stored.userType() == QMetaType::QString
            ? bytes.stringValue(stored.toString())
            : bytes.stringListValue(stored.toStringList());
    };
    ProjectBytes bytes;
    bytes.u32(ProjectBytes::VLTR).u32(5).string(text("testexporter")).string(text("Test"));
    // The count is appended while the argument is evaluated, so it comes before the entry. The
    // project then has a table of one and the body a table of none, or the other way round.
    if (inProject)
        value(bytes.u32(1));
    else
        bytes.u32(0);
    bytes.u32(1);
    bytes.section(ProjectBytes::BODY, 5).u32(inProject ? 0 : 1);
    if (!inProject)
        value(bytes);
    bytes.u32(0);
    ProjectFileReader reader;
    const std::unique_ptr<ElementListModel> document(reader.open(writeProject(bytes.bytes())));

    // Project and body share this base class. One branch is cast to it because the two pointer
    // types have no common type of their own for the conditional.
    const GenericDataProvider *store = inProject
        ? static_cast<const GenericDataProvider *>(document.get())
        : document->element(0);
    QCOMPARE(store->values().value(text("p")), kept);
    // The notice names the parameter but not its place, so the same text is expected for the
    // project and for the body.
    QCOMPARE(reader.notices(),
             stored == kept
                 ? QStringList()
                 : QStringList {QStringLiteral("The value of parameter p was longer than "
                                               "%1 characters and was cut there.")
                                    .arg(ParameterValueRule::maximumTextLength)});
}

void TestProjectFileReader::olderFieldsAreBroughtWithinWithANotice_data()
{
    QTest::addColumn<quint32>("version");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("kept");
    QTest::addColumn<QString>("notice");

    const QString letters(ParameterValueRule::maximumTextLength, QLatin1Char('v'));
    const QString cut = QStringLiteral("The value of parameter filter_bitfield was longer than "
                                       "%1 characters and was cut there.")
                            .arg(ParameterValueRule::maximumTextLength);
    // Bit names stand at different places in these two versions, so there are two reading routes
    // that must both apply the bound.
    for (quint32 version : {2u, 3u}) {
        const QByteArray tag = "version " + QByteArray::number(version) + ", ";
        QTest::newRow(tag + "bit names within")
            << version << text("filter_bitfield") << QVariant(QStringList {letters})
            << QVariant(QStringList {letters}) << QString();
        QTest::newRow(tag + "a bit name one past the bound")
            << version << text("filter_bitfield")
            << QVariant(QStringList {text("a"), letters + "x"})
            << QVariant(QStringList {text("a"), letters}) << cut;
    }
    // Stored as a double and kept as a float, which is the type the exporter declares. A change of
    // type alone gives no notice.
    QTest::newRow("version 3, a density within")
        << 3u << text("density") << QVariant(7.0) << QVariant(7.0f) << QString();
    QTest::newRow("version 3, a density past the exporter's maximum")
        << 3u << text("density") << QVariant(5000.0) << QVariant(1000.0f)
        << text("The value of parameter density was more than 1000, its maximum and was "
                "brought to 1000.");
}

// The fields of the older versions, read one by one, come in as a newer
// file's table does: a value past its rule is brought within, with a notice.
void TestProjectFileReader::olderFieldsAreBroughtWithinWithANotice()
{
    QFETCH(quint32, version);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, kept);
    QFETCH(QString, notice);

    // Splits the rows into two kinds of file. For bit names the file has no body at all, and for a
    // density it has one body and an empty list of names.
    const bool bitNames = key == QLatin1String("filter_bitfield");
    const QStringList names = bitNames ? stored.toStringList() : QStringList();
    ProjectBytes bytes;
    bytes.u32(ProjectBytes::VLTR).u32(version);
    // Only version 3 names an exporter here, and the density rule comes from it, which is why the
    // density rows exist for version 3 alone. The 0 is an empty project table, and the list stands
    // before the body count.
    if (version == 3)
        bytes.string(text("bounded")).string(text("Bounded")).u32(0).stringList(names);
    bytes.u32(bitNames ? 0 : 1);
    if (!bitNames) {
        bytes.section(ProjectBytes::BODY, 3)
            .string(text("hero"))
            .string(text("images/a.png"))
            .point(QPointF(1, 2))
            .size(QSize(4, 2))
            .u32(1);
        // A version 2 fixture inside a version 3 file: the density is a fixed field and not a
        // table entry, and it still has to meet the exporter's rule.
        bytes.section(ProjectBytes::FIXT, 2)
            .character('P')
            .i16(1)
            .i16(-1)
            .i16(0)
            .f64(stored.toDouble())
            .f64(0)
            .f64(0.2)
            .u8(0);
        polygonSection(bytes, square, true);
    }
    // For version 2 the same list goes last, after the bodies.
    if (version == 2)
        bytes.stringList(names);
    ProjectFileReader reader;
    const std::unique_ptr<ElementListModel> document(reader.open(writeProject(bytes.bytes())));

    const GenericDataProvider *store = bitNames
        ? static_cast<const GenericDataProvider *>(document.get())
        : document->element(0)->fixtures().constFirst();
    QCOMPARE(store->values().value(key), kept);
    QCOMPARE(reader.notices(), notice.isEmpty() ? QStringList() : QStringList {notice});
}

// A stranger's shapes and anchor past what the canvas and the geometry can
// compute with open brought within the range, with a notice, never cut
// silently; values at the range's ends stay as they are.
void TestProjectFileReader::coordinatesOutsideTheRangeAreBroughtWithinWithANotice_data()
{
    // The first four columns are what the file holds and the last four what the document must hold
    // afterwards, so a row also shows which values have to stay untouched.
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QPolygonF>("outline");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QPointF>("keptAnchor");
    QTest::addColumn<QPolygonF>("keptOutline");
    QTest::addColumn<QPointF>("keptCentre");
    QTest::addColumn<double>("keptRadius");

    // The range runs from -top to top with both ends included. The notice checked below gives its
    // size as 1000000 pixels.
    const double top = CoordinateRange::maximumMagnitude;
    const double infinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QPointF anchor(4, 3);
    const QPolygonF outline({QPointF(0, 0), QPointF(40, 0), QPointF(0, 40)});
    const QPointF centre(10, 10);
    const QPolygonF edges({QPointF(-top, -top), QPointF(top, -top), QPointF(top, top)});
    QTest::newRow("within") << anchor << outline << centre << 5.0 << anchor << outline << centre
                            << 5.0;
    QTest::newRow("at the ends") << QPointF(-top, top) << edges << QPointF(top, -top) << top
                                 << QPointF(-top, top) << edges << QPointF(top, -top) << top;
    QTest::newRow("a radius of 1e300")
        << anchor << outline << centre << 1e300 << anchor << outline << centre << top;
    // The next double above top, so the limit has no tolerance: even the smallest step beyond it
    // is brought back and reported.
    QTest::newRow("a radius just past the top")
        << anchor << outline << centre << std::nextafter(top, infinity) << anchor << outline
        << centre << top;
    // A radius of 0 or less is kept: the publish warns of it.
    QTest::newRow("a radius of 0")
        << anchor << outline << centre << 0.0 << anchor << outline << centre << 0.0;
    QTest::newRow("a negative radius")
        << anchor << outline << centre << -5.0 << anchor << outline << centre << -5.0;
    // Radii are limited in both directions. A negative one in range is kept, but -1e300 comes back
    // as -top.
    QTest::newRow("a radius of -1e300")
        << anchor << outline << centre << -1e300 << anchor << outline << centre << -top;
    // A value that is no number has no nearest end of the range, so it becomes 0, whereas an
    // infinite one becomes the end on its side.
    QTest::newRow("a radius that is no number")
        << anchor << outline << centre << nan << anchor << outline << centre << 0.0;
    // The number is finite, but its square would be 1e310, past the largest double. Only x is
    // brought in, and y stays 10.
    QTest::newRow("a centre at -1e155") << anchor << outline << QPointF(-1e155, 10) << 5.0 << anchor
                                        << outline << QPointF(-top, 10) << 5.0;
    // Coordinates are treated one by one: (infinity, 0) becomes (top, 0), (40, no number) becomes
    // (40, 0), and the third vertex is unchanged. No vertex is removed.
    QTest::newRow("a vertex at infinity and one no number")
        << anchor << QPolygonF({QPointF(infinity, 0), QPointF(40, nan), QPointF(0, 40)}) << centre
        << 5.0 << anchor << QPolygonF({QPointF(top, 0), QPointF(40, 0), QPointF(0, 40)}) << centre
        << 5.0;
    QTest::newRow("an anchor at 1e300") << QPointF(1e300, -1e300) << outline << centre << 5.0
                                        << QPointF(top, -top) << outline << centre << 5.0;
    QTest::newRow("an anchor that is no number")
        << QPointF(nan, 3) << outline << centre << 5.0 << QPointF(0, 3) << outline << centre << 5.0;
}

void TestProjectFileReader::coordinatesOutsideTheRangeAreBroughtWithinWithANotice()
{
    QFETCH(QPointF, anchor);
    QFETCH(QPolygonF, outline);
    QFETCH(QPointF, centre);
    QFETCH(double, radius);
    QFETCH(QPointF, keptAnchor);
    QFETCH(QPolygonF, keptOutline);
    QFETCH(QPointF, keptCentre);
    QFETCH(double, keptRadius);

    ProjectBytes bytes;
    bytes.u32(ProjectBytes::VLTR).u32(5).string(text("testexporter")).string(text("Test"));
    bytes.u32(0).u32(2);
    // A body without fixtures goes first so that the notice has to name body 2.
    bytes.section(ProjectBytes::BODY, 5).u32(1).string(text("name")).stringValue(text("plain"));
    bytes.u32(0);
    bytes.section(ProjectBytes::BODY, 5).u32(1).string(text("anchorPointAbs")).pointValue(anchor);
    bytes.u32(2);
    bytes.section(ProjectBytes::FIXT, 4).character('P').u32(0);
    bytes.section(ProjectBytes::POLY, 1).polygon(outline);
    bytes.section(ProjectBytes::FIXT, 4).character('C').u32(0);
    bytes.section(ProjectBytes::CIRC, 1).point(centre).f64(radius);
    ProjectFileReader reader;
    const std::unique_ptr<ElementListModel> document(reader.open(writeProject(bytes.bytes())));

    Element *body = document->element(1);
    QCOMPARE(body->anchorPointAbs(), keptAnchor);
    // The cast relies on the order in which the file was built, polygon first and circle second,
    // so it must change along with the bytes above.
    QCOMPARE(static_cast<FixturePolygon *>(body->fixtures().at(0))->polygon(),
             GPolygonF(keptOutline));
    const GCircle circle = static_cast<FixtureCircle *>(body->fixtures().at(1))->circle();
    QCOMPARE(circle.center, keptCentre);
    QCOMPARE(circle.radius, keptRadius);
    // A NaN equals nothing, not even itself, so rows with one count as changed without a special
    // case. For the radius just past the top it is this exact comparison and the notice that show
    // the change, since QCOMPARE allows doubles a small tolerance.
    const bool changed = !(anchor == keptAnchor && outline == keptOutline && centre == keptCentre
                           && radius == keptRadius);
    // One notice covers the whole body, however many of its numbers were out: the row with two bad
    // vertices expects a single text.
    QCOMPARE(reader.notices(),
             changed ? QStringList {QStringLiteral("Body 2 held a coordinate or radius that was "
                                                   "no number or lay more than 1000000 pixels "
                                                   "out; it was brought within.")}
                     : QStringList());
    QVERIFY(!document->isModified());
}

VELTRANE_TEST_GUI_MAIN(TestProjectFileReader)

#include "tst_projectfilereader.moc"
