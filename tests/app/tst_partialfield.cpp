#include "partialfieldscript.h"
#include "testmain.h"

#include <QRandomGenerator>

// Random values times random edit scripts on a field that shows part of its
// value (PartialFieldScript holds the properties): each row runs many
// scripts from a seed of its own, and a failure names the seed, the value
// and the steps.
class TestPartialField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyEditKeepsTheWholeValue_data();
    void everyEditKeepsTheWholeValue();
};

void TestPartialField::everyEditKeepsTheWholeValue_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("scripts");
    QTest::addColumn<int>("steps");
    // Values of a letter with marks up to the bound: slower, so fewer.
    QTest::addColumn<bool>("nearBound");

    QTest::newRow("short scripts") << 102u << 1500 << 4 << false;
    QTest::newRow("long scripts") << 7u << 400 << 24 << false;
    QTest::newRow("values at the bound") << 31u << 24 << 6 << true;
}

void TestPartialField::everyEditKeepsTheWholeValue()
{
    QFETCH(quint32, seed);
    QFETCH(int, scripts);
    QFETCH(int, steps);
    QFETCH(bool, nearBound);
    for (int script = 0; script < scripts; ++script) {
        QRandomGenerator random(seed + quint32(script));
        const QString fault = PartialFieldScript::run(
            [&random](int count) { return int(random.bounded(quint32(count))); }, steps, nearBound);
        QVERIFY2(fault.isEmpty(),
                 qPrintable(QStringLiteral("seed %1: %2").arg(seed + quint32(script)).arg(fault)));
    }
}

VELTRANE_TEST_WIDGETS_MAIN(TestPartialField)

#include "tst_partialfield.moc"
