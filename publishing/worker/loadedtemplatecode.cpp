#include "loadedtemplatecode.h"

#include <QFileInfo>
#include <QStringList>

#include <link.h>

namespace {

int collectName(dl_phdr_info *info, size_t, void *names)
{
    if (info->dlpi_name && info->dlpi_name[0] != '\0')
        static_cast<QStringList *>(names)->append(QFile::decodeName(info->dlpi_name));
    return 0;
}

bool knownLibrary(const QString &fileName)
{
    static const QStringList known {
        QStringLiteral("grantlee_defaulttags.so"), QStringLiteral("grantlee_loadertags.so"),
        QStringLiteral("grantlee_defaultfilters.so"), QStringLiteral("grantlee_i18ntags.so"),
        QStringLiteral(VELTRANE_TEMPLATE_TAGS ".so")};
    return known.contains(fileName);
}

} // namespace

bool LoadedTemplateCode::onlyKnown(const QString &exporterFolder)
{
    const QString folder = QFileInfo(exporterFolder).canonicalFilePath();
    if (folder.isEmpty())
        return false;
    QStringList names;
    dl_iterate_phdr(collectName, &names);
    for (const QString &name : names) {
        const QFileInfo library(name);
        const QString path = library.canonicalFilePath();
        // The system's own objects without a file, such as its vDSO, have
        // names of no folder.
        if (path.isEmpty()) {
            if (name.contains(QLatin1Char('/')))
                return false;
            continue;
        }
        if (path.startsWith(folder + QLatin1Char('/')))
            return false;
        // The engine's plug-ins sit in a folder of its name and version.
        if (path.contains(QLatin1String("/grantlee/")) && !knownLibrary(library.fileName()))
            return false;
    }
    return true;
}
