/*
 * Keeps a stack, one per thread, of the loops being rendered and answers reads of their names and
 * counters from it. A Frame pushes its entry when built, setTurn updates that entry each turn, and
 * the destructor cuts the stack back. Readers start at the innermost entry and get an answer only
 * if it belongs to their own context.
 */
#include "loopframes.h"

#include <grantlee/safestring.h>
#include <grantlee/util.h>

#include <QStringList>

#include <vector>

namespace {

struct FrameData
{
    const Grantlee::Context *context;
    // Points at the string given to the Frame, which must outlive it.
    const QString *name;
    QVariant item;
    int turn;
    int size;
};

// Innermost last.
thread_local std::vector<FrameData> frames;

// In the order counterOf numbers them.
const QStringList counterKeys {QStringLiteral("counter0"), QStringLiteral("counter"),
                               QStringLiteral("revcounter"), QStringLiteral("revcounter0"),
                               QStringLiteral("first"), QStringLiteral("last")};

} // namespace

int LoopFrames::counterOf(const QString &key)
{
    return int(counterKeys.indexOf(key));
}

bool LoopFrames::holdFor(const Grantlee::Context *context)
{
    return !frames.empty() && frames.back().context == context;
}

namespace {

// As the engine's loop writes its record: numbers, then truths.
QVariant counterValue(const FrameData &frame, int which)
{
    // On the first of three turns (turn 0, size 3) these give 0, 1, 3, 2, true and false.
    switch (which) {
    case 0:
        return frame.turn;
    case 1:
        return frame.turn + 1;
    case 2:
        return frame.size - frame.turn;
    case 3:
        return frame.size - frame.turn - 1;
    case 4:
        return frame.turn == 0;
    default:
        return frame.turn == frame.size - 1;
    }
}

} // namespace

bool LoopFrames::find(const Grantlee::Context *context, const QString &name, int counter,
                      QVariant *value)
{
    const std::vector<FrameData> &held = frames;
    if (held.empty() || held.back().context != context)
        return false;
    if (counter >= 0) {
        *value = counterValue(held.back(), counter);
        return true;
    }
    // The walk goes outwards, so an inner loop's name hides the same name further out, and it ends
    // at the first frame of another context.
    for (auto frame = held.crbegin(); frame != held.crend() && frame->context == context;
         ++frame) {
        if (*frame->name != name)
            continue;
        // The context hands text out as text that is not yet safe.
        if (frame->item.userType() == QMetaType::QString)
            *value = QVariant::fromValue(Grantlee::getSafeString(frame->item));
        else
            *value = frame->item;
        return true;
    }
    return false;
}

LoopFrames::Frame::Frame(const Grantlee::Context *context, const QString &name, int size)
    : m_index(frames.size())
{
    frames.push_back({context, &name, QVariant(), 0, size});
}

LoopFrames::Frame::~Frame()
{
    // Takes off this frame and whatever lies above it, so frames must end in the reverse order of
    // their building, on the same thread.
    frames.resize(m_index);
}

void LoopFrames::Frame::setTurn(int turn, const QVariant &item)
{
    // Found by index, as a nested loop's push may move the vector's storage.
    FrameData &frame = frames[m_index];
    frame.turn = turn;
    frame.item = item;
}
