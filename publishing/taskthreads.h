#pragma once

#include <QMutex>
#include <QWaitCondition>

#include <cstddef>
#include <deque>
#include <functional>
#include <vector>

#include <pthread.h>

// A pool of threads a publish starts and ends itself. Unlike Qt's pools it
// knows when the system refuses a thread: a task no thread can take stays
// with the caller, which runs it itself or fails, where Qt's pool would
// count a thread that never started and wait for it for ever. Starting a
// task allocates nothing that may not fail: tryStart never throws.
//
// A task must not throw; it reports its failure in its own way.
class TaskThreads
{
public:
    using Task = std::function<void()>;
    // Runs threadStart first on each thread it starts; threads of
    // stackBytes, or the system's default for 0.
    explicit TaskThreads(int maximumThreads, size_t stackBytes = 0,
                         void (*threadStart)() = nullptr);
    // Runs every task taken, then ends the threads.
    ~TaskThreads();
    TaskThreads(const TaskThreads &) = delete;
    TaskThreads &operator=(const TaskThreads &) = delete;

    // Hands the task to an idle thread, to a new one while fewer than the
    // maximum run, or else to the next busy one that is done. False when no
    // thread runs and none can be started, the task cannot be queued or the
    // pool is ending (a pool kept for the whole process ends with it): the
    // task then stays in task, not run.
    bool tryStart(Task &task) noexcept;
    // Blocks until every task taken has run.
    void waitForDone();

    // How many tasks run at once.
    int maximumThreads() const;
    // Threads started already stay, idle while the maximum runs.
    void setMaximumThreads(int maximumThreads);

    // Runs each job at once on threads of their own (the calling thread takes
    // the jobs no thread took) and returns when all have run; then throws
    // what the first failing job threw.
    static void runTogether(const std::vector<std::function<void()>> &jobs, size_t stackBytes = 0);

private:
    static void *threadMain(void *pool);
    void run();
    // Under the mutex.
    bool startThread();

    const size_t m_stackBytes;
    void (*const m_threadStart)();
    mutable QMutex m_mutex;
    QWaitCondition m_taskQueued;
    QWaitCondition m_taskDone;
    // Guarded by the mutex.
    std::deque<Task> m_queue;
    std::vector<pthread_t> m_threads;
    int m_maximumThreads;
    int m_idleThreads = 0;
    int m_runningTasks = 0;
    bool m_ending = false;
};
