/*
 * Checks the free string helpers: escaping and unescaping, replacing control characters and
 * trademark signs, reading a run of digits, and comparing text with the numbers in it taken by
 * value. QtTest runs a _data slot ahead of the slot it is named after, which then fetches the
 * columns by name and compares the helper's answer with the expected one. The calls carry a
 * leading :: because the slots share the helpers' names and would hide them inside the class. Two
 * tests without a table cover the sharing of unchanged text and a whole sort.
 */
#include "stringhelpers.h"
#include "testmain.h"

namespace {

// Reduces a comparison result to its sign, so the tables need not depend on the magnitude
// returned.
int signOf(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Builds text from UTF-16 code units one by one. A zero unit survives this way, where a plain
// string literal would end at it.
QString units(std::initializer_list<ushort> codes)
{
    QString text;
    for (const ushort code : codes)
        text += QChar(code);
    return text;
}

} // namespace

class TestStringHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escapeString_data();
    void escapeString();
    void unescapeString_data();
    void unescapeString();
    void unescapeWithoutBackslashSharesTheText();
    void replaceControlCharacters_data();
    void replaceControlCharacters();
    void replaceTrademarkSigns_data();
    void replaceTrademarkSigns();
    void readDigitRun_data();
    void readDigitRun();
    void numberAwareCompare_data();
    void numberAwareCompare();
    void numberAwareCompareSortsNames();
};

void TestStringHelpers::escapeString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");

    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("plain") << "plain text"
                           << "plain text";
    QTest::newRow("tab, quote, backslash") << "\t\"\\"
                                           << "\\t\\\"\\\\";
    // unescapeString also accepts these two with a backslash before them, but escapeString must
    // not add one.
    QTest::newRow("single quote and question mark stay") << "'?'"
                                                         << "'?'";
    QTest::newRow("control letters") << "\a\b\t\n\v\f\r"
                                     << "\\a\\b\\t\\n\\v\\f\\r";
    // 6 and 14 sit just outside the range 7 to 13, which holds the seven control letters of the
    // row above.
    QTest::newRow("other controls stay")
        << units({0, 1, 6, 14, 31, 127}) << units({0, 1, 6, 14, 31, 127});
    QTest::newRow("non-ASCII stays") << units({0xE9, 0x2122}) << units({0xE9, 0x2122});
    // The text is a backslash and an n, not a line feed. Doubling the backslash is what lets
    // unescaping tell the two apart.
    QTest::newRow("backslash before a letter") << "\\n"
                                               << "\\\\n";
}

void TestStringHelpers::escapeString()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(::escapeString(text), escaped);
    // Escaping must lose nothing, so a new row here has to survive the way back as well.
    QCOMPARE(::unescapeString(escaped), text);
}

void TestStringHelpers::unescapeString_data()
{
    QTest::addColumn<QString>("escaped");
    QTest::addColumn<QString>("text");

    // These rows hold for unescaping alone: escaping the result would not give the same input
    // again, so they can't join the round trip above.
    QTest::newRow("trailing backslash kept") << "abc\\"
                                             << "abc\\";
    QTest::newRow("lone backslash kept") << "\\"
                                         << "\\";
    QTest::newRow("unknown escape kept") << "\\q"
                                         << "\\q";
    QTest::newRow("single quote") << "\\'"
                                  << "'";
    QTest::newRow("question mark") << "\\?"
                                   << "?";
    // The first two backslashes form one escape and are used up together, so the n after them is
    // an ordinary letter and no line feed appears.
    QTest::newRow("double backslash then letter") << "\\\\n"
                                                  << "\\n";
    QTest::newRow("no octal") << "\\101"
                              << "\\101";
    QTest::newRow("no hexadecimal") << "\\x41"
                                    << "\\x41";
    QTest::newRow("no unicode") << "\\u0041"
                                << "\\u0041";
    QTest::newRow("mixed") << "a\\tb\\\"c\\zd\\"
                           << "a\tb\"c\\zd\\";
}

void TestStringHelpers::unescapeString()
{
    QFETCH(QString, escaped);
    QFETCH(QString, text);
    QCOMPARE(::unescapeString(escaped), text);
}

