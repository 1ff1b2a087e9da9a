/*
 * Builds a value from the caller's choices together with the text it should show, then sends the
 * same key steps to a field under test and to a plain line edit, comparing them before the first
 * step and after each one. The plain edit is the model: its cursor, selection and text tell which
 * units a step touched, and from that the list of hidden runs is carried forward. Choices are
 * drawn in a fixed order, so the same answers from the chooser replay the same script.
 */
#include "partialfieldscript.h"

#include "fieldtext.h"
#include "glineedit.h"
#include "outsidetext.h"
#include "parametertextcheck.h"
#include "parametervaluerule.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>
#include <QVector>

#include <algorithm>
#include <vector>

namespace {

QString character(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

const QString &pick(const PartialFieldScript::Choose &choose, const std::vector<QString> &pool)
{
    return pool.at(std::size_t(choose(int(pool.size()))));
}

// Characters that start a letter, each outside the marks cap's count.
const std::vector<QString> &letters()
{
    static const std::vector<QString> pool {
        QStringLiteral("a"),
        QStringLiteral("b"),
        character(0xE9),
        character(0x1F600),
        // Its first half is a skin tone's first half.
        character(0x1F389),
        // Hangul jamo: a consonant, a vowel and a final join only one another.
        character(0x1100),
        character(0x1161),
        character(0x11A8),
        character(0xAC00),
        // Half of a character, which the rule refuses.
        QString(QChar(0xD83D)),
    };
    return pool;
}

// Characters drawn on the letter before them.
const std::vector<QString> &marks()
{
    static const std::vector<QString> pool {
        character(0x0301),  character(0x0302),  character(0x0304),
        character(0x1F3FB), character(0x1F3FD), character(0x200D),
    };
    return pool;
}

const std::vector<QString> &typings()
{
    static const std::vector<QString> pool {
        QStringLiteral("x"), character(0xE9),      character(0x0301),
        character(0x0304),   character(0x1F3FB),   character(0x1F389),
        character(0x1161),   QStringLiteral("yz"), character(0xAC00) + character(0x0302),
    };
    return pool;
}

// Marks past the cap on one letter: the letter's first unit in the shown
// text, and whether no step could have removed the letter or put a letter
// between it and its marks.
struct HiddenRun
{
    QString units;
    int letter;
    // Once false it stays false until the first text is shown again, when run() takes the starting
    // runs back.
    bool kept;
};

// Both texts are built side by side without FieldText, so shown is an independent expectation to
// hold it against.
struct Value
{
    QString value;
    QString shown;
    QVector<HiddenRun> runs;
};

// Marks are counted, not units: with markCount 8 the first maximumMarks go to both texts and any
// others to the value and the hidden run alone. With an empty letter the first mark stands as the
// letter.
void addCluster(Value *made, const QString &letter, int markCount,
                const PartialFieldScript::Choose &choose)
{
    const int letterAt = made->shown.size();
    made->value += letter;
    made->shown += letter;
    QString hidden;
    for (int mark = 0; mark < markCount; ++mark) {
        const QString &unit = pick(choose, marks());
        made->value += unit;
        if (mark < OutsideText::maximumMarks)
            made->shown += unit;
        else
            hidden += unit;
    }
    if (!hidden.isEmpty())
        made->runs.append({hidden, letterAt, true});
}

Value valueOf(const PartialFieldScript::Choose &choose, bool nearBound)
{
    static const int markCounts[] = {0, 0, 1, 2, 3, 4, 5, 8};
    Value made;
    const bool long_ = nearBound && choose(4) == 0;
    if (long_) {
        // One letter with marks up to about the bound, the rest behind it.
        made.value = QStringLiteral("a");
        made.shown = QStringLiteral("a");
    }
    const int clusters = choose(6);
    for (int cluster = 0; cluster < clusters; ++cluster) {
        // Only the first cluster of a short value may lack a letter; anywhere later its marks
        // would add to those of the cluster before and break the count behind the hidden runs.
        const bool letterless = cluster == 0 && !long_ && choose(5) == 0;
        addCluster(&made, letterless ? QString() : pick(choose, letters()),
                   markCounts[choose(int(std::size(markCounts)))], choose);
    }
    if (long_) {
        const QString rest = made.value.mid(1);
        // The whole value is 1 + count + rest.size() units, which comes to maximumTextLength - 1,
        // + 0 or + 1 as choose(3) gives 0, 1 or 2: just under, at and just over the bound.
        const int count = ParameterValueRule::maximumTextLength + choose(3) - 2 - rest.size();
        const QString tail(count, QChar(0x0301));
        made.value = QStringLiteral("a") + tail + rest;
        made.shown = QStringLiteral("a") + tail.left(OutsideText::maximumMarks) + made.shown.mid(1);
        // The shown part of the tail now stands between the first letter and the rest, one unit
        // for each U+0301, so letters placed earlier move right by that many.
        for (HiddenRun &run : made.runs)
            run.letter += OutsideText::maximumMarks;
        made.runs.prepend({tail.mid(OutsideText::maximumMarks), 0, true});
    }
    return made;
}

bool splitsPair(const QString &text, int at)
{
    return at > 0 && at < text.size() && text.at(at - 1).isHighSurrogate()
        && text.at(at).isLowSurrogate();
}

int codePointLength(const QString &text, int at)
{
    return text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()
        ? 2
        : 1;
}

char32_t codePointAt(const QString &text, int at)
{
    return codePointLength(text, at) == 2 ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1))
                                          : text.at(at).unicode();
}

