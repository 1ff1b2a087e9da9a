#include "asidereader.h"

bool AsideReader::all(const Grantlee::NodeList &nodes)
{
    for (const Grantlee::Node *node : nodes) {
        // The engine's text node is its own, known by its meta-object only.
        if (qstrcmp(node->metaObject()->className(), "Grantlee::TextNode") == 0)
            continue;
        const auto *reader = dynamic_cast<const AsideReader *>(node);
        if (!reader || !reader->readsLoopNamesAside())
            return false;
    }
    return true;
}
