#pragma once

#include <QHash>
#include <QString>

// The folders that saves make their temporary files in, each held open once
// for as long as the saves may need it and swept of the leftovers of dead
// saves when first opened. A temporary file is named relative to its
// folder's descriptor, which follows the folder when it is renamed or moved,
// so that a failed save still finds its file to remove it.
class SaveFolders
{
public:
    SaveFolders() = default;
    ~SaveFolders();
    SaveFolders(const SaveFolders &) = delete;
    SaveFolders &operator=(const SaveFolders &) = delete;

    // The folder's descriptor, valid while this lives; -1 with errno set
    // when the folder cannot be opened.
    int descriptor(const QString &folder);

private:
    QHash<QString, int> m_descriptors;
};
