#include "coordinaterange.h"
#include "gcircle.h"
#include "gpolygonf.h"
#include "testmain.h"
#include "withinrange.h"

#include <QTest>

#include <limits>

// A body's coordinate value is made only within CoordinateRange: an offer
// past it is refused with the reason, a stranger's is brought to the nearest
// value within.
class TestWithinRange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pointIsMadeOrRefusedOrFitted_data();
    void pointIsMadeOrRefusedOrFitted();
    void circleIsMadeOrRefusedOrFitted_data();
    void circleIsMadeOrRefusedOrFitted();
    void polygonIsMadeOrRefusedOrFitted_data();
    void polygonIsMadeOrRefusedOrFitted();
};

namespace {
constexpr double edge = CoordinateRange::maximumMagnitude;

// The offer is made as it is exactly when the range holds it, refused with a
// reason otherwise, and fitted to the nearest value within.
template<typename Value> void checkMadeOrRefusedOrFitted()
{
    QFETCH(Value, offered);
    QFETCH(bool, made);
    QFETCH(Value, fitted);
    const typename WithinRange<Value>::Made answer = WithinRange<Value>::made(offered);
    QCOMPARE(answer.value.has_value(), made);
    if (made)
        QVERIFY(answer.value->value() == offered);
    QCOMPARE(answer.refusal.isEmpty(), made);
    QVERIFY(WithinRange<Value>::fitted(offered).value() == fitted);
}
} // namespace

void TestWithinRange::pointIsMadeOrRefusedOrFitted_data()
{
    QTest::addColumn<QPointF>("offered");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QPointF>("fitted");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("inside") << QPointF(3.25, -4) << true << QPointF(3.25, -4);
    QTest::newRow("at the edges") << QPointF(edge, -edge) << true << QPointF(edge, -edge);
    QTest::newRow("past x") << QPointF(edge + 1, 2) << false << QPointF(edge, 2);
    QTest::newRow("past -y") << QPointF(2, -1e300) << false << QPointF(2, -edge);
    QTest::newRow("infinite") << QPointF(infinity, 0) << false << QPointF(edge, 0);
    QTest::newRow("not a number") << QPointF(1, nan) << false << QPointF(1, 0);
}

void TestWithinRange::pointIsMadeOrRefusedOrFitted()
{
    checkMadeOrRefusedOrFitted<QPointF>();
}

void TestWithinRange::circleIsMadeOrRefusedOrFitted_data()
{
    QTest::addColumn<GCircle>("offered");
    QTest::addColumn<bool>("made");
    QTest::addColumn<GCircle>("fitted");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A radius of 0 or less is held; the publish warns of it.
    QTest::newRow("negative radius")
        << GCircle(QPointF(1, 2), -5) << true << GCircle(QPointF(1, 2), -5);
    QTest::newRow("at the edge") << GCircle(QPointF(-edge, 0), edge) << true
                                 << GCircle(QPointF(-edge, 0), edge);
    QTest::newRow("radius past") << GCircle(QPointF(1, 2), 1e300) << false
                                 << GCircle(QPointF(1, 2), edge);
    QTest::newRow("centre past") << GCircle(QPointF(1, -edge - 1), 3) << false
                                 << GCircle(QPointF(1, -edge), 3);
    QTest::newRow("radius not a number")
        << GCircle(QPointF(1, 2), nan) << false << GCircle(QPointF(1, 2), 0);
}

void TestWithinRange::circleIsMadeOrRefusedOrFitted()
{
    checkMadeOrRefusedOrFitted<GCircle>();
}

void TestWithinRange::polygonIsMadeOrRefusedOrFitted_data()
{
    QTest::addColumn<GPolygonF>("offered");
    QTest::addColumn<bool>("made");
    QTest::addColumn<GPolygonF>("fitted");

    const GPolygonF inside({QPointF(0, 0), QPointF(edge, 0), QPointF(0, -edge)});
    QTest::newRow("inside") << inside << true << inside;
    QTest::newRow("no vertex") << GPolygonF() << true << GPolygonF();
    QTest::newRow("one vertex past")
        << GPolygonF({QPointF(0, 0), QPointF(-1e300, 0), QPointF(0, 5)}) << false
        << GPolygonF({QPointF(0, 0), QPointF(-edge, 0), QPointF(0, 5)});
}

void TestWithinRange::polygonIsMadeOrRefusedOrFitted()
{
    checkMadeOrRefusedOrFitted<GPolygonF>();
}

VELTRANE_TEST_GUILESS_MAIN(TestWithinRange)
#include "tst_withinrange.moc"
