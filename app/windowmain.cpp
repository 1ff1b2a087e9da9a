// The window's program, which the command line's program becomes when no
// command or --gui is given; it takes the same arguments.

#include "dependencyregistry.h"
#include "displaycheck.h"
#include "error.h"
#include "gapplicationaddons.h"
#include "onlineapplicationservices.h"
#include "processstart.h"
#include "threadlessbox.h"
#include "urlprovider.h"
#include "veltraneapplication.h"

#include <cstdio>
#include <memory>

namespace {

// The code the command line fails with.
const int exitFailure = 10;

} // namespace

int main(int argc, char *argv[])
{
    GApplicationAddons::prepareEnvironment();
    const QString missingDisplay = DisplayCheck::missingDisplayReason(argc, argv);
    if (!missingDisplay.isEmpty()) {
        std::fprintf(stderr, "ERROR: %s\n", qPrintable(missingDisplay));
        return exitFailure;
    }
    ProcessStart::applyTracing(argc, argv);
    DependencyRegistry::instance()->registerConstructor<GUrlProvider, UrlProvider, QString>(
        GUrlProvider::registryKey());
    // The framework application asks for them while it is being built.
    OnlineApplicationServices::install();
    std::unique_ptr<VeltraneApplication> application;
    try {
        application = std::make_unique<VeltraneApplication>(argc, argv);
    } catch (const Error &error) {
        // A start that cannot go on (refused the threads Qt's windows need)
        // says why, also in a box that needs no thread where a display answers.
        std::fprintf(stderr, "ERROR: %s\n", qPrintable(error.toString()));
        ThreadlessBox::show(DisplayCheck::heldConnection(), QStringLiteral("Veltrane"),
                            error.toString());
        DisplayCheck::release();
        return exitFailure;
    }
    // The platform has its own connection by now.
    DisplayCheck::release();
    const int result = application->exec();
    application.reset();
    return result;
}
