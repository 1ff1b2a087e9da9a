#pragma once

#include <QIODevice>
#include <QString>
#include <QTextStream>

// Sits between the template engine and a publish's output: the engine writes
// into stream(), the runs of a loop's turns their text straight into this
// device (WorkerLoopThreads), and the text goes on, counted on the way, to a sink that
// takes it as UTF-16 code units (little-endian), as they are: nothing is
// encoded or copied a second time. The first write past the limit of
// characters throws Error, which ends the render
// wherever the engine is; the engine knows no other way to stop. Later
// writes are dropped rather than thrown, as the engine's stream hands its
// rest over while it is being destroyed. Text not flushed when it goes is
// dropped: a render that ended well has flushed it.
class LimitedTextOutput : public QIODevice
{
public:
    LimitedTextOutput(QIODevice *sink, qint64 limit, QString spentMessage);
    ~LimitedTextOutput() override;
    LimitedTextOutput(const LimitedTextOutput &) = delete;
    LimitedTextOutput &operator=(const LimitedTextOutput &) = delete;

    QTextStream *stream() { return &m_stream; }
    // Hands everything written so far on to the sink.
    void flush();
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override;

private:
    QIODevice *m_sink;
    const qint64 m_limit;
    const QString m_spentMessage;
    qint64 m_written = 0;
    bool m_spent = false;
    QTextStream m_stream;
};
