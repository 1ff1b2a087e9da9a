/*
 * Tests that a stream for project data reads supported values exactly as QDataStream does, and
 * that damaged or unsupported data ends in an error status with no half-filled container. The
 * bytes come either from ProjectBytes, which spells out single fields and can therefore write
 * broken ones, or from qtBytes(), which lets Qt write a QVariant. StreamFixture puts them behind a
 * buffer; a test then reads with operator>> or readLegacyVariant() and checks the value, the
 * status and often how far the read went. Extra values placed behind the tested one show a read
 * that took too few or too many bytes.
 */
#include "gdatastream.h"
#include "projectbytes.h"
#include "testmain.h"

#include <QBuffer>
#include <QSizeF>

// A stream at the project file version on a copy of the bytes.
class StreamFixture
{
public:
    // The stream takes the buffer's address here while the buffer is still closed. That works
    // because nothing is read before the body has opened it.
    explicit StreamFixture(const QByteArray &bytes) : stream(&buffer)
    {
        // Has to come before open(): QBuffer ignores setData() on an open buffer.
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        // Has to equal the version qtBytes() writes with, since the version decides the layout of
        // the bytes.
        stream.setVersion(QDataStream::Qt_5_4);
    }

    // Declared before the stream, so it is constructed first and destroyed last, and the stream's
    // device pointer stays valid throughout.
    QBuffer buffer;
    GDataStream stream;
};

class TestGDataStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void floatsOfEitherIdReadAsFloat_data();
    void floatsOfEitherIdReadAsFloat();
    void invalidValueConsumesOnlyANullStringMarker_data();
    void invalidValueConsumesOnlyANullStringMarker();
    void peekDoesNotConsumeAndReadsZeroAtTheEnd();
    void countsAreCheckedAgainstTheDeviceNowSet();
    void valueHashReadsEveryEntry();
    void valueHashEndingEarlyIsEmpty();
    void valueHashKeepsAnEarlierBadStatus();
    void plainTypesReadAsQtWritesThem();
    void damagedCountsFailWithoutAllocating_data();
    void damagedCountsFailWithoutAllocating();
    void valuesReadAsQtReadsThem_data();
    void valuesReadAsQtReadsThem();
    void refusedValuesAreDamagedData_data();
    void refusedValuesAreDamagedData();
};

namespace {

// Gives a value's bytes as Qt writes a QVariant: a 4-byte type id, a 1-byte null flag, then the
// data. Plain types passed in are turned into a QVariant by the parameter, so they get this header
// too.
QByteArray qtBytes(const QVariant &value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_4);
    stream << value;
    return bytes;
}

// Lists inside lists, depth of them around the value.
QVariant nestedInLists(const QVariant &value, int depth)
{
    // With a depth of 0 the value comes back unwrapped. Each pass puts the former result into a
    // new list, so the value ends up innermost.
    QVariant nested = value;
    for (int i = 0; i < depth; ++i)
        nested = QVariantList {nested};
    return nested;
}

// Writes just the opening of nested lists: per level a header and a count of 1, which is 9 bytes.
// The caller has to append the innermost value, which can then be one that Qt would not write.
ProjectBytes listHeaders(int depth)
{
    ProjectBytes bytes;
    for (int i = 0; i < depth; ++i)
        bytes.valueHeader(QMetaType::QVariantList).u32(1);
    return bytes;
}

} // namespace

// 38 is the id Qt 5 itself gives to float. Data with either id has to come out as the same type.
void TestGDataStream::floatsOfEitherIdReadAsFloat_data()
{
    QTest::addColumn<quint32>("type");
    QTest::newRow("legacy id 135") << quint32(ProjectBytes::LegacyFloat);
    QTest::newRow("float id 38") << quint32(ProjectBytes::Float);
}

void TestGDataStream::floatsOfEitherIdReadAsFloat()
{
    QFETCH(quint32, type);
    // A value takes 13 bytes: 4 for the id, 1 for the null flag and 8 for the number, since a
    // stream of this version stores a float in double precision. The int behind it is readable
    // only if exactly those were taken.
    StreamFixture data(ProjectBytes().floatValue(2.5, type).intValue(7).bytes());

    const QVariant value = readLegacyVariant(data.stream);
    QCOMPARE(value.userType(), int(QMetaType::Float));
    QCOMPARE(value.toFloat(), 2.5f);
    // Exactly the 13 bytes of the value were consumed.
    QCOMPARE(readLegacyVariant(data.stream), QVariant(7));
    QCOMPARE(data.stream.status(), QDataStream::Ok);
    QVERIFY(data.stream.atEnd());
}

