#pragma once

#include <QString>

// A record of the dependency registry: something that hands out objects of a
// registered type. Records are told apart by run-time type tests, so the
// registry can refuse a record whose base or argument type does not fit.
class ConstructorBase
{
public:
    explicit ConstructorBase(const QString &typeName);
    virtual ~ConstructorBase();

    // The demangled name of the concrete class the record hands out.
    QString typeName() const { return m_typeName; }

private:
    Q_DISABLE_COPY(ConstructorBase)

    QString m_typeName;
};
