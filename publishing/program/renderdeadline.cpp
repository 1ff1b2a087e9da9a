/*
 * Counts down from construction; expiry interrupts nothing by itself and shows only when a caller
 * asks.
 */
#include "renderdeadline.h"

#include "error.h"

RenderDeadline::RenderDeadline(std::chrono::milliseconds time, QString spentMessage)
    : m_time(time), m_timer(time), m_spentMessage(std::move(spentMessage))
{
}

void RenderDeadline::check() const
{
    if (m_timer.hasExpired())
        throw Error(m_spentMessage, QString(), -1);
}
