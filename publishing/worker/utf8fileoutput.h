#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Takes a render's text as UTF-16 code units (little-endian, as
// LimitedTextOutput hands them on) and writes it as UTF-8 into an open file
// while the render goes on, starting the file's write-back as it goes, so
// that the commit's sync finds little left to do. A pair of code units that
// two writes split is joined first, so the bytes are those of the whole text
// converted at once. A write that fails stops the writing, not the render:
// a render that fails tells its own reason, as when the text was written
// after it.
class Utf8FileOutput : public QIODevice
{
public:
    // Without a file (-1) the text goes nowhere.
    explicit Utf8FileOutput(int file);

    // Writes what is still held; false, with writeFailure(), where a write
    // failed.
    bool finish();
    QString writeFailure() const { return m_failure; }
    qint64 writtenBytes() const { return m_written; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override;

private:
    void writeHeld();

    const int m_file;
    // A first half of a pair, waiting for the second.
    QString m_highHalf;
    QByteArray m_held;
    qint64 m_written = 0;
    QString m_failure;
};
