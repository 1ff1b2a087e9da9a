#include "backgroundmarkupread.h"

#include "outsidemarkup.h"

#include <QThreadPool>
#include <QtConcurrent>

QFuture<WrittenText> BackgroundMarkupRead::start(const QString &text, Qt::TextFormat format,
                                                 const MarkupReader::Limits &limits)
{
    // Never destroyed: its destructor would wait for the reads.
    static QThreadPool *const pool = new QThreadPool;
    return QtConcurrent::run(pool, [text, format, limits] {
        return OutsideMarkup::read(text, format, limits);
    });
}
