/*
 * Pins down how a circle value is built, compared, tested for containing a point and streamed. Qt
 * Test runs each private slot by name; one with a _data partner runs once per row and fetches the
 * columns by the names and types given there. The slots share no state, so each can run alone.
 */
#include "gcircle.h"
#include "testmain.h"

#include <QDataStream>

#include <limits>

// The circle value: construction, equality, containment and streaming.
class TestGCircle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void circleFromRect();
    void circleEquality_data();
    void circleEquality();
    void circleContains_data();
    void circleContains();
    void circleStreamRoundTrip_data();
    void circleStreamRoundTrip();
};

void TestGCircle::circleFromRect()
{
    const GCircle circle(QRectF(0, 0, 10, 4));
    QCOMPARE(circle.center, QPointF(5, 2));
    // Half of the side that is 10 wide, not of the one that is 4 high, so this circle reaches
    // beyond the rectangle at top and bottom.
    QCOMPARE(circle.radius, 5.0);
    QCOMPARE(GCircle().center, QPointF(0, 0));
    QCOMPARE(GCircle().radius, 1.0);
    QCOMPARE(GCircle(QPointF(1, 2), 3).boundingRect(), QRectF(-2, -1, 6, 6));
}

void TestGCircle::circleEquality_data()
{
    QTest::addColumn<GCircle>("a");
    QTest::addColumn<GCircle>("b");
    QTest::addColumn<bool>("equal");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("same") << GCircle(QPointF(1, 2), 3) << GCircle(QPointF(1, 2), 3) << true;
    // Doubles near 3 lie about 4.4e-16 apart, so 3 + 4e-15 is a different number; the radius gets
    // no tolerance like the centre's.
    QTest::newRow("radius by 1e-15")
        << GCircle(QPointF(1, 2), 3) << GCircle(QPointF(1, 2), 3 + 4e-15) << false;
    QTest::newRow("centre by 1e-13 away from zero")
        << GCircle(QPointF(1, 2), 3) << GCircle(QPointF(1 + 1e-13, 2), 3) << true;
    QTest::newRow("centre by 1e-3")
        << GCircle(QPointF(1, 2), 3) << GCircle(QPointF(1.001, 2), 3) << false;
    // A relative tolerance shrinks to nothing at zero, so here the difference itself counts: 1e-12
    // still passes, 1e-11 does not.
    QTest::newRow("near zero within 1e-12")
        << GCircle(QPointF(0, 0), 3) << GCircle(QPointF(1e-12, 0), 3) << true;
    QTest::newRow("near zero beyond 1e-12")
        << GCircle(QPointF(0, 0), 3) << GCircle(QPointF(1e-11, 0), 3) << false;
    QTest::newRow("nan radius") << GCircle(QPointF(1, 2), nan) << GCircle(QPointF(1, 2), nan)
                                << false;
}

void TestGCircle::circleEquality()
{
    QFETCH(GCircle, a);
    QFETCH(GCircle, b);
    QFETCH(bool, equal);
    QCOMPARE(a == b, equal);
    // Checked on its own, as != must stay the opposite of == for the NaN row too.
    QCOMPARE(a != b, !equal);
}

void TestGCircle::circleContains_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("inside");
    QTest::newRow("centre") << QPointF(1, 2) << true;
    QTest::newRow("inside") << QPointF(3.9, 2) << true;
    QTest::newRow("on the circle") << QPointF(4, 2) << false;
    // A corner of the bounding rectangle, yet about 4.24 from the centre, so testing the rectangle
    // alone would fail here.
    QTest::newRow("outside") << QPointF(4, 5) << false;
}

void TestGCircle::circleContains()
{
    QFETCH(QPointF, point);
    QFETCH(bool, inside);
    QCOMPARE(GCircle(QPointF(1, 2), 3).contains(point), inside);
}

void TestGCircle::circleStreamRoundTrip_data()
{
    QTest::addColumn<int>("byteOrder");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("bytes");
    QTest::newRow("big endian, double")
        << int(QDataStream::BigEndian) << int(QDataStream::DoublePrecision) << 24;
    QTest::newRow("little endian, single")
        << int(QDataStream::LittleEndian) << int(QDataStream::SinglePrecision) << 12;
}

void TestGCircle::circleStreamRoundTrip()
{
    QFETCH(int, byteOrder);
    QFETCH(int, precision);
    QFETCH(int, bytes);
    // All three numbers are exact in single precision, so the 12-byte row loses nothing and the
    // strict radius comparison holds.
    const GCircle circle(QPointF(1.5, -2.25), 3.75);
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::ByteOrder(byteOrder));
    out.setFloatingPointPrecision(QDataStream::FloatingPointPrecision(precision));
    out << circle;
    QCOMPARE(data.size(), bytes);

    // A round trip alone would miss operators that agree on a different layout, so the bytes must
    // equal the centre followed by the radius.
    QByteArray reference;
    QDataStream parts(&reference, QIODevice::WriteOnly);
    parts.setByteOrder(QDataStream::ByteOrder(byteOrder));
    parts.setFloatingPointPrecision(QDataStream::FloatingPointPrecision(precision));
    parts << circle.center << circle.radius;
    QCOMPARE(data, reference);

    QDataStream in(data);
    // The bytes carry neither setting, so the reader has to repeat both.
    in.setByteOrder(QDataStream::ByteOrder(byteOrder));
    in.setFloatingPointPrecision(QDataStream::FloatingPointPrecision(precision));
    GCircle read(QPointF(9, 9), 9);
    in >> read;
    QCOMPARE(read, circle);
    QCOMPARE(in.status(), QDataStream::Ok);
}

VELTRANE_TEST_GUILESS_MAIN(TestGCircle)
#include "tst_gcircle.moc"
