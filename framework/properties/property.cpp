/*
 * Numbers properties as they are constructed, from 0 up, and supplies defaults that subclasses may
 * override.
 */
#include "property.h"

#include <QAtomicInt>
#include <QHash>

namespace {

QAtomicInt nextPropertyId(0);

} // namespace

Property::Property(GProject *owner) : m_owner(owner), m_id(nextPropertyId.fetchAndAddOrdered(1)) { }

Property::~Property() = default;

bool Property::isValueComparable()
{
    return true;
}

bool Property::reservedQuery()
{
    return true;
}

QString Property::key() const
{
    return QString();
}

bool Property::keyLessThan(const QString &otherKey) const
{
    // key() is virtual, so a subclass that overrides it alone also changes this ordering.
    return key() < otherKey;
}

int Property::commandId() const
{
    return static_cast<int>(qHash(static_cast<const void *>(this), 0));
}
