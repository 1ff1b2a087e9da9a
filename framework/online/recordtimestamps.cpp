#include "recordtimestamps.h"

double RecordTimestamps::next(qint64 now)
{
    if (now > m_lastSecond) {
        m_lastSecond = now;
        m_count = 0;
    } else if (m_count + 1 < perSecond) {
        ++m_count;
    } else {
        ++m_lastSecond;
        m_count = 0;
    }
    // One correctly rounded division, so the shortest text of the double is
    // the exact decimal value.
    return double(m_lastSecond * perSecond + m_count) / perSecond;
}