void TestStringHelpers::unescapeWithoutBackslashSharesTheText()
{
    // The tab is a real one. Without a backslash there is nothing to change, so the result must
    // use the same string data rather than a copy.
    const QString text = QStringLiteral("no escapes here \t");
    QVERIFY(::unescapeString(text).isSharedWith(text));
    QVERIFY(::unescapeString(QString()).isEmpty());
}

void TestStringHelpers::replaceControlCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("replaced");

    QTest::newRow("line breaks") << "a\nb\r\nc" << "a_b__c";
    // The NUL is added as a QChar because the literal would stop there. Three control characters
    // follow the n, hence three underscores.
    QTest::newRow("nul, tab, escape") << QString("n") + QChar(0) + "\t\x1b" << "n___";
    // The UTF-8 bytes decode to U+007F, U+0085 and U+009F: one underscore per character, not per
    // byte.
    QTest::newRow("delete and C1") << QString::fromUtf8("x\x7f\xc2\x85\xc2\x9f") << "x___";
    QTest::newRow("line separator, non-ASCII and emoji stay")
        << QString::fromUtf8("\xe2\x80\xa8\xc3\xa4\xf0\x9f\x98\x80")
        << QString::fromUtf8("\xe2\x80\xa8\xc3\xa4\xf0\x9f\x98\x80");
}

void TestStringHelpers::replaceControlCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, replaced);
    QCOMPARE(::replaceControlCharacters(text, QLatin1Char('_')), replaced);
}

void TestStringHelpers::replaceTrademarkSigns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("replaced");

    const QString tm(QChar(0x2122));
    const QString r(QChar(0x00AE));
    const QString c(QChar(0x00A9));
    QTest::newRow("all four") << "A(TM) B(R) C(C) D(c)"
                              << "A" + tm + " B" + r + " C" + c + " D" + c;
    QTest::newRow("lower-case tm and r stay") << "x(tm) y(r)"
                                              << "x(tm) y(r)";
    QTest::newRow("every occurrence") << "(R)(R)" << r + r;
    QTest::newRow("no signs") << "plain"
                              << "plain";
}

void TestStringHelpers::replaceTrademarkSigns()
{
    QFETCH(QString, text);
    QFETCH(QString, replaced);
    QCOMPARE(::replaceTrademarkSigns(text), replaced);
}

void TestStringHelpers::readDigitRun_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<quint64>("value");
    QTest::addColumn<int>("end");

    QTest::newRow("inside a text") << "abc123def" << 3 << quint64(123) << 6;
    // A value of 0 can mean no digit or a run of zeros. The end position tells them apart: here it
    // stays at the start.
    QTest::newRow("no digit") << "abc" << 1 << quint64(0) << 1;
    // A start equal to the length is allowed and reads nothing.
    QTest::newRow("at the end") << "12" << 2 << quint64(0) << 2;
    QTest::newRow("empty") << "" << 0 << quint64(0) << 0;
    QTest::newRow("leading zeros") << "007x" << 0 << quint64(7) << 3;
    QTest::newRow("largest value")
        << "18446744073709551615" << 0 << quint64(18446744073709551615ULL) << 20;
    // The number is 2^64 + 1, so 1 is left after wrapping. All 20 digits are still passed over.
    QTest::newRow("wraps modulo 2^64") << "18446744073709551617" << 0 << quint64(1) << 20;
    // Any Unicode decimal digit counts: U+0661 and U+0662 stand for 1 and 2, giving 12, and the
    // run ends at the letter.
    QTest::newRow("Arabic-Indic digits") << units({0x0661, 0x0662, 'a'}) << 0 << quint64(12) << 2;
    QTest::newRow("full-width digit") << units({0xFF13}) << 0 << quint64(3) << 1;
    QTest::newRow("superscript is no decimal digit") << units({0x00B2}) << 0 << quint64(0) << 0;
}

void TestStringHelpers::readDigitRun()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(quint64, value);
    QFETCH(int, end);

    // readDigitRun moves the position it is given past the digits, so it gets a variable of its
    // own that is checked afterwards.
    int pos = start;
    QCOMPARE(::readDigitRun(text, pos), value);
    QCOMPARE(pos, end);
}

