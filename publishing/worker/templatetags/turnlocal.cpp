#include "turnlocal.h"

#include "enginetext.h"
#include "looprecord.h"

namespace {

// Loops and ifs nested in a loop whose turns render apart, at most: each
// level takes a few frames of a run's thread.
const int deepestLevel = 48;

} // namespace

bool TurnLocal::all(const Grantlee::NodeList &nodes, int depth, int level)
{
    if (level > deepestLevel)
        return false;
    for (const Grantlee::Node *node : nodes) {
        if (isEngineText(node))
            continue;
        const auto *local = dynamic_cast<const TurnLocal *>(node);
        if (!local || !local->keepsToTurn(depth, level))
            return false;
    }
    return true;
}

bool TurnLocal::readsWithin(const QStringList &path, int depth)
{
    if (path.isEmpty() || path.first() != LoopRecord::name())
        return true;
    int parents = 0;
    while (parents + 1 < path.size() && path.at(parents + 1) == LoopRecord::parentName())
        ++parents;
    return parents <= depth && parents + 1 < path.size()
        && LoopRecord::counterOf(path.at(parents + 1)) >= 0;
}
