#pragma once

#include "markupreader.h"
#include "writtentext.h"

#include <QFuture>
#include <QString>

// Reads text from outside (OutsideMarkup::read) on threads of their own. Qt
// waits for its global pool when the program ends; these threads are never
// waited for, so quitting never waits for a read still running. Where the
// system starts no thread, the read runs on the calling thread, so that its
// future still ends.
class BackgroundMarkupRead
{
public:
    static QFuture<WrittenText> start(const QString &text, Qt::TextFormat format,
                                      const MarkupReader::Limits &limits);
};
