#include "publishprogress.h"

#include "renderworker.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

namespace {

// A publish that ends sooner shows no box.
const int showAfterMs = 500;

// Keeps the window while its publish is waited for: the publish still reads
// the window's document, and the box is the window's child. A window closed
// meanwhile, by the user or by a quit, asks to be deleted from this very
// loop; the publish is cancelled instead, and the deletion asked for again
// once the wait is over, when the outer loop can carry it out.
class WindowKeeper : public QObject
{
public:
    WindowKeeper(QWidget *window, RenderWorker &worker) : m_window(window), m_worker(worker)
    {
        m_window->installEventFilter(this);
    }
    ~WindowKeeper() override
    {
        if (!m_window)
            return;
        m_window->removeEventFilter(this);
        if (m_deleteAfterwards)
            m_window->deleteLater();
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (object != m_window || event->type() != QEvent::DeferredDelete)
            return false;
        m_deleteAfterwards = true;
        m_worker.cancel();
        return true;
    }

private:
    QPointer<QWidget> m_window;
    RenderWorker &m_worker;
    bool m_deleteAfterwards = false;
};

} // namespace

void PublishProgress::wait(QWidget *window, RenderWorker &worker)
{
    if (worker.isFinished())
        return;
    const WindowKeeper keeper(window, worker);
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