// An invalid value is 5 bytes, the id and the null flag. Qt writes a null string after it, the
// 4-byte marker 0xffffffff, which makes 9. The marker is optional here, so the reader has to look
// ahead before it takes those bytes.
void TestGDataStream::invalidValueConsumesOnlyANullStringMarker_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("consumed");

    QTest::newRow("null string follows")
        << ProjectBytes().invalidValue().string(QString()).intValue(7).bytes() << qint64(9);
    // The next four bytes are the type id of the int and not the marker, so they have to stay for
    // the next read.
    QTest::newRow("a value follows")
        << ProjectBytes().invalidValue().intValue(7).bytes() << qint64(5);
    // An empty string has the length 0 and is a value of its own; just the null string's
    // 0xffffffff belongs to the invalid value.
    QTest::newRow("an empty string follows")
        << ProjectBytes().invalidValue().string(QStringLiteral("")).bytes() << qint64(5);
    QTest::newRow("data ends") << ProjectBytes().invalidValue().bytes() << qint64(5);
    // Two of the marker's four bytes do not count as a marker. They stay unread, and the look
    // ahead does not spoil the status.
    QTest::newRow("data ends inside the marker")
        << ProjectBytes().invalidValue().u8(0xff).u8(0xff).bytes() << qint64(5);
}

void TestGDataStream::invalidValueConsumesOnlyANullStringMarker()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, consumed);
    StreamFixture data(bytes);

    // Starts out valid, so that an invalid result can only come from the read.
    QVariant value = 1;
    data.stream >> value;
    QVERIFY(!value.isValid());
    QCOMPARE(data.stream.status(), QDataStream::Ok);
    QCOMPARE(data.buffer.pos(), consumed);
}

// The argument of peekInt32() is an offset in bytes. The data is 9 bytes long: offset 4 finds
// 0xfffffffe, which is -2 as a signed number, while offset 6 would need a tenth byte and gives 0.
void TestGDataStream::peekDoesNotConsumeAndReadsZeroAtTheEnd()
{
    StreamFixture data(ProjectBytes().u32(0x01020304).u32(0xfffffffe).u8(9).bytes());
    QCOMPARE(data.stream.peekInt32(), 0x01020304);
    QCOMPARE(data.stream.peekInt32(4), qint32(-2));
    QCOMPARE(data.stream.peekInt32(6), 0);
    QCOMPARE(data.buffer.pos(), qint64(0));

    // Without a device there is nothing to look at, and the answer is the same 0 as past the end.
    GDataStream noDevice(nullptr);
    QCOMPARE(noDevice.peekInt32(), 0);
}

// The stream keeps a device's size; a device set later is measured anew.
void TestGDataStream::countsAreCheckedAgainstTheDeviceNowSet()
{
    // The value takes 11 bytes: 5 of header, 4 of length and 2 for one UTF-16 character.
    QBuffer small;
    small.setData(qtBytes(QStringLiteral("a")));
    small.open(QIODevice::ReadOnly);
    QBuffer large;
    large.setData(qtBytes(QString(1000, QLatin1Char('x'))));
    large.open(QIODevice::ReadOnly);

    GDataStream stream(nullptr);
    stream.setVersion(QDataStream::Qt_5_4);
    QVariant value;
    stream.setDevice(&small);
    stream >> value;
    QCOMPARE(stream.status(), QDataStream::Ok);
    QCOMPARE(value, QVariant(QStringLiteral("a")));

    // This string claims 2000 bytes. Checked against the 11 bytes of the first device, that length
    // would look damaged, so the size has to be taken from the device now set.
    stream.setDevice(&large);
    stream >> value;
    QCOMPARE(stream.status(), QDataStream::Ok);
    QCOMPARE(value, QVariant(QString(1000, QLatin1Char('x'))));
}

