#pragma once

#include <QVariant>

#include <cstddef>

// About what a value of the template data takes in memory, its nested lists,
// maps and text included, as Qt 5 lays them out on a 64-bit system: an
// estimate that orders and bounds what the worker keeps, not a count of the
// allocator's bytes. Text and containers shared between values count each
// time they are held, so a shared key or default is counted too often, never
// too seldom.
namespace DataFootprint {

size_t bytes(const QVariant &value);

} // namespace DataFootprint