// The last unit of the letter at the index with the marks drawn on it. A
// half that a change inside a pair left of a mark stays with the letter.
int letterEnd(const QString &text, int letter)
{
    int at = letter + codePointLength(text, letter);
    while (at < text.size()
           && (OutsideText::attaches(codePointAt(text, at)) || text.at(at).isSurrogate()))
        at += codePointLength(text, at);
    // Inclusive: for a letter at 0 with two one-unit marks the loop stops at 3 and the result is
    // 2.
    return at - 1;
}

void typeText(QLineEdit *edit, const QString &text)
{
    // QTest types Latin-1 only: any text comes as the text of a key.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &release);
}

// The order is that of the names in nameOf(); Count is the number of kinds to choose from, not a
// step.
enum class Kind { Type, Backspace, Delete, Replace, Paste, Remove, Undo, Count };

struct Step
{
    Kind kind;
    int start;
    int end;
    QString text;
};

const char *nameOf(Kind kind)
{
    static const char *names[]
        = {"type", "BackSpace", "Delete", "replace", "paste", "remove", "undo"};
    return names[int(kind)];
}

Step stepOf(const PartialFieldScript::Choose &choose, int length)
{
    Step step {Kind(choose(int(Kind::Count))), choose(length + 1), 0, QString()};
    // With length 5 and start 2, choose(4) gives 0 to 3 and the end lies in 2 to 5.
    step.end = step.start + choose(length - step.start + 1);
    if (step.kind == Kind::Type || step.kind == Kind::Replace || step.kind == Kind::Paste)
        step.text = pick(choose, typings());
    return step;
}

// Puts the edit's cursor, or its selection, where the step acts.
void place(QLineEdit *edit, const Step &step)
{
    // With an empty range a replace or paste inserts at the cursor and a remove acts as a
    // BackSpace there.
    const bool selects
        = step.kind == Kind::Replace || step.kind == Kind::Paste || step.kind == Kind::Remove;
    if (selects && step.end > step.start)
        edit->setSelection(step.start, step.end - step.start);
    else
        edit->setCursorPosition(step.start);
}

