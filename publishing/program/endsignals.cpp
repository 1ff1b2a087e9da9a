#include "endsignals.h"

#include "publisher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

const int handledSignals[] = {SIGINT, SIGHUP, SIGTERM};
// Where the handler writes; the one object's pipe.
volatile sig_atomic_t signalPipe = -1;

void noteSignal(int signal)
{
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe holds a signal already.
    [[maybe_unused]] const ssize_t written = signalPipe >= 0 ? ::write(signalPipe, &number, 1) : 0;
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
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

} // namespace

EndSignals::EndSignals(QObject *parent) : QObject(parent)
{
    static_assert(sizeof(handledSignals) / sizeof(handledSignals[0]) == handledCount);
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndSignals::endOnSignal);
    signalPipe = m_pipe[1];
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
    if (m_pipe[0] < 0)
        return;
    for (int i = 0; i < handledCount; ++i)
        ::sigaction(handledSignals[i], &m_previous[i], nullptr);
    signalPipe = -1;
    endOnSignal();
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void EndSignals::endOnSignal()
{
    unsigned char number = 0;
    if (::read(m_pipe[0], &number, 1) != 1)
        return;
    Publisher::endAll();
    endBy(number);
}
