#include "compareversions.h"
#include "testmain.h"

// Version order as the update check needs it, in both directions.
class TestCompareVersions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void order_data();
    void order();
};

void TestCompareVersions::order_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("result");

    QTest::newRow("extra zero part is newer") << "2.1.0"
                                              << "2.1" << 1;
    QTest::newRow("numbers, not text") << "2.10"
                                       << "2.9" << 1;
    QTest::newRow("equal") << "2.1"
                           << "2.1" << 0;
    QTest::newRow("leading zero") << "2.01"
                                  << "2.1" << 0;
    QTest::newRow("leading letter") << "v2.1"
                                    << "2.1" << 0;
    QTest::newRow("beta suffix number is a part") << "2.1.0-beta3"
                                                  << "2.1.0" << 1;
    QTest::newRow("first difference decides") << "3.0"
                                              << "2.99.99" << 1;
    QTest::newRow("empty against zero") << ""
                                        << "0" << -1;
    QTest::newRow("both empty") << ""
                                << "" << 0;
    QTest::newRow("digit-free text") << "beta"
                                     << "0.0.1" << -1;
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
    QCOMPARE(compareVersions(b, a), -result);
}

VELTRANE_TEST_GUILESS_MAIN(TestCompareVersions)
#include "tst_compareversions.moc"
