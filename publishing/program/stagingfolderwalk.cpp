/*
 * Opens an output folder once and hands the visitor each subfolder that has a temporary name and
 * can be opened as a folder. Both descriptors belong to the walk, so a visitor must neither close
 * them nor keep them past its call.
 */
#include "stagingfolderwalk.h"

#include "savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

void StagingFolderWalk::visit(const QString &outputFolder,
                              const std::function<void(const Found &)> &visitor)
{
    const QString canonical = QFileInfo(outputFolder).canonicalFilePath();
    const int output
        = ::open(QFile::encodeName(canonical).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (output < 0)
        return;
    const QDir dir(outputFolder);
    const QStringList candidates
        = dir.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : candidates) {
        if (!SaveFile::isTemporaryName(name))
            continue;
        // QDir::Dirs also lists links to folders; O_NOFOLLOW makes those fail here, and they are
        // skipped.
        const int staging = ::openat(output, QFile::encodeName(name).constData(),
                                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (staging < 0)
            continue;
        visitor({output, staging, canonical, name, dir.filePath(name)});
        ::close(staging);
    }
    ::close(output);
}
