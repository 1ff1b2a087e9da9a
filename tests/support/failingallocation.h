#pragma once

// While one lives, every allocation through operator new on the thread
// that made it throws std::bad_alloc, as when the memory is out, but for the
// first allowed ones, as when it runs out on the way. Other threads
// allocate as usual.
class FailingAllocation
{
public:
    explicit FailingAllocation(int allowed = 0);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation &) = delete;
    FailingAllocation &operator=(const FailingAllocation &) = delete;

    // The allocations refused on this thread since the last one was made.
    static int refused();
};
