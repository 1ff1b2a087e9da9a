#pragma once

#include "constructorbase.h"

#include <QSharedPointer>

// A registry record that builds a new object of some subclass of Base from
// one argument.
template<class Base, class Arg> class ConstructorP1 : public ConstructorBase
{
public:
    using ConstructorBase::ConstructorBase;

    virtual QSharedPointer<Base> construct(const Arg &arg) = 0;
};
