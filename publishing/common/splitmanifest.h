#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What a render worker that split its output answers in place of the text:
// for each file, its name (cleaned, as PieceName takes it), its size and
// how many pieces named it. The worker wrote file i of the list as "i" in
// the staging folder the program handed it. Its size has a bound that
// depends only on the files' budget and PieceName::maximumBytes.
namespace SplitManifest {

struct File
{
    QString name;
    qint64 bytes = 0;
    qint32 timesNamed = 0;
};

QByteArray encoded(const QList<File> &files);
// False, for anything but a list of at most that many files of names within
// the bound, whole and with nothing after it.
bool decode(const QByteArray &bytes, int maximumFiles, QList<File> *files);
// The most a list of that many files takes.
qint64 maximumBytes(int files);
// The name under which file i of the list is staged.
QByteArray stagedName(int index);

} // namespace SplitManifest
