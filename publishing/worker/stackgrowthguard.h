#pragma once

#include <QByteArray>

// The main thread's stack grows as it is used, up to the stack limit; where
// the address space is used up, the system refuses that growth with the
// same fault as a wild pointer. The engine frees a deep chain of loop
// records by recursion, so a render that ran out of memory meets it as its
// failure unwinds, where the worker's answer would be lost.
//
// Once installed, a fault at an address within the main stack's reach (which
// nothing but a refused growth can be: the stack limit is not passed there)
// ends the worker with that exit code and answer; any other fault ends it as
// before. Installed from the main thread at the worker's start, before its
// memory is bounded; the answer must be short (the mark of RenderAnswer).
namespace StackGrowthGuard {

void install(int exitCode, const QByteArray &answer);

} // namespace StackGrowthGuard
