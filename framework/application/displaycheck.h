#pragma once

#include <QString>

struct xcb_connection_t;

// Whether the window's platform has a display to open, asked before the
// application object exists: where it has none, for whatever reason, Qt
// aborts the program with a message that blames its installation. Only the
// X11 platform is asked (the one the window chooses), by connecting to the
// display as it would. The connection is held until the application has its
// own: a server whose last client leaves resets, and would refuse the
// window's connection meanwhile.
class DisplayCheck
{
public:
    // Why the window cannot open, to tell the user; empty when the display
    // answered, or the platform is not X11. The platform is the one named by
    // "-platform" among the arguments, else by QT_QPA_PLATFORM; the display
    // the one named by "-display", else by DISPLAY.
    static QString missingDisplayReason(int argc, char *argv[]);
    // The connection the check made, while it is held; null otherwise.
    static xcb_connection_t *heldConnection();
    // Ends the held connection.
    static void release();

private:
    // The argument after the option, else the fallback.
    static QString argumentValue(int argc, char *argv[], const char *option,
                                 const QString &fallback);
    // Connects as the platform would, holding the connection; why that
    // failed, empty when it did not.
    static QString connectionProblem(const QString &display);
};
