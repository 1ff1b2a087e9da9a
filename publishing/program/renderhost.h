#pragma once

#include "publishstepthread.h"
#include "renderlimits.h"
#include "varianttreecodec.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <exception>
#include <functional>

// The parent's side of a render in a process of its own: starts the render
// worker (veltrane-render, beside the program) under the system's limits,
// hands it its memory bound and an encoded RenderRequest, kills it at the
// wall deadline, and turns how it ended into its answer or the reason, in
// the user's words. Whatever the template does, only the worker ends. The
// request is made on a thread of its own first, then encoded on another
// while the worker runs, each piece written to the worker's standard input
// as it is made, so that the encoded request is never held whole; the
// worker's answer (the list of the files of a split) can be handed to a
// thread of its own (the commit of the files); the worker finishes when all
// of it is done.
//
// A render counts as done only on the worker's word: an exit code of
// success and an answer that ends with RenderAnswer's mark, counting the
// answer or the text in the file. Its pipes are read as they fill: of its
// standard error only the last few kilobytes are kept, and its standard
// output is killed once it passes the answer's bound.
//
// Started from the main thread, or another that outlives the worker: the
// system sends a worker its parent-death signal once the thread that
// started it ends, not the program. The window, the command line and
// startAhead() start it from their main thread.
class RenderHost : public QObject
{
    Q_OBJECT

public:
    struct PreparedRequest
    {
        // Hands the encoded request to write, piece by piece; runs on a
        // thread of its own once the worker has started.
        std::function<void(const VariantTreeCodec::PieceWriter &write)> encode;
        // Known before the request is encoded: the worker takes its memory
        // bound before the request.
        RenderLimits limits;
    };
    // May give up once stop is set; what it leaves to encode stops with the
    // hand-over.
    using RequestMaker = std::function<PreparedRequest(const std::atomic_bool &stop)>;
    // What becomes of the worker's answer; throws Error when it fails, and
    // stops with "Publish cancelled" once stop is set.
    using TextHandler = std::function<void(const QByteArray &answer, const std::atomic_bool &stop)>;

    // The request and its limits come from the maker, which runs on a
    // thread of its own once the worker is started. The template is named
    // in the reasons as shownName.
    RenderHost(RequestMaker maker, QString shownName, QObject *parent = nullptr);
    // Kills a worker still running.
    ~RenderHost() override;

    // The worker program: beside the running program, else in the build tree.
    static QString program();
    // Tests start a stand-in in its place; an empty path brings the real one
    // back. Not to be changed while a worker runs.
    static void setProgram(const QString &path);
    // Starts a worker now, for the next render to take, so that its start
    // and the engine's loading pass while the program still reads and
    // prepares; it waits for its request without spending processor time.
    // A render whose limits start workers otherwise starts its own. One
    // waits at a time, ended with the application.
    static void startAhead(const RenderLimits &limits);
    // Kills the worker started ahead, if one waits, and its group.
    static void endWorkerAhead();

    // The text goes into this open file (the temporary file of a save).
    // Set before start(), this or the folder.
    void setTextFile(int descriptor) { m_textFile = descriptor; }
    // The text is split into files in this open folder (StagedOutput), and
    // the answer lists them.
    void setOutputFolder(int descriptor) { m_outputFolder = descriptor; }
    // The most the answer may hold beyond a reason: the bound of the list of
    // a split's files. Set before start().
    void setAnswerBytes(qint64 bytes) { m_answerBytes = bytes; }
    // Called with the worker's process group as the worker is set going,
    // before anything of the request reaches it. Set before start().
    void setStartHandler(std::function<void(qint64 group)> handler)
    {
        m_startHandler = std::move(handler);
    }
    // The answer of a render that went well goes to the handler, on a thread
    // of its own; result() is then empty. Set before start().
    void setTextHandler(TextHandler handler);
    // Returns at once; the worker starts when its request is ready, which
    // takes running events, or waitForFinished().
    void start();
    // Ends the worker, or stops the making of its request or the handling
    // of its text; the publish fails as cancelled, unless the handler had
    // already done its work.
    void cancel();
    // The worker process was started: its request was ready.
    bool isStarted() const { return m_process != nullptr; }
    bool isCancelled() const { return m_stop == Stop::Cancelled; }
    bool isFinished() const { return m_state == State::Finished; }
    // Blocks, without running events, until the worker has ended.
    void waitForFinished();
    // Once finished: the answer, unless it went to the handler. Throws Error
    // with the reason when the render failed, and what the making of the
    // request or the handler threw.
    QByteArray result();

Q_SIGNALS:
    void finished();

private:
    class LimitedProcess;

    enum class State {
        Idle,
        // The request is made on its thread.
        Preparing,
        // The worker runs, or is being killed, while the request is handed
        // over on its thread.
        Rendering,
        // The text is handled on its thread.
        Handling,
        Finished,
    };
    // Why the worker was stopped before it ended on its own.
    enum class Stop {
        None,
        Cancelled,
        PastDeadline,
        AnswerTooLong,
        // The encoding of the request failed (the memory ran out, a thread
        // was refused): the publish fails with its reason.
        HandOverFailed,
    };

    void launch();
    void handOver();
    void handOverDone();
    void finishHandOver();
    void stopWorker(Stop why);
    void takeErrors();
    void takeAnswer();
    void end();
    // Null when the answer is the worker's word that it rendered.
    std::exception_ptr failureOfEnd();
    bool textFileHolds(qint64 bytes) const;
    void handleText();
    // A step the event loop runs ends the render with what it threw (the
    // memory running out, say), which result() then throws.
    void runFromEvents(void (RenderHost::*step)()) noexcept;
    void complete();
    std::exception_ptr failure(const QString &reason) const;
    // The worker's program could not be started, for the reason given.
    std::exception_ptr notStarted(const QString &reason) const;
    bool usedTooMuchMemory() const;

    const QString m_shownName;
    PublishStepThread *m_preparation = nullptr;
    // Written by the preparation's thread, read once it is done.
    PreparedRequest m_prepared;
    PublishStepThread *m_handOver = nullptr;
    RenderLimits m_limits;
    qint64 m_answerBytes = 0;
    qint64 m_answerLimit = 0;
    LimitedProcess *m_process = nullptr;
    TextHandler m_textHandler;
    std::function<void(qint64 group)> m_startHandler;
    PublishStepThread *m_handling = nullptr;
    int m_textFile = -1;
    int m_outputFolder = -1;
    QTimer m_deadline;
    // The standard output as it came, and the last of the standard error.
    QByteArray m_answer;
    bool m_writeBackStarted = false;
    QByteArray m_errors;
    bool m_sanitizerMemoryReported = false;
    std::exception_ptr m_failure;
    std::exception_ptr m_stepFailure;
    State m_state = State::Idle;
    Stop m_stop = Stop::None;
};
