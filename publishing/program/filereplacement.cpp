/*
 * Carries out each replacement as two renames and logs every one that succeeded; rollBack() walks
 * that log backwards. The log spans all replace() calls on the object, so a failure at the third
 * file also undoes the first two.
 */
#include "filereplacement.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

FileReplacement::FileReplacement(int stagingFolder, Rename rename)
    : m_staging(stagingFolder), m_rename(rename ? rename : &::renameat)
{
}

bool FileReplacement::replace(const QByteArray &stagedName, const QByteArray &asideName,
                              const QByteArray &destination)
{
    return replace(stagedName, asideName, AT_FDCWD, destination);
}

bool FileReplacement::replace(const QByteArray &stagedName, const QByteArray &asideName,
                              int destinationFolder, const QByteArray &destinationName)
{
    const Step aside {destinationFolder, destinationName, m_staging, asideName};
    // ENOENT means there was no old file: nothing is logged, and a roll back only takes the new
    // file away again.
    if (move(aside))
        m_done.append(aside);
    else if (errno != ENOENT)
        return false;
    const Step in {m_staging, stagedName, destinationFolder, destinationName};
    if (!move(in))
        return false;
    m_done.append(in);
    return true;
}

QStringList FileReplacement::rollBack()
{
    QStringList notPutBack;
    while (!m_done.isEmpty()) {
        // Taken off the log even if the move back fails, so the loop ends and a second rollBack()
        // finds nothing to do.
        const Step step = m_done.takeLast();
        const Step back {step.toFolder, step.to, step.fromFolder, step.from};
        // A new file left in place only hides an old one that did not come
        // back, which the next step names.
        if (!move(back) && step.toFolder == m_staging)
            notPutBack.append(QFile::decodeName(step.from));
    }
    return notPutBack;
}

bool FileReplacement::move(const Step &step)
{
    return m_rename(step.fromFolder, step.from.constData(), step.toFolder, step.to.constData())
        == 0;
}
