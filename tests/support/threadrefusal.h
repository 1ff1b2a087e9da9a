#pragma once

// While one lives, the system refuses this process new threads once the
// given number more have started: pthread_create fails with EAGAIN, as it
// does when the process is out of threads or memory for their stacks. Qt's
// threads, the standard library's and the program's own all meet it.
class ThreadRefusal
{
public:
    explicit ThreadRefusal(int startsAllowed = 0);
    ~ThreadRefusal();
    ThreadRefusal(const ThreadRefusal &) = delete;
    ThreadRefusal &operator=(const ThreadRefusal &) = delete;

    // The threads refused so far.
    static int refused();
    // The threads let start so far.
    static int started();
};
