#pragma once

#include <sys/resource.h>

// Lowers this process's soft bound of its address space (`ulimit -v`) for
// its life, and gives the old one back when it goes. Nothing in between
// need allocate: the bound may leave too little for that.
class SoftAddressSpaceBound
{
public:
    explicit SoftAddressSpaceBound(rlim_t bytes)
    {
        getrlimit(RLIMIT_AS, &m_old);
        const rlimit lowered {bytes, m_old.rlim_max};
        m_set = setrlimit(RLIMIT_AS, &lowered) == 0;
    }
    ~SoftAddressSpaceBound() { setrlimit(RLIMIT_AS, &m_old); }
    SoftAddressSpaceBound(const SoftAddressSpaceBound &) = delete;
    SoftAddressSpaceBound &operator=(const SoftAddressSpaceBound &) = delete;

    bool isSet() const { return m_set; }

private:
    rlimit m_old {};
    bool m_set = false;
};
