/*
 * Opens a folder at its first request, after sweeping it, and answers later requests from the hash
 * until the destructor closes them.
 */
#include "savefolders.h"

#include "savefile.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

SaveFolders::~SaveFolders()
{
    for (const int descriptor : qAsConst(m_descriptors))
        ::close(descriptor);
}

int SaveFolders::descriptor(const QString &folder)
{
    const auto open = m_descriptors.constFind(folder);
    if (open != m_descriptors.constEnd())
        return *open;
    SaveFile::removeLeftovers(folder);
    // A folder that may be written but not read still takes files.
    const int descriptor
        = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // A failure is not kept, so the next request sweeps and tries again.
    if (descriptor >= 0)
        m_descriptors.insert(folder, descriptor);
    return descriptor;
}
