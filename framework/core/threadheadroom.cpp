#include "threadheadroom.h"

#include <pthread.h>

namespace {

// Enough for a thread that only waits.
constexpr size_t probeStackBytes = 64 * 1024;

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
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_attr_setstacksize(&attributes, probeStackBytes);
    pthread_t started[maximumThreads];
    int count = 0;
    while (count < threads && count < maximumThreads
           && pthread_create(&started[count], &attributes, waitAtGate, &gate) == 0)
        ++count;
    pthread_attr_destroy(&attributes);
    pthread_mutex_lock(&gate.mutex);
    gate.open = true;
    pthread_cond_broadcast(&gate.opened);
    pthread_mutex_unlock(&gate.mutex);
    for (int i = 0; i < count; ++i)
        pthread_join(started[i], nullptr);
    return count == threads;
}
