#pragma once

#include "bodyname.h"
#include "projectpath.h"

#include <QString>

// The typed value its rule makes of a text the test knows it lets in; a
// text the rule refuses fails the test (std::bad_optional_access).
inline ProjectPath madePath(const QString &text)
{
    return ProjectPath::made(text).path.value();
}

inline BodyName madeName(const QString &text)
{
    return BodyName::made(text).name.value();
}
