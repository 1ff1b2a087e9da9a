#pragma once

#include "varianttreecodec.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <functional>

class BodyParts;
class QIODevice;

// What a render worker is handed on its standard input: a QDataStream
// (Qt 5.15 encoding) of a tag, the version, the count of the bytes of the
// fields below in order but the data, and those fields; then the data but
// its bodies as VariantTreeCodec writes it, after its count of bytes (four,
// little-endian); then the count of bodies and of a part's bodies (four
// bytes each) and the bodies in parts as BodyParts says, each made as it
// goes out.
// The worker answers with its exit code (RenderRequest::Outcome) and, as
// UTF-8, the reason of a failure on its standard output. The rendered text
// goes, when textToFile is set, into the file the program hands it (the
// temporary file of the program's save, which the worker neither opens nor
// names); otherwise the worker splits it into files in the staging folder
// the program hands it and answers their SplitManifest. The answer ends
// with RenderAnswer's mark. A request of another version is answered with
// RenderAnswer's refusal alone, before anything else is read.
struct RenderRequest
{
    enum Outcome {
        Rendered = 0,
        // The render failed with a reason of its own: a template error or
        // one of the budget's limits.
        Failed = 2,
        // An allocation failed at the worker's memory limit.
        OutOfMemory = 3,
        // The request is of another version than the worker's.
        OtherVersion = 4,
    };

    // The worker's answer to a request that came cut or damaged.
    static constexpr char cutReason[] = "Can't publish: the render worker got no whole request";

    // Named in the messages of failures.
    QString target;
    QString templateFolder;
    QString templateFileName;
    qint64 characters = 0;
    qint32 templateLoads = 0;
    qint64 rangeTurns = 0;
    bool textToFile = false;
    // The most files a split writes, each piece counted.
    qint32 files = 0;
    // About the bytes of the encoded data, or more, known before it is
    // encoded: the worker's memory bound follows it. 0 when not known.
    qint64 dataBytes = 0;
    // What the worker makes the template's variables from (TemplateCopy);
    // where makeBodies is set, without its bodies.
    QVariantMap data;
    // The bodies from first to before last, asked for a part at a time as
    // they go out, on several threads at once; unset, the bodies are data's.
    using BodyMaker = std::function<QVariantList(int first, int last)>;
    BodyMaker makeBodies;
    int bodyCount = 0;

    // Hands the request to write piece by piece as it is encoded, never
    // holding more than a few parts of the bodies; what write throws ends
    // the encoding.
    void encode(const VariantTreeCodec::PieceWriter &write) const;
    // All of those pieces in one.
    QByteArray encoded() const;
    // Reads the request's bytes from the device, waiting for them; false
    // when they are no whole request, with otherVersion set when they are
    // one of another version, of which nothing but the version was read.
    // The data holds the bodies.
    static bool decode(QIODevice *device, RenderRequest *request, bool *otherVersion = nullptr);
    // The same in steps: the fields but the data; then the data but its
    // bodies, and how they come in parts, which are read from the device
    // next (BodyParts).
    static bool decodeFields(QIODevice *device, RenderRequest *request,
                             bool *otherVersion = nullptr);
    static bool decodeHead(QIODevice *device, RenderRequest *request, BodyParts *parts);
};
