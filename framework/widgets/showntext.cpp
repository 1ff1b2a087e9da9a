/*
 * Remembers the text a line edit last showed and resets the edit's undo history without disturbing
 * cursor or selection.
 */
#include "showntext.h"

#include <QLineEdit>
#include <QSignalBlocker>

void ShownText::shown(QLineEdit *edit)
{
    m_text = edit->text();
    clearHistory(edit);
}

bool ShownText::isUnchanged(const QLineEdit *edit) const
{
    return edit->text() == m_text;
}

void ShownText::clearHistory(QLineEdit *edit)
{
    if (!edit->isUndoAvailable() && !edit->isRedoAvailable() && !edit->isModified())
        return;
    const int cursor = edit->cursorPosition();
    const int selectionStart = edit->selectionStart();
    const int selectionLength = edit->selectedText().size();
    const bool cursorAtStart = selectionStart >= 0 && cursor == selectionStart;
    // The same text: nothing reads a change, and setting it drops the history.
    const QSignalBlocker blocker(edit);
    edit->setText(edit->text());
    if (selectionStart < 0) {
        edit->setCursorPosition(cursor);
    } else if (cursorAtStart) {
        // A negative length puts the cursor at the start: with "cde" selected in "abcdef" and the
        // cursor at 2, this calls setSelection(5, -3).
        edit->setSelection(selectionStart + selectionLength, -selectionLength);
    } else {
        edit->setSelection(selectionStart, selectionLength);
    }
}
