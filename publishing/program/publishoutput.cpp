/*
 * Keeps new output apart from the old until it is committed, in one of two modes fixed by the
 * factory that made the object. singleFile() fills m_madeFolders and m_file, split() fills
 * m_staged, and the later calls branch on that. The worker writes through descriptor() first, then
 * commit() runs, whose split branch also fills m_leftCommits.
 */
#include "publishoutput.h"

#include "filetools.h"
#include "madefolders.h"
#include "savefile.h"
#include "stagedoutput.h"

#include <QFileInfo>

PublishOutput::PublishOutput(QString target) : m_target(std::move(target)) { }

// The temporary file or the staging folder goes before the folders made for
// it, which are then empty.
PublishOutput::~PublishOutput()
{
    m_file.reset();
    m_staged.reset();
    m_madeFolders.reset();
}

std::unique_ptr<PublishOutput> PublishOutput::singleFile(const QString &target)
{
    // Owned from the start, so a throw further down runs the destructor, which lets go of the
    // folders made so far.
    std::unique_ptr<PublishOutput> output(new PublishOutput(target));
    output->m_madeFolders = std::make_unique<MadeFolders>();
    const QString folderReason
        = output->m_madeFolders->makeFolder(QFileInfo(target).absolutePath());
    if (!folderReason.isEmpty())
        FileTools::failToWrite(target, folderReason);
    output->m_file = std::make_unique<SaveFile>(target);
    // A file that cannot be opened fails here, before anything is rendered.
    if (!output->m_file->open(QIODevice::WriteOnly))
        FileTools::commitSaveFile(*output->m_file, target);
    return output;
}

std::unique_ptr<PublishOutput> PublishOutput::split(const QString &folder, int fileBudget,
                                                    const RenderDeadline *deadline)
{
    std::unique_ptr<PublishOutput> output(new PublishOutput(folder));
    output->m_fileBudget = fileBudget;
    output->m_deadline = deadline;
    output->m_staged = std::make_unique<StagedOutput>(folder);
    // Kept apart from m_staged, which a failed commit resets: descriptor() then still gives -1
    // instead of reaching for m_file, null in a split.
    output->m_isFolder = true;
    return output;
}

void PublishOutput::setWaiting(OutputFolderLock::Waiting waiting)
{
    if (m_staged)
        m_staged->setWaiting(std::move(waiting));
}

int PublishOutput::descriptor() const
{
    if (m_isFolder)
        return m_staged ? m_staged->descriptor() : -1;
    return m_file->handle();
}

void PublishOutput::recordWorker(qint64 group)
{
    if (m_staged)
        m_staged->recordWorker(group);
}

QMap<QString, int> PublishOutput::commit(const QByteArray &answer, const std::atomic_bool &stop)
{
    if (m_isFolder) {
        try {
            const QMap<QString, int> timesNamed
                = m_staged->commit(answer, m_fileBudget, m_deadline, &stop);
            m_leftCommits = m_staged->leftCommits();
            return timesNamed;
        } catch (...) {
            // What a failed commit leaves goes on this thread too.
            m_leftCommits = m_staged->leftCommits();
            // Only after m_leftCommits is filled, since that list comes from the object let go
            // here.
            m_staged.reset();
            throw;
        }
    }
    // A single file uses neither answer nor stop, and returns an empty map.
    FileTools::commitSaveFile(*m_file, m_target);
    return {};
}
