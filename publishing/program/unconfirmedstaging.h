#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

// The staging folders of stopped publishes whose commit record the program
// cannot confirm (the folder was moved or copied, or the user's key
// changed). A whole publish of their output folder tells the user of them
// and leaves them as they are; the next whole publish of that folder, whose
// output is whole again, removes them. Which were told of is kept in the
// user's state folder, never in the output or the staging folder.
// Easy to get wrong: a folder is known by its output folder's path, its
// name, its device and its inode, so a copy of one, or another folder
// under its name, is told of first.
class UnconfirmedStaging
{
    Q_DECLARE_TR_FUNCTIONS(UnconfirmedStaging)

public:
    struct Folder
    {
        QByteArray outputFolder;
        QByteArray name;
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const Folder &other) const;
    };

    // The open staging folder of that name in the canonical output folder.
    static Folder identify(int stagingFolder, const QString &canonicalOutputFolder,
                           const QString &name);
    // An earlier whole publish told the user of it.
    static bool isTold(const Folder &folder);
    // What the user is told: what is true, and what to do.
    static QString message(const QString &path);
    // Once a commit of their output folder is whole: removes the folders
    // told of before, each still that folder, of the program's naming, the
    // user's own and held by no publish, with the files and links it holds
    // (none followed); then records those told of now, forgetting those
    // gone.
    static void settle(const QList<Folder> &told, const QList<Folder> &toldNow);
};
