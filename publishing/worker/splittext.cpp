/*
 * Collects the rendered text and counts each marker line once its line break arrives, throwing at
 * the first past the budget. The scan position and line start persist between writes, so a line
 * may arrive in several parts.
 */
#include "splittext.h"

#include "error.h"
#include "splitmarker.h"

#include <QtEndian>

#include <utility>

SplitText::SplitText(int fileBudget, QString tooManyFiles)
    : m_fileBudget(fileBudget), m_tooManyFiles(std::move(tooManyFiles))
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

QByteArray SplitText::takeUnits()
{
    m_scanned = m_lineStart = 0;
    return std::exchange(m_units, QByteArray());
}

qint64 SplitText::writeData(const char *data, qint64 length)
{
    if (m_spent)
        return length;
    m_units.append(data, int(length));
    // Rounds down, so half a unit at the end waits for the next write.
    const int units = m_units.size() / 2;
    const char *text = m_units.constData();
    for (; m_scanned < units; ++m_scanned) {
        if (qFromLittleEndian<quint16>(text + 2 * m_scanned) == '\n') {
            countMarker(m_scanned);
            m_lineStart = m_scanned + 1;
        }
    }
    return length;
}

void SplitText::countMarker(int lineEnd)
{
    const char *line = m_units.constData() + 2 * m_lineStart;
    const bool marker = SplitMarker::isMarker(
        lineEnd - m_lineStart, [line](int i) { return qFromLittleEndian<quint16>(line + 2 * i); });
    // A last line without a break never gets here; SplitOutputWriter counts it.
    if (marker && ++m_pieces > m_fileBudget) {
        m_spent = true;
        throw Error(m_tooManyFiles, QString(), -1);
    }
}
