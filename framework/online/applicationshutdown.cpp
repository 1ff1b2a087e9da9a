/*
 * Closes the windows and requests the quit through two replaceable handlers, kept in
 * function-local statics that exist from first use. Each call looks the handler up again and falls
 * back to Qt when it is empty. Setters and callers share them without a lock, so both belong on
 * one thread.
 */
#include "applicationshutdown.h"

#include <algorithm>

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

namespace {

ApplicationShutdown::WindowCloser &windowCloser()
{
    static ApplicationShutdown::WindowCloser current;
    return current;
}

ApplicationShutdown::QuitRequester &quitRequester()
{
    static ApplicationShutdown::QuitRequester current;
    return current;
}

// A window that ignored its close event is still visible afterwards.
bool closeAllTopLevelWindows()
{
    QApplication::closeAllWindows();
    const QWidgetList windows = QApplication::topLevelWidgets();
    // True as well when there are no top-level widgets.
    return std::none_of(windows.cbegin(), windows.cend(),
                        [](const QWidget *window) { return window->isVisible(); });
}

} // namespace

bool ApplicationShutdown::closeAllWindows()
{
    return windowCloser() ? windowCloser()() : closeAllTopLevelWindows();
}

void ApplicationShutdown::requestQuit()
{
    // Only the default is queued, so that quit runs from the event loop and not inside the caller;
    // an installed handler runs at once.
    if (quitRequester())
        quitRequester()();
    else
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void ApplicationShutdown::setWindowCloser(WindowCloser closer)
{
    windowCloser() = std::move(closer);
}

void ApplicationShutdown::setQuitRequester(QuitRequester requester)
{
    quitRequester() = std::move(requester);
}
