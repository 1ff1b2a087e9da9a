/*
 * Runs one render in a separate process under system limits and turns its end into a text or an
 * error. The steps follow one another through signals: an optional preparation on a thread,
 * launch(), end(), an optional text handler on a thread, and complete(), which emits finished()
 * once. waitForFinished() drives the same steps for a caller that blocks. Flags such as
 * m_cancelled, m_timedOut and m_ended record what happened on the way, and result() reads them
 * afterwards. A process started ahead may be adopted in place of a new one.
 */
#include "renderworker.h"

#include "addresssanitizer.h"
#include "descriptorpassing.h"
#include "error.h"
#include "renderrequest.h"

#include <QFileInfo>
#include <QPointer>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char workerName[] = "veltrane-render";
#ifdef VELTRANE_ADDRESS_SANITIZER
const quint64 sanitizerOverhead = 3;
#endif

void setLimit(int resource, rlim_t soft, rlim_t hard)
{
    const rlimit limit {soft, hard};
    setrlimit(resource, &limit);
}

} // namespace

// One worker process under its limits, with a local socket over which it is
// handed the file for its text.
class RenderWorker::LimitedProcess : public QProcess
{
public:
    LimitedProcess(const RenderLimits &limits, QObject *parent) : QProcess(parent), m_limits(limits)
    {
    }

    ~LimitedProcess() override
    {
        // The kill comes first, so the wait without a time limit ends soon.
        if (state() != QProcess::NotRunning) {
            kill();
            waitForFinished(-1);
        }
        if (m_socket >= 0)
            ::close(m_socket);
    }

    const RenderLimits &limits() const { return m_limits; }

    void launch()
    {
        int ends[2];
        // Close-on-exec keeps both ends out of other programs the application starts;
        // setupChildProcess() lifts it in the worker's own copy alone. If no pair can be made,
        // both members stay -1 and sendTextFile() returns false.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0) {
            m_socket = ends[0];
            m_workerSocket = ends[1];
        }
#ifdef VELTRANE_ADDRESS_SANITIZER
        // The sanitizer's shadow takes terabytes of address space, so the
        // memory is bounded by the worker's resident size, which the
        // sanitizer watches, with room for its own overhead (shadow and red
        // zones, up to about three times the heap). An allocation it cannot
        // make fails as it would under the address-space limit, instead of
        // ending the worker; so does one larger than the bound, at once,
        // before it is filled.
        const quint64 memoryMiB = m_limits.memoryBytes / (1024 * 1024);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Appended to the options already set, so those stay in force. A bound of 1 GiB gives a
        // resident limit of 3072 MiB and a largest allocation of 1024 MiB.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS"))
                               + QStringLiteral(":allocator_may_return_null=1:hard_rss_limit_mb=%1"
                                                ":max_allocation_size_mb=%2")
                                     .arg(sanitizerOverhead * memoryMiB)
                                     .arg(memoryMiB));
        setProcessEnvironment(environment);
#endif
        setProgram(RenderWorker::program());
        setArguments({QStringLiteral("--text-file-socket"), QString::number(m_workerSocket)});
        start(QIODevice::ReadWrite);
        // The worker got its own copy of this end at the fork, so the parent's is closed.
        if (m_workerSocket >= 0) {
            ::close(m_workerSocket);
            m_workerSocket = -1;
        }
    }

    bool sendTextFile(int descriptor)
    {
        return m_socket >= 0 && DescriptorPassing::send(m_socket, descriptor);
    }

protected:
    // Between fork and exec: only calls that are safe there.
    void setupChildProcess() override
    {
        // A worker whose parent died has nobody to answer.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setLimit(RLIMIT_STACK, m_limits.stackBytes, m_limits.stackBytes);
        const rlim_t seconds = rlim_t(m_limits.processorSeconds());
        // At the soft limit the kernel sends SIGXCPU, which result() reports as running too long;
        // a second later the hard limit kills.
        setLimit(RLIMIT_CPU, seconds, seconds + 1);
        // The program's descriptors close at exec; the worker's socket stays.
        if (m_workerSocket >= 0)
            fcntl(m_workerSocket, F_SETFD, 0);
    }

private:
    const RenderLimits m_limits;
    int m_socket = -1;
    int m_workerSocket = -1;
};

namespace {

// The worker started ahead, a child of the application.
QPointer<QProcess> workerAhead;

} // namespace

