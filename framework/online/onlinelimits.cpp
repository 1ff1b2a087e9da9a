#include "onlinelimits.h"

OnlineLimits OnlineLimits::forDownloads()
{
    OnlineLimits limits;
    limits.bodyCap = qint64(512) * 1024 * 1024;
    // A slow line still brings a package of the cap in this time.
    limits.deadlineMilliseconds = 2 * 60 * 60 * 1000;
    return limits;
}
