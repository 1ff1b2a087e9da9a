#include "utf8fileoutput.h"

#include "writefully.h"

#include <fcntl.h>

namespace {

// Written, and its write-back started, in pieces of this size.
const int heldBytes = 256 * 1024;

} // namespace

Utf8FileOutput::Utf8FileOutput(int file) : m_file(file)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // Kept between the pieces.
    if (m_file >= 0)
        m_held.reserve(2 * heldBytes);
}

qint64 Utf8FileOutput::writeData(const char *data, qint64 length)
{
    if (m_file < 0 || !m_failure.isEmpty())
        return length;
    QStringView units(reinterpret_cast<const QChar *>(data), int(length / 2));
    // Read where they are, unless a half waits for them.
    QString joined;
    if (!m_highHalf.isEmpty()) {
        joined = m_highHalf;
        joined.append(units.data(), units.size());
        m_highHalf.clear();
        units = joined;
    }
    if (!units.isEmpty() && units.back().isHighSurrogate()) {
        m_highHalf = units.right(1).toString();
        units.chop(1);
    }
    m_held += units.toUtf8();
    if (m_held.size() >= heldBytes)
        writeHeld();
    return length;
}

bool Utf8FileOutput::finish()
{
    if (m_file >= 0 && m_failure.isEmpty()) {
        m_held += m_highHalf.toUtf8();
        m_highHalf.clear();
        writeHeld();
    }
    return m_failure.isEmpty();
}

void Utf8FileOutput::writeHeld()
{
    if (const int code = writeFully(m_file, m_held.constData(), m_held.size())) {
        m_failure = qt_error_string(code);
        return;
    }
    // Where the system cannot, the commit's sync writes it all.
    ::sync_file_range(m_file, m_written, m_held.size(), SYNC_FILE_RANGE_WRITE);
    m_written += m_held.size();
    m_held.resize(0);
}
