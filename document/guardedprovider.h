#pragma once

#include "providerguard.h"

// A ProviderGuard typed for the store it points to: a body, a fixture or
// the document. Reads as a plain pointer that turns null when the object
// is destroyed.
template<class T>
class GuardedProvider
{
public:
    GuardedProvider(T *object = nullptr) : m_guard(object) { }

    GuardedProvider &operator=(T *object)
    {
        m_guard.reset(object);
        return *this;
    }

    T *get() const { return static_cast<T *>(m_guard.get()); }
    operator T *() const { return get(); }
    T *operator->() const { return get(); }

private:
    ProviderGuard m_guard;
};
