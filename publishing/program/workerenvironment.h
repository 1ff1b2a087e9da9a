#pragma once

#include <QProcessEnvironment>

// The render worker's environment, made by the program from a list of the
// variables a render needs (the locale, the time zone, where programs and
// libraries are, the allocator's and the sanitizers' settings), each taken
// from this process where it is set. Easy to get wrong: a variable passed on
// because it "looks harmless" may name a socket, a display, a bus, an agent
// or a multiplexer (TMUX, DBUS_SESSION_BUS_ADDRESS, SSH_AUTH_SOCK,
// XDG_RUNTIME_DIR, ...) through which a local service outside the fence runs
// commands for whoever asks; so nothing is passed that is not on the list.
class WorkerEnvironment
{
public:
    // Each listed variable this process has, and PATH always.
    static QProcessEnvironment variables();
};
