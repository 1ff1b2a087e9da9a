/*
 * Writes a render request as a stream of pieces and reads it back in the same order: the fixed
 * fields, the data without its bodies, then the bodies in counted parts. encode makes the parts on
 * a pool of threads and passes them on in order, while decode runs decodeFields, decodeHead and a
 * loop over the parts on one device, each step starting where the last stopped. A change to the
 * layout has to be made on both sides and needs a new version number, since a reader accepts just
 * its own.
 */
#include "renderrequest.h"

#include "bodyparts.h"
#include "readfully.h"
#include "systembounds.h"
#include "taskthreads.h"
#include "templatecopy.h"
#include "varianttreecodec.h"

#include <QDataStream>
#include <QIODevice>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// "VLRQ" and the version of the format.
const quint32 tag = 0x564c5251;
const quint32 version = 8;
// The tag and the version, read first; then the count of the bytes of the
// fields.
const int versionBytes = 8;
const int prefixBytes = 16;

// The parts are small trees; the threads that make them need little stack.
const size_t partStackBytes = 4 * 1024 * 1024;

QByteArray count(quint32 number)
{
    const quint32 little = qToLittleEndian(number);
    return QByteArray(reinterpret_cast<const char *>(&little), sizeof(little));
}

// The bytes after their count, in pieces of at most the codec's piece.
void writeCounted(const QByteArray &bytes, const VariantTreeCodec::PieceWriter &write)
{
    // The pieces that follow point into bytes without copying, so write must use or copy each one
    // before it returns.
    write(count(quint32(bytes.size())));
    for (int at = 0; at < bytes.size(); at += VariantTreeCodec::pieceBytes)
        write(QByteArray::fromRawData(bytes.constData() + at,
                                      std::min(VariantTreeCodec::pieceBytes, bytes.size() - at)));
}

// The parts are made on threads, a few ahead, and go on in order as each is
// made: the worker has its first part as soon as that is made, and what
// waits to be handed on stays small however many bodies there are.
void writeParts(const BodyParts &parts, const RenderRequest::BodyMaker &makeBodies,
                const VariantTreeCodec::PieceWriter &write)
{
    // idealThreadCount gives -1 when the number of processors can't be detected.
    const int threads = std::max(1, QThread::idealThreadCount());
    TaskThreads pool(threads, partStackBytes);
    pool.runInOrder<QByteArray>(
        parts.parts(), threads,
        [&parts, &makeBodies](int part) {
            SystemBounds::checkAddressSpace();
            const int firstBody = parts.firstBody(part);
            QByteArray bytes;
            VariantTreeCodec::encode(makeBodies(firstBody, firstBody + parts.bodiesOf(part)),
                                     &bytes);
            return bytes;
        },
        [&write](QByteArray &bytes) {
            writeCounted(bytes, write);
            bytes = QByteArray();
        });
    // A zero count with no bytes after it closes the parts.
    write(count(0));
}

} // namespace

