#pragma once

// Where the convex pieces of a publish are computed. The output is the same
// either way.
enum class ConvexPiecesPlace {
    // Every outline of the document at once, on the pool of every publish
    // (PolygonDataBatch::pool()); the asking thread takes what no thread
    // of the pool took.
    GlobalPool,
    // Each outline when its fixture's data is built, one after the other.
    CallingThread,
};
