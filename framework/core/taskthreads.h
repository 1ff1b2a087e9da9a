#pragma once

#include <QFuture>
#include <QFutureInterface>
#include <QMutex>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include <pthread.h>

// A pool of threads the program starts and ends itself; every pool the
// program runs work on is one. Unlike Qt's pools it knows when the system
// refuses a thread: a task no thread can take stays with the caller, which
// runs it itself or fails, where Qt's pool would count a thread that never
// started and wait for it for ever, and so would everyone who waits for the
// pool, quitting among them. Starting a task allocates nothing that may not
// fail: tryStart never throws.
//
// A task reports its failure in its own way; one that throws all the same
// ends alone, leaving its thread to the next.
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
    // Runs the work on a thread of the pool, or on the calling thread where
    // no thread takes it, so that the future always ends. A work that
    // throws gives a default Result.
    template<typename Result> QFuture<Result> run(std::function<Result()> work);
    // Blocks until every task taken has run, or for msecs at most (false
    // then); -1 waits as long as it takes.
    bool waitForDone(int msecs = -1);

    // How many tasks run at once.
    int maximumThreads() const;
    // Threads started already stay, idle while the maximum runs.
    void setMaximumThreads(int maximumThreads);

    // Makes the items 0 to count - 1 on the pool's threads, at most window
    // at once, and hands each to take on the calling thread in order, as
    // soon as it is made: the first goes on as early as it can, and what
    // waits stays within the window. The calling thread makes the item it
    // waits for when no thread has begun it yet, as it does those no thread
    // takes. Throws what the first failing make or take threw, once
    // every make started has ended.
    template<typename Item>
    void runInOrder(int count, int window, const std::function<Item(int)> &make,
                    const std::function<void(Item &)> &take);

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

template<typename Result> QFuture<Result> TaskThreads::run(std::function<Result()> work)
{
    QFutureInterface<Result> promise;
    promise.reportStarted();
    const QFuture<Result> future = promise.future();
    Task task = [promise, work = std::move(work)]() mutable {
        Result result;
        try {
            result = work();
        } catch (...) {
        }
        promise.reportResult(result);
        promise.reportFinished();
    };
    if (!tryStart(task))
        task();
    return future;
}

template<typename Item>
void TaskThreads::runInOrder(int count, int window, const std::function<Item(int)> &make,
                             const std::function<void(Item &)> &take)
{
    // Made once, by whichever thread begins it first.
    struct Job
    {
        std::packaged_task<Item()> task;
        std::atomic_flag begun = ATOMIC_FLAG_INIT;

        void runOnce()
        {
            if (!begun.test_and_set())
                task();
        }
    };
    struct Started
    {
        std::shared_ptr<Job> job;
        std::future<Item> item;
    };
    std::deque<Started> started;
    int next = 0;
    const auto startMore = [&] {
        for (; next < count && int(started.size()) < std::max(window, 1); ++next) {
            auto job = std::make_shared<Job>();
            job->task = std::packaged_task<Item()>([&make, index = next] { return make(index); });
            started.push_back({job, job->task.get_future()});
            Task task = [job] { job->runOnce(); };
            if (!tryStart(task))
                job->runOnce();
        }
    };
    try {
        startMore();
        while (!started.empty()) {
            started.front().job->runOnce();
            Item item = started.front().item.get();
            started.pop_front();
            startMore();
            take(item);
        }
    } catch (...) {
        // Before what the makes point to goes.
        waitForDone();
        throw;
    }
}
