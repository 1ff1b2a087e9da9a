#include "textkeysfirst.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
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
    QKeySequence::Undo,
    QKeySequence::Redo,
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
    return matchesOne(key, readingKeys) || (!*readOnly && matchesOne(key, writingKeys));
}

bool TextKeysFirst::eventFilter(QObject *watched, QEvent *event)
{
    // Claimed, the key comes to the field as a key press; no shortcut acts.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()
        && usesKey(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
