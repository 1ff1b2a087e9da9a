#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// Puts the staged files of a split output in place of the old ones, all or
// none. Each old file is first moved aside into the staging folder, then the
// staged file renamed to its place; a rename that fails puts back every step
// taken, last first, so that the old set stands whole again. Only a kill in
// between leaves old and new side by side, the old ones still in the staging
// folder. Destinations are absolute paths on the staging folder's file
// system.
class FileReplacement
{
public:
    // renameat(2), or a stand-in of its signature.
    using Rename = int (*)(int fromFolder, const char *from, int toFolder, const char *to);

    explicit FileReplacement(int stagingFolder, Rename rename = nullptr);

    // Moves what is at the destination aside as asideName, then the staged
    // file to the destination. False, with errno set, when a rename fails;
    // rollBack() then undoes what was done.
    bool replace(const QByteArray &stagedName, const QByteArray &asideName,
                 const QByteArray &destination);
    // The same for a destination named in an open folder, which stays open
    // as long as rollBack() may be asked.
    bool replace(const QByteArray &stagedName, const QByteArray &asideName, int destinationFolder,
                 const QByteArray &destinationName);
    // Undoes every step taken, last first. The destinations whose old file
    // could not be put back; empty when the old set stands whole.
    QStringList rollBack();

private:
    struct Step
    {
        int fromFolder;
        QByteArray from;
        int toFolder;
        QByteArray to;
    };

    bool move(const Step &step);

    const int m_staging;
    const Rename m_rename;
    QVector<Step> m_done;
};
