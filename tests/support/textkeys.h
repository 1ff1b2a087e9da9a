#pragma once

#include <QKeySequence>
#include <QList>
#include <QPair>

// Keys that edit a text field's text and are also keys of commands: the
// removal of a body or of a vertex, the paste of a fixture. By row name.
inline QList<QPair<const char *, QKeySequence>> textEditingKeys()
{
    return {
        {"Ctrl+Backspace", QKeySequence(QKeySequence::DeleteStartOfWord)},
        {"Ctrl+Delete", QKeySequence(QKeySequence::DeleteEndOfWord)},
        {"Delete", QKeySequence(QKeySequence::Delete)},
        {"Backspace", QKeySequence(Qt::Key_Backspace)},
        {"Paste", QKeySequence(QKeySequence::Paste)},
    };
}
