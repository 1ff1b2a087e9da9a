#pragma once

// While one lives, every allocation through operator new on the thread
// that made it throws std::bad_alloc, as when the memory is out. Other
// threads allocate as usual.
class FailingAllocation
{
public:
    FailingAllocation();
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation &) = delete;
    FailingAllocation &operator=(const FailingAllocation &) = delete;

    // The allocations refused on this thread since the last one was made.
    static int refused();
};
