/*
 * Streams a body's head: 256 bytes go whole, 257 add the total.
 */
#include "loggedbody.h"

void appendBodyHead(GLogStream &stream, const QByteArray &body)
{
    stream << body.left(bodyHeadLimit);
    if (body.size() > bodyHeadLimit)
        stream << "..." << body.size() << "bytes";
}
