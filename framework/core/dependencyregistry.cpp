/*
 * Keeps one owned record per key and turns mangled type names into readable ones.
 */
#include "dependencyregistry.h"

#include <cstdlib>
#include <cxxabi.h>

QString demangledTypeName(const char *mangled)
{
    int status = 0;
    char *demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString name = status == 0 ? QString::fromUtf8(demangled) : QString();
    // The buffer comes from malloc; on failure it is null, and freeing null does nothing.
    std::free(demangled);
    return name;
}

DependencyRegistry::DependencyRegistry() = default;

DependencyRegistry::~DependencyRegistry()
{
    qDeleteAll(m_records);
}

DependencyRegistry *DependencyRegistry::instance()
{
    static DependencyRegistry registry;
    return &registry;
}

void DependencyRegistry::insert(const QString &key, ConstructorBase *record)
{
    // A new key gives a null slot, so the delete is harmless.
    ConstructorBase *&slot = m_records[key];
    delete slot;
    slot = record;
}
