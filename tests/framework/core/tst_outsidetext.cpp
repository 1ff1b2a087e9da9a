/*
 * Checks OutsideText against tables of expected strings. Each test function is fed by the _data()
 * function of the same name, and its rows go through OutsideText::shown() or listed() before the
 * result is compared. hostileTextsKeepTheRules() has no expected string and asks
 * outsideTextFault() for a broken rule instead. Many expected strings are built from OutsideText's
 * own constants and follow a change there, while the rows of shown_data() spell out three marks on
 * a letter and need changing by hand.
 */
#include "hostiletexts.h"
#include "outsidetext.h"
#include "testmain.h"

// Lets Limits travel in a test table: addColumn() and QFETCH need a type known to Qt's meta-type
// system.
Q_DECLARE_METATYPE(OutsideText::Limits)

namespace {

// The mark as a QString, so that it can be joined to expected texts with +. In
// everyCapAtAndPastItsLimit() a fetched bool of the same name hides it.
const QString cut(OutsideText::cutMark);
// One character outside the basic plane, so two UTF-16 code units: a high surrogate and then a low
// one. The tests of cutting rely on that size of two.
const QString emoji = QStringLiteral("\U0001F600");

// Pairs limits with a name, so that the name of a failing row tells which limits it ran under.
struct NamedLimits
{
    const char *name;
    OutsideText::Limits limits;
};

// The values of Limits are, in order, characters, lines and the longest run of a word before a
// break opportunity; 0 for the last adds none. The final entry is small and local to this test, so
// two lines and ten characters are tested whatever the named limits hold.
const NamedLimits everyLimits[] = {
    {"message", OutsideText::message}, {"tool tip", OutsideText::toolTip},
    {"name", OutsideText::name},       {"address", OutsideText::address},
    {"two lines of ten", {10, 2, 0}},
};

// Joins without a break at the end: lines(3, "l") is "l\nl\nl". A break at the end would open no
// further line, so the count of lines is exactly the count asked for.
QString lines(int count, const QString &line)
{
    QStringList all;
    for (int i = 0; i < count; ++i)
        all << line;
    return all.join(QLatin1Char('\n'));
}

} // namespace

// Every text from outside reaches a widget through one path, which keeps
// its rules whatever the text: caps on characters and lines with a mark
// where it cut, a few marks on a letter, no control that reorders or hides
// what follows, and never half a character.
class TestOutsideText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs these slots by name: it calls the _data() slot first, then runs the test once
    // for each row. Both names of a pair have to change together.
    void hostileTextsKeepTheRules_data();
    void hostileTextsKeepTheRules();
    void shown_data();
    void shown();
    void everyCapAtAndPastItsLimit_data();
    void everyCapAtAndPastItsLimit();
    void cutNeverSplitsACharacter_data();
    void cutNeverSplitsACharacter();
    void joiningCharactersCountOnTheLetter_data();
    void joiningCharactersCountOnTheLetter();
    void listedMessagesEachKeepALine_data();
    void listedMessagesEachKeepALine();
};

void TestOutsideText::hostileTextsKeepTheRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<OutsideText::Limits>("limits");

    for (const HostileText &hostile : hostileTexts()) {
        // Crosses each hostile text with each set of limits, since a text may keep the rules under
        // wide limits and break them where a cut falls.
        for (const NamedLimits &limits : everyLimits)
            QTest::addRow("%s, %s", hostile.name, limits.name) << hostile.text << limits.limits;
    }
}

void TestOutsideText::hostileTextsKeepTheRules()
{
    QFETCH(QString, text);
    QFETCH(OutsideText::Limits, limits);

    const QString shown = OutsideText::shown(text, limits);
    // An empty string means that no rule was broken; otherwise it describes the fault. The message
    // adds only the first 100 code units of the result, as hostile texts can be long.
    const QString fault = outsideTextFault(shown, limits);
    QVERIFY2(fault.isEmpty(), qPrintable(fault + QStringLiteral(": ") + shown.left(100)));
}

