/*
 * Turns a render request into one block of bytes and reads it back from a device. Both directions
 * must keep the same stream version and field order: a prefix of tag, version and size, then the
 * fields, then the data tree in a codec of its own. The reader checks each part before it goes on
 * to the next.
 */
#include "renderrequest.h"

#include "readfully.h"
#include "varianttreecodec.h"

#include <QDataStream>
#include <QIODevice>

#include <limits>

namespace {

// "VLRQ" and the version of the format.
const quint32 tag = 0x564c5251;
const quint32 version = 6;
// The tag and the version, read first; then the count of the bytes after them.
const int versionBytes = 8;
const int prefixBytes = 16;

} // namespace

QByteArray RenderRequest::encoded() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    stream << tag << version << quint64(0) << target << templateFolder << templateFileName
           << characters << templateLoads << rangeTurns << textToFile << files;
    VariantTreeCodec::encode(data, &bytes);
    // The reader takes the rest in one piece of the size written here.
    stream.device()->seek(prefixBytes - int(sizeof(quint64)));
    // Overwrites the 0 written above, at offset 16 - 8 = 8. A request of 116 bytes in all gets 100
    // here.
    stream << quint64(bytes.size() - prefixBytes);
    return bytes;
}

bool RenderRequest::decode(QIODevice *device, RenderRequest *request, bool *otherVersion)
{
    QByteArray head(versionBytes, Qt::Uninitialized);
    if (!readFully(device, head.data(), versionBytes))
        return false;
    quint32 readTag = 0;
    quint32 readVersion = 0;
    QDataStream(head) >> readTag >> readVersion;
    // Set only once the first eight bytes are read, and true only for the right tag with another
    // version, which tells such a request from foreign bytes.
    if (otherVersion)
        *otherVersion = readTag == tag && readVersion != version;
    if (readTag != tag || readVersion != version)
        return false;
    QByteArray sizeBytes(prefixBytes - versionBytes, Qt::Uninitialized);
    if (!readFully(device, sizeBytes.data(), sizeBytes.size()))
        return false;
    quint64 size = 0;
    QDataStream(sizeBytes) >> size;
    // A QByteArray is sized by an int in Qt 5.
    if (size > quint64(std::numeric_limits<int>::max()))
        return false;
    QByteArray bytes(int(size), Qt::Uninitialized);
    if (!readFully(device, bytes.data(), bytes.size()))
        return false;
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_5_15);
    stream >> request->target >> request->templateFolder >> request->templateFileName
        >> request->characters >> request->templateLoads >> request->rangeTurns
        >> request->textToFile >> request->files;
    // From here on, a false return may leave fields of the request already changed.
    if (stream.status() != QDataStream::Ok)
        return false;
    const qint64 header = stream.device()->pos();
    QVariant data;
    if (!VariantTreeCodec::decode(bytes.constData() + header, bytes.size() - header, &data)
        || data.userType() != QMetaType::QVariantMap)
        return false;
    request->data = data.toMap();
    return true;
}
