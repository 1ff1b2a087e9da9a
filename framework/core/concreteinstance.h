#pragma once

#include "constructorbase.h"

#include <QSharedPointer>

// A registry record that hands out one shared object to every caller.
template<class Base> class ConcreteInstance : public ConstructorBase
{
public:
    ConcreteInstance(const QString &typeName, const QSharedPointer<Base> &instance)
        : ConstructorBase(typeName), m_instance(instance)
    {
    }

    virtual QSharedPointer<Base> instance() const { return m_instance; }

private:
    QSharedPointer<Base> m_instance;
};
