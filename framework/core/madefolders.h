#pragma once

#include <QString>
#include <QStringList>

// The folders made for an output that is yet to be written: those still
// empty when this goes are removed, deepest first, so that a failed or
// abandoned write leaves none behind. Only the folders this made count; one
// another process makes meanwhile, or one something was written into,
// stays.
class MadeFolders
{
public:
    MadeFolders() = default;
    ~MadeFolders();
    MadeFolders(const MadeFolders &) = delete;
    MadeFolders &operator=(const MadeFolders &) = delete;

    // Makes the folder with its missing ancestors, as FileTools::makeFolder:
    // the system's reason when it cannot, empty when the folder is there.
    QString makeFolder(const QString &folder);

private:
    // Stops at the first it cannot make, whose reason makeFolder() gives.
    void makeMissingFolders(const QString &folder);

    // Each after its parent.
    QStringList m_madeFolders;
};
