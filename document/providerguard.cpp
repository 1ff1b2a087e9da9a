/*
 * Keeps a pointer and its entry in the store's list of guards in step; constructors, assignment
 * and destructor all go through reset.
 */
#include "providerguard.h"

#include "genericdataprovider.h"

ProviderGuard::ProviderGuard(GenericDataProvider *provider)
{
    reset(provider);
}

ProviderGuard::ProviderGuard(const ProviderGuard &other)
{
    reset(other.m_provider);
}

ProviderGuard &ProviderGuard::operator=(const ProviderGuard &other)
{
    reset(other.m_provider);
    return *this;
}

ProviderGuard::~ProviderGuard()
{
    reset(nullptr);
}

void ProviderGuard::reset(GenericDataProvider *provider)
{
    // This also covers self-assignment, and keeps a guard from being listed twice with one store.
    if (provider == m_provider)
        return;
    if (m_provider)
        m_provider->m_guards.removeOne(this);
    m_provider = provider;
    if (m_provider)
        m_provider->m_guards.append(this);
}
