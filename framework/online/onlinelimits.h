#pragma once

#include <QtGlobal>

// The limits of one online access. Every body has a cap and every request a
// deadline; downloads are held whole until their signature is checked, so
// theirs are larger.
struct OnlineLimits
{
    qint64 bodyCap = 4 * 1024 * 1024;
    // Aborts a transfer that moves no byte for this long.
    int silenceMilliseconds = 30 * 1000;
    // Aborts a request not finished this long after it was sent, however
    // steadily its bytes trickle in; redirects followed by the network stack
    // count against the same deadline.
    int deadlineMilliseconds = 60 * 1000;

    static OnlineLimits forDownloads();
};
