#pragma once

#include <QIODevice>
#include <QString>
#include <QTextStream>

class RenderDeadline;

// Sits between the template engine and a publish's output: the engine writes
// into stream(), the text goes on to the target stream and is counted on the
// way. The first write past the limit of characters, or after the deadline,
// throws Error, which ends the render wherever the engine is; the engine
// knows no other way to stop. Later writes are dropped rather than thrown,
// as the engine's stream hands its rest over while it is being destroyed.
class LimitedTextOutput : public QIODevice
{
public:
    LimitedTextOutput(QTextStream *target, qint64 limit, QString spentMessage,
                      const RenderDeadline *deadline);
    ~LimitedTextOutput() override;
    LimitedTextOutput(const LimitedTextOutput &) = delete;
    LimitedTextOutput &operator=(const LimitedTextOutput &) = delete;

    QTextStream *stream() { return &m_stream; }
    // Hands everything written so far on to the target and flushes it.
    void flush();
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override;

private:
    QTextStream *m_target;
    const qint64 m_limit;
    const QString m_spentMessage;
    const RenderDeadline *m_deadline;
    qint64 m_written = 0;
    bool m_spent = false;
    QTextStream m_stream;
};
