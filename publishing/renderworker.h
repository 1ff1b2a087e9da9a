#pragma once

#include "renderlimits.h"
#include "threadtask.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <atomic>
#include <exception>
#include <functional>

// The parent's side of a render in a process of its own: starts the render
// worker (veltrane-render, beside the program) under the system's limits,
// hands it its memory bound and an encoded RenderRequest, kills it at the
// wall deadline, and turns how it ended into the rendered text or the
// reason, in the user's words. Whatever the template does, only the worker
// ends. A request still to be made is made on a thread of its own first,
// and the text the worker rendered can be handed to a thread of its own
// (the writing of the files); the worker finishes when all of it is done.
class RenderWorker : public QObject
{
    Q_OBJECT

public:
    struct PreparedRequest
    {
        QByteArray encoded;
        RenderLimits limits;
    };
    // Looks at stop between bodies and may give up once it is set.
    using RequestMaker = std::function<PreparedRequest(const std::atomic_bool &stop)>;
    // What becomes of the rendered text; throws Error when it fails, and
    // stops with "Publish cancelled" once stop is set.
    using TextHandler = std::function<void(const QByteArray &text, const std::atomic_bool &stop)>;

    // The template is named in the reasons as shownName.
    RenderWorker(QByteArray request, const RenderLimits &limits, QString shownName,
                 QObject *parent = nullptr);
    // The request and its limits come from the maker, which runs when the
    // worker is started.
    RenderWorker(RequestMaker maker, QString shownName, QObject *parent = nullptr);
    // Kills a worker still running.
    ~RenderWorker() override;

    // The worker program: beside the running program, else in the build tree.
    static QString program();
    // Starts a worker now, for the next render to take, so that its start
    // and the engine's loading pass while the program still reads and
    // prepares; it waits for its request without spending processor time.
    // A render whose limits start workers otherwise starts its own. One
    // waits at a time, ended with the application.
    static void startAhead(const RenderLimits &limits);

    // The text goes into this open file (the temporary file of a save)
    // instead of coming back; result() is then empty. Set before start().
    void setTextFile(int descriptor) { m_textFile = descriptor; }
    // The text of a render that went well goes to the handler, on a thread of
    // its own; result() is then empty. Set before start().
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
    bool isCancelled() const { return m_cancelled; }
    bool isFinished() const { return m_finished; }
    // Blocks, without running events, until the worker has ended.
    void waitForFinished();
    // Once finished: the text as UTF-8, unless it went to the text file or
    // the handler. Throws Error with the reason when the render failed, and
    // what the making of the request or the handler threw.
    QByteArray result();

Q_SIGNALS:
    void finished();

private:
    class LimitedProcess;

    void launch();
    void end();
    void handleText();
    // A step the event loop runs ends the render with what it threw (the
    // memory running out, say), which result() then throws.
    void runFromEvents(void (RenderWorker::*step)()) noexcept;
    void complete();
    bool renderedWell() const;
    [[noreturn]] void fail(const QString &reason) const;
    bool usedTooMuchMemory() const;

    // Until start() has handed it to the process, which keeps its own copy.
    QByteArray m_request;
    RenderLimits m_limits;
    const QString m_shownName;
    ThreadTask *m_preparation = nullptr;
    // Written by the preparation's thread, read once it is done.
    PreparedRequest m_prepared;
    LimitedProcess *m_process = nullptr;
    TextHandler m_textHandler;
    ThreadTask *m_handling = nullptr;
    int m_textFile = -1;
    QTimer m_deadline;
    QByteArray m_errors;
    std::exception_ptr m_stepFailure;
    bool m_timedOut = false;
    bool m_cancelled = false;
    bool m_ended = false;
    bool m_finished = false;
};