RenderWorker::RenderWorker(QByteArray request, const RenderLimits &limits, QString shownName,
                           QObject *parent)
    : QObject(parent), m_request(std::move(request)), m_limits(limits),
      m_shownName(std::move(shownName))
{
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::CoarseTimer);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        // Set before the kill, so that end() already sees the reason when the process finishes.
        m_timedOut = true;
        m_process->kill();
    });
}

RenderWorker::RenderWorker(RequestMaker maker, QString shownName, QObject *parent)
    : RenderWorker(QByteArray(), RenderLimits(), std::move(shownName), parent)
{
    // The task writes m_prepared on its own thread; launch() reads it only after the task is done.
    m_preparation = new ThreadTask([this, maker = std::move(maker)](
                                       const std::atomic_bool &stop) { m_prepared = maker(stop); },
                                   this);
    connect(m_preparation, &ThreadTask::done, this,
            [this] { runFromEvents(&RenderWorker::launch); });
}

// The steps' threads end before the members they write go.
RenderWorker::~RenderWorker()
{
    delete m_preparation;
    delete m_handling;
    delete m_process;
}

QString RenderWorker::program()
{
    const QString beside
        = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(workerName);
    // A worker next to the application wins over the path built into the program.
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStringLiteral(VELTRANE_RENDER_WORKER);
}

// Keeps at most one process waiting: an earlier one that was not adopted is ended first. The
// application object owns it until launch() takes it over, so nothing is started without one.
void RenderWorker::startAhead(const RenderLimits &limits)
{
    if (!QCoreApplication::instance())
        return;
    delete workerAhead.data();
    auto *process = new LimitedProcess(limits, QCoreApplication::instance());
    process->launch();
    workerAhead = process;
}

// Has to be called before the worker ends, because end() decides by the handler whether the text
// goes to it or is left for result().
void RenderWorker::setTextHandler(TextHandler handler)
{
    m_textHandler = std::move(handler);
}

void RenderWorker::start()
{
    if (m_cancelled)
        return;
    if (m_preparation)
        m_preparation->start();
    else
        launch();
}

void RenderWorker::launch()
{
    // A cancel during the preparation has already completed the worker, so no process may start
    // any more.
    if (m_finished)
        return;
    if (m_preparation) {
        // No process exists in this case; result() throws the preparation's error again.
        if (m_preparation->hasFailed()) {
            complete();
            return;
        }
        m_request = std::move(m_prepared.encoded);
        m_limits = m_prepared.limits;
    }
    // The cast holds because startAhead() is the only place that sets the pointer, and it makes a
    // LimitedProcess. Clearing the pointer hands the process out just once.
    auto *ahead = static_cast<LimitedProcess *>(workerAhead.data());
    workerAhead.clear();
    // The stack and processor limits were set when that process was forked, so it is of use only
    // if this request's limits would have started it the same way.
    const bool adopted = ahead && ahead->state() != QProcess::NotRunning
        && ahead->limits().startWorkersAlike(m_limits);
    if (adopted) {
        m_process = ahead;
        m_process->setParent(this);
    } else {
        delete ahead;
        m_process = new LimitedProcess(m_limits, this);
    }
    connect(m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [this] { runFromEvents(&RenderWorker::end); });
    // QProcess does not emit finished() for a program that never started, so this failure needs a
    // connection of its own.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            runFromEvents(&RenderWorker::end);
    });
    if (!adopted)
        m_process->launch();
    // The wall time counts from here, so the time an adopted worker spent waiting is not charged
    // to the render.
    m_deadline.start(m_limits.wallTime);
    if (m_textFile >= 0)
        m_process->sendTextFile(m_textFile);
    // The prelude goes ahead of the request on the same channel, so it reaches an adopted worker
    // as well as a new one.
    m_process->write(m_limits.memoryPrelude());
    m_process->write(m_request);
    m_request.clear();
    // QProcess closes the channel only after it has written what is still buffered.
    m_process->closeWriteChannel();
}

void RenderWorker::cancel()
{
    m_cancelled = true;
    if (m_handling) {
        // The handler's end decides: its files are either all written or
        // none.
        m_handling->stop();
        return;
    }
    if (m_process) {
        // The killed process still reports its end, and end() then completes the worker.
        m_process->kill();
        return;
    }
    if (m_preparation)
        m_preparation->stop();
    complete();
}

