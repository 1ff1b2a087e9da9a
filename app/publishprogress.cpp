#include "publishprogress.h"

#include "renderworker.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

namespace {

// A publish that ends sooner shows no box.
const int showAfterMs = 500;

} // namespace

void PublishProgress::wait(QWidget *window, RenderWorker &worker)
{
    if (worker.isFinished())
        return;
    QProgressDialog progress(tr("Publishing..."), tr("Cancel"), 0, 0, window);
    progress.setObjectName(QStringLiteral("publishProgress"));
    progress.setWindowTitle(tr("Publish"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(showAfterMs);
    QTimer::singleShot(showAfterMs, &progress, &QProgressDialog::show);
    QEventLoop loop;
    QObject::connect(&worker, &RenderWorker::finished, &loop, &QEventLoop::quit);
    QObject::connect(&progress, &QProgressDialog::canceled, &worker, &RenderWorker::cancel);
    loop.exec();
    // The loop also ends when the application quits.
    if (!worker.isFinished())
        worker.cancel();
}
