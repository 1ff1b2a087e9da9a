#pragma once

#include "splitmanifest.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

// The render worker's part of a multi-file exporter's output: splits the
// UTF-8 text where it lies, at its "--- name ---" lines (a whole line, a
// name of at least one character, taken greedily), checks the names and
// their count, and writes the last piece of each name, its outer blank lines
// trimmed, as a flat file of the staging folder the program opened, synced
// to disk. Lines before the first marker belong to no file; a text of white
// space only writes nothing. Time and memory are linear in the text; the
// pieces are counted as their markers come, and the split stops at the first
// past the budget.
class SplitOutputWriter
{
    Q_DECLARE_TR_FUNCTIONS(SplitOutputWriter)

public:
    // The folder the files are for names them in the reasons; tooManyFiles
    // is the reason for more pieces than the budget.
    SplitOutputWriter(QString folder, int stagingFolder, int fileBudget, QString tooManyFiles);

    // Returns the files written, for the manifest. Throws Error for other
    // text without a marker, past the budget, for a name PieceName refuses,
    // and with the system's reason for a file that cannot be written.
    QList<SplitManifest::File> write(const QByteArray &text) const;

private:
    // Bytes of the text, from begin to end.
    struct Range
    {
        int begin = 0;
        int end = 0;
    };

    // Without the blank lines at its start, and with one line break at most
    // of those at its end.
    static Range withoutOuterBlankLines(const QByteArray &text, Range piece);
    void writeFile(int index, const QString &name, const char *data, int size) const;
    [[noreturn]] void failToWrite(const QString &name, int code) const;

    const QString m_folder;
    const int m_stagingFolder;
    const int m_fileBudget;
    const QString m_tooManyFiles;
};
