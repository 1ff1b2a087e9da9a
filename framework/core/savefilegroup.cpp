#include "savefilegroup.h"

#include "filetools.h"
#include "savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

SaveFileGroup::SaveFileGroup() = default;

SaveFileGroup::~SaveFileGroup()
{
    // The temporary files go first, so that the folders can empty.
    m_files.clear();
    if (!m_committed)
        removeMadeFolders();
}

void SaveFileGroup::add(const QString &path, const QByteArray &data)
{
    makeMissingFolders(QFileInfo(path).absolutePath());
    auto file = std::make_unique<SaveFile>(path);
    file->setFolders(&m_folders);
    FileTools::prepareSaveFile(*file, path, data);
    m_files.push_back(std::move(file));
    m_paths.append(path);
}

QString SaveFileGroup::makeFolder(const QString &folder)
{
    makeMissingFolders(folder);
    // The reason for a folder that could not be made, in the words every
    // other save uses.
    return FileTools::makeFolder(folder);
}

void SaveFileGroup::makeMissingFolders(const QString &folder)
{
    QStringList missing;
    for (QFileInfo at(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
         !at.exists() && !at.isSymLink() && !at.isRoot(); at.setFile(at.path()))
        missing.prepend(at.filePath());
    // One at a time, to know which are the group's own: a folder another
    // process makes meanwhile is not.
    for (const QString &path : qAsConst(missing)) {
        if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
            m_madeFolders.append(path);
        else if (errno != EEXIST)
            return;
    }
}

void SaveFileGroup::commit()
{
    for (std::size_t i = 0; i < m_files.size(); ++i)
        FileTools::commitSaveFile(*m_files[i], m_paths.at(int(i)));
    m_committed = true;
}

void SaveFileGroup::removeMadeFolders()
{
    // A folder that is not empty is refused and stays.
    for (auto folder = m_madeFolders.crbegin(); folder != m_madeFolders.crend(); ++folder)
        ::rmdir(QFile::encodeName(*folder).constData());
}
