/*
 * Splits the rendered text at its marker lines and writes the last piece of each name into the
 * staging folder. One pass records byte ranges without copying any piece; the names are then
 * checked against each other, and a second loop trims and writes. An index means the same file in
 * the returned list, in lastPieces and in the staged name, so their order must stay in step.
 */
#include "splitoutputwriter.h"

#include "error.h"
#include "filetools.h"
#include "piecename.h"
#include "splitmarker.h"
#include "writefully.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QVector>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

SplitOutputWriter::SplitOutputWriter(QString folder, int stagingFolder, int fileBudget,
                                     QString tooManyFiles)
    : m_folder(std::move(folder)), m_stagingFolder(stagingFolder), m_fileBudget(fileBudget),
      m_tooManyFiles(std::move(tooManyFiles))
{
}

// Every name is checked, and every file's last piece known, before the first
// file is written.
QList<SplitManifest::File> SplitOutputWriter::write(const QByteArray &text) const
{
    QList<SplitManifest::File> files;
    QVector<Range> lastPieces;
    QHash<QString, int> fileOfName;
    int pieces = 0;
    int current = -1;
    bool textBeforeMarkers = false;
    for (int begin = 0; begin < text.size();) {
        const int newline = text.indexOf('\n', begin);
        const int end = newline < 0 ? text.size() : newline;
        const int length = end - begin;
        const char *line = text.constData() + begin;
        if (SplitMarker::isMarker(length, [line](int i) { return line[i]; })) {
            // Counts markers, not distinct names: a name repeated three times uses up three of the
            // budget.
            if (++pieces > m_fileBudget)
                throw Error(m_tooManyFiles, QString(), -1);
            const QString name = QString::fromUtf8(line + SplitMarker::sideLength,
                                                   length - 2 * SplitMarker::sideLength);
            PieceName::check(m_folder, name);
            // Files are keyed by the cleaned path, so spellings of one path that pass the check
            // share an entry.
            const QString file = QDir::cleanPath(name);
            current = fileOfName.value(file, -1);
            if (current < 0) {
                current = files.size();
                fileOfName.insert(file, current);
                files.append(SplitManifest::File {file, 0, 0});
                lastPieces.append(Range());
            }
            ++files[current].timesNamed;
            const int content = newline < 0 ? text.size() : newline + 1;
            // Replaces the range of an earlier piece of this name, so the last one wins. A marker
            // ending the text without a line break gets an empty range at the text's end.
            lastPieces[current] = Range {content, content};
        } else if (current >= 0) {
            // Stops before this line's own break, which joins the piece only when another line
            // follows.
            lastPieces[current].end = end;
        } else if (!textBeforeMarkers) {
            textBeforeMarkers = !QString::fromUtf8(line, length).trimmed().isEmpty();
        }
        // Without a further line break this lands past the text's size and ends the loop.
        begin = end + 1;
    }
    // A document without bodies renders no marker, and there is nothing to
    // write; text without a marker is an exporter's mistake.
    if (files.isEmpty() && textBeforeMarkers)
        PieceName::fail(m_folder, tr("the exporter's output holds no \"--- name ---\" line"));
    PieceName::checkNoFileIsAFolder(m_folder,
                                    QSet<QString>(fileOfName.keyBegin(), fileOfName.keyEnd()));
    for (int i = 0; i < files.size(); ++i) {
        const Range piece = withoutOuterBlankLines(text, lastPieces.at(i));
        writeFile(i, files.at(i).name, text.constData() + piece.begin, piece.end - piece.begin);
        files[i].bytes = piece.end - piece.begin;
    }
    return files;
}

SplitOutputWriter::Range SplitOutputWriter::withoutOuterBlankLines(const QByteArray &text,
                                                                   Range piece)
{
    // A piece of nothing but line breaks ends up empty here, and its file is still created, with 0
    // bytes.
    while (piece.begin < piece.end && text.at(piece.begin) == '\n')
        ++piece.begin;
    int end = piece.end;
    // The first byte is no line break, so this stops there at the latest.
    while (end > piece.begin && text.at(end - 1) == '\n')
        --end;
    // Gives back one of the breaks skipped above, if there was one: "\n\nx\n\n" becomes "x\n",
    // while "x" stays without a break.
    piece.end = std::min(end + 1, piece.end);
    return piece;
}

void SplitOutputWriter::writeFile(int index, const QString &name, const char *data, int size) const
{
    // The staged name comes from the index, so folders in the template's name play no part in the
    // path opened. O_EXCL makes an existing file an error instead of overwriting it.
    const int file = ::openat(m_stagingFolder, SplitManifest::stagedName(index).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file < 0)
        failToWrite(name, errno);
    if (const int code = writeFully(file, data, size)) {
        ::close(file);
        failToWrite(name, code);
    }
    if (::fsync(file) != 0) {
        // Saved first, because close may change errno.
        const int code = errno;
        ::close(file);
        failToWrite(name, code);
    }
    if (::close(file) != 0)
        failToWrite(name, errno);
}

// In the words of the program's own saves.
void SplitOutputWriter::failToWrite(const QString &name, int code) const
{
    FileTools::failToWrite(m_folder + QLatin1Char('/') + name, qt_error_string(code));
}
