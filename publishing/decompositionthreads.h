#pragma once

// Where the convex pieces of a publish are computed. The output is the same
// either way.
enum class DecompositionThreads {
    // Every outline of the document at once, on Qt's global thread pool.
    GlobalPool,
    // Each outline when its fixture's data is built, one after the other.
    CallingThread,
};
