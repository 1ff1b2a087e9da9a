#pragma once

#include "constructorp1.h"

// Builds a Concrete from one argument and hands it out as a Base, which needs
// a virtual destructor: the shared pointer deletes it through Base.
template<class Base, class Concrete, class Arg>
class ConcreteConstructorP1 : public ConstructorP1<Base, Arg>
{
public:
    using ConstructorP1<Base, Arg>::ConstructorP1;
    ~ConcreteConstructorP1() override = default;

    QSharedPointer<Base> construct(const Arg &arg) override
    {
        return QSharedPointer<Base>(new Concrete(arg));
    }
};
