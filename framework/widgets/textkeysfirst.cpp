#include "textkeysfirst.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// Keys that leave the text as it is.
const QKeySequence::StandardKey readingKeys[] = {
    QKeySequence::Copy,
    QKeySequence::SelectAll,
    QKeySequence::Deselect,
    QKeySequence::MoveToNextChar,
    QKeySequence::MoveToPreviousChar,
    QKeySequence::MoveToNextWord,
    QKeySequence::MoveToPreviousWord,
    QKeySequence::MoveToStartOfLine,
    QKeySequence::MoveToEndOfLine,
    QKeySequence::MoveToStartOfDocument,
    QKeySequence::MoveToEndOfDocument,
    QKeySequence::SelectNextChar,
    QKeySequence::SelectPreviousChar,
    QKeySequence::SelectNextWord,
    QKeySequence::SelectPreviousWord,
    QKeySequence::SelectStartOfLine,
    QKeySequence::SelectEndOfLine,
    QKeySequence::SelectStartOfDocument,
    QKeySequence::SelectEndOfDocument,
};

// Keys that change the text.
const QKeySequence::StandardKey writingKeys[] = {
    QKeySequence::Cut,
    QKeySequence::Paste,
    QKeySequence::Delete,
    QKeySequence::Backspace,
    QKeySequence::DeleteStartOfWord,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::DeleteEndOfLine,
    QKeySequence::DeleteCompleteLine,
};

template<std::size_t count>
bool matchesOne(const QKeyEvent *key, const QKeySequence::StandardKey (&keys)[count])
{
    return std::any_of(std::begin(keys), std::end(keys), [key](QKeySequence::StandardKey standard) {
        return key->matches(standard);
    });
}

// Whether the widget is a text field that is read-only; nothing when it is
// no text field.
std::optional<bool> textFieldReadOnly(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return line->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return spin->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return plain->isReadOnly();
    return std::nullopt;
}

// Whether the text field has a step of its own text to undo (or to redo);
// nothing when it is no text field.
std::optional<bool> hasTextStep(const QWidget *widget, bool redo)
{
    const QLineEdit *line = qobject_cast<const QLineEdit *>(widget);
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        line = spin->findChild<const QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    if (line)
        return redo ? line->isRedoAvailable() : line->isUndoAvailable();
    const QTextDocument *document = nullptr;
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        document = text->document();
    else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        document = plain->document();
    if (document)
        return redo ? document->isRedoAvailable() : document->isUndoAvailable();
    return std::nullopt;
}

// Whether the key is the undo or redo key and the field has no text step
// for it: the key is the window's, not the field's.
bool isHistoryKeyWithoutTextStep(const QWidget *widget, const QKeyEvent *key)
{
    for (const bool redo : {false, true}) {
        if (key->matches(redo ? QKeySequence::Redo : QKeySequence::Undo))
            return !hasTextStep(widget, redo).value_or(true);
    }
    return false;
}

} // namespace

TextKeysFirst::TextKeysFirst(QObject *parent) : QObject(parent) { }

void TextKeysFirst::install()
{
    static QPointer<TextKeysFirst> installed;
    QCoreApplication *application = QCoreApplication::instance();
    if (installed || !application)
        return;
    installed = new TextKeysFirst(application);
    application->installEventFilter(installed);
}

bool TextKeysFirst::usesKey(const QWidget *widget, const QKeyEvent *key)
{
    const std::optional<bool> readOnly = textFieldReadOnly(widget);
    if (!readOnly)
        return false;
    if (matchesOne(key, readingKeys))
        return true;
    if (*readOnly)
        return false;
    // The text's own history covers only what was typed since the field
    // showed its value; before that the keys undo and redo the document.
    if (key->matches(QKeySequence::Undo))
        return hasTextStep(widget, false).value_or(false);
    if (key->matches(QKeySequence::Redo))
        return hasTextStep(widget, true).value_or(false);
    return matchesOne(key, writingKeys);
}

bool TextKeysFirst::eventFilter(QObject *watched, QEvent *event)
{
    // Claimed, the key comes to the field as a key press; no shortcut acts.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()) {
        const auto *widget = static_cast<QWidget *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (usesKey(widget, key)) {
            event->accept();
            return true;
        }
        // Left to the field, it would claim the key for a history it does
        // not have, and the document's undo would never come.
        if (textFieldReadOnly(widget) == false && isHistoryKeyWithoutTextStep(widget, key)) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
