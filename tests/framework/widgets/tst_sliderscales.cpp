/*
 * Checks the tables behind integer and floating-point slider scales, which map slider positions to
 * values and back. Expected entries come from formulas written out here, and the reverse lookup is
 * compared with a plain walk through the table. Data slots pass whole scales and formulas as test
 * columns, and the matching test slots loop over the positions. Further tests pin hand-computed
 * entries, doubling scales, clamping, resizing and copying. Integer formulas truncate at each
 * division, so their order of operations is part of what is checked.
 */
#include "gdoublesliderscale.h"
#include "gintsliderscale.h"
#include "testmain.h"

#include <QtTest>

#include <functional>
#include <limits>

namespace {

using IntFormula = std::function<int(int position)>;
using DoubleFormula = std::function<double(int position)>;

// Number of entries expected from the scales in the formula tests. Positions run from 0 to 9999,
// which is why the formulas divide by 9999.
constexpr int positions = 10000;

// The first position whose entry reaches v, by walking the table.
template<typename Scale, typename T> int searchedPosition(const Scale &scale, T v)
{
    // A value at or above the last entry belongs to the last position, even if earlier positions
    // hold the same value.
    if (v >= scale.valueAt(scale.positions() - 1))
        return scale.positions() - 1;
    // Neighbouring positions often share a value, and the lowest of them wins. A value below the
    // first entry gives 0.
    for (int p = 0; p < scale.positions(); ++p) {
        if (scale.valueAt(p) >= v)
            return p;
    }
    return scale.positions() - 1;
}

// The three-segment formulas with the integer test arguments spelt out.
int threeSegmentEntry(int p)
{
    // min 10, max 5000, step1 4, step2 20, percent1 25, percent2 50, factor 100
    if (p < 2500)
        return 10 + (p * 100) / 2500;
    // The first segment ends at position 2499 with 10 + 249900 / 2500 = 109. The second starts one
    // step2 of 20 higher, at 129.
    if (p < 7500)
        return 109 + 20 + ((p - 2500) * 1000) / 5000;
    // Position 7499 holds 129 + 4999000 / 5000 = 1128. The gap of 1 is (5000 - 1128) / 2500
    // truncated, and the remaining 3871 are spread over 2499 intervals so that position 9999 lands
    // exactly on 5000.
    return 1128 + 1 + ((p - 7500) * 3871) / 2499;
}

} // namespace

// Declaring the scales and formulas as metatypes lets test columns and QFETCH carry them.
Q_DECLARE_METATYPE(GIntSliderScale)
Q_DECLARE_METATYPE(GDoubleSliderScale)
Q_DECLARE_METATYPE(IntFormula)
Q_DECLARE_METATYPE(DoubleFormula)

class TestSliderScales : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void intFormsFollowTheirFormulas_data();
    void intFormsFollowTheirFormulas();
    void doubleFormsFollowTheirFormulas_data();
    void doubleFormsFollowTheirFormulas();
    void knownPositions_data();
    void knownPositions();
    void powersOfTwo_data();
    void powersOfTwo();
    void powersOfTwoEndsForLargeMaxima();
    void clamp_data();
    void clamp();
    void doubleClampTurnsNotANumberIntoMinimum();
    void resizeKeepsFirstEntries();
    void copiesAreIndependent();
};

void TestSliderScales::intFormsFollowTheirFormulas_data()
{
    QTest::addColumn<GIntSliderScale>("scale");
    QTest::addColumn<IntFormula>("entry");
    QTest::newRow("default") << GIntSliderScale()
                             << IntFormula([](int p) { return 1 + (99 * p) / 9999; });
    QTest::newRow("linear") << GIntSliderScale(-50, 2000)
                            << IntFormula([](int p) { return -50 + (2050 * p) / 9999; });
    // Each half has 5000 positions and 4999 intervals, so the middle value 100 appears twice, at
    // positions 4999 and 5000.
    QTest::newRow("halves") << GIntSliderScale(10, 100, 1000) << IntFormula([](int p) {
        return p < 5000 ? 10 + (90 * p) / 4999 : 100 + (900 * (p - 5000)) / 4999;
    });
    QTest::newRow("three segments")
        << GIntSliderScale(10, 5000, 4, 20, 25, 50, 100) << IntFormula(threeSegmentEntry);
    // 2000000000 * p leaves the 32-bit range from p = 2 on, so the product has to be formed in 64
    // bits before the division.
    QTest::newRow("wide linear") << GIntSliderScale(
        0, 2000000000) << IntFormula([](int p) { return int((qint64(2000000000) * p) / 9999); });
}

