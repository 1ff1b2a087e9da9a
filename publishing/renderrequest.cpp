#include "renderrequest.h"

#include <QDataStream>
#include <QIODevice>

namespace {

// "VLRQ" and the version of the format.
const quint32 tag = 0x564c5251;
const quint32 version = 1;

} // namespace

QByteArray RenderRequest::encoded() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    stream << tag << version << target << templateFolder << templateFileName << characters << templateLoads
           << rangeTurns << data;
    return bytes;
}

bool RenderRequest::decode(QIODevice *device, RenderRequest *request)
{
    QDataStream stream(device);
    stream.setVersion(QDataStream::Qt_5_15);
    quint32 readTag = 0;
    quint32 readVersion = 0;
    stream >> readTag >> readVersion;
    if (readTag != tag || readVersion != version)
        return false;
    stream >> request->target >> request->templateFolder >> request->templateFileName >> request->characters
        >> request->templateLoads >> request->rangeTurns >> request->data;
    return stream.status() == QDataStream::Ok;
}
