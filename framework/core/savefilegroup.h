#pragma once

#include "savefolders.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class SaveFile;

// Replaces several files together through SaveFiles: add() writes each
// file whole to its temporary file, and only commit() renames them over
// their targets, once every one is written. A failure before the commit, or
// no commit at all, leaves every target as it was, and no folder that the
// group made for its files and that stayed empty. The leftovers of dead
// saves are swept once per folder, not once per file.
//
// Every temporary file is closed once written, and the folders are held open
// once each (SaveFolders), so a group may hold more files than the process
// may have open.
class SaveFileGroup
{
public:
    SaveFileGroup();
    ~SaveFileGroup();
    SaveFileGroup(const SaveFileGroup &) = delete;
    SaveFileGroup &operator=(const SaveFileGroup &) = delete;

    // Creates the path's folder when missing, as makeFolder(); throws
    // "Failed to write %1: %2" with the system's reason.
    void add(const QString &path, const QByteArray &data);
    // Makes the folder with its missing ancestors, as FileTools::makeFolder:
    // the system's reason when it cannot, empty when the folder is there.
    QString makeFolder(const QString &folder);
    // Renames in the order added; throws "Failed to write %1: %2" at the
    // first rename that fails, which the system hardly ever lets happen
    // once the files are written: the files before it are replaced.
    void commit();

private:
    // Stops at the first it cannot make, whose reason the save gives.
    void makeMissingFolders(const QString &folder);
    // Deepest first, and only those left empty.
    void removeMadeFolders();

    // Declared first: the files go before their folders.
    SaveFolders m_folders;
    std::vector<std::unique_ptr<SaveFile>> m_files;
    QStringList m_paths;
    // The folders this group made, each after its parent.
    QStringList m_madeFolders;
    bool m_committed = false;
};
