#include "loopframes.h"

#include <QStringList>

namespace {

thread_local LoopFrames threadFrames;

// In the order counterOf numbers them.
const QStringList counterKeys {QStringLiteral("counter0"), QStringLiteral("counter"),
                               QStringLiteral("revcounter"), QStringLiteral("revcounter0"),
                               QStringLiteral("first"), QStringLiteral("last")};

} // namespace

int LoopFrames::counterOf(const QString &key)
{
    return int(counterKeys.indexOf(key));
}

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
        if (*held->name == name)
            return &held->item;
    }
    return nullptr;
}

QVariant LoopFrames::counter(int which) const
{
    // As the engine's loop writes its record: numbers, then truths.
    const Held &held = m_held.back();
    switch (which) {
    case 0:
        return held.turn;
    case 1:
        return held.turn + 1;
    case 2:
        return held.size - held.turn;
    case 3:
        return held.size - held.turn - 1;
    case 4:
        return held.turn == 0;
    default:
        return held.turn == held.size - 1;
    }
}

LoopFrames::Frame::Frame(const Grantlee::Context *context, const QString &name, int size)
    : m_frames(threadFrames), m_index(m_frames.m_held.size())
{
    m_frames.m_held.push_back({context, &name, QVariant(), 0, size});
}

LoopFrames::Frame::~Frame()
{
    m_frames.m_held.resize(m_index);
}

void LoopFrames::Frame::setTurn(int turn, const QVariant &item)
{
    Held &held = m_frames.m_held[m_index];
    held.turn = turn;
    held.item = item;
}
