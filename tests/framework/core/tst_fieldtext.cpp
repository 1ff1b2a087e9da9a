/*
 * Checks a text model that shows a shortened form of a value while edits are applied to the whole
 * value. The first table holds a value and compares the text shown for it. The second feeds in
 * successive texts with the cursor position after each, as a field would report them, and compares
 * the value that results. The order of the texts matters, since each is understood as a change to
 * the one before.
 */
#include "fieldtext.h"
#include "outsidetext.h"
#include "testmain.h"

// A field shows a value with at most OutsideText::maximumMarks marks on a
// letter and edits the value whole: each row holds a value, the texts the
// field reads one after another as they are typed, and the value they make.
namespace {

// U+0301 is one UTF-16 unit, so the count is also the length of the string; the cursor positions
// in the tables rely on that.
QString marks(int count)
{
    return QString(count, QChar(0x0301));
}

} // namespace

class TestFieldText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theShownTextKeepsTheMarksCap_data();
    void theShownTextKeepsTheMarksCap();
    void typingChangesTheValueWhereItWasTyped_data();
    void typingChangesTheValueWhereItWasTyped();
};

void TestFieldText::theShownTextKeepsTheMarksCap_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");

    const QString kept = marks(OutsideText::maximumMarks);
    // Half of a surrogate pair has no valid UTF-8 form, so it is appended as a QChar and not
    // written in a literal.
    const QChar lone(0xD800);
    QTest::newRow("plain letters") << "plain"
                                   << "plain";
    QTest::newRow("marks at the cap") << "a" + kept << "a" + kept;
    QTest::newRow("a million marks") << "a" + marks(1000000) + "b"
                                     << "a" + kept + "b";
    QTest::newRow("marks on every letter")
        << "a" + marks(9) + "b" + marks(9) << "a" + kept + "b" + kept;
    // Only marks are left out: what else a value holds the field shows as Qt does.
    QTest::newRow("a tab, a control, a lone surrogate")
        << QString("a\tb\u0001") + lone << QString("a\tb\u0001") + lone;
    // Zero-width joiners fall under the same cap as accents: six follow the emoji and three are
    // shown.
    QTest::newRow("joiners after an emoji")
        << QString::fromUtf8("\xF0\x9F\x98\x80") + QString(6, QChar(0x200D))
        << QString::fromUtf8("\xF0\x9F\x98\x80") + QString(3, QChar(0x200D));
}

void TestFieldText::theShownTextKeepsTheMarksCap()
{
    QFETCH(QString, value);
    QFETCH(QString, shown);
    FieldText text;
    text.hold(value);
    QCOMPARE(text.shown(), shown);
    QCOMPARE(text.value(), value);
    // The static function must agree with what an object shows after hold().
    QCOMPARE(FieldText::shownOf(value), shown);
}

