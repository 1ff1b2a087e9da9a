#include "renderrequest.h"

#include "readfully.h"
#include "varianttreecodec.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace {

// "VLRQ" and the version of the format.
const quint32 tag = 0x564c5251;
const quint32 version = 7;
// The tag and the version, read first; then the count of the bytes of the
// fields.
const int versionBytes = 8;
const int prefixBytes = 16;

QByteArray pieceCount(int bytes)
{
    const quint32 little = qToLittleEndian(quint32(bytes));
    return QByteArray(reinterpret_cast<const char *>(&little), sizeof(little));
}

// The data's pieces, joined; false when they are no whole series of pieces
// or more than a QByteArray holds.
bool readPieces(QIODevice *device, QByteArray *bytes)
{
    for (;;) {
        quint32 little = 0;
        if (!readFully(device, reinterpret_cast<char *>(&little), sizeof(little)))
            return false;
        const quint32 size = qFromLittleEndian(little);
        if (size == 0)
            return true;
        if (size > quint32(std::numeric_limits<int>::max() - bytes->size()))
            return false;
        const int at = bytes->size();
        bytes->resize(at + int(size));
        if (!readFully(device, bytes->data() + at, size))
            return false;
    }
}

} // namespace

void RenderRequest::encode(const VariantTreeCodec::PieceWriter &write) const
{
    QByteArray fields;
    QDataStream stream(&fields, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    stream << tag << version << quint64(0) << target << templateFolder << templateFileName
           << characters << templateLoads << rangeTurns << textToFile << files << dataBytes;
    stream.device()->seek(prefixBytes - int(sizeof(quint64)));
    stream << quint64(fields.size() - prefixBytes);
    write(fields);
    VariantTreeCodec::encode(data, [&write](const QByteArray &piece) {
        write(pieceCount(piece.size()));
        write(piece);
    });
    write(pieceCount(0));
}

QByteArray RenderRequest::encoded() const
{
    QByteArray bytes;
    encode([&bytes](const QByteArray &piece) { bytes.append(piece); });
    return bytes;
}

bool RenderRequest::decode(QIODevice *device, RenderRequest *request, bool *otherVersion)
{
    return decodeFields(device, request, otherVersion) && decodeData(device, request);
}

bool RenderRequest::decodeFields(QIODevice *device, RenderRequest *request, bool *otherVersion)
{
    QByteArray head(versionBytes, Qt::Uninitialized);
    if (!readFully(device, head.data(), versionBytes))
        return false;
    quint32 readTag = 0;
    quint32 readVersion = 0;
    QDataStream(head) >> readTag >> readVersion;
    if (otherVersion)
        *otherVersion = readTag == tag && readVersion != version;
    if (readTag != tag || readVersion != version)
        return false;
    QByteArray sizeBytes(prefixBytes - versionBytes, Qt::Uninitialized);
    if (!readFully(device, sizeBytes.data(), sizeBytes.size()))
        return false;
    quint64 size = 0;
    QDataStream(sizeBytes) >> size;
    if (size > quint64(std::numeric_limits<int>::max()))
        return false;
    QByteArray fields(int(size), Qt::Uninitialized);
    if (!readFully(device, fields.data(), fields.size()))
        return false;
    QDataStream stream(fields);
    stream.setVersion(QDataStream::Qt_5_15);
    stream >> request->target >> request->templateFolder >> request->templateFileName
        >> request->characters >> request->templateLoads >> request->rangeTurns
        >> request->textToFile >> request->files >> request->dataBytes;
    return stream.status() == QDataStream::Ok && stream.atEnd();
}

bool RenderRequest::decodeData(QIODevice *device, RenderRequest *request)
{
    QByteArray bytes;
    bytes.reserve(int(std::clamp<qint64>(request->dataBytes, 0, std::numeric_limits<int>::max())));
    QVariant data;
    if (!readPieces(device, &bytes)
        || !VariantTreeCodec::decode(bytes.constData(), bytes.size(), &data)
        || data.userType() != QMetaType::QVariantMap)
        return false;
    request->data = data.toMap();
    return true;
}
