/*
 * Runs each read as a task on one shared set of threads, created at the first call.
 */
#include "backgroundmarkupread.h"

#include "outsidemarkup.h"
#include "taskthreads.h"

#include <QThread>

QFuture<WrittenText> BackgroundMarkupRead::start(const QString &text, Qt::TextFormat format,
                                                 const MarkupReader::Limits &limits)
{
    // Never destroyed: its destructor would wait for the reads.
    static TaskThreads *const threads = new TaskThreads(QThread::idealThreadCount());
    // Captures copies, since the caller's arguments may be gone before the task runs.
    return threads->run<WrittenText>(
        [text, format, limits] { return OutsideMarkup::read(text, format, limits); });
}