void TestGDataStream::valueHashReadsEveryEntry()
{
    // The null string after the invalid value is part of that value. If the reader left it, it
    // would be taken for the next key, and the entries behind it would be read out of step.
    const QByteArray bytes = ProjectBytes()
                                 .u32(5)
                                 .string(QStringLiteral("gravity"))
                                 .floatValue(9.5, ProjectBytes::LegacyFloat)
                                 .string(QStringLiteral("nothing"))
                                 .invalidValue()
                                 .string(QString())
                                 .string(QStringLiteral("name"))
                                 .stringValue(QStringLiteral("hero"))
                                 .string(QStringLiteral("size"))
                                 .sizeValue(QSize(3, 4))
                                 .string(QStringLiteral("isSensor"))
                                 .boolValue(true)
                                 .u32(0xabcdef01)
                                 .bytes();
    StreamFixture data(bytes);
    QHash<QString, QVariant> values;
    data.stream >> values;

    QCOMPARE(data.stream.status(), QDataStream::Ok);
    QCOMPARE(values.size(), 5);
    QCOMPARE(values.value(QStringLiteral("gravity")).userType(), int(QMetaType::Float));
    QCOMPARE(values.value(QStringLiteral("gravity")).toFloat(), 9.5f);
    // An entry whose value is invalid still counts as an entry. value() alone could not tell it
    // from a missing key.
    QVERIFY(values.contains(QStringLiteral("nothing")));
    QVERIFY(!values.value(QStringLiteral("nothing")).isValid());
    QCOMPARE(values.value(QStringLiteral("name")), QVariant(QStringLiteral("hero")));
    QCOMPARE(values.value(QStringLiteral("size")), QVariant(QSize(3, 4)));
    QCOMPARE(values.value(QStringLiteral("isSensor")), QVariant(true));
    // Reads the number behind the table to show that the read stopped right after the fifth entry.
    quint32 after = 0;
    data.stream >> after;
    QCOMPARE(after, 0xabcdef01);
}

void TestGDataStream::valueHashEndingEarlyIsEmpty()
{
    const QByteArray bytes = ProjectBytes()
                                 .u32(2)
                                 .string(QStringLiteral("a"))
                                 .intValue(1)
                                 .string(QStringLiteral("b"))
                                 .bytes();
    // The bytes add up to 4 + 6 + 9 + 6 = 25, so the cuts run from 0 to 24. At 19 the first entry
    // is complete and the second is missing, and even then that first entry must not be handed
    // out.
    for (int cut = 0; cut < bytes.size(); ++cut) {
        StreamFixture data(bytes.left(cut));
        // Holds an old entry beforehand, so the check also proves that a failed read clears what
        // was there.
        QHash<QString, QVariant> values {{QStringLiteral("old"), 1}};
        data.stream >> values;
        QVERIFY2(values.isEmpty(), qPrintable(QString::number(cut)));
        QVERIFY(data.stream.status() != QDataStream::Ok);
    }
}

// An error from an earlier read neither stops this one nor is wiped out by its success, so a
// caller can read several things and test the status once at the end.
void TestGDataStream::valueHashKeepsAnEarlierBadStatus()
{
    StreamFixture data(ProjectBytes().u32(1).string(QStringLiteral("a")).intValue(1).bytes());
    data.stream.setStatus(QDataStream::ReadCorruptData);
    QHash<QString, QVariant> values;
    data.stream >> values;
    QCOMPARE(values.value(QStringLiteral("a")), QVariant(1));
    QCOMPARE(data.stream.status(), QDataStream::ReadCorruptData);
}

// These are bare types without a QVariant header. A null string has the length 0xffffffff and an
// empty one the length 0, and the difference has to survive the read.
void TestGDataStream::plainTypesReadAsQtWritesThem()
{
    const QPolygonF outline(QVector<QPointF> {QPointF(1, 2), QPointF(-3, 4.5)});
    StreamFixture data(ProjectBytes()
                           .string(QStringLiteral("hé"))
                           .string(QString())
                           .string(QStringLiteral(""))
                           .stringList({QStringLiteral("a"), QString()})
                           .polygon(outline)
                           .bytes());
    QString text;
    QString null;
    QString empty;
    QStringList list;
    QPolygonF polygon;
    data.stream >> text;
    data.stream >> null;
    data.stream >> empty;
    data.stream >> list;
    data.stream >> polygon;

    QCOMPARE(data.stream.status(), QDataStream::Ok);
    QCOMPARE(text, QStringLiteral("hé"));
    QVERIFY(null.isNull());
    QVERIFY(empty.isEmpty() && !empty.isNull());
    QCOMPARE(list, QStringList({QStringLiteral("a"), QString()}));
    QCOMPARE(polygon, outline);
    QVERIFY(data.stream.atEnd());
}

