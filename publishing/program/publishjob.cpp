#include "publishjob.h"

#include "idlerelease.h"
#include "outlineareacheck.h"
#include "publishoutput.h"
#include "publishstepthread.h"
#include "renderdeadline.h"
#include "renderhost.h"
#include "repeatedfilecheck.h"
#include "templatesource.h"

#include <QMutex>
#include <QSet>

#include <new>

namespace {

// The jobs whose worker was set going, until they go.
QSet<PublishJob *> runningJobs;
QMutex runningJobsMutex;

} // namespace

PublishJob::PublishJob(std::shared_ptr<const TemplateSource> source, QString dottedExtension,
                       bool multiFile)
    : m_source(std::move(source)), m_dottedExtension(std::move(dottedExtension)),
      m_multiFile(multiFile)
{
}

PublishJob::~PublishJob()
{
    const QMutexLocker locker(&runningJobsMutex);
    runningJobs.remove(this);
}

void PublishJob::run(std::unique_ptr<RenderHost> worker)
{
    m_worker = std::move(worker);
    {
        const QMutexLocker locker(&runningJobsMutex);
        runningJobs.insert(this);
    }
    // Queued: a worker that cannot start finishes within start().
    connect(m_worker.get(), &RenderHost::finished, this, &PublishJob::end, Qt::QueuedConnection);
    m_worker->start();
}

// The receiver may ask the user for as long as they like, during which a
// crash, a kill or a logout must not find a temporary file of ours; once
// committed, the file has none. A split render stopped while it wrote leaves
// up to thousands of staged files, which go on a thread of their own.
void PublishJob::end()
{
    try {
        if (m_output) {
            releaseOutputAside();
            return;
        }
    } catch (const std::bad_alloc &) {
        // Without the memory for a thread, the output goes here.
        delete m_release;
        m_release = nullptr;
        m_output.reset();
    }
    Q_EMIT finished();
}

void PublishJob::releaseOutputAside()
{
    m_release = new PublishStepThread(
        [output = std::shared_ptr<PublishOutput>(std::move(m_output))](
            const std::atomic_bool &) mutable { output.reset(); },
        this);
    // Queued, since a wait for the job ends the release within the call.
    connect(m_release, &PublishStepThread::done, this, &PublishJob::finished,
            Qt::QueuedConnection);
    m_release->start();
}

void PublishJob::cancel()
{
    m_worker->cancel();
}

bool PublishJob::isCancelled() const
{
    return m_worker->isCancelled();
}

bool PublishJob::isWorkerStarted() const
{
    return m_worker->isStarted();
}

bool PublishJob::isFinished() const
{
    return m_worker->isFinished();
}

void PublishJob::waitForFinished()
{
    m_worker->waitForFinished();
    if (m_release)
        m_release->waitUntilDone();
    m_output.reset();
}

void PublishJob::endAll()
{
    QSet<PublishJob *> jobs;
    {
        const QMutexLocker locker(&runningJobsMutex);
        jobs = runningJobs;
    }
    for (PublishJob *job : jobs) {
        job->cancel();
        job->waitForFinished();
    }
}

QList<Warning> PublishJob::result()
{
    m_worker->result();
    QList<Warning> warnings = OutlineAreaCheck::warnings(*m_source);
    if (m_multiFile)
        warnings += RepeatedFileCheck::warnings(*m_source, m_dottedExtension, m_timesNamed);
    for (const QString &left : qAsConst(m_leftCommits))
        warnings.append(Warning(left));
    releaseSource();
    return warnings;
}

// A large document's copy takes a while to free, which the caller need not
// wait for; where even that cannot be asked for, it is freed here.
void PublishJob::releaseSource()
{
    try {
        IdleRelease::start([source = std::move(m_source)]() mutable { source.reset(); });
    } catch (const std::bad_alloc &) {
        m_source.reset();
    }
}
