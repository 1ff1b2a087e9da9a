/*
 * Carries a signal out of the handler into the event loop: the handler writes to an eventfd, the
 * notifier wakes the object's thread, and endOnSignal() ends the publishes and raises the signal
 * again. Handler and object share two file-level variables.
 */
#include "endsignals.h"

#include "publisher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

const int handledSignals[] = {SIGINT, SIGHUP, SIGTERM};
// Where the handler counts; the one object's event descriptor.
volatile sig_atomic_t signalEvent = -1;
// The signal that came first; the program ends by it.
volatile sig_atomic_t receivedSignal = 0;

void noteSignal(int signal)
{
    // The write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    if (receivedSignal == 0)
        receivedSignal = signal;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written
        = signalEvent >= 0 ? ::write(signalEvent, &one, sizeof one) : 0;
    errno = savedErrno;
}

// The process ends by the signal, with its default action, as if nothing had
// handled it.
[[noreturn]] void endBy(int signal)
{
    std::fflush(nullptr);
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    // A blocked signal would only stay pending after raise(). Should raise() return all the same,
    // _exit gives the shell's number, 130 for SIGINT (2).
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

} // namespace

EndSignals::EndSignals(QObject *parent) : QObject(parent)
{
    static_assert(sizeof(handledSignals) / sizeof(handledSignals[0]) == handledCount);
    m_event = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_event < 0)
        return;
    m_notifier = new QSocketNotifier(m_event, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndSignals::endOnSignal);
    // Set before the handlers are installed, so that the first signal already finds a descriptor
    // to count on.
    signalEvent = m_event;
    struct sigaction action
    {
    };
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < handledCount; ++i)
        ::sigaction(handledSignals[i], &action, &m_previous[i]);
}

EndSignals::~EndSignals()
{
    if (m_event < 0)
        return;
    for (int i = 0; i < handledCount; ++i)
        ::sigaction(handledSignals[i], &m_previous[i], nullptr);
    signalEvent = -1;
    endOnSignal();
    ::close(m_event);
}

void EndSignals::endOnSignal()
{
    uint64_t count = 0;
    // The descriptor does not block: with no signal counted the read fails and nothing ends.
    if (::read(m_event, &count, sizeof count) != sizeof count)
        return;
    Publisher::endAll();
    endBy(receivedSignal);
}