void RenderWorker::waitForFinished()
{
    if (!m_finished && !m_process && m_preparation)
        m_preparation->waitUntilDone();
    if (!m_finished && m_process && !m_ended) {
        // The timer gives -1 once it has fired, which waitForFinished() would take as no limit at
        // all, so at least 1 ms is passed.
        const qint64 left = m_deadline.remainingTime();
        // The wait also returns false for a process that has already stopped, so the state tells
        // whether time really ran out.
        if (!m_process->waitForFinished(int(std::max<qint64>(left, 1)))
            && m_process->state() != QProcess::NotRunning) {
            m_timedOut = true;
            m_process->kill();
            m_process->waitForFinished(-1);
        }
        // The finished signal may have run this step during the wait; the m_ended check makes the
        // second call harmless.
        end();
    }
    if (!m_finished && m_handling)
        m_handling->waitUntilDone();
}

void RenderWorker::end()
{
    if (m_ended)
        return;
    m_ended = true;
    m_deadline.stop();
    // Read before renderedWell(), whose memory check searches these messages.
    m_errors = m_process->readAllStandardError();
    if (m_textHandler && renderedWell())
        handleText();
    else
        complete();
}

void RenderWorker::handleText()
{
    // The output is read here, on the thread that owns the process, and only the bytes move to the
    // handler's thread.
    m_handling = new ThreadTask(
        [handler = std::move(m_textHandler), text = m_process->readAllStandardOutput()](
            const std::atomic_bool &stop) { handler(text, stop); },
        this);
    connect(m_handling, &ThreadTask::done, this, &RenderWorker::complete);
    m_handling->start();
}

bool RenderWorker::renderedWell() const
{
    return !m_cancelled && !m_timedOut && m_process->exitStatus() == QProcess::NormalExit
        && m_process->exitCode() == RenderRequest::Rendered && !usedTooMuchMemory();
}

// Exceptions must not pass through Qt's event loop, so one thrown by a step is kept for result()
// and the worker still finishes.
void RenderWorker::runFromEvents(void (RenderWorker::*step)()) noexcept
{
    try {
        (this->*step)();
    } catch (...) {
        m_stepFailure = std::current_exception();
        complete();
    }
}

void RenderWorker::complete()
{
    if (m_finished)
        return;
    // Set before the signal, so that a slot calling back into the worker finds it finished.
    m_finished = true;
    Q_EMIT finished();
}

// To be called after finished(). The checks go from the outermost step inwards: a failed
// preparation or an early cancel leaves no process, so both are dealt with before m_process is
// used. With a text handler the text has already gone to it, and the returned bytes are empty.
QByteArray RenderWorker::result()
{
    if (m_stepFailure)
        std::rethrow_exception(m_stepFailure);
    if (m_handling) {
        m_handling->rethrowError();
        return QByteArray();
    }
    if (m_cancelled)
        throw Error(tr("Publish cancelled"), QString(), -1);
    if (m_preparation)
        m_preparation->rethrowError();
    if (m_process->error() == QProcess::FailedToStart)
        throw Error(tr("Can't publish: the render worker %1 cannot be started: %2")
                        .arg(m_process->program(), m_process->errorString()),
                    QString(), -1);
    // For a process ended by a signal, the exit code is compared as the signal's number.
    if (m_timedOut
        || (m_process->exitStatus() == QProcess::CrashExit && m_process->exitCode() == SIGXCPU))
        fail(tr("ran longer than %1").arg(m_limits.wallTimeText()));
    if (usedTooMuchMemory())
        fail(tr("used more than %1").arg(m_limits.memoryText()));
    if (m_process->exitStatus() == QProcess::NormalExit) {
        if (m_process->exitCode() == RenderRequest::Rendered)
            return m_process->readAllStandardOutput();
        // The worker's own reason is shown as it stands, without the wording that fail() adds.
        if (m_process->exitCode() == RenderRequest::Failed)
            throw Error(QString::fromUtf8(m_process->readAllStandardOutput()), QString(), -1);
    }
    if (!m_errors.isEmpty())
        qWarning("%s", m_errors.constData());
    fail(tr("stopped unexpectedly"));
}

bool RenderWorker::usedTooMuchMemory() const
{
    if (m_process->exitStatus() != QProcess::NormalExit)
        return false;
    // A worker ended by the sanitizer does not use the OutOfMemory code, so it is recognised by
    // the sanitizer's message.
    return m_process->exitCode() == RenderRequest::OutOfMemory
        || m_errors.contains("rss limit exhausted");
}

// Does not return, so result() needs no value after it. The reason continues the sentence after
// the template's name, as in "ran longer than 5 minutes".
void RenderWorker::fail(const QString &reason) const
{
    throw Error(tr("Can't publish: the exporter's template %1 %2").arg(m_shownName, reason),
                QString(), -1);
}
