#pragma once

#include <grantlee/node.h>

// A node of the program's own tags that can tell whether it reads the names
// of loops only as LoopFrames holds them: the items by their names, and the
// loop record only as forloop.<counter>. A loop whose every node does so
// binds its names there instead of in the context.
class AsideReader
{
public:
    virtual ~AsideReader() = default;
    virtual bool readsLoopNamesAside() const = 0;

    // Every node of the list such a node, or text.
    static bool all(const Grantlee::NodeList &nodes);
};
