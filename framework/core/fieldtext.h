#pragma once

#include <QString>
#include <QVector>

// A value an edit field shows and edits, which may be a stranger's text: Qt
// lays out whatever a field is given, for half a minute when a letter
// carries a million combining marks. The field shows the value with the
// marks cap of OutsideText (at most OutsideText::maximumMarks marks, joining
// and invisible characters on one letter), and nothing else changed, so an
// ordinary value is shown exactly as it is. The value itself is kept whole,
// through a map made when the value is held: where each unit of the shown
// text stands in the value, and to which letter the marks left out behind
// it belong. An edit of the shown text is made to the value through that
// map: it changes only the units it touched, and the marks left out stay
// on their letter unless that letter is removed. The easy mistake is to
// find the shown text in the value again by its characters: a hidden mark
// can share its first half with the next letter shown.
class FieldText
{
public:
    // The text a field shows of the value.
    static QString shownOf(const QString &value);

    // Holds the value, and shown() becomes the text shown of it.
    void hold(const QString &value);
    const QString &value() const { return m_state.value; }
    const QString &shown() const { return m_state.shown; }
    // Where the unit of the shown text at the index stands in the value.
    int valueIndexOf(int shownIndex) const;
    // The field's text became the one given, by typing, a paste, a drop or
    // its own undo, with the cursor where the field left it; the value
    // becomes the one the change makes, and is answered. Of the changes that
    // make the text, the smallest that ends at the cursor is taken, as
    // typing, BackSpace and Delete leave it. The text shown when the value
    // was held, or when the field's edit last ended, gives that value back,
    // also after typing taken back.
    const QString &typed(const QString &text, int cursor);
    // The field's edit ended: its text is the shown one from here on, and
    // typing taken back returns to the value it stands for now, not to one
    // an earlier edit changed.
    void markShown() { m_held = m_state; }

private:
    struct State
    {
        QString value;
        QString shown;
        // Empty when nothing is left out: the value is the shown text.
        QVector<int> places;
        // Per shown unit, the letter (its shown index) of the units left out
        // right behind it; -1 when none are.
        QVector<int> owners;
    };

    // The value's units behind shown unit i that are left out.
    QStringRef leftOutBehind(int shownIndex) const;
    // Shown units [start, end) become the text.
    void replace(int start, int end, const QString &text);

    State m_state;
    State m_held;
};
