/*
 * Replaces the engine's tag library with the program's own for one Grantlee engine. All three
 * libraries are loaded first, then the plug-in's object is given the engine's two, and only after
 * that are the default libraries changed and the range guard attached.
 */
#include "owntemplatetags.h"

#include "rangeguard.h"
#include "templatetags/templatetaglibrary.h"

#include <grantlee/engine.h>
#include <grantlee/exception.h>

#include <QCoreApplication>

namespace {

const QString engineTags = QStringLiteral("grantlee_defaulttags");
const QString engineFilters = QStringLiteral("grantlee_defaultfilters");

} // namespace

QString OwnTemplateTags::install(Grantlee::Engine &engine, RangeGuard *guard)
{
    // Searched first, so that the program's tags are its own: beside the
    // render worker, where an installation and the build tree keep them,
    // whichever program started the publish.
    engine.addPluginPath(QCoreApplication::applicationDirPath());
    try {
        Grantlee::TagLibraryInterface *tags = engine.loadLibrary(engineTags);
        Grantlee::TagLibraryInterface *filters = engine.loadLibrary(engineFilters);
        auto *own = dynamic_cast<QObject *>(engine.loadLibrary(TemplateTagLibrary::name()));
        if (!tags || !filters || !own)
            return tr("the template tags %1 cannot be loaded")
                .arg(!tags ? engineTags : !filters ? engineFilters : TemplateTagLibrary::name());
        // Plain void pointers need no metatype registered with Qt; whoever reads the property must
        // cast back to the same interface type.
        own->setProperty(TemplateTagLibrary::engineTagsProperty,
                         QVariant::fromValue(static_cast<void *>(tags)));
        own->setProperty(TemplateTagLibrary::engineFiltersProperty,
                         QVariant::fromValue(static_cast<void *>(filters)));
    } catch (const Grantlee::Exception &error) {
        return error.what();
    }
    // Reached only once all three libraries are loaded, so a failed install leaves the list of
    // default libraries untouched.
    engine.removeDefaultLibrary(engineTags);
    engine.addDefaultLibrary(TemplateTagLibrary::name());
    // The engine holds a bare pointer and does not own the guard, which must outlive the engine's
    // renders.
    engine.setProperty(RangeGuard::engineProperty, QVariant::fromValue(static_cast<void *>(guard)));
    return QString();
}
