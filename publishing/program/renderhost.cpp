#include "renderhost.h"

#include "addresssanitizer.h"
#include "descriptorpassing.h"
#include "earlywriteback.h"
#include "error.h"
#include "renderanswer.h"
#include "renderrequest.h"
#include "workerenvironment.h"
#include "workerprocess.h"
#include "workerstart.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcessEnvironment>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char workerName[] = "veltrane-render";
#ifdef VELTRANE_ADDRESS_SANITIZER
const quint64 sanitizerOverhead = 3;
#endif

// The request goes out in fewer turns of both processes; the system may
// give less.
const int inputBufferBytes = 1024 * 1024;

// The worker stopped reading (it ended, or the hand-over was cut short):
// the worker's end says why.
struct HandOverCut
{
};

struct InputEnd
{
    int socket;
    ~InputEnd() { ::shutdown(socket, SHUT_WR); }
};

void sendAll(int socket, const QByteArray &bytes, const std::atomic_bool &stop)
{
    const char *data = bytes.constData();
    for (qint64 left = bytes.size(); left > 0;) {
        if (stop.load(std::memory_order_relaxed))
            throw HandOverCut();
        const ssize_t sent = ::send(socket, data, size_t(left), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            throw HandOverCut();
        data += sent;
        left -= sent;
    }
}

} // namespace

// One worker process under its limits, with a local socket over which it is
// handed the file for its text.
class RenderHost::LimitedProcess : public WorkerProcess
{
public:
    LimitedProcess(const RenderLimits &limits, QObject *parent)
        : WorkerProcess(parent), m_limits(limits)
    {
    }

    ~LimitedProcess() override
    {
        if (m_socket >= 0)
            ::close(m_socket);
        if (m_input >= 0)
            ::close(m_input);
    }

    const RenderLimits &limits() const { return m_limits; }
    // The program's end of the worker's standard input, written on a thread
    // of the program's own.
    int input() const { return m_input; }
    // Wakes a write to the worker that waits, which then fails; the
    // descriptor stays open until the process goes.
    void cutInput()
    {
        if (m_input >= 0)
            ::shutdown(m_input, SHUT_RDWR);
    }

    // False, with errno set, when the worker's standard input cannot be
    // made. A worker that could not be started has ended, with the reason.
    // The signal that ends a worker whose parent died comes as soon as the
    // thread that started it ends, so the program starts it from its main
    // thread (see the class).
    bool launch()
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return false;
        m_input = ends[0];
        const int workerInput = ends[1];
        setsockopt(m_input, SOL_SOCKET, SO_SNDBUF, &inputBufferBytes, sizeof(inputBufferBytes));
        int workerSocket = -1;
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0) {
            m_socket = ends[0];
            workerSocket = ends[1];
        }
        QProcessEnvironment variables = WorkerEnvironment::variables();
#ifdef VELTRANE_ADDRESS_SANITIZER
        // The sanitizer's shadow takes terabytes of address space, so the
        // memory is bounded by the worker's resident size, which the
        // sanitizer watches, with room for its own overhead (shadow and red
        // zones, up to about three times the heap). An allocation it cannot
        // make fails as it would under the address-space limit, instead of
        // ending the worker; so does one larger than the bound, at once,
        // before it is filled.
        const quint64 memoryMiB = m_limits.memoryBytes / (1024 * 1024);
        variables.insert(QStringLiteral("ASAN_OPTIONS"),
                         variables.value(QStringLiteral("ASAN_OPTIONS"))
                             + QStringLiteral(":allocator_may_return_null=1:hard_rss_limit_mb=%1"
                                              ":max_allocation_size_mb=%2")
                                   .arg(sanitizerOverhead * memoryMiB)
                                   .arg(memoryMiB));
#endif
        ChildSetup setup;
        setup.standardInput = workerInput;
        setup.keptDescriptor = workerSocket;
        start(RenderHost::program(),
              QStringList {QStringLiteral("--text-file-socket"),
                           QString::number(workerSocket >= 0 ? keptInChild : -1)}
                  + WorkerStart::arguments(RenderLimits::stackBytes, m_limits.processorSeconds()),
              variables.toStringList(), setup);
        ::close(workerInput);
        if (workerSocket >= 0)
            ::close(workerSocket);
        return true;
    }

    bool sendTextFile(int descriptor)
    {
        return m_socket >= 0 && DescriptorPassing::send(m_socket, descriptor);
    }

