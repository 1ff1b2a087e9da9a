#pragma once

#include <QObject>

// Swallows wheel and/or shortcut-override events of the widget it watches.
// The swallowed event is left unaccepted, so Qt still offers a wheel to the
// parents (an enclosing scroll area scrolls) and a shortcut to the window.
class EventEater : public QObject
{
public:
    EventEater(QObject *watched, bool eatWheel, bool eatShortcutOverride);
    ~EventEater() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool eatWheel;
    bool eatShortcutOverride;
};
