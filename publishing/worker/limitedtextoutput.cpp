#include "limitedtextoutput.h"

#include "error.h"

LimitedTextOutput::LimitedTextOutput(QIODevice *sink, qint64 limit, QString spentMessage)
    : m_sink(sink), m_limit(limit), m_spentMessage(std::move(spentMessage))
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    m_stream.setDevice(this);
    // The characters arrive as the sink takes them, to be counted and handed on.
    m_stream.setCodec("UTF-16LE");
}

// What the stream still holds is dropped, never encoded: this runs as a
// failed render unwinds, often for want of memory, and an allocation that
// fails here would end the worker instead of the failure.
LimitedTextOutput::~LimitedTextOutput()
{
    m_spent = true;
    m_stream.setStatus(QTextStream::WriteFailed);
    m_stream.setDevice(nullptr);
}

void LimitedTextOutput::flush()
{
    m_stream.flush();
}

qint64 LimitedTextOutput::writeData(const char *data, qint64 length)
{
    if (m_spent)
        return length;
    const qint64 characters = length / 2;
    if (characters > m_limit - m_written) {
        m_spent = true;
        throw Error(m_spentMessage, QString(), -1);
    }
    m_written += characters;
    return m_sink->write(data, length);
}
