#pragma once

#include <QString>

// Where a downloaded package is saved. The name comes from the last segment
// of the address's path, never from its query, and only when it is a plain
// file name: a name that is empty, "." or "..", that starts with "-" (it
// would read as an option of the install command) or that holds a control
// character is refused. An existing file is never replaced.
class DownloadTarget
{
public:
    // The file name of the download address, or an empty text when refused.
    static QString fileName(const QString &downloadUrl);
    // The path of fileName in the folder, or of the first free
    // "name (n).suffix" when a file of that name exists.
    static QString freePath(const QString &folder, const QString &fileName);
};
