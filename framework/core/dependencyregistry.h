#pragma once

#include "concreteconstructorp1.h"
#include "concreteinstance.h"

#include <QHash>
#include <QSharedPointer>
#include <QString>

#include <typeinfo>

// The platform's demangling of a type-information name; empty when the text
// is no mangled name.
QString demangledTypeName(const char *mangled);

// Lets the application replace a framework class by its own subclass: the
// application registers a record under a key, the framework resolves the key
// and falls back to its own class on a null result. Owns its records; the
// objects they build belong to their shared pointers and may outlive them.
class DependencyRegistry
{
public:
    // The application uses the process-wide registry; separate ones serve tests.
    DependencyRegistry();
    virtual ~DependencyRegistry();

    static DependencyRegistry *instance();

    // A record that builds a new Concrete from an Arg for each resolve. A
    // record already under the key is replaced and deleted.
    template<class Base, class Concrete, class Arg> void registerConstructor(const QString &key)
    {
        insert(key,
               new ConcreteConstructorP1<Base, Concrete, Arg>(
                   demangledTypeName(typeid(Concrete).name())));
    }

    // A record that hands the same object to every resolve.
    template<class Base>
    void registerInstance(const QString &key, const QSharedPointer<Base> &instance)
    {
        const Base *object = instance.data();
        const char *mangled = object ? typeid(*object).name() : typeid(Base).name();
        insert(key, new ConcreteInstance<Base>(demangledTypeName(mangled), instance));
    }

    // A new object from a constructor record or the shared one of an instance
    // record; null when nothing is registered under the key or the record
    // hands out no Base, or builds it from another argument type.
    template<class Base, class Arg>
    QSharedPointer<Base> resolve(const QString &key, const Arg &arg) const
    {
        ConstructorBase *record = m_records.value(key);
        if (auto *constructor = dynamic_cast<ConstructorP1<Base, Arg> *>(record))
            return constructor->construct(arg);
        if (auto *shared = dynamic_cast<ConcreteInstance<Base> *>(record))
            return shared->instance();
        return QSharedPointer<Base>();
    }

private:
    Q_DISABLE_COPY(DependencyRegistry)

    void insert(const QString &key, ConstructorBase *record);

    QHash<QString, ConstructorBase *> m_records;
};
