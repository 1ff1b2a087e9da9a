#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

class QMimeData;
class SaveFile;

// File and path helpers without state. Failures are thrown as Error with a
// null file and line -1, so the user sees the bare message. writeFile writes
// in place and can leave a truncated file behind; saveFile cannot.
namespace FileTools {

// The whole file; throws "Failed to load %1: %2" or "Failed to read %1: %2".
QByteArray readFile(const QString &path, bool textMode);
// Creates the parent folder, empties the file and writes the data in place;
// throws "Failed to write %1: %2", with the folder's reason when it is the
// folder that cannot be made.
void writeFile(const QString &path, const QByteArray &data, bool textMode);
// Replaces the target through a SaveFile, creating its folder when missing;
// throws "Failed to write %1: %2" with the system's reason, and the target
// stays as it was.
void saveFile(const QString &path, const QByteArray &data);
// Throws "Failed to write %1: %2", the words of every save, with the
// reason given.
[[noreturn]] void failToWrite(const QString &path, const QString &reason);
// Commits what was written to the file; throws "Failed to write %1: %2" with
// the reason of the first failure of the open, a write or the commit.
void commitSaveFile(SaveFile &file, const QString &path);
// Binary copy through readFile and writeFile, passing on their errors.
void copyFile(const QString &source, const QString &target);
// Changes the modification time by rewriting the first byte; creates a
// missing file empty and reports nothing.
void touchFile(const QString &path);
void touchFiles(const QStringList &paths);
// Removes the files in order; a missing one is passed over, the first
// failure ends the operation.
void deleteFiles(const QStringList &paths);
// Why the path is not to be opened for reading: "it is a folder", or "it is
// not a regular file" for a FIFO or a device, whose opening can wait for
// ever. Empty for a regular file, and for a missing one, which the opening
// reports itself. Links are followed.
QString notRegularFileReason(const QString &path);
// Why the path, from outside, can name no file on this system: it is longer
// than the system's limit on a path (PATH_MAX bytes with the ending NUL), or
// holds a NUL or another control character, which no name a user gave
// holds. A short clause ("the path holds a control character"), without the
// path; empty when the path may name a file. Touches no file.
QString unnameablePathReason(const QString &path);
// Makes the folder with its missing ancestors; the system's reason when it
// cannot, empty when the folder is there.
QString makeFolder(const QString &path);
// Makes the folder holding the path, as makeFolder.
QString ensureParentDirectory(const QString &path);

QString normalizedPath(const QString &text);
bool isNormalizedPath(const QString &text);
// One normalised local path per URL of dropped or pasted data, in order; an
// empty entry for a URL that is not a local file.
QStringList filesFromMimeData(const QMimeData *mimeData);

// An anchored expression: * and ? are wildcards (matching "/" too), bracket
// expressions are character classes, every other character stands for itself.
QRegularExpression wildcardToRegExp(const QString &wildcard,
                                    Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive);
// The longest common prefix ending in "/", the slash included.
QString commonPathPrefix(const QStringList &paths);

// True when canonicalPath lies below canonicalFolder (the folder itself is not
// below itself); both must already be canonical.
bool isBelowFolder(const QString &canonicalFolder, const QString &canonicalPath);
// Files at and below the paths whose names match one of the patterns, folders
// expanded breadth first. A folder reached twice, through links or a link to
// an ancestor, is listed once.
QStringList collectFiles(const QStringList &paths, const QStringList &patterns);
// File names, lengthened by leading folders where equal names must be told
// apart.
QStringList uniqueDisplayNames(const QStringList &paths);

} // namespace FileTools
