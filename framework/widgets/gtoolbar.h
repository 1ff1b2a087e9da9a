#pragma once

#include <QPointer>
#include <QString>

class QAction;
class QMainWindow;
class QSize;
class QToolBar;
class QWidget;

// A main window's tool bar in the framework's look: text under 24 x 24 icons,
// fixed in place, flat themed buttons, no tool tips and captions without
// mnemonic groups or ellipses. The QToolBar is a child of the parent window
// and also deleted with this object, whichever of the two goes first.
class GToolBar
{
public:
    GToolBar(const QString &title, QWidget *parent);
    virtual ~GToolBar();
    GToolBar(const GToolBar &) = delete;
    GToolBar &operator=(const GToolBar &) = delete;

    // Null once the parent window has deleted the tool bar.
    QToolBar *toolBar() const { return m_toolBar; }

    void addToMainWindow(QMainWindow *window);
    // An expanding spacer pushes the following actions to the far end; a
    // fixed one is 50 pixels wide.
    void addSpacer(bool expanding);
    // The action's button never shows a tool tip, whatever the action holds.
    void addAction(QAction *action);
    void setIconSize(const QSize &size);

    // The caption for an action text with a parenthesised mnemonic group such
    // as "Publish (&P)...": the text without the group, "...", "&" and outer
    // blanks. Null when the text has no such group; Qt's own caption stays.
    static QString iconTextFor(const QString &text);

private:
    QPointer<QToolBar> m_toolBar;
};