void TestFieldText::typingChangesTheValueWhereItWasTyped_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("typed");
    // Where the field's cursor stands after each text.
    QTest::addColumn<QList<int>>("cursors");
    QTest::addColumn<QString>("made");

    const QString kept = marks(OutsideText::maximumMarks);
    const QString many = marks(50);
    const QString heavy = "a" + many + "b" + many;
    QTest::newRow("a plain value is the text")
        << "plain" << QStringList {"plan", "plank"} << QList<int> {3, 5} << "plank";
    // With three marks shown per letter the cursor is at 1 + 3 + 1 + 3 + 1 = 9. The x must land
    // behind all 50 marks of b, not behind the third.
    QTest::newRow("a letter typed at the end follows every mark")
        << heavy << QStringList {"a" + kept + "b" + kept + "x"} << QList<int> {9} << heavy + "x";
    QTest::newRow("a letter typed between letters follows the first one's marks")
        << heavy << QStringList {"a" + kept + "x" + "b" + kept} << QList<int> {5}
        << "a" + many + "xb" + many;
    QTest::newRow("a letter typed before the first")
        << heavy << QStringList {"xa" + kept + "b" + kept} << QList<int> {1} << "x" + heavy;
    QTest::newRow("a letter deleted takes its marks with it")
        << heavy << QStringList {"b" + kept} << QList<int> {0} << "b" + many;
    // The first text puts y behind the 50 marks of a; deleting it must not take any hidden mark
    // along.
    QTest::newRow("typing taken back gives the value back")
        << heavy << QStringList {"a" + kept + "yb" + kept, "a" + kept + "b" + kept}
        << QList<int> {5, 4} << heavy;
    // The second text is compared with the first one, not with the held value, so both x's stay.
    QTest::newRow("two edits one after the other")
        << heavy << QStringList {"a" + kept + "b" + kept + "x", "xa" + kept + "b" + kept + "x"}
        << QList<int> {9, 1} << "x" + heavy + "x";
    QTest::newRow("everything replaced") << heavy << QStringList {"z"} << QList<int> {1} << "z";
    QTest::newRow("everything deleted")
        << heavy << QStringList {QString()} << QList<int> {0} << QString();
    // One emoji for another of the same first half: the change is the whole pair.
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x83");
    // Both emojis begin with the unit D83D. A comparison by single units would see only the second
    // half change and could split the pair. The cursor is at 2 + 3 + 2 = 7.
    QTest::newRow("a pair for a pair") << grin + many + grin << QStringList {grin + kept + smile}
                                       << QList<int> {7} << grin + many + smile;
    // The party popper shares its first half with the skin tone left out.
    const QString tone = QString::fromUcs4(U"\U0001F3FB");
    const QString popper = QString::fromUcs4(U"\U0001F389");
    // Four skin tones of two units follow a, and three are shown, so the cursor is at 1 + 6 + 1 =
    // 8. The hidden tone and the popper both start with D83C, which must not draw the x in between
    // the tones.
    QTest::newRow("a letter typed before a pair that starts as a hidden mark")
        << "a" + tone.repeated(4) + popper << QStringList {"a" + tone.repeated(3) + "x" + popper}
        << QList<int> {8} << "a" + tone.repeated(4) + "x" + popper;
    const QString five = QString::fromUcs4(U"\u0301\u0302\u0303\u0304\u0305");
    // Of marks 1 to 5 the field shows 1 to 3. Deleting 3 leaves 1, 2, 4 and 5 in the value, while
    // the shown text stays at 1 and 2: mark 4 does not move up into view.
    QTest::newRow("the last shown mark deleted keeps the hidden ones")
        << "a" + five + "x" << QStringList {"a" + five.left(2) + "x"} << QList<int> {3}
        << "a" + five.left(2) + five.mid(3) + "x";
    QTest::newRow("a mark typed as a hidden one and deleted again")
        << "a" + five << QStringList {"a" + five.left(3) + five.at(3), "a" + five.left(3)}
        << QList<int> {5, 4} << "a" + five;
    // The typed mark equals hidden mark 4 but is still a new one: the value becomes 1 2 3 4 5 4.
    QTest::newRow("a mark typed as a hidden one stays behind them")
        << "a" + five << QStringList {"a" + five.left(3) + five.at(3)} << QList<int> {5}
        << "a" + five + five.at(3);
    QTest::newRow("the shown marks deleted keep the hidden ones on their letter")
        << "a" + five + "x" << QStringList {"ax"} << QList<int> {1} << "a" + five.mid(3) + "x";
    // Replacing the letter itself drops marks 4 and 5, unlike deleting only its shown marks.
    QTest::newRow("a letter replaced takes its hidden marks")
        << "a" + five + "x" << QStringList {"b" + five.left(3) + "x"} << QList<int> {1}
        << "b" + five.left(3) + "x";
}

void TestFieldText::typingChangesTheValueWhereItWasTyped()
{
    QFETCH(QString, value);
    QFETCH(QStringList, typed);
    QFETCH(QList<int>, cursors);
    QFETCH(QString, made);
    FieldText text;
    text.hold(value);
    for (int i = 0; i < typed.size(); ++i) {
        text.typed(typed.at(i), cursors.at(i));
        // The shown text must be exactly what was typed, even where shortening the new value
        // afresh would give another text.
        QCOMPARE(text.shown(), typed.at(i));
        // Each shown unit must map to an equal unit of the value, whatever hidden marks lie before
        // it.
        for (int unit = 0; unit < typed.at(i).size(); ++unit)
            QCOMPARE(text.value().at(text.valueIndexOf(unit)), typed.at(i).at(unit));
    }
    QCOMPARE(text.value(), made);
}

VELTRANE_TEST_GUILESS_MAIN(TestFieldText)
#include "tst_fieldtext.moc"
