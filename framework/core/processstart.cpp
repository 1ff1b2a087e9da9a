#include "processstart.h"

#include "glogserver.h"

#include <QPair>
#include <QVariant>
#include <QtGlobal>

#include <csignal>

namespace {

const int startupLevelMask = GLogServer::Warning | GLogServer::Critical | GLogServer::Info;
const int startupLocationWidth = 32;
const int allLogLevels = 2147483647;

} // namespace

void ProcessStart::prepare()
{
    std::signal(SIGXFSZ, SIG_IGN);
    if (GLogServer *log = GLogServer::instance()) {
        log->setLevelMask(startupLevelMask);
        log->setLocationWidth(startupLocationWidth);
        log->ignoreMessage(QStringLiteral("libpng warning: iCCP: known incorrect sRGB profile"));
    }
    qInstallMessageHandler(GLogServer::messageHandler);
    // Qt registers a type and its conversions when it is first asked for;
    // two threads asking at once both register them, and the second warns
    // on standard error, before the line a caller reads first. The type the
    // start's threads (the exporters read side by side) meet is asked for
    // here, before any of them starts.
    qMetaTypeId<QPair<QVariant, QVariant>>();
}

void ProcessStart::applyTracing(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--tracing") == 0) {
            if (GLogServer *log = GLogServer::instance())
                log->setLevelMask(allLogLevels);
        }
    }
}
