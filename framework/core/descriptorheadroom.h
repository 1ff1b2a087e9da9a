#pragma once

// The descriptors below the bound of open files (`ulimit -n`) that a publish
// from the window must find free before it starts. The window meets a
// shortage of descriptors where it cannot fail cleanly: the X11 connection
// breaks when a shared-memory segment for a paint cannot be received, and
// GLib ends the program when a thread's wake-up pipe cannot be made. So a
// publish that would take the last ones fails at its start instead, with the
// system's reason, leaving the window what it needs to tell it and go on.
class DescriptorHeadroom
{
public:
    // What a publish holds open at its most: the render worker's pipes and
    // its own, the files of the output and of the commit, and a margin.
    static constexpr int publishDescriptors = 16;
    // What the window keeps for itself meanwhile: paints, the box that tells
    // how the publish ended, the threads of Qt's and the system's libraries.
    static constexpr int windowDescriptors = 16;

    // Throws Error, "Can't publish: " and the system's reason for a process
    // out of descriptors, when fewer than both together are free.
    static void checkPublish();
    // The descriptors this process may still open; a large number when the
    // bound is unknown or none.
    static int freeDescriptors() noexcept;
};
