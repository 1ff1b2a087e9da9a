#pragma once

#include <QtGlobal>

#include <limits>

// Hands out the "ts" values of usage records: the clock's whole second, then
// that second plus 0.001, 0.002 and so on for further records within it.
// The values are unique and strictly increasing: after the thousandth record
// of a second the next whole second is taken, and a clock that falls behind
// the last value handed out continues from that value.
class RecordTimestamps
{
public:
    static constexpr int perSecond = 1000;

    // now: whole seconds since the Unix epoch.
    double next(qint64 now);

private:
    qint64 m_lastSecond = std::numeric_limits<qint64>::min();
    int m_count = 0;
};