private:
    const RenderLimits m_limits;
    int m_socket = -1;
    int m_input = -1;
};

namespace {

// The worker started ahead, a child of the application.
QPointer<WorkerProcess> workerAhead;
// Empty for the real worker.
QString programInstead;

// Of the worker's standard error, what a message may show.
const int keptErrorBytes = 8 * 1024;
// A failure's reason, the mark and what else the worker may write past the
// list of its files.
const qint64 answerBeyondList = 1024 * 1024;
const char sanitizerMemoryReport[] = "rss limit exhausted";

} // namespace

RenderHost::RenderHost(RequestMaker maker, QString shownName, QObject *parent)
    : QObject(parent), m_shownName(std::move(shownName))
{
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::CoarseTimer);
    connect(&m_deadline, &QTimer::timeout, this, [this] { stopWorker(Stop::PastDeadline); });
    m_preparation
        = new PublishStepThread([this, maker = std::move(maker)](
                                    const std::atomic_bool &stop) { m_prepared = maker(stop); },
                                this);
    connect(m_preparation, &PublishStepThread::done, this,
            [this] { runFromEvents(&RenderHost::launch); });
}

// The steps' threads end before the members they write go.
RenderHost::~RenderHost()
{
    // A worker killed here reports its end no more.
    if (m_process)
        disconnect(m_process, nullptr, this, nullptr);
    delete m_preparation;
    delete m_handling;
    if (m_process)
        m_process->cutInput();
    delete m_handOver;
    delete m_process;
}

QString RenderHost::program()
{
    if (!programInstead.isEmpty())
        return programInstead;
    const QString beside
        = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(workerName);
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStringLiteral(VELTRANE_RENDER_WORKER);
}

void RenderHost::setProgram(const QString &path)
{
    programInstead = path;
}

void RenderHost::startAhead(const RenderLimits &limits)
{
    if (!QCoreApplication::instance())
        return;
    delete workerAhead.data();
    auto *process = new LimitedProcess(limits, QCoreApplication::instance());
    if (!process->launch()) {
        delete process;
        return;
    }
    workerAhead = process;
}

void RenderHost::endWorkerAhead()
{
    delete workerAhead.data();
}

void RenderHost::setTextHandler(TextHandler handler)
{
    m_textHandler = std::move(handler);
}

void RenderHost::start()
{
    if (m_state != State::Idle)
        return;
    m_state = State::Preparing;
    m_preparation->start();
}

void RenderHost::launch()
{
    if (m_state != State::Preparing)
        return;
    if (m_preparation->hasFailed()) {
        complete();
        return;
    }
    m_state = State::Rendering;
    m_limits = m_prepared.limits;
    m_answerLimit = m_answerBytes + answerBeyondList;
    auto *ahead = static_cast<LimitedProcess *>(workerAhead.data());
    workerAhead.clear();
    const bool adopted = ahead && ahead->isRunning() && ahead->limits().startWorkersAlike(m_limits);
    if (adopted) {
        m_process = ahead;
        m_process->setParent(this);
    } else {
        delete ahead;
        m_process = new LimitedProcess(m_limits, this);
    }
    connect(m_process, &WorkerProcess::readyReadStandardError, this,
            [this] { runFromEvents(&RenderHost::takeErrors); });
    connect(m_process, &WorkerProcess::readyReadStandardOutput, this,
            [this] { runFromEvents(&RenderHost::takeAnswer); });
    connect(m_process, &WorkerProcess::ended, this, [this] { runFromEvents(&RenderHost::end); });
    if (adopted) {
        takeErrors();
        takeAnswer();
    } else if (!m_process->launch()) {
        std::rethrow_exception(notStarted(qt_error_string(errno)));
    }
    if (m_state != State::Rendering)
        return;
    m_deadline.start(m_limits.wallTime);
    if (m_startHandler && m_process->isRunning())
        m_startHandler(m_process->processId());
    if (m_textFile >= 0)
        m_process->sendTextFile(m_textFile);
    else if (m_outputFolder >= 0)
        m_process->sendTextFile(m_outputFolder);
    handOver();
}

