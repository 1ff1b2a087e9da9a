/*
 * Tests whether only transparent commands separate a project from its clean state, and logs the
 * done commands.
 */
#include "gundostack.h"

#include "genericundocommandbase.h"
#include "glogstream.h"

#include <algorithm>

namespace {

const char *const logLocation = "GUndoStack";

bool isTransparent(const QUndoCommand *command)
{
    // A null command or one of another type casts to null and counts as a change.
    const auto *generic = dynamic_cast<const GenericUndoCommandBase *>(command);
    return generic && !generic->modifiesDocument();
}

} // namespace

GUndoStack::GUndoStack() : QUndoStack(nullptr) { }

GUndoStack::~GUndoStack() = default;

bool GUndoStack::isCleanIgnoringTransparent() const
{
    if (isClean())
        return true;
    // Negative when undo and redo can no longer reach the clean state.
    if (cleanIndex() < 0)
        return false;
    const int lowest = std::min(cleanIndex(), index());
    const int highest = std::max(cleanIndex(), index());
    // Clean index 2 with index 5, or the reverse, checks commands 2, 3 and 4.
    for (int i = lowest; i < highest; ++i) {
        if (!isTransparent(command(i)))
            return false;
    }
    return true;
}

void GUndoStack::dumpToLog() const
{
    G_WARNING(logLocation) << "-----";
    for (int i = 0; i < index(); ++i) {
        const QUndoCommand *done = command(i);
        if (done)
            G_WARNING(logLocation) << i << done->text();
        else
            G_WARNING(logLocation) << i << "<nullptr>";
    }
    G_WARNING(logLocation) << "clean index:" << cleanIndex();
}
