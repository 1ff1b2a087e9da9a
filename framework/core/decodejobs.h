#pragma once

#include <functional>
#include <memory>

// One holder's jobs on GImageCache's decode pool, the one pool on which every
// whole sprite is decoded in the background, so that how many decode at once
// has one home (GImageCache::decodesAtOnce) whoever asks. The jobs end with
// their holder: finish() keeps the queued ones from ever running and waits
// for the running ones, so a holder abandons their decodes first and its
// jobs may then post to it without outliving it.
class DecodeJobs
{
public:
    DecodeJobs();
    ~DecodeJobs();
    DecodeJobs(const DecodeJobs &) = delete;
    DecodeJobs &operator=(const DecodeJobs &) = delete;

    void start(const std::function<void()> &job);
    // No job starts any more; returns once none of them runs.
    void finish();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
