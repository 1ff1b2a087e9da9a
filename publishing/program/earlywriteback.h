#pragma once

// Has the system write a rendered file to disk while the worker that wrote
// it ends, on a thread of its own, so that the commit's sync, which still
// follows and is the one that counts, finds little left to write. Only a
// head start: where no thread can be had, nothing is done.
namespace EarlyWriteBack {

// The file stays the caller's: the thread syncs a duplicate of it.
void start(int file) noexcept;

} // namespace EarlyWriteBack