// The memory bound goes first, then the request as it is encoded. The
// worker's end waits for this thread, which the cut of its input wakes.
void RenderHost::handOver()
{
    m_handOver = new PublishStepThread(
        [input = m_process->input(), prelude = m_limits.memoryPrelude(),
         encode = std::move(m_prepared.encode)](const std::atomic_bool &stop) {
            // However the hand-over ends, the worker reads to the end.
            const InputEnd end {input};
            try {
                sendAll(input, prelude, stop);
                encode([input, &stop](const QByteArray &piece) { sendAll(input, piece, stop); });
            } catch (const HandOverCut &) {
            }
        },
        this);
    connect(m_handOver, &PublishStepThread::done, this,
            [this] { runFromEvents(&RenderHost::handOverDone); });
    // A thread the system refused: the worker would wait for its request
    // until its deadline, and a caller that runs no events never learns why.
    // The reason is read once the step is done (failureOfEnd).
    if (!m_handOver->start())
        stopWorker(Stop::HandOverFailed);
}

void RenderHost::handOverDone()
{
    if (m_handOver->hasFailed())
        stopWorker(Stop::HandOverFailed);
}

void RenderHost::finishHandOver()
{
    if (!m_handOver)
        return;
    m_handOver->stop();
    m_process->cutInput();
    m_handOver->waitUntilDone();
}

void RenderHost::cancel()
{
    switch (m_state) {
    case State::Idle:
        m_stop = Stop::Cancelled;
        complete();
        break;
    case State::Preparing:
        m_stop = Stop::Cancelled;
        m_preparation->stop();
        complete();
        break;
    case State::Rendering:
        stopWorker(Stop::Cancelled);
        break;
    case State::Handling:
        // The handler's end decides: its files are either all written or
        // none.
        m_stop = Stop::Cancelled;
        m_handling->stop();
        break;
    case State::Finished:
        break;
    }
}

// The first reason stays; the worker's end follows the kill.
void RenderHost::stopWorker(Stop why)
{
    if (m_state != State::Rendering || m_stop != Stop::None)
        return;
    m_stop = why;
    m_deadline.stop();
    m_process->kill();
    if (m_handOver)
        m_handOver->stop();
}

void RenderHost::waitForFinished()
{
    if (m_state == State::Preparing)
        m_preparation->waitUntilDone();
    if (m_state == State::Rendering) {
        const qint64 left = m_stop == Stop::None ? m_deadline.remainingTime() : 0;
        if (!m_process->waitForFinished(int(std::max<qint64>(left, 1)))
            && m_process->isRunning()) {
            stopWorker(Stop::PastDeadline);
            m_process->waitForFinished(-1);
        }
        end();
    }
    if (m_state == State::Handling)
        m_handling->waitUntilDone();
}

// The sanitized build's report of its memory bound may be followed by more
// than is kept, so it is looked for as it comes.
void RenderHost::takeErrors()
{
    m_errors += m_process->readAllStandardError();
    if (m_errors.contains(sanitizerMemoryReport))
        m_sanitizerMemoryReported = true;
    if (m_errors.size() > keptErrorBytes)
        m_errors.remove(0, m_errors.size() - keptErrorBytes);
}

void RenderHost::takeAnswer()
{
    const QByteArray more = m_process->readAllStandardOutput();
    if (m_stop != Stop::None)
        return;
    if (more.size() > m_answerLimit - m_answer.size()) {
        m_answer.clear();
        stopWorker(Stop::AnswerTooLong);
        return;
    }
    m_answer += more;
    // The worker has written its whole text, or says it has: its end and
    // the commit's checks follow.
    if (m_textFile >= 0 && !m_writeBackStarted && RenderAnswer::endsWithMark(m_answer)) {
        m_writeBackStarted = true;
        EarlyWriteBack::start(m_textFile);
    }
}

void RenderHost::end()
{
    if (m_state != State::Rendering)
        return;
    m_deadline.stop();
    finishHandOver();
    takeErrors();
    takeAnswer();
    m_failure = failureOfEnd();
    if (!m_failure && m_textHandler)
        handleText();
    else
        complete();
}