void TestOutsideText::shown_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<OutsideText::Limits>("limits");
    QTest::addColumn<QString>("shown");

    // Wide enough that no row using it is cut, so a difference comes from the treatment of single
    // characters and not from a cap.
    const OutsideText::Limits wide {100, 5, 0};
    QTest::newRow("honest text stays") << QStringLiteral("Caf\u00e9 2.2 \u4FDD\u5B58 ")
            + emoji << wide << QStringLiteral("Caf\u00e9 2.2 \u4FDD\u5B58 ") + emoji;
    QTest::newRow("a right-to-left override is removed")
        << QStringLiteral("\u202Eexe.txt\u202C and \u2067x\u2069\u200F") << wide << "exe.txt and x";
    QTest::newRow("a NUL shows, and what follows it") << QStringLiteral("before") + QChar(0)
            + QStringLiteral("after") << wide << QStringLiteral("before\u2400after");
    // U+0001, U+001B and U+007F become their control pictures. U+0085 counts as a line break, and
    // U+009B, which has no picture, becomes the replacement character.
    QTest::newRow("control characters show as their signs")
        << QStringLiteral("a\x01\x1b\x7f") + QChar(0x85) + QChar(0x9b) + "b" << wide
        << QStringLiteral("a\u2401\u241b\u2421\n\uFFFDb");
    QTest::newRow("a tab is a space") << "a\tb" << wide << "a b";
    QTest::newRow("lone surrogates show as the replacement")
        << QString(QChar(0xD800)) + "a" + QChar(0xDC00) << wide << QStringLiteral("\uFFFDa\uFFFD");
    // The 4000 marks are far beyond the cap of 100 characters, yet no cut mark is expected: marks
    // that are dropped do not use up the cap.
    QTest::newRow("three marks stay on a letter, more go") << "a" + QString(4000, QChar(0x0301))
            + "b\u0308" << wide << "a" + QString(3, QChar(0x0301)) + "b\u0308";
    // Five lines are exactly what these limits allow. Were "\r\n" taken as two breaks, there would
    // be six.
    QTest::newRow("every line break is one")
        << QStringLiteral("a\r\nb\rc\u2028d\u2029e") << wide << QStringLiteral("a\nb\nc\nd\ne");
    QTest::newRow("a break at the end opens no line") << "a\r\n" << wide << "a";
    QTest::newRow("on one line a break shows as a sign")
        << "a\r\nb" << OutsideText::Limits {100, 1, 0} << QStringLiteral("a\u21B5b");
    // With a run of 3, a zero-width space follows the third and the sixth w. The space ends the
    // word, so "ab" starts a new count.
    QTest::newRow("a long word gets break opportunities") << QString(7, QLatin1Char('w'))
            + " ab" << OutsideText::Limits {100, 1, 3} << QStringLiteral("www\u200Bwww\u200Bw ab");
    // The run of 2 is full after the second a, but the break opportunity waits until its marks
    // have passed, so they stay on their letter.
    QTest::newRow("marks do not count into a word")
        << "aa\u0301\u0301b" << OutsideText::Limits {100, 1, 2}
        << QStringLiteral("aa\u0301\u0301\u200Bb");
    QTest::newRow("marks and invisible characters on a letter count together, at the cap")
        << QStringLiteral("a\u0301\u2060\u0301b") << wide << QStringLiteral("a\u0301\u2060\u0301b");
    // Seven joining characters follow the a. The first three stay whatever their kind, here mark,
    // zero-width space, mark, and the other four go.
    QTest::newRow("marks and invisible characters on a letter count together, past the cap")
        << QStringLiteral("a\u0301\u200B\u0301\u00AD\u0301\uFEFF\u0301b") << wide
        << QStringLiteral("a\u0301\u200B\u0301b");
    // Four code points follow the first emoji in its sequence, so a single count over the whole
    // sequence would lose the last one. The count starts again at each emoji and each letter.
    QTest::newRow("a letter after a joiner starts again")
        << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467 \u0915\u094D\u200D\u0937")
        << wide
        << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467 \u0915\u094D\u200D\u0937");
    QTest::newRow("invisible characters do not count into a word")
        << "aa\u0301\u2060b" << OutsideText::Limits {100, 1, 2}
        << QStringLiteral("aa\u0301\u2060\u200Bb");
}

