#pragma once

#include <QDBusConnection>

#include <chrono>

class QThread;

// Qt serves every bus from one thread of its own, started with the first bus
// asked for; where the system refused that thread, any later ask waits for
// it for ever, Qt's own accessibility as the window comes up among them. So
// the program starts it first, as the application comes up, holds on to it
// and starts it again until the system gives it.
class BusThread
{
public:
    // Has Qt start its bus thread unless it was started: true when it runs.
    // Needs the application object.
    static bool start();
    // Starts it again, waiting a little longer each time, until the system
    // gives it: false once the bound has passed without it. True at once
    // where Qt's thread is not known, as nothing would wait for it.
    static bool startWaiting(std::chrono::milliseconds bound);
    // The session bus where Qt's bus thread is known to run, else one that
    // is not connected.
    static QDBusConnection sessionBus();

private:
    static QThread *&qtThread();
};
