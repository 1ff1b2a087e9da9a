/*
 * Checks the table behind ParameterType from both sides: ParameterTypeRow::named() turns a text
 * into a type, or into an empty optional, and ParameterTypeRow::of() turns a type into its row.
 * The first test goes from text to type and back to the same text. The second reads the integer
 * flag and the bounds from the row. A new type needs a data row in both tables to be covered.
 */
#include "parametertype.h"
#include "testmain.h"

#include <limits>

// Lets ParameterType be a column type; it has to stand at global scope and before the first
// addColumn() or QFETCH that uses the type.
Q_DECLARE_METATYPE(ParameterType)

// The one place where a type text becomes a parameter type, and the integer
// ranges that the editors and the publisher both take from it.
class TestParameterType : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typeTextsAreExactNames_data();
    void typeTextsAreExactNames();
    void integerRanges_data();
    void integerRanges();
};

void TestParameterType::typeTextsAreExactNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("known");
    QTest::addColumn<ParameterType>("type");

    QTest::newRow("float") << "float" << true << ParameterType::Float;
    QTest::newRow("bool") << "bool" << true << ParameterType::Bool;
    QTest::newRow("int") << "int" << true << ParameterType::Int;
    QTest::newRow("uint") << "uint" << true << ParameterType::UInt;
    QTest::newRow("uint16") << "uint16" << true << ParameterType::UInt16;
    QTest::newRow("bitfield") << "bitfield" << true << ParameterType::Bitfield;
    QTest::newRow("string") << "string" << true << ParameterType::String;
    QTest::newRow("enum") << "enum" << true << ParameterType::Enum;
    // From here on the type is a filler, because the test returns before reading it when the text
    // is unknown.
    QTest::newRow("wrong case") << "Float" << false << ParameterType::Float;
    QTest::newRow("all capitals") << "UINT16" << false << ParameterType::Float;
    QTest::newRow("empty") << "" << false << ParameterType::Float;
    QTest::newRow("leading blank") << " int" << false << ParameterType::Float;
    QTest::newRow("trailing blank") << "int " << false << ParameterType::Float;
    QTest::newRow("other type") << "double" << false << ParameterType::Float;
}

void TestParameterType::typeTextsAreExactNames()
{
    QFETCH(QString, text);
    QFETCH(bool, known);
    QFETCH(ParameterType, type);

    const std::optional<ParameterType> named = ParameterTypeRow::named(text);
    QCOMPARE(named.has_value(), known);
    // An empty optional must not be dereferenced, so unknown texts end here.
    if (!known)
        return;
    QCOMPARE(*named, type);
    QCOMPARE(ParameterTypeRow::of(type).type, type);
    // Closes the circle: "uint16" gives UInt16, whose row must give "uint16" again.
    QCOMPARE(ParameterTypeRow::of(type).typeName(), text);
}

void TestParameterType::integerRanges_data()
{
    QTest::addColumn<ParameterType>("type");
    QTest::addColumn<bool>("integer");
    // 64 bits signed, because the bounds must hold both -2147483648 for int and 4294967295 for
    // uint, which no 32-bit type can.
    QTest::addColumn<qint64>("lowest");
    QTest::addColumn<qint64>("highest");

    QTest::newRow("int") << ParameterType::Int << true
                         << qint64(std::numeric_limits<qint32>::min())
                         << qint64(std::numeric_limits<qint32>::max());
    QTest::newRow("uint") << ParameterType::UInt << true << qint64(0)
                          << qint64(std::numeric_limits<quint32>::max());
    QTest::newRow("uint16") << ParameterType::UInt16 << true << qint64(0) << qint64(65535);
    // Types that aren't integers carry 0 for both bounds. That is no range to clamp to, so
    // isInteger() has to be asked first; bitfield belongs to this group too.
    QTest::newRow("float") << ParameterType::Float << false << qint64(0) << qint64(0);
    QTest::newRow("bool") << ParameterType::Bool << false << qint64(0) << qint64(0);
    QTest::newRow("bitfield") << ParameterType::Bitfield << false << qint64(0) << qint64(0);
    QTest::newRow("string") << ParameterType::String << false << qint64(0) << qint64(0);
    QTest::newRow("enum") << ParameterType::Enum << false << qint64(0) << qint64(0);
}

void TestParameterType::integerRanges()
{
    QFETCH(ParameterType, type);
    QFETCH(bool, integer);
    QFETCH(qint64, lowest);
    QFETCH(qint64, highest);

    const ParameterTypeRow &row = ParameterTypeRow::of(type);
    QCOMPARE(row.isInteger(), integer);
    QCOMPARE(row.lowest, lowest);
    QCOMPARE(row.highest, highest);
}

VELTRANE_TEST_GUILESS_MAIN(TestParameterType)
#include "tst_parametertype.moc"
