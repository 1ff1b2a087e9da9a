#include "workerprocess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMetaObject>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The child runs a handful of system calls on it before its program.
const size_t childStackBytes = 64 * 1024;
const int readChunkBytes = 16 * 1024;

// What the child needs, all made before it starts: it may not allocate.
struct ChildStart
{
    const char *path;
    char *const *arguments;
    char *const *environment;
    WorkerProcess::ChildSetup setup;
    int output;
    int error;
    int failure;
    sigset_t mask;
};

// Onto the standard descriptor, open in the program either way.
__attribute__((no_sanitize_address)) void placeAt(int descriptor, int standard)
{
    if (descriptor == standard)
        fcntl(standard, F_SETFD, 0);
    else
        dup2(descriptor, standard);
}

// In the child, on the memory it shares with this process until its
// program runs: plain system calls only, and no sanitizer's bookkeeping,
// which would mark this process's memory.
__attribute__((no_sanitize_address)) int runChild(void *raw)
{
    const ChildStart *start = static_cast<const ChildStart *>(raw);
    // This process's handlers would run on the shared memory; the program
    // starts with the defaults anyway. A broken pipe ends the program, as
    // it does any other.
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0
            && (signal == SIGPIPE
                || (current.sa_handler != SIG_IGN && current.sa_handler != SIG_DFL)))
            sigaction(signal, &defaultAction, nullptr);
    }
    // A child whose parent died has nobody to answer.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (start->setup.stackBytes != RLIM_INFINITY) {
        const rlimit stack {start->setup.stackBytes, start->setup.stackBytes};
        setrlimit(RLIMIT_STACK, &stack);
    }
    if (start->setup.processorSeconds != RLIM_INFINITY) {
        const rlimit processor {start->setup.processorSeconds,
                                start->setup.processorSeconds + 1};
        setrlimit(RLIMIT_CPU, &processor);
    }
    if (start->setup.keptDescriptor >= 0)
        fcntl(start->setup.keptDescriptor, F_SETFD, 0);
    if (start->setup.standardInput >= 0)
        placeAt(start->setup.standardInput, STDIN_FILENO);
    placeAt(start->output, STDOUT_FILENO);
    placeAt(start->error, STDERR_FILENO);
    sigprocmask(SIG_SETMASK, &start->mask, nullptr);
    execve(start->path, start->arguments, start->environment);
    const int reason = errno;
    [[maybe_unused]] const ssize_t written = write(start->failure, &reason, sizeof reason);
    _exit(127);
}

// Above the standard descriptors, so that placing the child's own on them
// cannot overwrite another; closed at exec.
int aboveStandard(int descriptor)
{
    if (descriptor < 0 || descriptor > STDERR_FILENO)
        return descriptor;
    const int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(descriptor);
    return moved;
}

bool makePipe(int ends[2])
{
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    ends[0] = aboveStandard(ends[0]);
    ends[1] = aboveStandard(ends[1]);
    return ends[0] >= 0 && ends[1] >= 0;
}

void closeEnd(int &descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

std::vector<char *> pointersTo(std::vector<QByteArray> &texts)
{
    std::vector<char *> pointers;
    pointers.reserve(texts.size() + 1);
    for (QByteArray &text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

WorkerProcess::WorkerProcess(QObject *parent) : QObject(parent) { }

WorkerProcess::~WorkerProcess()
{
    if (isRunning()) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    }
    closeDescriptors();
}

bool WorkerProcess::start(const QString &program, const QStringList &arguments,
                          const QStringList &environment, const ChildSetup &setup)
{
    m_program = program;
    std::vector<QByteArray> argumentTexts {QFile::encodeName(program)};
    for (const QString &argument : arguments)
        argumentTexts.push_back(argument.toLocal8Bit());
    std::vector<QByteArray> environmentTexts;
    for (const QString &variable : environment)
        environmentTexts.push_back(variable.toLocal8Bit());
    std::vector<char *> argumentPointers = pointersTo(argumentTexts);
    std::vector<char *> environmentPointers = pointersTo(environmentTexts);

    int output[2] = {-1, -1};
    int error[2] = {-1, -1};
    int failure[2] = {-1, -1};
    void *stack = MAP_FAILED;
    const auto fail = [&](int reason) {
        for (int *ends : {output, error, failure}) {
            closeEnd(ends[0]);
            closeEnd(ends[1]);
        }
        if (stack != MAP_FAILED)
            munmap(stack, childStackBytes);
        m_startFailure = qt_error_string(reason);
        m_ended = true;
        QMetaObject::invokeMethod(this, [this] { Q_EMIT ended(); }, Qt::QueuedConnection);
        return false;
    };
    if (!makePipe(output) || !makePipe(error) || !makePipe(failure))
        return fail(errno);
    stack = mmap(nullptr, childStackBytes, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED)
        return fail(errno);

    ChildStart start {argumentTexts.front().constData(),
                      argumentPointers.data(),
                      environment.isEmpty() ? environ : environmentPointers.data(),
                      setup,
                      output[1],
                      error[1],
                      failure[1],
                      {}};
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &start.mask);
    int processDescriptor = -1;
    // This thread waits until the child runs its program or ends.
    const int pid = clone(runChild, static_cast<char *>(stack) + childStackBytes,
                          CLONE_VM | CLONE_VFORK | CLONE_PIDFD | SIGCHLD, &start,
                          &processDescriptor);
    const int cloneError = errno;
    pthread_sigmask(SIG_SETMASK, &start.mask, nullptr);
    munmap(stack, childStackBytes);
    stack = MAP_FAILED;
    closeEnd(output[1]);
    closeEnd(error[1]);
    closeEnd(failure[1]);
    if (pid < 0)
        return fail(cloneError);

    int reason = 0;
    ssize_t read = 0;
    do {
        read = ::read(failure[0], &reason, sizeof reason);
    } while (read < 0 && errno == EINTR);
    closeEnd(failure[0]);
    if (read == ssize_t(sizeof reason)) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
        if (processDescriptor >= 0)
            ::close(processDescriptor);
        return fail(reason);
    }

    m_pid = pid;
    m_processDescriptor = processDescriptor;
    m_output = output[0];
    m_error = error[0];
    fcntl(m_output, F_SETFL, fcntl(m_output, F_GETFL) | O_NONBLOCK);
    fcntl(m_error, F_SETFL, fcntl(m_error, F_GETFL) | O_NONBLOCK);
    m_outputNotifier = new QSocketNotifier(m_output, QSocketNotifier::Read, this);
    connect(m_outputNotifier, &QSocketNotifier::activated, this,
            [this] { readStream(Stream::Output); });
    m_errorNotifier = new QSocketNotifier(m_error, QSocketNotifier::Read, this);
    connect(m_errorNotifier, &QSocketNotifier::activated, this,
            [this] { readStream(Stream::Error); });
    m_endNotifier = new QSocketNotifier(m_processDescriptor, QSocketNotifier::Read, this);
    connect(m_endNotifier, &QSocketNotifier::activated, this, &WorkerProcess::reap);
    return true;
}

