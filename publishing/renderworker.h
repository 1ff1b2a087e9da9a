#pragma once

#include "renderlimits.h"
#include "requestpreparation.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <exception>

// The parent's side of a render in a process of its own: starts the render
// worker (veltrane-render, beside the program) under the system's limits,
// hands it its memory bound and an encoded RenderRequest, kills it at the
// wall deadline, and turns how it ended into the rendered text or the
// reason, in the user's words. Whatever the template does, only the worker
// ends. A request still to be made is made on a thread of its own first
// (RequestPreparation), and the worker starts once it is ready.
class RenderWorker : public QObject
{
    Q_OBJECT

public:
    // The template is named in the reasons as shownName.
    RenderWorker(QByteArray request, const RenderLimits &limits, QString shownName,
                 QObject *parent = nullptr);
    // The request and its limits come from the maker, which runs when the
    // worker is started.
    RenderWorker(RequestPreparation::Maker maker, QString shownName, QObject *parent = nullptr);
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
    // Returns at once; the worker starts when its request is ready, which
    // takes running events, or waitForFinished().
    void start();
    // Ends the worker, or the making of its request; the publish fails as
    // cancelled.
    void cancel();
    // The worker process was started: its request was ready.
    bool isStarted() const { return m_process != nullptr; }
    bool isCancelled() const { return m_cancelled; }
    bool isFinished() const { return m_finished; }
    // Blocks, without running events, until the worker has ended.
    void waitForFinished();
    // Once finished: the text as UTF-8, unless it went to the text file. Throws
    // Error with the reason when the render failed, and what the making of
    // the request threw.
    QByteArray result();

Q_SIGNALS:
    void finished();

private:
    class LimitedProcess;

    void launch();
    void end();
    void finishWithoutWorker();
    [[noreturn]] void fail(const QString &reason) const;
    bool usedTooMuchMemory() const;

    // Until start() has handed it to the process, which keeps its own copy.
    QByteArray m_request;
    RenderLimits m_limits;
    const QString m_shownName;
    RequestPreparation *m_preparation = nullptr;
    std::exception_ptr m_preparationError;
    LimitedProcess *m_process = nullptr;
    int m_textFile = -1;
    QTimer m_deadline;
    QByteArray m_errors;
    bool m_timedOut = false;
    bool m_cancelled = false;
    bool m_finished = false;
};
