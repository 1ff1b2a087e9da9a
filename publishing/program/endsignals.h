#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// Ends every publish when the program is asked to end by SIGINT, SIGHUP or
// SIGTERM (Ctrl+C, a closed terminal, a logout): each publish is cancelled
// and waited for, so that its worker's whole process group is killed and its
// temporary file or staging folder goes, the old output whole; then the
// program ends by the same signal, as a shell expects (128 + its number).
// The handler only notes the signal and counts it on an event descriptor
// (one descriptor, where a window under a low bound of open files has few
// to spare); all else runs in
// the events of the thread that made the object.
//
// Easy to get wrong: a caller that waits for a publish without running
// events never hears the signal until the wait ends.
class EndSignals : public QObject
{
    Q_OBJECT

public:
    // One at a time, on the main thread.
    explicit EndSignals(QObject *parent = nullptr);
    // Restores the handlers it replaced; a signal that came meanwhile and
    // was not yet acted on ends the program here.
    ~EndSignals() override;
    EndSignals(const EndSignals &) = delete;
    EndSignals &operator=(const EndSignals &) = delete;

private:
    // Reads the signals that came; ends the publishes and the program by
    // the first of them.
    void endOnSignal();

    static constexpr int handledCount = 3;
    int m_event = -1;
    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previous[handledCount] = {};
};
