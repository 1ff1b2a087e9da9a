#pragma once

#include <QString>

// Folder tree operations of the file tools. Symbolic links are never
// followed out of the tree when removing, and a link back into a folder
// being copied is not entered again.
namespace FileTools {

// Removes the folder with everything in it, hidden entries included; links,
// dangling or not, are removed as links, also a link named with a trailing
// slash. True when nothing is left at the path, also when nothing was there.
// Sockets and pipes are not removed, so a folder holding one gives false;
// what was removed before stays removed.
bool removeDirectoryRecursively(const QString &path);
// Copies every non-hidden file below the source to the same relative place
// below the target, creating folders on the way; empty folders are not
// copied. Throws the errors of readFile and writeFile; files copied before
// a failure stay.
void copyDirectory(const QString &source, const QString &target);

} // namespace FileTools
