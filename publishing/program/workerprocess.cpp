/*
 * Runs a child program in a process group of its own and reports its output and its end through Qt
 * signals. A start leaves three descriptors open, the read ends of two pipes and a process
 * descriptor, each watched by a notifier. The event loop, or the poll in waitForFinished, passes
 * their readiness to readStream, which fills the byte buffers, and to reap, which finishes the
 * run. The process is reaped last, after its group is gone and the pipes are read, because m_pid
 * names that group in each kill and could pass to another process once reaped.
 */
#include "workerprocess.h"

#include "processstat.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMetaObject>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

namespace {

const int readChunkBytes = 16 * 1024;
// Between looks at a group whose processes were killed but still run.
const long groupEndPollNanoseconds = 1000 * 1000;

// Whether a process of the group other than its leader still runs.
bool groupStillRuns(pid_t group)
{
    const QVector<ProcessStat> members = ProcessStat::runningInGroup(group);
    return std::any_of(members.cbegin(), members.cend(),
                       [group](const ProcessStat &member) { return member.pid != group; });
}

// Above the standard descriptors, so that placing the child's own on them
// cannot overwrite another; closed at exec.
int aboveStandard(int descriptor)
{
    if (descriptor < 0 || descriptor > STDERR_FILENO)
        return descriptor;
    // Takes the lowest free number from 3 up, so a pipe end that landed on a free 1 moves clear of
    // it.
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
    // The pointers lead into the texts' own buffers, so the texts must stay unchanged until the
    // spawn is done; the null ends the list, as exec expects.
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
        ::kill(-m_pid, SIGKILL);
        endGroup();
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
    // Works from any stage, since an end not open is -1. The signal is queued so that the caller
    // has its false before ended() arrives.
    const auto fail = [&](int reason) {
        for (int *ends : {output, error}) {
            closeEnd(ends[0]);
            closeEnd(ends[1]);
        }
        m_startFailure = qt_error_string(reason);
        m_ended = true;
        QMetaObject::invokeMethod(this, [this] { Q_EMIT ended(); }, Qt::QueuedConnection);
        return false;
    };
    if (!makePipe(output) || !makePipe(error))
        return fail(errno);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (setup.standardInput >= 0)
        posix_spawn_file_actions_adddup2(&actions, setup.standardInput, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, error[1], STDERR_FILENO);
    // Onto itself, a descriptor loses its close-on-exec flag; the standard
    // ones are placed first, as the kept one may sit where one of theirs
    // came from.
    if (setup.keptDescriptor >= 0)
        posix_spawn_file_actions_adddup2(&actions, setup.keptDescriptor, keptInChild);
    posix_spawn_file_actions_addclosefrom_np(&actions, keptInChild
                                                           + (setup.keptDescriptor >= 0 ? 1 : 0));
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A broken pipe ends the program, as it does any other, whatever this
    // process does with it; the signals blocked here stay so.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &mask);
    // Group 0 means the child's own number, set before the program runs, so that a kill of -pid
    // reaches the group as soon as the spawn returns.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    // The error is the return value, not errno. An empty list needs environ, as
    // environmentPointers then holds the null alone and would give the child no variables.
    const int spawnError = posix_spawn(
        &pid, argumentTexts.front().constData(), &actions, &attributes, argumentPointers.data(),
        environment.isEmpty() ? environ : environmentPointers.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // With a write end still open here, the reads would never come to the end of the stream.
    closeEnd(output[1]);
    closeEnd(error[1]);
    if (spawnError != 0)
        return fail(spawnError);
    // Not reaped yet, the child keeps its number even if it has ended already. The descriptor
    // turns readable at that end; without it nothing would tell of it, so a failure here kills the
    // child.
    const int processDescriptor = int(::syscall(SYS_pidfd_open, pid, 0));
    if (processDescriptor < 0) {
        const int reason = errno;
        ::kill(-pid, SIGKILL);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
        return fail(reason);
    }

    m_pid = pid;
    m_processDescriptor = processDescriptor;
    m_output = output[0];
    m_error = error[0];
    // readStream reads until EAGAIN and would block otherwise; the child's own ends stay blocking.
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
    // Not reaped yet, so the number still names this process and its group.
    if (isRunning())
        ::kill(-m_pid, SIGKILL);
}

bool WorkerProcess::waitForFinished(int msecs)
{
    if (!isRunning())
        return false;
    const QDeadlineTimer deadline(msecs < 0 ? qint64(-1) : qint64(msecs));
    while (isRunning()) {
        // A stream already at its end has descriptor -1, which poll skips, leaving its revents 0.
        pollfd watched[3] = {{m_processDescriptor, POLLIN, 0},
                             {m_output, POLLIN, 0},
                             {m_error, POLLIN, 0}};
        const qint64 left = deadline.remainingTime();
        const int ready = poll(watched, 3, left < 0 ? -1 : int(std::min<qint64>(left, INT_MAX)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        // Any event counts, not POLLIN alone: a pipe whose writers have gone may report only
        // POLLHUP, and must be read to its end and closed, or poll would return at once each time.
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

bool WorkerProcess::readStream(Stream stream)
{
    int &descriptor = stream == Stream::Output ? m_output : m_error;
    QByteArray &bytes = stream == Stream::Output ? m_outputBytes : m_errorBytes;
    QSocketNotifier *&notifier = stream == Stream::Output ? m_outputNotifier : m_errorNotifier;
    int taken = 0;
    char chunk[readChunkBytes];
    // The bound is checked before each read, so after short reads the last chunk can pass it:
    // 65535 bytes taken and a full chunk of 16384 make 81919.
    while (descriptor >= 0 && taken < readBytesAtOnce) {
        const ssize_t read = ::read(descriptor, chunk, sizeof chunk);
        if (read > 0) {
            bytes.append(chunk, int(read));
            taken += int(read);
            continue;
        }
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0 && errno == EAGAIN)
            break;
        // End of stream, or an error no retry helps. The notifier goes first, so that it never
        // watches a closed number that may be given out again.
        delete notifier;
        notifier = nullptr;
        closeEnd(descriptor);
    }
    if (taken == 0)
        return false;
    if (stream == Stream::Output)
        Q_EMIT readyReadStandardOutput();
    else
        Q_EMIT readyReadStandardError();
    return taken >= readBytesAtOnce;
}

void WorkerProcess::reap()
{
    if (!isRunning())
        return;
    // With WNOHANG a process still running gives success and si_pid 0, so info starts zeroed.
    // WNOWAIT leaves an ended process unreaped, which keeps the group's number taken during
    // endGroup.
    siginfo_t info {};
    int waited = 0;
    do {
        waited = waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT);
    } while (waited < 0 && errno == EINTR);
    if (waited < 0 || info.si_pid == 0)
        return;
    endGroup();
    // What the group wrote before it ended comes before its end; read while
    // the leader is unreaped, so that a stop asked meanwhile still names it.
    while (readStream(Stream::Output)) { }
    // A process that left the group may still hold a write end; the read then stops at EAGAIN
    // instead of waiting for it.
    while (readStream(Stream::Error)) { }
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    // An exit with code 3 gives true and 3, an end by SIGKILL gives false and 9.
    m_exitedNormally = WIFEXITED(status);
    m_exitCode = m_exitedNormally ? WEXITSTATUS(status) : WTERMSIG(status);
    // m_pid keeps its value, so from here m_ended is what stops kill() from signalling a number
    // that may be another's.
    m_ended = true;
    closeDescriptors();
    Q_EMIT ended();
}

void WorkerProcess::endGroup()
{
    // Killed again on each look, so that none started meanwhile is left.
    for (;;) {
        ::kill(-m_pid, SIGKILL);
        if (!groupStillRuns(m_pid))
            return;
        const timespec pause {0, groupEndPollNanoseconds};
        ::nanosleep(&pause, nullptr);
    }
}

void WorkerProcess::closeDescriptors()
{
    // Each notifier goes before the descriptor it watches. Bytes already read stay in the buffers,
    // and a second call finds nothing to do.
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
