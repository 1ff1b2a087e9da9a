/*
 * Walks a node list up to the first node that rules it out; an empty list passes.
 */
#include "asidereader.h"

#include "enginetext.h"

bool AsideReader::all(const Grantlee::NodeList &nodes)
{
    for (const Grantlee::Node *node : nodes) {
        if (isEngineText(node))
            continue;
        // A node without this interface casts to null and rules the list out.
        const auto *reader = dynamic_cast<const AsideReader *>(node);
        if (!reader || !reader->readsLoopNamesAside())
            return false;
    }
    return true;
}