void TestSliderScales::intFormsFollowTheirFormulas()
{
    QFETCH(GIntSliderScale, scale);
    QFETCH(IntFormula, entry);
    QCOMPARE(scale.positions(), positions);
    for (int p = 0; p < positions; ++p) {
        // Comparing by hand lets the failure message name the position as well as both values.
        if (scale.valueAt(p) != entry(p))
            QFAIL(qPrintable(QStringLiteral("position %1: %2, not %3")
                                 .arg(p)
                                 .arg(scale.valueAt(p))
                                 .arg(entry(p))));
    }
    // Starts two below the first entry and runs to two above the last, so both out-of-range sides
    // are covered. The step keeps wide scales affordable, since each value costs a walk through
    // the table: a range of 2000000000 advances by 666666, while a range of 99 would give 0 and is
    // raised to 1.
    for (int v = scale.valueAt(0) - 2; v <= scale.valueAt(positions - 1) + 2;
         v += qMax(1, (scale.maximum() - scale.minimum()) / 3000)) {
        if (scale.positionOf(v) != searchedPosition(scale, v))
            QFAIL(qPrintable(QStringLiteral("positionOf(%1)").arg(v)));
    }
}

void TestSliderScales::doubleFormsFollowTheirFormulas_data()
{
    QTest::addColumn<GDoubleSliderScale>("scale");
    QTest::addColumn<DoubleFormula>("entry");
    QTest::newRow("default") << GDoubleSliderScale()
                             << DoubleFormula([](int p) { return 1.0 + (99.0 * p) / 9999; });
    QTest::newRow("linear") << GDoubleSliderScale(0.5, 2.0)
                            << DoubleFormula([](int p) { return 0.5 + (1.5 * p) / 9999; });
    QTest::newRow("halves") << GDoubleSliderScale(0.1, 1.0, 10.0) << DoubleFormula([](int p) {
        return p < 5000 ? 0.1 + (0.9 * p) / 4999 : 1.0 + (9.0 * (p - 5000)) / 4999;
    });
    QTest::newRow("three segments")
        << GDoubleSliderScale(10.0, 5000.0, 4.0, 20.0, 25, 50, 100) << DoubleFormula([](int p) {
               // Nothing is truncated here, unlike in the integer form: end1 is 109.96, end2 is
               // 1129.76 and d is about 1.548, where the integers give 109, 1128 and 1.
               const double end1 = 10.0 + (2499 * 100.0) / 2500;
               const double end2 = end1 + 20.0 + (4999 * 1000.0) / 5000;
               const double d = (5000.0 - end2) / 2500;
               if (p < 2500)
                   return 10.0 + (p * 100.0) / 2500;
               if (p < 7500)
                   return end1 + 20.0 + ((p - 2500) * 1000.0) / 5000;
               // At p = 9999 the fraction is 2499 / 2499, so end2 and d cancel out and the entry
               // is 5000.
               return end2 + d + ((p - 7500) * (5000.0 - end2 - d)) / 2499;
           });
}