void TestOutsideText::shown()
{
    QFETCH(QString, text);
    QFETCH(OutsideText::Limits, limits);

    QTEST(OutsideText::shown(text, limits), "shown");
}

void TestOutsideText::everyCapAtAndPastItsLimit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<OutsideText::Limits>("limits");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("cut");

    for (const NamedLimits &named : everyLimits) {
        // The words are repeated more often than needed and trimmed to the exact cap: for 10 the
        // text is "word word ", kept with its last space. One more character gives "word word "
        // and the mark, which comes on top of the cap.
        const OutsideText::Limits limits = named.limits;
        // Words short enough that no break opportunity is added.
        const QString atCharacters
            = QStringLiteral("word ").repeated(limits.characters).left(limits.characters);
        QTest::addRow("%s: characters at the cap", named.name)
            << atCharacters << limits << atCharacters << false;
        QTest::addRow("%s: characters past the cap", named.name)
            << atCharacters + QLatin1Char('b') << limits << atCharacters + cut << true;
        // Limits of one line show a break as a sign, so there is no cap on lines to reach. Only
        // the two rows on lines are skipped.
        if (limits.lines < 2)
            continue;
        QTest::addRow("%s: lines at the cap", named.name)
            << lines(limits.lines, QStringLiteral("l")) << limits
            << lines(limits.lines, QStringLiteral("l")) << false;
        // The mark takes a line of its own after the last line kept: for two lines, "l\nl\nl"
        // becomes "l\nl\n" and the mark.
        QTest::addRow("%s: lines past the cap", named.name)
            << lines(limits.lines + 1, QStringLiteral("l")) << limits
            << lines(limits.lines, QStringLiteral("l")) + QLatin1Char('\n') + cut << true;
    }
}

void TestOutsideText::everyCapAtAndPastItsLimit()
{
    QFETCH(QString, text);
    QFETCH(OutsideText::Limits, limits);
    QFETCH(QString, shown);
    QFETCH(bool, cut);

    bool wasCut = false;
    QCOMPARE(OutsideText::shown(text, limits, &wasCut), shown);
    QCOMPARE(wasCut, cut);
}

void TestOutsideText::cutNeverSplitsACharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // Within five code units.
    QTest::newRow("a pair fits whole") << "a" + emoji + emoji << "a" + emoji + emoji;
    // The a and two pairs fill the five units exactly, so the cut falls between two pairs.
    QTest::newRow("a pair across the cap is left out")
        << "a" + emoji + emoji + emoji << "a" + emoji + emoji + cut;
    // Here the cap falls inside the third pair, after its high surrogate. The cut goes back one
    // unit and keeps four.
    QTest::newRow("pairs at an even start") << emoji.repeated(3) << emoji.repeated(2) + cut;
}

void TestOutsideText::cutNeverSplitsACharacter()
{
    QFETCH(QString, text);

    QTEST(OutsideText::shown(text, {5, 1, 0}), "shown");
    // Tries each limit from nothing to the whole text. In "a" and two emoji, a limit of 2 would
    // end on a high surrogate, so the length is 1, while a limit of 3 stays 3. The test for 0
    // keeps at() from reading before the start.
    for (int limit = 0; limit <= text.size(); ++limit) {
        const int length = OutsideText::fittingLength(text, limit);
        QVERIFY(length == limit || length == limit - 1);
        QVERIFY(length == 0 || !text.at(length - 1).isHighSurrogate());
    }
}

