#pragma once

#include "gurlprovider.h"

// An application's provider that counts its living objects, so tests see
// who built it and when the last reference let it go.
class CountedUrlProvider : public GUrlProvider
{
public:
    explicit CountedUrlProvider(const QString &name) : GUrlProvider(name) { ++alive; }
    ~CountedUrlProvider() override { --alive; }

    static inline int alive = 0;
};