// The kind column picks the operator that reads the bytes. The counts and lengths promise far more
// than the 64 bytes that follow, so believing them would mean reserving gigabytes before the first
// read fails.
void TestGDataStream::damagedCountsFailWithoutAllocating_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");

    // Gives the reader real bytes to go on with, so that the failure is due to the count and not
    // to data that ends right behind it.
    const QByteArray tail(64, 'x');
    // String lengths are counted in bytes. This one is even, as UTF-16 needs, and one below the
    // null marker 0xffffffff, so its size is the one thing wrong with it.
    QTest::newRow("string length") << "string" << ProjectBytes().u32(0xfffffffe).raw(tail).bytes();
    QTest::newRow("string list count")
        << "stringList" << ProjectBytes().u32(0xfffffff0).raw(tail).bytes();
    // The count of 2 is plausible here; the damage is in the first entry's length, so checking the
    // list's count is not enough.
    QTest::newRow("string in a list")
        << "stringList" << ProjectBytes().u32(2).u32(0xfffffffe).raw(tail).bytes();
    QTest::newRow("polygon points")
        << "polygon" << ProjectBytes().u32(0x7fffffff).raw(tail).bytes();
    QTest::newRow("hash entries") << "hash" << ProjectBytes().u32(0xffffffff).raw(tail).bytes();
    QTest::newRow("hash key length")
        << "hash" << ProjectBytes().u32(1).u32(0x7ffffffe).raw(tail).bytes();
    QTest::newRow("string value length")
        << "value"
        << ProjectBytes().valueHeader(ProjectBytes::String).u32(0xfffffffe).raw(tail).bytes();
    QTest::newRow("byte array value length")
        << "value"
        << ProjectBytes().valueHeader(QMetaType::QByteArray).u32(0x7fffffff).raw(tail).bytes();
    QTest::newRow("string list value count")
        << "value"
        << ProjectBytes().valueHeader(ProjectBytes::StringList).u32(0xfffffff0).raw(tail).bytes();
    QTest::newRow("list value count")
        << "value"
        << ProjectBytes().valueHeader(QMetaType::QVariantList).u32(0xfffffff0).raw(tail).bytes();
    QTest::newRow("map value count")
        << "value"
        << ProjectBytes().valueHeader(QMetaType::QVariantMap).u32(0xfffffff0).raw(tail).bytes();
    QTest::newRow("polygon value count")
        << "value"
        << ProjectBytes().valueHeader(QMetaType::QPolygonF).u32(0x7ffffff0).raw(tail).bytes();
    // Holds 4 of the 8 bytes a float value needs.
    QTest::newRow("legacy float cut short")
        << "value" << ProjectBytes().valueHeader(ProjectBytes::LegacyFloat).u32(1).bytes();
}

void TestGDataStream::damagedCountsFailWithoutAllocating()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    StreamFixture data(bytes);

    if (kind == QLatin1String("string")) {
        QString text;
        data.stream >> text;
        QVERIFY(text.isEmpty());
    } else if (kind == QLatin1String("stringList")) {
        QStringList list;
        data.stream >> list;
        QVERIFY(list.isEmpty());
    } else if (kind == QLatin1String("polygon")) {
        QPolygonF polygon;
        data.stream >> polygon;
        QVERIFY(polygon.isEmpty());
    } else if (kind == QLatin1String("hash")) {
        QHash<QString, QVariant> values;
        data.stream >> values;
        QVERIFY(values.isEmpty());
    } else {
        // The returned value is ignored, as a single value is judged by its status alone.
        readLegacyVariant(data.stream);
    }
    // Any error will do here, be it data that ended or data that is corrupt.
    // refusedValuesAreDamagedData() is the strict one.
    QVERIFY(data.stream.status() != QDataStream::Ok);
}

