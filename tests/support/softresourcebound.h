#pragma once

#include <sys/resource.h>

// Lowers this process's soft bound of a resource (as `ulimit` does) for its
// life, and gives the old one back when it goes. Nothing in between need
// allocate or open a file: the bound may leave too little for that.
class SoftResourceBound
{
public:
    SoftResourceBound(int resource, rlim_t value) : m_resource(resource)
    {
        getrlimit(m_resource, &m_old);
        const rlimit lowered {value, m_old.rlim_max};
        m_set = setrlimit(m_resource, &lowered) == 0;
    }
    ~SoftResourceBound() { setrlimit(m_resource, &m_old); }
    SoftResourceBound(const SoftResourceBound &) = delete;
    SoftResourceBound &operator=(const SoftResourceBound &) = delete;

    bool isSet() const { return m_set; }

private:
    const int m_resource;
    rlimit m_old {};
    bool m_set = false;
};
