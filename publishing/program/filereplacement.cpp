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
    const Step aside {AT_FDCWD, destination, m_staging, asideName};
    if (move(aside))
        m_done.append(aside);
    else if (errno != ENOENT)
        return false;
    const Step in {m_staging, stagedName, AT_FDCWD, destination};
    if (!move(in))
        return false;
    m_done.append(in);
    return true;
}

QStringList FileReplacement::rollBack()
{
    QStringList notPutBack;
    while (!m_done.isEmpty()) {
        const Step step = m_done.takeLast();
        const Step back {step.toFolder, step.to, step.fromFolder, step.from};
        // A new file left in place only hides an old one that did not come
        // back, which the next step names.
        if (!move(back) && step.fromFolder == AT_FDCWD)
            notPutBack.append(QFile::decodeName(step.from));
    }
    return notPutBack;
}

bool FileReplacement::move(const Step &step)
{
    return m_rename(step.fromFolder, step.from.constData(), step.toFolder, step.to.constData())
        == 0;
}