void TestOutsideText::joiningCharactersCountOnTheLetter_data()
{
    QTest::addColumn<QString>("joining");

    // Of each kind that Unicode's segmentation joins to the letter before:
    // those of other categories than a mark passed the cap before.
    QTest::newRow("halfwidth voiced sound mark, a modifier letter") << codePoint(0xFF9E);
    QTest::newRow("halfwidth semi-voiced sound mark, a modifier letter") << codePoint(0xFF9F);
    QTest::newRow("Thai SARA AM, a spacing letter") << codePoint(0x0E33);
    QTest::newRow("Lao SARA AM, a spacing letter") << codePoint(0x0EB3);
    // This one takes two code units, so its row holds only if the cap on marks counts code points.
    QTest::newRow("a skin tone, a symbol") << codePoint(0x1F3FB);
    QTest::newRow("a spacing mark") << codePoint(0x0903);
    QTest::newRow("an enclosing mark") << codePoint(0x20DD);
    QTest::newRow("a joiner") << codePoint(0x200D);
}

void TestOutsideText::joiningCharactersCountOnTheLetter()
{
    QFETCH(QString, joining);

    const OutsideText::Limits wide {100, 1, 0};
    const QString atTheCap = "a" + joining.repeated(OutsideText::maximumMarks) + "b";
    QCOMPARE(OutsideText::shown(atTheCap, wide), atTheCap);
    QCOMPARE(OutsideText::shown("a" + joining.repeated(4000) + "b", wide), atTheCap);
    // With combining marks on the same letter, one count.
    const QString marks(OutsideText::maximumMarks - 1, QChar(0x0301));
    // One more than the cap: with a maximum of three, two marks and two joining characters make
    // four, and the last is dropped.
    QCOMPARE(OutsideText::shown("a" + marks + joining.repeated(2) + "b", wide),
             "a" + marks + joining + "b");
    // And on each letter anew.
    QCOMPARE(OutsideText::shown(("a" + joining.repeated(5)).repeated(2), wide),
             ("a" + joining.repeated(OutsideText::maximumMarks)).repeated(2));
}

void TestOutsideText::listedMessagesEachKeepALine_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("lines");

    // Each of the 40 breaks must turn into a sign of its own, so the message stays on one line and
    // its breaks remain visible.
    const QString lines40 = QStringLiteral("a") + QString(40, QLatin1Char('\n')) + QStringLiteral("b");
    QTest::newRow("a message of many lines beside another")
        << QStringList {lines40, QStringLiteral("second")}
        << QStringList {QStringLiteral("a") + QString(40, QChar(0x21B5)) + QStringLiteral("b"),
                        QStringLiteral("second")};

    const QString long5000 = QString(5000, QLatin1Char('x'));
    QTest::newRow("a long message beside another")
        << QStringList {long5000, QStringLiteral("second")}
        << QStringList {QString(OutsideText::listedMessage.characters, QLatin1Char('x'))
                            + OutsideText::cutMark,
                        QStringLiteral("second")};

    // Five messages too many leave 6 unlisted, because the last line goes to the tally. With room
    // for 10 lines, 15 messages would give 9 lines and "and 6 more". At exactly the number of
    // lines there is no tally.
    QStringList many;
    for (int i = 0; i < OutsideText::message.lines + 5; ++i)
        many << QString::number(i);
    QStringList shownOfMany(many.mid(0, OutsideText::message.lines - 1));
    shownOfMany << QStringLiteral("%1 and 6 more").arg(OutsideText::cutMark);
    QTest::newRow("more messages than a message has lines") << many << shownOfMany;
    QTest::newRow("as many as it has lines")
        << QStringList(many.mid(0, OutsideText::message.lines))
        << QStringList(many.mid(0, OutsideText::message.lines));
}

// Each of several messages shown together takes a line of its own within
// its own bound, so no one of them hides the others.
void TestOutsideText::listedMessagesEachKeepALine()
{
    QFETCH(QStringList, messages);
    QFETCH(QStringList, lines);

    // Comparing the split lists also checks the number of lines, so a break left inside a message
    // fails the test.
    QCOMPARE(OutsideText::listed(messages).text().split(QLatin1Char('\n')), lines);
}

VELTRANE_TEST_GUILESS_MAIN(TestOutsideText)
#include "tst_outsidetext.moc"
