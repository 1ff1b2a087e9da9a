#include "savefilegroup.h"

#include "filetools.h"
#include "savefile.h"

SaveFileGroup::SaveFileGroup() = default;

SaveFileGroup::~SaveFileGroup() = default;

void SaveFileGroup::add(const QString &path, const QByteArray &data)
{
    auto file = std::make_unique<SaveFile>(path);
    file->setSweptFolders(&m_sweptFolders);
    FileTools::prepareSaveFile(*file, path, data);
    m_files.push_back(std::move(file));
    m_paths.append(path);
}

void SaveFileGroup::commit()
{
    for (std::size_t i = 0; i < m_files.size(); ++i)
        FileTools::commitSaveFile(*m_files[i], m_paths.at(int(i)));
}