void WorkerProcess::kill()
{
    // Not reaped yet, so the number still names this process.
    if (isRunning())
        ::kill(m_pid, SIGKILL);
}

bool WorkerProcess::waitForFinished(int msecs)
{
    if (!isRunning())
        return false;
    const QDeadlineTimer deadline(msecs < 0 ? qint64(-1) : qint64(msecs));
    while (isRunning()) {
        pollfd watched[3] = {{m_processDescriptor, POLLIN, 0},
                             {m_output, POLLIN, 0},
                             {m_error, POLLIN, 0}};
        const qint64 left = deadline.remainingTime();
        const int ready = poll(watched, 3, left < 0 ? -1 : int(std::min<qint64>(left, INT_MAX)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        if (watched[1].revents != 0)
            readStream(Stream::Output);
        if (watched[2].revents != 0)
            readStream(Stream::Error);
        if (watched[0].revents != 0)
            reap();
    }
    return true;
}

QByteArray WorkerProcess::readAllStandardOutput()
{
    return std::exchange(m_outputBytes, QByteArray());
}

QByteArray WorkerProcess::readAllStandardError()
{
    return std::exchange(m_errorBytes, QByteArray());
}

// What the stream holds now; at its end its descriptor is closed.
void WorkerProcess::readStream(Stream stream)
{
    int &descriptor = stream == Stream::Output ? m_output : m_error;
    QByteArray &bytes = stream == Stream::Output ? m_outputBytes : m_errorBytes;
    QSocketNotifier *&notifier = stream == Stream::Output ? m_outputNotifier : m_errorNotifier;
    bool more = false;
    char chunk[readChunkBytes];
    while (descriptor >= 0) {
        const ssize_t read = ::read(descriptor, chunk, sizeof chunk);
        if (read > 0) {
            bytes.append(chunk, int(read));
            more = true;
            continue;
        }
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0 && errno == EAGAIN)
            break;
        delete notifier;
        notifier = nullptr;
        closeEnd(descriptor);
    }
    if (!more)
        return;
    if (stream == Stream::Output)
        Q_EMIT readyReadStandardOutput();
    else
        Q_EMIT readyReadStandardError();
}

void WorkerProcess::reap()
{
    if (!isRunning())
        return;
    int status = 0;
    pid_t reaped = 0;
    do {
        reaped = waitpid(m_pid, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == 0)
        return;
    // What the process wrote before it ended comes before its end.
    readStream(Stream::Output);
    readStream(Stream::Error);
    m_exitedNormally = WIFEXITED(status);
    m_exitCode = m_exitedNormally ? WEXITSTATUS(status) : WTERMSIG(status);
    m_ended = true;
    closeDescriptors();
    Q_EMIT ended();
}

void WorkerProcess::closeDescriptors()
{
    delete m_outputNotifier;
    m_outputNotifier = nullptr;
    delete m_errorNotifier;
    m_errorNotifier = nullptr;
    delete m_endNotifier;
    m_endNotifier = nullptr;
    closeEnd(m_output);
    closeEnd(m_error);
    closeEnd(m_processDescriptor);
}
