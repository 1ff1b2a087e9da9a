#pragma once

#include <QVariant>

// The stack a render needs for the template data it walks. The engine's for
// tag, inside another loop, links the outer loop's record of each turn to
// the record of the turn before, and the chain is freed recursively when the
// outer loop ends: a level of stack for every turn, about 150 bytes each.
// A loop turns once per entry of what it walks: a list or map of the data,
// or a text, which a filter makes into a list of characters. So the stack
// grows with the longest of them; the templates' own nesting needs no more
// than a thread's usual stack.
class RenderStack
{
public:
    // Bytes for a render of data whose longest list, map or text has that
    // many entries, with a wide margin.
    static quint64 bytesFor(qint64 longestList);
    // The entries of the longest list, map or text anywhere in the data.
    static qint64 longestList(const QVariant &data);
};
