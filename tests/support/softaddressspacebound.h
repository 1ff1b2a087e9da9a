#pragma once

#include "softresourcebound.h"

// Lowers this process's soft bound of its address space (`ulimit -v`) for
// its life, and gives the old one back when it goes.
class SoftAddressSpaceBound : public SoftResourceBound
{
public:
    explicit SoftAddressSpaceBound(rlim_t bytes) : SoftResourceBound(RLIMIT_AS, bytes) { }
};
