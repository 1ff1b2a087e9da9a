#pragma once

#include <functional>

// The one way the online services close the application's windows and end
// it, so that this library needs no application class: the framework
// application installs its own handlers, tests install recorders. Without
// handlers Qt's own window closing and quit are used.
class ApplicationShutdown
{
public:
    // Closes every window; false when one refused (an unsaved document whose
    // question the user cancelled).
    using WindowCloser = std::function<bool()>;
    using QuitRequester = std::function<void()>;

    static bool closeAllWindows();
    // Ends the application once control is back in the main event loop.
    static void requestQuit();

    // An empty handler restores the default.
    static void setWindowCloser(WindowCloser closer);
    static void setQuitRequester(QuitRequester requester);
};
