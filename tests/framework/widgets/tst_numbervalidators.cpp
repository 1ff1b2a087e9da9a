/*
 * Feeds typed text to the integer and the floating point validator and checks two separate
 * answers: validate() says whether the text is acceptable, unfinished or invalid, and valueOf()
 * says which number it stands for. The two may disagree, as valueOf() can return a number for text
 * that validate() rejects. Each test function builds its own validator, so no range or percent
 * setting carries over. The integer validator's two constructor flags turn on percent input and
 * snapping to powers of two, in that order.
 */
#include "gdoublevalidator.h"
#include "gintvalidator.h"
#include "testmain.h"

#include <QtTest>

#include <limits>

class TestNumberValidators : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void percentIntegers_data();
    void percentIntegers();
    void negativeMinimum_data();
    void negativeMinimum();
    void tooLargeForIntIsNeverAcceptable_data();
    void tooLargeForIntIsNeverAcceptable();
    void powerOfTwoSnapsToNearer_data();
    void powerOfTwoSnapsToNearer();
    void powerOfTwoStopsAtLargestIntPower_data();
    void powerOfTwoStopsAtLargestIntPower();
    void percentTakesPrecedenceOverSnapping();
    void doubles_data();
    void doubles();
    void doublePercent();
};

// A number outside the range of 10 to 5000 is Intermediate and not Invalid, on both sides: 5 can
// still grow to 50, and 5001 can still be edited. States travel as int, so the enum need not be a
// registered type.
void TestNumberValidators::percentIntegers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("value");
    QTest::newRow("empty") << "" << int(QValidator::Intermediate) << 0;
    QTest::newRow("below range") << "5" << int(QValidator::Intermediate) << 5;
    QTest::newRow("spaced percent") << "150 %" << int(QValidator::Acceptable) << 150;
    QTest::newRow("percent") << "150%" << int(QValidator::Acceptable) << 150;
    QTest::newRow("blank") << "150 " << int(QValidator::Acceptable) << 150;
    QTest::newRow("letters") << "abc" << int(QValidator::Invalid) << 0;
    // Invalid because no number in this range is negative, so a minus cannot begin one; valueOf()
    // still reads -5. The next test shows the minus with a negative minimum.
    QTest::newRow("minus") << "-5" << int(QValidator::Invalid) << -5;
    QTest::newRow("lone percent") << "%" << int(QValidator::Intermediate) << 0;
    QTest::newRow("above range") << "5001" << int(QValidator::Intermediate) << 5001;
}

void TestNumberValidators::percentIntegers()
{
    QFETCH(QString, text);
    QFETCH(int, state);
    QFETCH(int, value);
    GIntValidator validator(true, false);
    validator.setRange(10, 5000);
    int pos = 0;
    // validate() takes its text by reference and may rewrite it. The copy lets the comparison
    // below show that percent signs and blanks are left as typed.
    QString input = text;
    QCOMPARE(int(validator.validate(input, pos)), state);
    QCOMPARE(input, text);
    QCOMPARE(validator.valueOf(text), value);
}

// With a minimum of -10 a lone minus may be the start of a valid number, and -11 is out of range
// but not Invalid.
void TestNumberValidators::negativeMinimum_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    QTest::newRow("lone minus") << "-" << int(QValidator::Intermediate);
    QTest::newRow("in range") << "-5" << int(QValidator::Acceptable);
    QTest::newRow("below") << "-11" << int(QValidator::Intermediate);
}

void TestNumberValidators::negativeMinimum()
{
    QFETCH(QString, text);
    QFETCH(int, state);
    GIntValidator validator(false, false);
    validator.setRange(-10, 10);
    int pos = 0;
    QCOMPARE(int(validator.validate(text, pos)), state);
}

void TestNumberValidators::tooLargeForIntIsNeverAcceptable_data()
{
    QTest::addColumn<bool>("percent");
    QTest::addColumn<bool>("powerOfTwo");
    QTest::addColumn<QString>("text");
    // Eleven digits, far above the largest int, 2147483647; the last row exceeds it by just one.
    const QString nines = QStringLiteral("99999999999");
    QTest::newRow("plain") << false << false << nines;
    QTest::newRow("percent") << true << false << nines + QStringLiteral(" %");
    QTest::newRow("power of two") << false << true << nines;
    QTest::newRow("just above int") << false << false << QStringLiteral("2147483648");
}

void TestNumberValidators::tooLargeForIntIsNeverAcceptable()
{
    QFETCH(bool, percent);
    QFETCH(bool, powerOfTwo);
    QFETCH(QString, text);
    // 0 lies in the range, so reading the failed conversion as 0 would pass.
    GIntValidator validator(percent, powerOfTwo);
    // The range runs up to the largest int, so a number cut down to that limit would wrongly pass
    // too.
    validator.setRange(-10, std::numeric_limits<int>::max());
    int pos = 0;
    QCOMPARE(validator.validate(text, pos), QValidator::Intermediate);
}

