#pragma once

#include <QAction>

#include <functional>

// The framework's action, the one way a command of the program starts: from
// a menu, a tool button or a key. Each action is in the command registry
// from its construction to its destruction, under the id its maker gives it
// as object name. Every trigger first passes the registry's gate, which
// finishes the edit that the widget with the keyboard focus still holds (a
// tool button takes no focus, nor does a key), so that the command acts on
// what the window shows; then it reports to one process-wide hook; then the
// slots run. Both come before the parent's slot, for actions made before and
// after the hook was set. Menu role NoRole unless the caller sets another,
// optionally wired to a slot of its parent at construction.
class GAction : public QAction
{
    Q_OBJECT

public:
    using TriggeredHook = std::function<void(QAction *)>;

    explicit GAction(QObject *parent);
    // slot is a SLOT() text of the parent, or null for none; a slot the
    // parent lacks leaves the action without that connection.
    GAction(const QString &text, QObject *parent, const char *slot = nullptr);
    GAction(const QIcon &icon, const QString &text, QObject *parent, const char *slot = nullptr);
    ~GAction() override;

    // Replaces the hook; an empty one reports nowhere.
    static void setTriggeredHook(TriggeredHook hook);
    // A parentless separator; the caller owns it.
    static GAction *createSeparator();

private:
    void setUp(const char *slot);
};