void RenderRequest::encode(const VariantTreeCodec::PieceWriter &write) const
{
    QByteArray fields;
    QDataStream stream(&fields, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    stream << tag << version << quint64(0) << target << templateFolder << templateFileName
           << characters << templateLoads << rangeTurns << textToFile << files << dataBytes;
    // The count went out as 0 because the length was not yet known. It is now overwritten in place
    // at offset 8: with 116 bytes in all it becomes 100, as the 16 bytes of the prefix don't
    // count.
    stream.device()->seek(prefixBytes - int(sizeof(quint64)));
    stream << quint64(fields.size() - prefixBytes);
    write(fields);

    // The bodies are taken out of a copy, as they travel in parts and the request itself stays
    // unchanged.
    QVariantMap head = data;
    const QVariantList listed = head.take(TemplateCopy::bodies()).toList();
    QByteArray headBytes;
    VariantTreeCodec::encode(head, &headBytes);
    writeCounted(headBytes, write);
    // last is not included: 4 and 8 give the four bodies 4 to 7. The lambda holds listed by
    // reference, which lives until encode returns.
    const BodyMaker maker = makeBodies ? makeBodies : [&listed](int first, int last) {
        return listed.mid(first, last - first);
    };
    const int bodies = makeBodies ? bodyCount : listed.size();
    const BodyParts parts(bodies, BodyParts::partItemsFor(bodies, QThread::idealThreadCount()));
    // The size of a part depends on this machine's processors, so it is sent along for the reader
    // to lay out the same parts. decodeHead reads the two numbers in this order.
    write(count(quint32(parts.bodyCount())) + count(quint32(parts.partItems())));
    writeParts(parts, maker, write);
}

QByteArray RenderRequest::encoded() const
{
    QByteArray bytes;
    encode([&bytes](const QByteArray &piece) { bytes.append(piece); });
    return bytes;
}

bool RenderRequest::decode(QIODevice *device, RenderRequest *request, bool *otherVersion)
{
    // An empty layout, which decodeHead replaces with the one the request names.
    BodyParts parts(0, 1);
    if (!decodeFields(device, request, otherVersion) || !decodeHead(device, request, &parts))
        return false;
    QVariantList bodies;
    for (int part = 0; part < parts.parts(); ++part) {
        QByteArray bytes;
        QVariantList partBodies;
        if (!BodyParts::readCounted(device, &bytes) || !parts.decode(part, bytes, &partBodies))
            return false;
        // Parts arrive in order, so appending them restores the order of the bodies.
        bodies.append(partBodies);
    }
    if (!BodyParts::readEnd(device))
        return false;
    request->data.insert(TemplateCopy::bodies(), bodies);
    return true;
}

bool RenderRequest::decodeFields(QIODevice *device, RenderRequest *request, bool *otherVersion)
{
    QByteArray head(versionBytes, Qt::Uninitialized);
    if (!readFully(device, head.data(), versionBytes))
        return false;
    quint32 readTag = 0;
    quint32 readVersion = 0;
    QDataStream(head) >> readTag >> readVersion;
    // A wrong tag means this is no request at all, which is not reported as another version. When
    // fewer than eight bytes came, the caller's value stays untouched.
    if (otherVersion)
        *otherVersion = readTag == tag && readVersion != version;
    if (readTag != tag || readVersion != version)
        return false;
    QByteArray sizeBytes(prefixBytes - versionBytes, Qt::Uninitialized);
    if (!readFully(device, sizeBytes.data(), sizeBytes.size()))
        return false;
    quint64 size = 0;
    QDataStream(sizeBytes) >> size;
    // The size of a QByteArray is an int, so a larger count is refused before the conversion below
    // could change it.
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
    // Bytes left over after the last field make the request invalid, just as missing ones do.
    return stream.status() == QDataStream::Ok && stream.atEnd();
}

bool RenderRequest::decodeHead(QIODevice *device, RenderRequest *request, BodyParts *parts)
{
    QByteArray head;
    QVariant data;
    quint32 counts[2] = {};
    // The order of these tests is the order of the stream: the two counts can be read once the
    // data before them is consumed.
    if (!BodyParts::readCounted(device, &head)
        || !VariantTreeCodec::decode(head.constData(), head.size(), &data)
        || data.userType() != QMetaType::QVariantMap
        || !readFully(device, reinterpret_cast<char *>(counts), sizeof(counts)))
        return false;
    const quint32 bodies = qFromLittleEndian(counts[0]);
    const quint32 partItems = qFromLittleEndian(counts[1]);
    if (bodies > quint32(std::numeric_limits<int>::max())
        || partItems > quint32(std::numeric_limits<int>::max()))
        return false;
    *parts = BodyParts(int(bodies), int(partItems));
    request->data = data.toMap();
    request->bodyCount = int(bodies);
    return parts->isValid();
}
