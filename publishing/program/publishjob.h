#pragma once

#include "error.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class RenderDeadline;
class RenderHost;
class PublishOutput;
class PublishStepThread;
class TemplateSource;

// One publish of a document (Publisher::start), from the copy of the
// document taken at its start to the files written, ended by finished(): the
// data is made, the template rendered and the files written on threads of
// their own and in the render worker, so the caller's events run meanwhile
// and nothing waits in a loop of its own. The document is not read after
// the start, so it may change or go meanwhile; the warnings come from the
// copy the output was made from. Deleting a job that has not finished stops
// it and leaves the old output whole.
class PublishJob : public QObject
{
    Q_OBJECT

public:
    ~PublishJob() override;

    // Stops the making of the data, the worker or the writing of the files;
    // the job then finishes as cancelled, unless the files had already
    // replaced the old ones.
    void cancel();
    bool isCancelled() const;
    // The data was made and the render worker started on it.
    bool isWorkerStarted() const;
    bool isFinished() const;
    // Blocks, without running events, until the job has finished.
    void waitForFinished();
    // Cancels every job whose worker was set going and that still lives,
    // and waits for each (Publisher::endAll); on the thread of the jobs.
    static void endAll();
    // Once finished, and once only: what the output may lack, a warning for
    // each fixture that encloses no area, for each file of a split output
    // that more than one piece wrote, and for each stopped publish's staging
    // folder found in the output folder and left as it was. Throws the Error
    // the publish failed with, "Publish cancelled" among them.
    QList<Warning> result();

Q_SIGNALS:
    // Always from the event loop, never from within a call on the job, so
    // that a receiver may let the job go. By then the job has left nothing
    // beside the target: its temporary file is gone and its worker has ended.
    void finished();
    // From the thread that commits the files: the reason the commit waits
    // (another publish of the output folder commits), and an empty text
    // once it goes on.
    void waiting(const QString &reason);

private:
    friend class Publisher;

    PublishJob(std::shared_ptr<const TemplateSource> source, QString dottedExtension,
               bool multiFile);
    // Takes the worker, made with the handler that writes the files, and
    // starts it.
    void run(std::unique_ptr<RenderHost> worker);
    void end();
    // On a thread of its own, told by finished().
    void releaseOutputAside();
    void releaseSource();

    std::shared_ptr<const TemplateSource> m_source;
    const QString m_dottedExtension;
    const bool m_multiFile;
    // The writing of a multi-file exporter's files has the render's time
    // again.
    std::unique_ptr<RenderDeadline> m_deadline;
    // Where the worker writes, a single file or a split's files; it ends
    // after the worker, which may still write it.
    std::unique_ptr<PublishOutput> m_output;
    // Lets the output go once the worker has ended; finished() follows.
    PublishStepThread *m_release = nullptr;
    // Written by the thread that commits the files, read once it is done:
    // how many pieces reached each file, and the stopped publishes found in
    // the output folder and left as they were, told with the warnings.
    QMap<QString, int> m_timesNamed;
    QStringList m_leftCommits;
    std::unique_ptr<RenderHost> m_worker;
};
