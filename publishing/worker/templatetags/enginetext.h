#pragma once

#include <grantlee/node.h>

// Whether the node is the engine's text node, which writes its text and
// reads nothing; it is the engine's own, known by its meta-object only.
inline bool isEngineText(const Grantlee::Node *node)
{
    return qstrcmp(node->metaObject()->className(), "Grantlee::TextNode") == 0;
}