// The order column is the sign of comparing a with b. The test also swaps the two, so one row
// covers both directions.
void TestStringHelpers::numberAwareCompare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");

    QTest::newRow("both empty") << ""
                                << "" << 0;
    QTest::newRow("empty first") << ""
                                 << "a" << -1;
    QTest::newRow("empty before digits") << ""
                                         << "0" << -1;
    QTest::newRow("equal") << "abc"
                           << "abc" << 0;
    QTest::newRow("numbers by value") << "file9"
                                      << "file10" << -1;
    QTest::newRow("numbers inside") << "x2y"
                                    << "x10y" << -1;
    QTest::newRow("equal numbers go on") << "a10b"
                                         << "a10c" << -1;
    // Plain code units would put A (0x41) before a (0x61); the tie between cases goes the other
    // way.
    QTest::newRow("lower case first") << "apple"
                                      << "Apple" << -1;
    // Apart from case the two are equal. The first position decides, a before A, and the second,
    // which points the other way, no longer counts.
    QTest::newRow("first case difference decides") << "aB"
                                                   << "Ab" << -1;
    QTest::newRow("case ignored before the tie") << "Apple"
                                                 << "banana" << -1;
    QTest::newRow("case ignored, lower second") << "apple"
                                                << "Banana" << -1;
    QTest::newRow("case tie after numbers") << "file1.png"
                                            << "File1.png" << -1;
    QTest::newRow("base letter before accented") << "a" << QString(QChar(0xE1)) << -1;
    QTest::newRow("accented before next letter") << QString(QChar(0xE1)) << "b" << -1;
    QTest::newRow("accented after base, upper case") << "E" << QString(QChar(0xE9)) << -1;
    // U+00E0 and U+00E1 share the base letter a and differ in the combining mark, U+0300 before
    // U+0301.
    QTest::newRow("two accents by decomposition")
        << QString(QChar(0xE0)) << QString(QChar(0xE1)) << -1;
    QTest::newRow("digits before letters") << "1"
                                           << "a" << -1;
    QTest::newRow("punctuation by code unit") << "_"
                                              << "a" << -1;
    QTest::newRow("prefix first") << "abc"
                                  << "abcd" << -1;
    QTest::newRow("number prefix first") << "a"
                                         << "a1" << -1;
    // Both have the value 7, so the text breaks the tie: 0 comes before 7.
    QTest::newRow("leading zeros by text") << "007"
                                           << "7" << -1;
    QTest::newRow("leading zeros inside") << "a007b"
                                          << "a7b" << -1;
    // Both first characters decompose to a plain a, so x before y decides, although U+FF41 is the
    // higher code unit. The next row has nothing after them, and there the code units decide.
    QTest::newRow("same decomposition goes on")
        << units({0xFF41, 'x'}) << units({0x24D0, 'y'}) << -1;
    QTest::newRow("same decomposition, then by code unit")
        << units({0x24D0}) << units({0xFF41}) << -1;
    // The first number is 2^64 and wraps to 0, which is below 1.
    QTest::newRow("runs beyond 64 bits wrap") << "x18446744073709551616"
                                              << "x1" << -1;
    // U+0662 has the value 2 and so precedes 3, although its code unit is far above that of an
    // ASCII 3.
    QTest::newRow("Arabic-Indic digit by value") << units({'f', 0x0662}) << "f3" << -1;
    QTest::newRow("Arabic-Indic digit before ten") << units({'f', 0x0663}) << "f10" << -1;
}

void TestStringHelpers::numberAwareCompare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);

    QCOMPARE(signOf(::numberAwareCompare(a, b)), order);
    QCOMPARE(signOf(::numberAwareCompare(b, a)), -order);
}

void TestStringHelpers::numberAwareCompareSortsNames()
{
    // An accented letter sorts after its base letter at the same position,
    // whatever follows.
    QStringList names {"body10", "Body2", "body2", "body1", "bódy",
                       "body",   "bodz",  "007",   "7",     "a"};
    // std::sort needs a strict order, so equal names must give 0 and not count as less.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return ::numberAwareCompare(a, b) < 0; });
    QCOMPARE(names,
             QStringList(
                 {"007", "7", "a", "body", "body1", "body2", "Body2", "body10", "bodz", "bódy"}));
}

VELTRANE_TEST_GUILESS_MAIN(TestStringHelpers)
#include "tst_stringhelpers.moc"
