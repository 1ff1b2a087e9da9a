/*
 * Two table-driven tests: one orders pairs of version strings as -1, 0 or 1, the other says
 * whether a version text has a form that may be offered. Qt Test runs the _data slot of the same
 * name first and then calls the test once per row. The two tables treat odd text differently: the
 * comparison still gives an order for an empty string or a leading letter, while the form check
 * refuses both.
 */
#include "compareversions.h"
#include "testmain.h"

// Version order as the update check needs it, in both directions.
class TestCompareVersions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void order_data();
    void order();
    void offerableForm_data();
    void offerableForm();
};

void TestCompareVersions::order_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("result");

    // A missing part is not filled up with zero, or these two would compare as equal.
    QTest::newRow("extra zero part is newer") << "2.1.0"
                                              << "2.1" << 1;
    // As text "2.10" would sort before "2.9", since '1' comes before '9'.
    QTest::newRow("numbers, not text") << "2.10"
                                       << "2.9" << 1;
    QTest::newRow("equal") << "2.1"
                           << "2.1" << 0;
    QTest::newRow("leading zero") << "2.01"
                                  << "2.1" << 0;
    QTest::newRow("leading letter") << "v2.1"
                                    << "2.1" << 0;
    // The parts are 2, 1, 0, 3 against 2, 1, 0, so the longer list wins, as in the first row.
    QTest::newRow("beta suffix number is a part") << "2.1.0-beta3"
                                                  << "2.1.0" << 1;
    QTest::newRow("first difference decides") << "3.0"
                                              << "2.99.99" << 1;
    // An empty string has no parts at all, which ranks below a single part of value 0.
    QTest::newRow("empty against zero") << ""
                                        << "0" << -1;
    QTest::newRow("both empty") << ""
                                << "" << 0;
    QTest::newRow("digit-free text") << "beta"
                                     << "0.0.1" << -1;
    // 2147483648 is one more than a signed 32-bit integer holds. Counted as 0, it loses to 1; the
    // next row shows that 2147483647 still counts in full.
    QTest::newRow("beyond 32 bits counts as zero") << "2147483648"
                                                   << "1" << -1;
    QTest::newRow("largest 32-bit part") << "2147483647"
                                         << "1" << 1;
}

void TestCompareVersions::order()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, result);

    QCOMPARE(compareVersions(a, b), result);
    // Swapping the arguments must flip the sign; for equal versions both calls must give 0.
    QCOMPARE(compareVersions(b, a), -result);
}

// A feed's version is offered only in the expected form, so what the dialog
// names is a version and what compares higher is newer.
void TestCompareVersions::offerableForm_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("offerable");

    QTest::newRow("three numbers") << "2.1.0" << true;
    QTest::newRow("one number") << "3" << true;
    QTest::newRow("five numbers") << "1.2.3.4.5" << true;
    QTest::newRow("six numbers") << "1.2.3.4.5.6" << false;
    QTest::newRow("a beta suffix") << "2.3.0-beta1" << true;
    QTest::newRow("a suffix without a separator") << "3.0rc2" << true;
    QTest::newRow("a suffix with dots and dashes") << "3.0-rc.1-linux" << true;
    // The letters a to p make sixteen; the dash before them is not counted. One more letter, q,
    // tips the next row over.
    QTest::newRow("a suffix of sixteen") << "3.0-abcdefghijklmnop" << true;
    QTest::newRow("a suffix of seventeen") << "3.0-abcdefghijklmnopq" << false;
    // Nine digits stay below 2147483647, so a dotted number of this length cannot fall under the
    // rule that counts larger ones as zero.
    QTest::newRow("nine digits") << "123456789.0" << true;
    QTest::newRow("ten digits") << "1234567890.0" << false;
    // Number count, digits and suffix are all within their limits here, so the next row can fail
    // on total length alone.
    QTest::newRow("forty characters") << "123456789.123456789.123456789.1-abcdefgh" << true;
    QTest::newRow("forty-one characters") << "123456789.123456789.123456789.12-abcdefgh" << false;
    QTest::newRow("a leading letter") << "v2.1" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("a trailing dot") << "2.1." << false;
    QTest::newRow("two dots") << "2..1" << false;
    QTest::newRow("a blank") << "2.1 " << false;
    // In a regular expression a plain $ also matches before a final line break, so such a pattern
    // would let this through.
    QTest::newRow("a line break") << "2.1\n" << false;
    // These are Arabic-Indic digits, which Unicode classes as digits too; the expected form takes
    // ASCII ones.
    QTest::newRow("digits of another script") << QStringLiteral("\u0662.\u0661") << false;
    QTest::newRow("a mark on a digit") << QStringLiteral("2\u0301.1") << false;
    QTest::newRow("a right-to-left override") << QStringLiteral("\u202E2.1") << false;
    QTest::newRow("a million letters after the digits")
        << "9" + QString(1000000, QLatin1Char('a')) << false;
}

void TestCompareVersions::offerableForm()
{
    QFETCH(QString, version);
    // QTEST fetches the expected value from the "offerable" column itself.
    QTEST(isOfferableVersion(version), "offerable");
}

VELTRANE_TEST_GUILESS_MAIN(TestCompareVersions)
#include "tst_compareversions.moc"
