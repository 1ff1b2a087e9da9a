#pragma once

#include "markupreader.h"
#include "writtentext.h"

#include <QFuture>
#include <QString>

// Reads text from outside (OutsideMarkup::read) on threads of their own. Qt
// waits for its global pool when the program ends; these threads are never
// waited for, so quitting never waits for a read still running.
class BackgroundMarkupRead
{
public:
    static QFuture<WrittenText> start(const QString &text, Qt::TextFormat format,
                                      const MarkupReader::Limits &limits);
};
