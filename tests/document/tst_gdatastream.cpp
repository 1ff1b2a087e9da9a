#include "gdatastream.h"
#include "projectbytes.h"
#include "testmain.h"

#include <QBuffer>

// A stream at the project file version on a copy of the bytes.
class StreamFixture
{
public:
    explicit StreamFixture(const QByteArray &bytes) : stream(&buffer)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        stream.setVersion(QDataStream::Qt_5_4);
    }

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
    void valueHashReadsEveryEntry();
    void valueHashEndingEarlyIsEmpty();
    void valueHashKeepsAnEarlierBadStatus();
    void plainTypesReadAsQtWritesThem();
    void damagedCountsFailWithoutAllocating_data();
    void damagedCountsFailWithoutAllocating();
};

void TestGDataStream::floatsOfEitherIdReadAsFloat_data()
{
    QTest::addColumn<quint32>("type");
    QTest::newRow("legacy id 135") << quint32(ProjectBytes::LegacyFloat);
    QTest::newRow("float id 38") << quint32(ProjectBytes::Float);
}

void TestGDataStream::floatsOfEitherIdReadAsFloat()
{
    QFETCH(quint32, type);
    StreamFixture data(ProjectBytes().floatValue(2.5, type).intValue(7).bytes());

    const QVariant value = readLegacyVariant(data.stream);
    QCOMPARE(value.userType(), int(QMetaType::Float));
    QCOMPARE(value.toFloat(), 2.5f);
    // Exactly the 13 bytes of the value were consumed.
    QCOMPARE(readLegacyVariant(data.stream), QVariant(7));
    QCOMPARE(data.stream.status(), QDataStream::Ok);
    QVERIFY(data.stream.atEnd());
}

void TestGDataStream::invalidValueConsumesOnlyANullStringMarker_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("consumed");

    QTest::newRow("null string follows")
        << ProjectBytes().invalidValue().string(QString()).intValue(7).bytes() << qint64(9);
    QTest::newRow("a value follows")
        << ProjectBytes().invalidValue().intValue(7).bytes() << qint64(5);
    QTest::newRow("an empty string follows")
        << ProjectBytes().invalidValue().string(QStringLiteral("")).bytes() << qint64(5);
    QTest::newRow("data ends") << ProjectBytes().invalidValue().bytes() << qint64(5);
    QTest::newRow("data ends inside the marker")
        << ProjectBytes().invalidValue().u8(0xff).u8(0xff).bytes() << qint64(5);
}

void TestGDataStream::invalidValueConsumesOnlyANullStringMarker()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, consumed);
    StreamFixture data(bytes);

    QVariant value = 1;
    data.stream >> value;
    QVERIFY(!value.isValid());
    QCOMPARE(data.stream.status(), QDataStream::Ok);
    QCOMPARE(data.buffer.pos(), consumed);
}

void TestGDataStream::peekDoesNotConsumeAndReadsZeroAtTheEnd()
{
    StreamFixture data(ProjectBytes().u32(0x01020304).u32(0xfffffffe).u8(9).bytes());
    QCOMPARE(data.stream.peekInt32(), 0x01020304);
    QCOMPARE(data.stream.peekInt32(4), qint32(-2));
    QCOMPARE(data.stream.peekInt32(6), 0);
    QCOMPARE(data.buffer.pos(), qint64(0));

    GDataStream noDevice(nullptr);
    QCOMPARE(noDevice.peekInt32(), 0);
}

void TestGDataStream::valueHashReadsEveryEntry()
{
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
    QVERIFY(values.contains(QStringLiteral("nothing")));
    QVERIFY(!values.value(QStringLiteral("nothing")).isValid());
    QCOMPARE(values.value(QStringLiteral("name")), QVariant(QStringLiteral("hero")));
    QCOMPARE(values.value(QStringLiteral("size")), QVariant(QSize(3, 4)));
    QCOMPARE(values.value(QStringLiteral("isSensor")), QVariant(true));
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
    for (int cut = 0; cut < bytes.size(); ++cut) {
        StreamFixture data(bytes.left(cut));
        QHash<QString, QVariant> values {{QStringLiteral("old"), 1}};
        data.stream >> values;
        QVERIFY2(values.isEmpty(), qPrintable(QString::number(cut)));
        QVERIFY(data.stream.status() != QDataStream::Ok);
    }
}

void TestGDataStream::valueHashKeepsAnEarlierBadStatus()
{
    StreamFixture data(ProjectBytes().u32(1).string(QStringLiteral("a")).intValue(1).bytes());
    data.stream.setStatus(QDataStream::ReadCorruptData);
    QHash<QString, QVariant> values;
    data.stream >> values;
    QCOMPARE(values.value(QStringLiteral("a")), QVariant(1));
    QCOMPARE(data.stream.status(), QDataStream::ReadCorruptData);
}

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

void TestGDataStream::damagedCountsFailWithoutAllocating_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray tail(64, 'x');
    QTest::newRow("string length") << "string" << ProjectBytes().u32(0xfffffffe).raw(tail).bytes();
    QTest::newRow("string list count")
        << "stringList" << ProjectBytes().u32(0xfffffff0).raw(tail).bytes();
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
        readLegacyVariant(data.stream);
    }
    QVERIFY(data.stream.status() != QDataStream::Ok);
}

VELTRANE_TEST_GUILESS_MAIN(TestGDataStream)

#include "tst_gdatastream.moc"
