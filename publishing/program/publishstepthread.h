#pragma once

#include <QObject>

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

// Runs one step of a publish on a thread of its own, so that the thread
// that asked goes on running its events: building and encoding the template
// data, and writing the files, grow with the project. The work reads only
// what it holds (copies of the document, the rendered text) and is let go
// on its own thread, which so also frees what it holds.
//
// Whatever the work throws, and a thread the system refuses, ends the step
// as failed: the failure reaches the publish, which ends with its reason.
// The failure is told only once the step is done (done(), or
// waitUntilDone()): the work's thread writes it where nothing else reads it
// until that thread has announced its end or been joined.
class PublishStepThread : public QObject
{
    Q_OBJECT

public:
    // Looks at stop now and then and may give up once it is set.
    using Work = std::function<void(const std::atomic_bool &stop)>;

    explicit PublishStepThread(Work work, QObject *parent = nullptr);
    // Asks the work to stop and waits for its thread.
    ~PublishStepThread() override;

    // Never throws: a thread that cannot be started, or the memory for it,
    // fails the step, which then ends as soon as events run; returns
    // whether the thread started.
    bool start() noexcept;
    void stop() { m_stop = true; }
    // Once done: the work threw, or its thread did not start. False before.
    bool hasFailed() const { return bool(m_error); }
    // Blocks, without running events, until the work is done; returns at
    // once before start().
    void waitUntilDone();
    // Once done: throws what the work threw, or Error with the reason its
    // thread did not start. Throws nothing before.
    void rethrowError() const;

Q_SIGNALS:
    // On the thread the object lives in.
    void done();

private:
    void run() noexcept;
    // Queued to the object's thread; asked again until there is the memory
    // for it.
    void announceDone() noexcept;
    void finish();

    Work m_work;
    std::thread m_thread;
    std::atomic_bool m_stop {false};
    // What the work threw, or why its thread did not start; read only by
    // finish(), once the thread has ended.
    std::exception_ptr m_thrown;
    // The failure told, from finish() on; on the object's thread.
    std::exception_ptr m_error;
    bool m_started = false;
    bool m_done = false;
};
