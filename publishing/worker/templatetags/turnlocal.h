#pragma once

#include <grantlee/node.h>

#include <QStringList>

// A node of the program's own tags that can tell whether it renders within
// one turn of an enclosing loop whatever the turns before left behind, so
// that the loop's turns may render apart, each run of them in a copy of the
// context as the loop began. What an earlier turn leaves is the loop
// record an inner loop puts into the loop's scope, with the record before it
// as parentloop: a node keeps to its turn when it reads the records only as
// far as they were made within the turn. A node of the engine's own tags
// may keep anything (regroup) and never does so; neither do the program's
// cycle and ifchanged, which keep what earlier turns met.
class TurnLocal
{
public:
    virtual ~TurnLocal() = default;
    // depth: the loops between the node and the loop whose turns render
    // apart, 0 in that loop's own body; level: the loops and ifs between.
    virtual bool keepsToTurn(int depth, int level) const = 0;

    // Every node of the list such a node, or text, and not too deep for the
    // stack of a thread.
    static bool all(const Grantlee::NodeList &nodes, int depth, int level);
    // Whether a path of names read at depth stays within the turn: one that
    // starts with forloop goes through parentloop at most depth times and
    // then reads a counter.
    static bool readsWithin(const QStringList &path, int depth);
};