// Qt's own reading is the expected result, so a row holds just bytes. Most are written by Qt as
// well; the two with odd null flags are put together by hand.
void TestGDataStream::valuesReadAsQtReadsThem_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QPolygonF outline(QVector<QPointF> {QPointF(1, 2), QPointF(-3, 4.5)});
    const QVariantList mixed {1, QStringLiteral("a"), QStringList {QStringLiteral("b")}, outline};
    QTest::newRow("bool") << qtBytes(true);
    QTest::newRow("int") << qtBytes(-7);
    // Above 2147483647, the largest signed 32-bit number, so reading it as an int would give a
    // negative value.
    QTest::newRow("uint") << qtBytes(4000000000u);
    QTest::newRow("long long") << qtBytes(-(qlonglong(1) << 40));
    // 2^63 is the first number that a signed 64-bit integer cannot hold.
    QTest::newRow("unsigned long long") << qtBytes(qulonglong(1) << 63);
    QTest::newRow("double") << qtBytes(0.1);
    QTest::newRow("float") << qtBytes(2.5f);
    QTest::newRow("string") << qtBytes(QStringLiteral("hé"));
    QTest::newRow("null string") << qtBytes(QString());
    QTest::newRow("string list") << qtBytes(QStringList {QStringLiteral("a"), QString()});
    QTest::newRow("null string list") << qtBytes(QVariant(QVariant::StringList));
    // The null flag is set although an entry follows. The entry has to be read all the same, or
    // the stream would stand in front of it.
    QTest::newRow("null string list with entries")
        << ProjectBytes().valueHeader(ProjectBytes::StringList, true).stringList({"a"}).bytes();
    // The flag byte is 2 and not 0 or 1. Whatever Qt makes of it is what the reader has to give.
    QTest::newRow("null flag with other bits")
        << ProjectBytes().u32(ProjectBytes::StringList).u8(2).stringList({"a"}).bytes();
    QTest::newRow("size") << qtBytes(QSize(3, -4));
    QTest::newRow("size of doubles") << qtBytes(QSizeF(3.5, 4));
    QTest::newRow("point") << qtBytes(QPointF(1.5, -2));
    QTest::newRow("polygon") << qtBytes(outline);
    QTest::newRow("empty polygon") << qtBytes(QPolygonF());
    QTest::newRow("list of values") << qtBytes(mixed);
    QTest::newRow("null list") << qtBytes(QVariant(QVariant::List));
    QTest::newRow("map") << qtBytes(QVariantMap {{QStringLiteral("x"), mixed}, {QString(), 1}});
    QTest::newRow("hash") << qtBytes(
        QVariantHash {{QStringLiteral("x"), QVariantMap {{QStringLiteral("y"), 2}}}});
    // 16 levels are still read. refusedValuesAreDamagedData_data() has the first refused depth,
    // 17.
    QTest::newRow("lists nested to the limit") << qtBytes(nestedInLists(1, 16));
}

void TestGDataStream::valuesReadAsQtReadsThem()
{
    QFETCH(QByteArray, bytes);
    StreamFixture data(bytes);
    QDataStream qt(bytes);
    qt.setVersion(QDataStream::Qt_5_4);
    QVariant expected;
    qt >> expected;
    // Makes sure Qt accepts the row in the first place; otherwise two failed reads could agree
    // with each other.
    QCOMPARE(qt.status(), QDataStream::Ok);

    const QVariant value = readLegacyVariant(data.stream);
    QCOMPARE(data.stream.status(), QDataStream::Ok);
    // Compared before the values, because QVariant's own comparison may convert between types and
    // would let an int pass for a bool.
    QCOMPARE(value.userType(), expected.userType());
    QCOMPARE(value.isNull(), expected.isNull());
    QCOMPARE(value, expected);
    // A value can be right and still leave bytes behind, which would shift what is read next.
    QVERIFY(data.stream.atEnd());
}