void press(QLineEdit *edit, const Step &step)
{
    switch (step.kind) {
    case Kind::Type:
    case Kind::Replace:
        typeText(edit, step.text);
        break;
    case Kind::Backspace:
    case Kind::Remove:
        QTest::keyClick(edit, Qt::Key_Backspace);
        break;
    case Kind::Delete:
        QTest::keyClick(edit, Qt::Key_Delete);
        break;
    case Kind::Paste:
        QApplication::clipboard()->setText(step.text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case Kind::Undo:
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        break;
    case Kind::Count:
        break;
    }
}

// Where a step changed the text: units [start, end) of the text before
// replaced, and whether anything was inserted there (anywhere in the range
// for an undo, whose change the text alone tells).
struct Touched
{
    int start;
    int end;
    bool inserted;
    bool anywhere;
};

// Every smallest change that makes one text the other lies in the range.
Touched everySmallestChange(const QString &before, const QString &after)
{
    const int shorter = std::min(before.size(), after.size());
    int prefix = 0;
    while (prefix < shorter && before.at(prefix) == after.at(prefix))
        ++prefix;
    int suffix = 0;
    while (suffix < shorter
           && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    // Prefix and suffix may overlap in repeated letters, so together they count no more than the
    // shorter text. From aa to aaa both are 2, kept is 2 and the range is 0 to 2, as the new
    // letter may stand at any of those places; from abc to axc it is 1 to 2, the b alone.
    const int kept = std::min(prefix + suffix, shorter);
    const int start = std::max(0, kept - suffix);
    return {start, std::min(prefix, kept) + before.size() - kept, true, true};
}

// The units the step touched, from where the plain edit's cursor and
// selection stood before it and what it made; never half of a pair.
Touched touchedBy(const Step &step, int cursor, int selectionStart, int selectionEnd,
                  const QString &before, const QString &after)
{
    const int growth = after.size() - before.size();
    // Fits an insertion at the cursor. Growth, not the step's text, tells whether anything went
    // in, as the length limit can keep text out.
    Touched touched {cursor, cursor, growth > 0, false};
    if (step.kind == Kind::Undo) {
        touched = everySmallestChange(before, after);
    } else if (selectionStart >= 0 && selectionEnd > selectionStart) {
        // Growth plus the selected length is the length inserted: three units replaced by two give
        // -1 + 3 = 2.
        touched = {selectionStart, selectionEnd, growth + selectionEnd - selectionStart > 0, false};
    } else if (step.kind == Kind::Backspace || step.kind == Kind::Remove) {
        // Growth is negative for a deletion: from cursor 3 with growth -2 BackSpace took units 1
        // and 2. At the start of the text growth is 0 and the range is empty.
        touched = {cursor + growth, cursor, false, false};
    } else if (step.kind == Kind::Delete) {
        touched = {cursor, cursor - growth, false, false};
    }
    // The text before the start is the same in both, so one index serves; the end lies at end +
    // growth in the text after.
    while (splitsPair(before, touched.start) || splitsPair(after, touched.start))
        --touched.start;
    while (splitsPair(before, touched.end) || splitsPair(after, touched.end + growth))
        ++touched.end;
    return touched;
}

// Gives up runs whose letter was removed or entered and shifts letters at or past the touched
// range: with two units inserted at 4, a letter at 6 moves to 8.
void follow(QVector<HiddenRun> *runs, const Touched &touched, const QString &before, int growth)
{
    for (HiddenRun &run : *runs) {
        if (!run.kept)
            continue;
        const int end = letterEnd(before, run.letter);
        const bool removed = run.letter >= touched.start && run.letter < touched.end;
        // For a letter at 2 ending at 4, an insertion at 3 or 4 enters it, one at 2 or 5 does not.
        // An undo's exact place is unknown, so a range that reaches into the letter is enough.
        const bool entered = touched.inserted
            && (touched.anywhere ? touched.start <= end && touched.end > run.letter
                                 : touched.start > run.letter && touched.start <= end);
        if (removed || entered)
            run.kept = false;
        else if (run.letter >= touched.end)
            run.letter += growth;
    }
}

QString visible(const QString &text)
{
    QString shown;
    for (const QChar unit : text.left(60))
        shown += unit.unicode() < 0x80 && unit.isPrint()
            ? QString(unit)
            : QStringLiteral("\\u%1").arg(unit.unicode(), 4, 16, QLatin1Char('0'));
    return text.size() > 60 ? shown + QStringLiteral("...(%1 units)").arg(text.size()) : shown;
}

// Returns the first property that fails. The order matters: later checks index the value by the
// shown text, which makes sense only once the field, the plain edit and FieldText agree on that
// text.
QString fault(const GLineEdit &field, const QLineEdit &plain, const FieldText &text,
              const Value &start, const QVector<HiddenRun> &runs)
{
    const QString shown = field.text();
    if (shown != plain.text())
        return QStringLiteral("the field shows %1, a plain edit %2")
            .arg(visible(shown), visible(plain.text()));
    if (text.shown() != shown)
        return QStringLiteral("the value is held for %1").arg(visible(text.shown()));
    const QString &value = text.value();
    if (start.runs.isEmpty() && value != shown)
        return QStringLiteral("nothing hidden, yet the value is %1").arg(visible(value));
    if (shown == start.shown && value != start.value)
        return QStringLiteral("the first text shown again holds %1").arg(visible(value));
    if (value.size() - shown.size() > start.value.size() - start.shown.size())
        return QStringLiteral("more is left out than was hidden: %1").arg(visible(value));
    int before = -1;
    for (int unit = 0; unit < shown.size(); ++unit) {
        const int at = text.valueIndexOf(unit);
        if (at <= before || at >= value.size() || value.at(at) != shown.at(unit))
            return QStringLiteral("shown unit %1 stands at %2 of %3")
                .arg(unit)
                .arg(at)
                .arg(visible(value));
        before = at;
    }
    for (const HiddenRun &run : runs) {
        if (!run.kept)
            continue;
        bool onItsLetter = false;
        // Looks in the gaps of the value behind each shown unit of the letter. If shown units 3
        // and 4 stand at 3 and 7, the gap is units 4 to 6; behind the last shown unit it runs to
        // the end of the value.
        for (int unit = run.letter; unit <= letterEnd(shown, run.letter) && !onItsLetter; ++unit) {
            const int from = text.valueIndexOf(unit) + 1;
            const int to = unit + 1 < shown.size() ? text.valueIndexOf(unit + 1) : value.size();
            onItsLetter = value.midRef(from, to - from).contains(run.units);
        }
        if (!onItsLetter)
            return QStringLiteral("hidden %1 left the letter at %2: %3")
                .arg(visible(run.units))
                .arg(run.letter)
                .arg(visible(value));
    }
    const bool refused = !ParameterValueRule::textRefusal(value).isEmpty();
    if (field.isValid() == refused)
        return QStringLiteral("the field is %1, the rule %2 %3")
            .arg(field.isValid() ? QStringLiteral("valid") : QStringLiteral("flagged"),
                 refused ? QStringLiteral("refuses") : QStringLiteral("takes"), visible(value));
    return QString();
}

} // namespace

QString PartialFieldScript::run(const Choose &choose, int steps, bool nearBound)
{
    const Value start = valueOf(choose, nearBound);
    // Checked first, since the runs' letter positions are counted in start.shown and mean nothing
    // if FieldText shows another text.
    if (FieldText::shownOf(start.value) != start.shown)
        return QStringLiteral("%1 shows as %2, not %3")
            .arg(visible(start.value), visible(FieldText::shownOf(start.value)),
                 visible(start.shown));
    // Declared before the field, whose callback refers to it, so it is destroyed after the field.
    FieldText text;
    text.hold(start.value);
    // Wired as the parameter fields wire it.
    GLineEdit field(nullptr);
    field.setMaxLength(ParameterTextCheck::fieldLength());
    field.addCallback(new ParameterTextCheck(
        [&](const QString &typed) { return text.typed(typed, field.cursorPosition()); }));
    {
        const QSignalBlocker blocker(&field);
        field.setText(text.shown());
    }
    field.revalidate();
    QLineEdit plain;
    plain.setMaxLength(ParameterTextCheck::fieldLength());
    plain.setText(text.shown());

    QVector<HiddenRun> runs = start.runs;
    QString done = QStringLiteral("value %1").arg(visible(start.value));
    // One pass more than steps: with 3 steps the state is checked four times and edited three.
    for (int index = 0; index <= steps; ++index) {
        // The first text brings the first value back, hidden units included, so runs given up on
        // the way must hold again.
        if (field.text() == start.shown)
            runs = start.runs;
        const QString broken = fault(field, plain, text, start, runs);
        if (!broken.isEmpty())
            return done + QStringLiteral(": ") + broken;
        if (index == steps)
            break;
        const QString before = plain.text();
        const Step step = stepOf(choose, before.size());
        done += QStringLiteral(", %1 %2..%3 %4")
                    .arg(QString::fromLatin1(nameOf(step.kind)))
                    .arg(step.start)
                    .arg(step.end)
                    .arg(visible(step.text));
        place(&field, step);
        press(&field, step);
        place(&plain, step);
        // Read after place() and before press(), which changes them; without a selection
        // selectionStart() is -1, as touchedBy() expects.
        const int cursor = plain.cursorPosition();
        const int selectionStart = plain.selectionStart();
        const int selectionEnd = plain.selectionEnd();
        press(&plain, step);
        const QString after = plain.text();
        follow(&runs, touchedBy(step, cursor, selectionStart, selectionEnd, before, after), before,
               after.size() - before.size());
    }
    return QString();
}
