#pragma once

#include <QString>

// Whether the window's platform has a display to open, asked before the
// application object exists: without one Qt aborts the program with a
// message that blames its installation. Only the X11 platform is asked
// (the one the window chooses); a display on another computer is left to
// Qt, and so is every other platform.
class DisplayCheck
{
public:
    // Why the window cannot open, to tell the user; empty when nothing was
    // found missing. The platform is the one named by "-platform" among the
    // arguments, else by QT_QPA_PLATFORM.
    static QString missingDisplayReason(int argc, char *argv[]);

private:
    static QString platformName(int argc, char *argv[]);
    // Whether the local X server's socket of the display is there, or, when
    // its file is not, answers in the abstract namespace; the system's reason
    // when neither, empty when either does or the display is not local.
    static QString localServerProblem(const QString &display);
};
