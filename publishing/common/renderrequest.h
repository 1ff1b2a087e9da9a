#pragma once

#include "varianttreecodec.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

class QIODevice;

// What a render worker is handed on its standard input: a QDataStream
// (Qt 5.15 encoding) of a tag, the version, the count of the bytes of the
// fields below in order but the data, and those fields; then the data as
// VariantTreeCodec writes it, in pieces as the program makes them, each
// after its count of bytes (four, little-endian); a count of 0 ends it.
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
    // encoded: the worker holds that much for it at once, instead of
    // copying it as more comes. 0 when not known.
    qint64 dataBytes = 0;
    // What the worker makes the template's variables from (TemplateCopy).
    QVariantMap data;

    // Hands the request to write piece by piece as it is encoded, never
    // holding it whole; what write throws ends the encoding.
    void encode(const VariantTreeCodec::PieceWriter &write) const;
    // All of those pieces in one.
    QByteArray encoded() const;
    // Reads the request's bytes from the device, waiting for them; false
    // when they are no whole request, with otherVersion set when they are
    // one of another version, of which nothing but the version was read.
    static bool decode(QIODevice *device, RenderRequest *request, bool *otherVersion = nullptr);
    // The same in two steps: the fields but the data, then the data.
    static bool decodeFields(QIODevice *device, RenderRequest *request,
                             bool *otherVersion = nullptr);
    static bool decodeData(QIODevice *device, RenderRequest *request);
};
