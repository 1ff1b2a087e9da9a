#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

// While a text field has the keyboard focus, the keys it uses for its text
// act on the text only: a command's shortcut on the same key waits. Qt lets
// the focused widget claim a key before the shortcuts see it, but a line
// edit claims only some of its keys, not "delete the previous word"
// (Ctrl+Backspace) among others, so that key would delete a body or a
// vertex instead. One filter on the application claims them all, for every
// command of the registry, which installs it. The undo and redo keys are
// the field's only while it has typing of its own to undo or redo: before
// that they are the window's, which the field would otherwise swallow.
class TextKeysFirst : public QObject
{
    Q_OBJECT

public:
    // Installs the filter on the running application, once.
    static void install();
    // True when the widget is a text field that uses the key for its text:
    // a read-only field only the keys that move, select or copy.
    static bool usesKey(const QWidget *widget, const QKeyEvent *key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TextKeysFirst(QObject *parent);
};
