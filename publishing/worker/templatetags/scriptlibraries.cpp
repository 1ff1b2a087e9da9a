/*
 * Looks on disk for script versions of the named tag libraries and, at the first hit, adds the
 * script library to the engine's defaults and loads it.
 */
#include "scriptlibraries.h"

#include <grantlee/engine.h>
#include <grantlee/grantlee_version.h>

#include <QFile>

const QString &ScriptLibraries::name()
{
    static const QString name = QStringLiteral("grantlee_scriptabletags");
    return name;
}

bool ScriptLibraries::found(const Grantlee::Engine &engine, const QStringList &libraries)
{
    const QStringList folders = engine.pluginPaths();
    // Goes from the minor version built against down to the oldest one plug-ins may have: with
    // version 5.3 the first folder tried is "/grantlee/5.3/", then "/grantlee/5.2/".
    for (int minor = GRANTLEE_VERSION_MINOR; minor >= GRANTLEE_MIN_PLUGIN_VERSION; --minor) {
        const QString versionFolder
            = QStringLiteral("/grantlee/%1.%2/").arg(GRANTLEE_VERSION_MAJOR).arg(minor);
        for (const QString &folder : folders) {
            for (const QString &library : libraries) {
                if (QFile::exists(folder + versionFolder + library + QStringLiteral(".qs")))
                    return true;
            }
        }
    }
    return false;
}

bool ScriptLibraries::made(const Grantlee::Engine &engine)
{
    return engine.defaultLibraries().contains(name());
}

void ScriptLibraries::prepareFor(Grantlee::Engine *engine, const QStringList &libraries)
{
    // Asked first, so the name is added only once and later calls touch no files.
    if (made(*engine) || !found(*engine, libraries))
        return;
    engine->addDefaultLibrary(name());
    // Makes the library of scripts; the other default libraries are loaded
    // already, or are loaded now as they would be.
    engine->loadDefaultLibraries();
}
