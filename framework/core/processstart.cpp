#include "processstart.h"

#include "glogserver.h"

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
