#pragma once

#include <QCoreApplication>

namespace Grantlee {
class Engine;
}

class RangeGuard;

// Puts the program's template tags (the plug-in of that name, found beside
// the program or in the build tree, never where a template or an exporter
// could point) in place of the engine's tag library, for one engine, and
// hands them the render's range guard. Without them the engine's range
// would count without limits. The plug-in's library object is one for the
// process and is handed the engine's library on each install, which is
// the same while it stays loaded: publishes run one at a time.
class OwnTemplateTags
{
    Q_DECLARE_TR_FUNCTIONS(OwnTemplateTags)

public:
    // Before the engine loads its default libraries. Returns the reason when
    // a library cannot be loaded, empty otherwise.
    static QString install(Grantlee::Engine &engine, RangeGuard *guard);
};
