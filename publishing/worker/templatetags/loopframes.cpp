#include "loopframes.h"

#include "lazymap.h"
#include "looprecord.h"

namespace {

thread_local LoopFrames threadFrames;

} // namespace

const LoopFrames *LoopFrames::heldFor(const Grantlee::Context *context)
{
    const LoopFrames &frames = threadFrames;
    return !frames.m_held.empty() && frames.m_held.back().context == context ? &frames : nullptr;
}

const QVariant *LoopFrames::item(const QString &name) const
{
    const Grantlee::Context *context = m_held.back().context;
    for (auto held = m_held.crbegin(); held != m_held.crend() && held->context == context;
         ++held) {
        if (*held->name != name)
            continue;
        // A fixture's entries are read of it alone: made whole, its map
        // would hold outlines the turn may never read.
        if (!LazyMap::standsForMap(*held->item) || LazyMap::carriesSource(*held->item))
            return held->item;
        if (!held->mapMade) {
            held->map = LazyMap::resolved(*held->item);
            held->mapMade = true;
        }
        return &held->map;
    }
    return nullptr;
}

QVariant LoopFrames::counter(int which) const
{
    const Held &held = m_held.back();
    return LoopRecord::value(which, held.turn, held.size);
}

LoopFrames::Frame::Frame(const Grantlee::Context *context, const QString &name, int size)
    : m_frames(threadFrames), m_index(m_frames.m_held.size())
{
    m_frames.m_held.push_back({context, &name, nullptr, 0, size, QVariant(), false});
}

LoopFrames::Frame::~Frame()
{
    m_frames.m_held.resize(m_index);
}

void LoopFrames::Frame::setTurn(int turn, const QVariant &item)
{
    Held &held = m_frames.m_held[m_index];
    held.turn = turn;
    held.item = &item;
    held.map = QVariant();
    held.mapMade = false;
}

LoopFrames::Binding::Binding(const Grantlee::Context *context, const QString &name,
                             const QVariant &value)
    : m_frames(threadFrames), m_index(m_frames.m_held.size())
{
    // The loop's turn cannot move on while the binding lasts: its counters
    // are taken along, so that reading them stays a look at the last held.
    const Held &loop = m_frames.m_held.back();
    const int turn = loop.turn;
    const int size = loop.size;
    m_frames.m_held.push_back({context, &name, &value, turn, size, QVariant(), false});
}

LoopFrames::Binding::~Binding()
{
    m_frames.m_held.resize(m_index);
}
