#include "madefolders.h"

#include "filetools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

MadeFolders::~MadeFolders()
{
    // A folder that is not empty is refused and stays.
    for (auto folder = m_madeFolders.crbegin(); folder != m_madeFolders.crend(); ++folder)
        ::rmdir(QFile::encodeName(*folder).constData());
}

QString MadeFolders::makeFolder(const QString &folder)
{
    makeMissingFolders(folder);
    // The reason for a folder that could not be made, in the words every
    // other save uses.
    return FileTools::makeFolder(folder);
}

void MadeFolders::makeMissingFolders(const QString &folder)
{
    QStringList missing;
    for (QFileInfo at(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
         !at.exists() && !at.isSymLink() && !at.isRoot(); at.setFile(at.path()))
        missing.prepend(at.filePath());
    // One at a time, to know which are our own: a folder another process
    // makes meanwhile is not.
    for (const QString &path : qAsConst(missing)) {
        if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
            m_madeFolders.append(path);
        else if (errno != EEXIST)
            return;
    }
}
