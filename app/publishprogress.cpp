#include "publishprogress.h"

#include "gapplication.h"
#include "publishjob.h"

#include <QProgressDialog>
#include <QTimer>

namespace {

// A publish that ends sooner shows no box.
const int showAfterMs = 500;

} // namespace

PublishProgress::PublishProgress(QWidget *window, PublishJob *job)
    : m_box(new QProgressDialog(tr("Publishing..."), tr("Cancel"), 0, 0, window)),
      m_closeRequests(window)
{
    m_box->setObjectName(QStringLiteral("publishProgress"));
    m_box->setWindowTitle(tr("Publish"));
    m_box->setWindowModality(Qt::WindowModal);
    m_box->setMinimumDuration(showAfterMs);
    // The box is the active window while it shows, where the window's menus
    // hold no shortcut: it offers the quit key itself, and quitting then
    // cancels the publish as it does from the window.
    if (auto *application = qobject_cast<GApplication *>(QCoreApplication::instance()))
        m_box->addAction(application->exitAction());
    QTimer::singleShot(showAfterMs, m_box, &QProgressDialog::show);
    QObject::connect(m_box, &QProgressDialog::canceled, job, &PublishJob::cancel);
    // Queued from the thread that commits.
    QObject::connect(job, &PublishJob::waiting, m_box, [box = m_box](const QString &reason) {
        box->setLabelText(reason.isEmpty() ? tr("Publishing...")
                                           : tr("Publishing...") + QLatin1Char('\n') + reason);
    });
}

PublishProgress::~PublishProgress()
{
    delete m_box.data();
}