std::exception_ptr RenderHost::failureOfEnd()
{
    switch (m_stop) {
    case Stop::Cancelled:
        return std::make_exception_ptr(Error(tr("Publish cancelled"), QString(), -1));
    case Stop::PastDeadline:
        return failure(tr("ran longer than %1").arg(m_limits.wallTimeText()));
    case Stop::AnswerTooLong:
        return failure(tr("stopped unexpectedly"));
    case Stop::HandOverFailed:
        try {
            m_handOver->rethrowError();
        } catch (...) {
            return std::current_exception();
        }
        break;
    case Stop::None:
        break;
    }
    if (m_process->failedToStart())
        return notStarted(m_process->startFailure());
    if (m_process->exitedNormally() && m_process->exitCode() == RenderRequest::OtherVersion
        && RenderAnswer::isOtherVersionRefusal(m_answer))
        return std::make_exception_ptr(
            Error(tr("Can't publish: the template worker belongs to another version of Veltrane: "
                     "reinstall"),
                  QString(), -1));
    if (!m_process->exitedNormally() && m_process->exitCode() == SIGXCPU)
        return failure(tr("used more than %1").arg(m_limits.processorTimeText()));
    if (usedTooMuchMemory())
        return failure(tr("used more than %1").arg(m_limits.memoryText()));
    qint64 textBytes = -1;
    const bool marked
        = m_process->exitedNormally() && RenderAnswer::takeEndMark(&m_answer, &textBytes);
    if (marked && m_process->exitCode() == RenderRequest::Rendered) {
        const bool whole = m_textFile >= 0 ? m_answer.isEmpty() && textFileHolds(textBytes)
                                           : m_answer.size() == textBytes;
        if (whole)
            return nullptr;
    }
    if (marked && m_process->exitCode() == RenderRequest::Failed && m_answer.size() == textBytes)
        // Decoded whole: the conversion from a byte array stops at a NUL.
        return std::make_exception_ptr(
            Error(QString::fromUtf8(m_answer.constData(), m_answer.size()), QString(), -1));
    if (!m_errors.isEmpty())
        qWarning("%s", m_errors.constData());
    return failure(tr("stopped unexpectedly"));
}

bool RenderHost::textFileHolds(qint64 bytes) const
{
    struct stat status {};
    return ::fstat(m_textFile, &status) == 0 && qint64(status.st_size) == bytes;
}

void RenderHost::handleText()
{
    m_state = State::Handling;
    m_handling
        = new PublishStepThread([handler = std::move(m_textHandler), text = std::move(m_answer)](
                                    const std::atomic_bool &stop) { handler(text, stop); },
                                this);
    m_answer = QByteArray();
    connect(m_handling, &PublishStepThread::done, this, &RenderHost::complete);
    m_handling->start();
}

void RenderHost::runFromEvents(void (RenderHost::*step)()) noexcept
{
    try {
        (this->*step)();
    } catch (...) {
        m_stepFailure = std::current_exception();
        if (m_process)
            m_process->kill();
        complete();
    }
}

void RenderHost::complete()
{
    if (m_state == State::Finished)
        return;
    m_state = State::Finished;
    Q_EMIT finished();
}

QByteArray RenderHost::result()
{
    if (m_stepFailure)
        std::rethrow_exception(m_stepFailure);
    if (m_handling) {
        m_handling->rethrowError();
        return QByteArray();
    }
    if (m_stop == Stop::Cancelled)
        throw Error(tr("Publish cancelled"), QString(), -1);
    m_preparation->rethrowError();
    if (m_failure)
        std::rethrow_exception(m_failure);
    return m_answer;
}

bool RenderHost::usedTooMuchMemory() const
{
    if (!m_process->exitedNormally())
        return false;
    return m_process->exitCode() == RenderRequest::OutOfMemory || m_sanitizerMemoryReported;
}

std::exception_ptr RenderHost::notStarted(const QString &reason) const
{
    return std::make_exception_ptr(
        Error(tr("Can't publish: the template worker could not be started: %1: %2")
                  .arg(m_process->program(), reason),
              QString(), -1));
}

std::exception_ptr RenderHost::failure(const QString &reason) const
{
    return std::make_exception_ptr(
        Error(tr("Can't publish: the exporter's template %1 %2").arg(m_shownName, reason),
              QString(), -1));
}
