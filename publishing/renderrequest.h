#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

class QIODevice;

// What a render worker is handed on its standard input: a QDataStream
// (Qt 5.15 encoding) of a tag, the fields below in order, and nothing else.
// The worker answers on its standard output and with its exit code
// (RenderRequest::Outcome): the rendered text as UTF-16 code units,
// little-endian, or the reason of its failure as UTF-8.
struct RenderRequest
{
    enum Outcome {
        Rendered = 0,
        // The render failed with a reason of its own: a template error or
        // one of the budget's limits.
        Failed = 2,
        // An allocation failed at the worker's memory limit.
        OutOfMemory = 3,
    };

    // Named in the messages of failures.
    QString target;
    QString templateFolder;
    QString templateFileName;
    qint64 characters = 0;
    qint32 templateLoads = 0;
    qint64 rangeTurns = 0;
    // The global and bodies variables of the template.
    QVariantMap data;

    QByteArray encoded() const;
    // False when the bytes are no whole request.
    static bool decode(QIODevice *device, RenderRequest *request);
};
