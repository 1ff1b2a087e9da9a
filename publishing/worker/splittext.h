#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// A multi-file exporter's text as it is rendered, held for the split
// (SplitOutputWriter): UTF-16 code units, little-endian, as LimitedTextOutput
// hands them on. Its "--- name ---" lines are counted as each one ends, and
// the first past the file budget throws Error, which ends the render there:
// the worker never holds the text of more pieces than the budget (3,000,000
// one-line pieces, 42 MB, used up its memory before the split counted them).
// Later writes are dropped, as the engine hands on the rest of its text
// while the failure unwinds.
class SplitText : public QIODevice
{
public:
    SplitText(int fileBudget, QString tooManyFiles);

    // The text written, which is then no longer held here.
    QByteArray takeUnits();
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override;

private:
    void countMarker(int lineEnd);

    const int m_fileBudget;
    const QString m_tooManyFiles;
    QByteArray m_units;
    // Code units, from the text's start.
    int m_scanned = 0;
    int m_lineStart = 0;
    int m_pieces = 0;
    bool m_spent = false;
};
