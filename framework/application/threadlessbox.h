#pragma once

#include <QString>

struct xcb_connection_t;

// A box that tells the user why the program ends, drawn over a bare X11
// connection, where the start got no thread for Qt's windows (whose platform
// needs threads of its own). It runs on the calling thread and waits there
// until the user closes it: a key, a click or the window manager's close.
// Easy to get wrong: only Latin-1 is drawn, in the server's core font.
class ThreadlessBox
{
public:
    // Returns once the box is closed, or at once where it cannot be shown.
    static void show(xcb_connection_t *connection, const QString &title, const QString &text);
};
