#pragma once

#include <QtGlobal>

// The most work on one image Qt does on the calling thread: above it, Qt
// splits the work over its global pool and waits for the pool's threads,
// also for one the system refused, for ever. Counted in bytes for a
// conversion of the image's format, in pixels of the source for a smooth
// scaling. The program's conversions, scalings and the windows' icon stay
// within it. Easy to get wrong: the number is Qt's, copied here once; a Qt
// that splits smaller work needs it lowered.
class QtPoolThreshold
{
public:
    static constexpr qint64 units = 64 * 1024;
};
