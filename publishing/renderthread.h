#pragma once

#include <QCoreApplication>

#include <functional>

// Runs a render on a thread of its own with a stack of the size asked for,
// rather than on whatever stack the caller has left, and waits for it. What
// the render throws is thrown again to the caller. The render should make
// and end on that thread whatever holds deep data (the engine's context)
// and whatever keeps the stack it was made on (the engine, whose script
// library takes its stack bounds from the thread that loads it).
class RenderThread
{
    Q_DECLARE_TR_FUNCTIONS(RenderThread)

public:
    // Throws Error when no thread with such a stack can be started.
    static void run(quint64 stackBytes, const std::function<void()> &render);
};
