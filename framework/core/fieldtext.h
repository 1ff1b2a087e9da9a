#pragma once

#include <QString>

// A value an edit field shows and edits, which may be a stranger's text: Qt
// lays out whatever a field is given, for half a minute when a letter
// carries a million combining marks. The field shows the value with the
// marks cap of OutsideText (at most OutsideText::maximumMarks marks, joining
// and invisible characters on one letter), and nothing else changed, so an
// ordinary value is shown exactly as it is. The value itself is kept whole:
// what is typed into the shown text is made to the value at the same place,
// and what the field leaves out stays where it was. The easy mistake is to
// write the field's text back: an edit ended with nothing typed writes
// nothing, and a typed one writes typed().
class FieldText
{
public:
    // The text a field shows of the value.
    static QString shownOf(const QString &value);

    // Holds the value, and shown() becomes the text shown of it.
    void hold(const QString &value);
    const QString &value() const { return m_value; }
    const QString &shown() const { return m_shown; }
    // The field's text became the one given by typing: the value becomes
    // the held one with the same change, where the change was made, and is
    // answered.
    const QString &typed(const QString &text);

private:
    QString m_value;
    QString m_shown;
};
