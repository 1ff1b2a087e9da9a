#include "prepareenvironment.h"

#include "glogserver.h"

namespace {

// Warning, critical and info.
const int defaultLogLevelMask = GLogServer::Warning | GLogServer::Critical | GLogServer::Info;

// Qt's PNG reader passes on this libpng warning for many sprites saved by
// common painting tools; the image loads correctly all the same.
const QString harmlessPngWarning
    = QStringLiteral("libpng warning: iCCP: known incorrect sRGB profile");

} // namespace

void prepareEnvironment()
{
    if (GLogServer *log = GLogServer::instance()) {
        log->setLevelMask(defaultLogLevelMask);
        log->ignoreMessage(harmlessPngWarning);
    }
    qInstallMessageHandler(GLogServer::messageHandler);
}