// The nearer power wins and a tie goes up. 96 lies 32 from both 64 and 128 and gives 128; 80 lies
// 16 from 64 but 48 from 128 and gives 64; 3 lies between 2 and 4 and gives 4. Zero stays 0, and a
// negative number gives 1, the smallest power.
void TestNumberValidators::powerOfTwoSnapsToNearer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("100") << "100" << 128;
    QTest::newRow("tie 96") << "96" << 128;
    QTest::newRow("80") << "80" << 64;
    QTest::newRow("3") << "3" << 4;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("exact 1024") << "1024" << 1024;
    QTest::newRow("negative") << "-7" << 1;
    QTest::newRow("just below 2^30") << "1073741823" << 1073741824;
}

void TestNumberValidators::powerOfTwoSnapsToNearer()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    GIntValidator validator(false, true);
    QCOMPARE(validator.valueOf(text), value);
}

// 2^31 does not fit an int, so from 2^30 upwards the result must stay 2^30. Three halves of 2^30
// is 1610612736, a tie that would otherwise go up, and the largest int is nearer to 2^31 still.
void TestNumberValidators::powerOfTwoStopsAtLargestIntPower_data()
{
    QTest::addColumn<int>("value");
    QTest::newRow("2^30") << (1 << 30);
    QTest::newRow("2^30 + 1") << (1 << 30) + 1;
    QTest::newRow("three halves of 2^30") << (1 << 30) + (1 << 29);
    QTest::newRow("int max") << std::numeric_limits<int>::max();
}

void TestNumberValidators::powerOfTwoStopsAtLargestIntPower()
{
    QFETCH(int, value);
    GIntValidator validator(false, true);
    // Lets the typed number itself lie in the range, so that validate() can accept it below
    // although valueOf() returns a smaller one.
    validator.setRange(0, std::numeric_limits<int>::max());
    QCOMPARE(validator.valueOf(QString::number(value)), 1 << 30);
    QString text = QString::number(value);
    int pos = 0;
    QCOMPARE(validator.validate(text, pos), QValidator::Acceptable);
}

void TestNumberValidators::percentTakesPrecedenceOverSnapping()
{
    // Both flags are on; snapping would turn 100 into 128, so a result of 100 shows that percent
    // wins.
    GIntValidator validator(true, true);
    QCOMPARE(validator.valueOf(QStringLiteral("100 %")), 100);
}

// The second column is the text after validate(), which turns a decimal comma into a point in
// place. A point at either end is Intermediate even though the number can be read, and an exponent
// is Invalid although valueOf() reads 1e3 as 1000. The range rows rely on the validator's default
// limits.
void TestNumberValidators::doubles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("state");
    QTest::addColumn<double>("value");
    QTest::newRow("comma") << "1,5"
                           << "1.5" << int(QValidator::Acceptable) << 1.5;
    QTest::newRow("trailing point") << "1."
                                    << "1." << int(QValidator::Intermediate) << 1.0;
    QTest::newRow("leading point") << ".5"
                                   << ".5" << int(QValidator::Intermediate) << 0.5;
    QTest::newRow("exponent") << "1e3"
                              << "1e3" << int(QValidator::Invalid) << 1000.0;
    QTest::newRow("below minimum") << "-0.5"
                                   << "-0.5" << int(QValidator::Intermediate) << -0.5;
    QTest::newRow("above maximum") << "1000.5"
                                   << "1000.5" << int(QValidator::Intermediate) << 1000.5;
    QTest::newRow("letters") << "x"
                             << "x" << int(QValidator::Invalid) << 0.0;
}

void TestNumberValidators::doubles()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(int, state);
    QFETCH(double, value);
    GDoubleValidator validator(false);
    int pos = 0;
    QCOMPARE(int(validator.validate(text, pos)), state);
    QCOMPARE(text, shown);
    // Reads the text as validate() left it, so the comma row passes "1.5" here and not "1,5".
    QCOMPARE(validator.valueOf(text), value);
}

void TestNumberValidators::doublePercent()
{
    GDoubleValidator validator(true);
    validator.setRange(10.0, 500.0);
    QString text = QStringLiteral("12,5 %");
    int pos = 0;
    QCOMPARE(validator.validate(text, pos), QValidator::Acceptable);
    QCOMPARE(validator.valueOf(text), 12.5);
    // The same text turns Invalid once percent is off, so the setting takes effect on an existing
    // validator.
    validator.setPercent(false);
    QCOMPARE(validator.validate(text, pos), QValidator::Invalid);
}

VELTRANE_TEST_GUILESS_MAIN(TestNumberValidators)
#include "tst_numbervalidators.moc"