void TestSliderScales::doubleFormsFollowTheirFormulas()
{
    QFETCH(GDoubleSliderScale, scale);
    QFETCH(DoubleFormula, entry);
    QCOMPARE(scale.positions(), positions);
    for (int p = 0; p < positions; ++p) {
        // qFuzzyCompare works relative to the smaller operand and is of no use near zero. Adding
        // 1.0 to both sides keeps small entries comparable.
        if (!qFuzzyCompare(scale.valueAt(p) + 1.0, entry(p) + 1.0))
            QFAIL(qPrintable(QStringLiteral("position %1: %2, not %3")
                                 .arg(p)
                                 .arg(scale.valueAt(p))
                                 .arg(entry(p))));
    }
    QCOMPARE(scale.valueAt(positions - 1), scale.maximum());
    const double span = scale.maximum() - scale.minimum();
    // Covers one unit beyond either end, where the lookup must settle on the first or the last
    // position.
    for (double v = scale.minimum() - 1.0; v <= scale.maximum() + 1.0; v += span / 997) {
        if (scale.positionOf(v) != searchedPosition(scale, v))
            QFAIL(qPrintable(QStringLiteral("positionOf(%1)").arg(v)));
    }
}

void TestSliderScales::knownPositions_data()
{
    // Both lists are flat pairs: position then value in the first, value then position in the
    // second.
    QTest::addColumn<GIntSliderScale>("scale");
    QTest::addColumn<QList<int>>("positionsAndValues");
    QTest::addColumn<QList<int>>("valuesAndPositions");
    // With 99 * p / 9999 the first step comes at p = 101, where the product is exactly 9999. Value
    // 50 is first reached at 4949, since 99 * 4949 is 49 * 9999.
    QTest::newRow("default") << GIntSliderScale() << QList<int> {0, 1,    1,  1,    100, 1,    101,
                                                                 2, 5000, 50, 9998, 99,  9999, 100}
                             << QList<int> {50, 4949};
    // Value 100 maps to 4999, the first of its two positions. Value 101 needs 900 * k / 4999 to
    // reach 1, first true for k = 6, hence 5006. Values 5 and 2000 lie outside the scale and go to
    // its ends.
    QTest::newRow("halves") << GIntSliderScale(
        10, 100, 1000) << QList<int> {0, 10, 2500, 55, 4999, 100, 5000, 100, 7500, 550, 9999, 1000}
                            << QList<int> {100, 4999, 101, 5006, 5, 0, 2000, 9999};
    // No entry lies between 109 and 129, so 110 is looked up as the first entry above it, at
    // position 2500.
    QTest::newRow("three segments")
        << GIntSliderScale(10, 5000, 4, 20, 25, 50, 100)
        << QList<int> {0,   10,   24,   10,   25,   11,   2499, 109,  2500,
                       129, 7499, 1128, 7500, 1129, 9998, 4998, 9999, 5000}
        << QList<int> {110, 2500};
}

void TestSliderScales::knownPositions()
{
    QFETCH(GIntSliderScale, scale);
    QFETCH(QList<int>, positionsAndValues);
    QFETCH(QList<int>, valuesAndPositions);
    for (int i = 0; i < positionsAndValues.size(); i += 2)
        QCOMPARE(scale.valueAt(positionsAndValues.at(i)), positionsAndValues.at(i + 1));
    for (int i = 0; i < valuesAndPositions.size(); i += 2)
        QCOMPARE(scale.positionOf(valuesAndPositions.at(i)), valuesAndPositions.at(i + 1));
}

void TestSliderScales::powersOfTwo_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QList<int>>("entries");
    // Entries start at the minimum and double while they do not exceed the maximum: 128 is past
    // 100, so 64 is the last. A minimum of 3 gives multiples of 3, not true powers of two.
    QTest::newRow("1 to 100") << 1 << 100 << QList<int> {1, 2, 4, 8, 16, 32, 64};
    QTest::newRow("3 to 50") << 3 << 50 << QList<int> {3, 6, 12, 24, 48};
    QTest::newRow("maximum itself") << 4 << 64 << QList<int> {4, 8, 16, 32, 64};
}