// Holds two sorts of rows: impossible counts inside containers, where the check has to work at
// depth, and types that are not read at all, some of them with complete data.
void TestGDataStream::refusedValuesAreDamagedData_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray tail(64, 'x');
    const auto value = [](quint32 type) { return ProjectBytes().valueHeader(type); };
    QTest::newRow("polygon count in a list")
        << listHeaders(1).valueHeader(QMetaType::QPolygonF).u32(0xffffffff).raw(tail).bytes();
    QTest::newRow("list count in a list")
        << listHeaders(1).valueHeader(QMetaType::QVariantList).u32(0xfffffff0).raw(tail).bytes();
    QTest::newRow("string list count in a map") << value(QMetaType::QVariantMap)
                                                       .u32(1)
                                                       .string(QStringLiteral("k"))
                                                       .valueHeader(ProjectBytes::StringList)
                                                       .u32(0xfffffff0)
                                                       .raw(tail)
                                                       .bytes();
    QTest::newRow("string length in a hash") << value(QMetaType::QVariantHash)
                                                    .u32(1)
                                                    .string(QStringLiteral("k"))
                                                    .valueHeader(ProjectBytes::String)
                                                    .u32(0x7ffffffe)
                                                    .raw(tail)
                                                    .bytes();
    QTest::newRow("key length in a map")
        << value(QMetaType::QVariantMap).u32(1).u32(0x7ffffffe).raw(tail).bytes();
    // One level more than the deepest list that is still read.
    QTest::newRow("lists nested beyond the limit") << listHeaders(17).intValue(1).bytes();

    // The length is 0 and nothing is damaged, so it is the type itself that is refused.
    QTest::newRow("byte array") << value(QMetaType::QByteArray).u32(0).bytes();
    QTest::newRow("date") << value(QMetaType::QDate).raw(QByteArray(8, 0)).bytes();
    QTest::newRow("type id no type has") << value(8192).raw(tail).bytes();
    // Read as a signed number this id is -1, so a check for an upper limit alone would let it
    // pass.
    QTest::newRow("negative type id") << value(0xffffffff).raw(tail).bytes();
    // Without its top bit this would be the small id 0x51. The id has to be compared whole.
    QTest::newRow("gui type id above 30 bits") << value(0x80000051).raw(tail).bytes();
    // The length counts the terminating zero, as Qt writes a type's name as a C string: 7 letters
    // and the zero make 8, and in the next row 10 letters and the zero make 11.
    QTest::newRow("user type by another name")
        << value(QMetaType::User).u32(8).raw(QByteArray("GCircle", 8)).raw(tail).bytes();
    QTest::newRow("user type with a longer name")
        << value(QMetaType::User).u32(11).raw(QByteArray("GFileNameX", 11)).raw(tail).bytes();
    QTest::newRow("unsupported type in a list")
        << listHeaders(1).valueHeader(QMetaType::QDate).raw(tail).bytes();

    // All 16 numbers are there at 8 bytes each, so the refusal cannot come from data that ends
    // early.
    QTest::newRow("matrix of the gui library")
        << value(QMetaType::QMatrix4x4).raw(QByteArray(16 * 8, 0)).bytes();
    QTest::newRow("text format of the gui library")
        << value(QMetaType::QTextFormat).u32(1).u32(1).u32(1).raw(tail).bytes();
    // A QPixmap cannot be made without a GUI application, so the type has to be turned down by its
    // id, before a value of it exists.
    QTest::newRow("pixmap of the gui library") << value(QMetaType::QPixmap).raw(tail).bytes();
    QTest::newRow("integer polygon of the gui library")
        << value(QMetaType::QPolygon).u32(1).raw(tail).bytes();
}

void TestGDataStream::refusedValuesAreDamagedData()
{
    QFETCH(QByteArray, bytes);
    StreamFixture single(bytes);
    readLegacyVariant(single.stream);
    // Has to be corrupt data and not a read past the end, although some rows are followed by very
    // few bytes.
    QCOMPARE(single.stream.status(), QDataStream::ReadCorruptData);

    // Puts the refused value second in a table of two. The first entry is sound and is dropped
    // too, so one bad value costs the whole table.
    StreamFixture table(ProjectBytes().u32(2).string(QStringLiteral("a")).intValue(1).bytes()
                        + ProjectBytes().string(QStringLiteral("b")).raw(bytes).bytes());
    QHash<QString, QVariant> values;
    table.stream >> values;
    QVERIFY(values.isEmpty());
    QCOMPARE(table.stream.status(), QDataStream::ReadCorruptData);
}

VELTRANE_TEST_GUILESS_MAIN(TestGDataStream)

#include "tst_gdatastream.moc"
