#pragma once

class GenericDataProvider;

// A pointer to a value store (the document, a body or a fixture) that the
// store clears when it is destroyed, so that whoever holds one finds null
// instead of a deleted body or fixture, whatever the order of deletion.
// GUI thread only, like the stores' lifetimes.
class ProviderGuard
{
public:
    ProviderGuard() = default;
    explicit ProviderGuard(GenericDataProvider *provider);
    ProviderGuard(const ProviderGuard &other);
    ProviderGuard &operator=(const ProviderGuard &other);
    ~ProviderGuard();

    void reset(GenericDataProvider *provider);
    GenericDataProvider *get() const { return m_provider; }

private:
    friend class GenericDataProvider;

    GenericDataProvider *m_provider = nullptr;
};
