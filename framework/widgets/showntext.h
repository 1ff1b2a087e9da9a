#pragma once

#include <QString>

class QLineEdit;

// The text a field last showed for the value it edits. Only what was typed
// since then is the field's own: showing a value clears the text history
// the field kept, so that its undo key never brings back text typed for
// another value, and an edit whose text is the shown one again writes
// nothing.
class ShownText
{
public:
    // The field shows its value now: its text is the shown one, and its
    // undo history is cleared. The cursor and the selection stay.
    void shown(QLineEdit *edit);
    // Whether the field's text is the one it showed last.
    bool isUnchanged(const QLineEdit *edit) const;

    // Clears the field's undo history, keeping its text, cursor and selection.
    static void clearHistory(QLineEdit *edit);

private:
    QString m_text;
};
