/*
 * Keeps the current clipboard pointer in a function-local static; the own buffer stays alive while
 * another one replaces it.
 */
#include "fixtureclipboard.h"

#include <QByteArray>

namespace {

QByteArray *ownBuffer()
{
    static QByteArray buffer;
    return &buffer;
}

QByteArray *&sharedBuffer()
{
    static QByteArray *buffer = ownBuffer();
    return buffer;
}

} // namespace

QByteArray *fixtureClipboard()
{
    return sharedBuffer();
}

void setFixtureClipboard(QByteArray *buffer)
{
    sharedBuffer() = buffer ? buffer : ownBuffer();
}
