/*
 * Turns the list of staged files into bytes and back with QDataStream, checking each entry as it
 * is read. encoded and decode must keep the same order of fields, and maximumBytes follows from
 * that layout.
 */
#include "splitmanifest.h"

#include "piecename.h"

#include <QDataStream>

namespace {

// A count, and for each file a name's length and bytes, a size and a count.
const qint64 countBytes = 4;
// QDataStream puts a four-byte length in front of a byte array.
const qint64 fileBytesBesideName = 4 + 8 + 4;

} // namespace

QByteArray SplitManifest::encoded(const QList<File> &files)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    stream << quint32(files.size());
    for (const File &file : files)
        stream << file.name.toUtf8() << file.bytes << file.timesNamed;
    return bytes;
}

bool SplitManifest::decode(const QByteArray &bytes, int maximumFiles, QList<File> *files)
{
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_5_15);
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || count > quint32(maximumFiles))
        return false;
    files->clear();
    for (quint32 i = 0; i < count; ++i) {
        QByteArray name;
        File file;
        stream >> name >> file.bytes >> file.timesNamed;
        // When a later entry fails, the entries before it are already in files, so a caller must
        // not use the list after false.
        if (stream.status() != QDataStream::Ok || name.size() > PieceName::maximumBytes
            || file.bytes < 0 || file.timesNamed < 1)
            return false;
        file.name = QString::fromUtf8(name);
        files->append(file);
    }
    return stream.atEnd();
}

qint64 SplitManifest::maximumBytes(int files)
{
    // For 2 files: 4 + 2 * (16 + 1024) = 2084 bytes.
    return countBytes + qint64(files) * (fileBytesBesideName + PieceName::maximumBytes);
}

QByteArray SplitManifest::stagedName(int index)
{
    return QByteArray::number(index);
}
