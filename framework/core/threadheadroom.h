#pragma once

// Whether the system starts threads now. Some of Qt's parts start a thread
// and then wait for it on the calling thread for ever when the system
// refused it (the network access manager, through its bearer thread): before
// such a part is made, its threads are asked for here, and the caller does
// without the part when they are refused. The answer holds for the moment it
// was given; another process of the same user may take the room after it.
class ThreadHeadroom
{
public:
    // More are never asked for at once.
    static constexpr int maximumThreads = 8;

    // Starts that many threads at once, each waiting until all are asked
    // for, then ends them: true when every one started; false as well for
    // more than maximumThreads.
    static bool canStart(int threads) noexcept;
};
