#include "threadheadroom.h"

#include <pthread.h>

namespace {

struct Gate
{
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t opened = PTHREAD_COND_INITIALIZER;
    bool open = false;
};

void *waitAtGate(void *argument)
{
    auto *gate = static_cast<Gate *>(argument);
    pthread_mutex_lock(&gate->mutex);
    while (!gate->open)
        pthread_cond_wait(&gate->opened, &gate->mutex);
    pthread_mutex_unlock(&gate->mutex);
    return nullptr;
}

} // namespace

bool ThreadHeadroom::canStart(int threads) noexcept
{
    Gate gate;
    pthread_t started[maximumThreads];
    int count = 0;
    // Of the default stack, as the threads asked for will be: where memory
    // for their stacks is short, the answer is no as well.
    while (count < threads && count < maximumThreads
           && pthread_create(&started[count], nullptr, waitAtGate, &gate) == 0)
        ++count;
    pthread_mutex_lock(&gate.mutex);
    gate.open = true;
    pthread_cond_broadcast(&gate.opened);
    pthread_mutex_unlock(&gate.mutex);
    for (int i = 0; i < count; ++i)
        pthread_join(started[i], nullptr);
    return count == threads;
}
