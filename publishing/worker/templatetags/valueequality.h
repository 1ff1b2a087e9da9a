#pragma once

#include <QVariant>

// The engine's comparisons of values, with a value that stands for a map (a
// body's LazyMap, an outline's point) equal to the map it stands for, at any
// depth of lists and maps: the same data compares the same whichever way the
// template read it.
namespace ValueEquality {

// As the engine's equals of ifequal and if's ==: equal values of one type.
bool equal(const QVariant &left, const QVariant &right);
// As QVariant's ==, which a list's contains uses for if's in.
bool same(const QVariant &left, const QVariant &right);

} // namespace ValueEquality
