#include "templatetags/shortestnumbertext.h"
#include "testmain.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>

// Numbers as templates print them: the text Qt writes for a double.
class TestShortestNumberText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesAsQt_data();
    void writesAsQt();
    void everyLayoutAsQt();
    void randomBitsAsQt();
    void binaryFractionsAsQt();
};

namespace {

QString qtText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

void TestShortestNumberText::writesAsQt_data()
{
    QTest::addColumn<double>("value");
    const double infinity = std::numeric_limits<double>::infinity();
    const struct
    {
        const char *name;
        double value;
    } rows[] = {
        {"zero", 0.0},
        {"negative zero", -0.0},
        {"one", 1.0},
        {"a fraction", -0.1},
        {"a third", 1.0 / 3},
        {"below one ten-thousandth", 1e-5},
        {"one ten-thousandth", 1e-4},
        {"a million", 1e6},
        {"digits and zeros", 1234567000.0},
        {"a long integer", 9007199254740993.0},
        {"exponent of three digits", 1.5e300},
        {"small exponent of three digits", -2.5e-123},
        {"largest", std::numeric_limits<double>::max()},
        {"smallest normal", std::numeric_limits<double>::min()},
        {"smallest", std::numeric_limits<double>::denorm_min()},
        {"half a pixel", -18.5},
        {"a 1024th", 0.0009765625},
        {"a 2048th", 0.00048828125},
        {"1024ths in 15 digits", 99999.9990234375},
        {"1024ths in 16 digits", 999999.9990234375},
        {"below 2^30 in 1024ths", 1073741823.9990234375},
        {"2^30", 1073741824.0},
        {"a whole number of 15 digits", 999999999999999.0},
        {"infinity", infinity},
        {"negative infinity", -infinity},
        {"not a number", std::numeric_limits<double>::quiet_NaN()},
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.value;
}

void TestShortestNumberText::writesAsQt()
{
    QFETCH(double, value);
    QCOMPARE(shortestNumberText(value), qtText(value));
}

// Qt chooses between the plain and the exponent form by the count of
// digits and the place of the point: each count at each place, both signs.
void TestShortestNumberText::everyLayoutAsQt()
{
    const char digits[] = "12345678901234567";
    for (int count = 1; count <= 17; ++count) {
        for (int exponent = -330; exponent <= 310; ++exponent) {
            const QByteArray text = QByteArray(digits, 1) + '.' + QByteArray(digits + 1, count - 1)
                + 'e' + QByteArray::number(exponent);
            const double value = std::strtod(text.constData(), nullptr);
            QCOMPARE(shortestNumberText(value), qtText(value));
            QCOMPARE(shortestNumberText(-value), qtText(-value));
        }
    }
}

void TestShortestNumberText::randomBitsAsQt()
{
    QRandomGenerator random(20261216);
    for (int i = 0; i < 100000; ++i) {
        const quint64 bits = random.generate64();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        QCOMPARE(shortestNumberText(value), qtText(value));
    }
}

// Whole numbers of halves, quarters and so on down to 4096ths, such as
// pixel coordinates: every count of fraction bits at every magnitude up to
// past where their short exact digits are taken as they are.
void TestShortestNumberText::binaryFractionsAsQt()
{
    QRandomGenerator random(1024);
    for (int fractionBits = 0; fractionBits <= 12; ++fractionBits) {
        for (int wholeBits = 0; wholeBits <= 34; ++wholeBits) {
            const int bits = wholeBits + fractionBits;
            for (int i = 0; i < 100; ++i) {
                const quint64 numerator = bits == 0 ? 0 : random.generate64() >> (64 - bits);
                const double value = std::ldexp(double(numerator), -fractionBits);
                QCOMPARE(shortestNumberText(value), qtText(value));
                QCOMPARE(shortestNumberText(-value), qtText(-value));
            }
        }
    }
}

VELTRANE_TEST_GUILESS_MAIN(TestShortestNumberText)
#include "tst_shortestnumbertext.moc"
