#include "prepareenvironment.h"

#include "glogserver.h"

namespace {

// Warning, critical and info.
const int defaultLogLevelMask = GLogServer::Warning | GLogServer::Critical | GLogServer::Info;

} // namespace

void prepareEnvironment()
{
    if (GLogServer *log = GLogServer::instance())
        log->setLevelMask(defaultLogLevelMask);
    qInstallMessageHandler(GLogServer::messageHandler);
}