void TestSliderScales::powersOfTwo()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QList<int>, entries);
    const GIntSliderScale scale = GIntSliderScale::powersOfTwo(minimum, maximum);
    QCOMPARE(scale.positions(), entries.size());
    QCOMPARE(scale.minimum(), minimum);
    // maximum() reports the requested bound, not the last entry: for 1 to 100 it is 100 although
    // the table ends at 64.
    QCOMPARE(scale.maximum(), maximum);
    for (int p = 0; p < entries.size(); ++p)
        QCOMPARE(scale.valueAt(p), entries.at(p));
}

void TestSliderScales::powersOfTwoEndsForLargeMaxima()
{
    const GIntSliderScale scale = GIntSliderScale::powersOfTwo(1, std::numeric_limits<int>::max());
    // The entries are 1 << 0 to 1 << 30. One more doubling would no longer fit an int, so building
    // the table must stop before it overflows rather than rely on a comparison with the maximum.
    QCOMPARE(scale.positions(), 31);
    QCOMPARE(scale.valueAt(30), 1 << 30);
    const GIntSliderScale fromThree
        = GIntSliderScale::powersOfTwo(3, std::numeric_limits<int>::max() - 1);
    // 3 << 29 is 1610612736, and doubling it would overflow as well.
    QCOMPARE(fromThree.valueAt(fromThree.positions() - 1), 3 << 29);
}

void TestSliderScales::clamp_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("clamped");
    QTest::newRow("below") << 10 << 100 << 3 << 10;
    QTest::newRow("inside") << 10 << 100 << 42 << 42;
    QTest::newRow("above") << 10 << 100 << 300 << 100;
    // With the bounds inverted the minimum wins for any input in these rows, so even 70 becomes 10
    // and not 5.
    QTest::newRow("inverted below") << 10 << 5 << 1 << 10;
    QTest::newRow("inverted between") << 10 << 5 << 7 << 10;
    QTest::newRow("inverted above") << 10 << 5 << 70 << 10;
}

void TestSliderScales::clamp()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(int, clamped);
    QCOMPARE(GIntSliderScale(minimum, maximum).clamp(value), clamped);
    // The integer rows serve the floating-point scale too, as these values convert to double
    // exactly.
    QCOMPARE(GDoubleSliderScale(minimum, maximum).clamp(value), double(clamped));
}

void TestSliderScales::doubleClampTurnsNotANumberIntoMinimum()
{
    // Comparisons with NaN are false, so what a clamp returns depends on how its tests are
    // arranged. The minimum is the required answer.
    QCOMPARE(GDoubleSliderScale(2.0, 8.0).clamp(std::numeric_limits<double>::quiet_NaN()), 2.0);
}

void TestSliderScales::resizeKeepsFirstEntries()
{
    // A range of 0 to 9999 makes each entry equal its position, so it is easy to see which entries
    // survive.
    GIntSliderScale scale(0, 9999);
    // reset() changes the bounds and the table's length without recomputing entries: position 2
    // still holds 2, although the new range is -1 to 20.
    scale.reset(-1, 20, 3);
    QCOMPARE(scale.positions(), 3);
    QCOMPARE(scale.minimum(), -1);
    QCOMPARE(scale.maximum(), 20);
    QCOMPARE(scale.valueAt(2), 2);
    scale.reset(-1, 20, 5);
    QCOMPARE(scale.valueAt(2), 2);
    // Growing again fills the added positions with 0. The old entries 3 and 4 are gone after the
    // shrink to three.
    QCOMPARE(scale.valueAt(3), 0);
    QCOMPARE(scale.valueAt(4), 0);
}

void TestSliderScales::copiesAreIndependent()
{
    const GIntSliderScale original(0, 9999);
    GIntSliderScale copy = original;
    // Shrinking the copy must leave the original's table alone, also if the two shared storage
    // until this call.
    copy.reset(0, 0, 2);
    QCOMPARE(original.positions(), positions);
    QCOMPARE(original.valueAt(9999), 9999);
}

VELTRANE_TEST_GUILESS_MAIN(TestSliderScales)
#include "tst_sliderscales.moc"
