#include "gsettingsbase.h"
#include "onlinemessagebox.h"
#include "updatefeed.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

// Reads arbitrary bytes as an update feed of a silent check: it may find a
// release or nothing, and must never show a message or crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static UpdateFeed *updateFeed = [] {
        new QCoreApplication(argc, argv);
        QCoreApplication::setApplicationVersion(QStringLiteral("2.1.0"));
        GSettingsBase::setInMemoryMode(true);
        OnlineMessageBox::setPresenter(
            [](OnlineMessageBox::Kind, const QString &, const QString &) { std::abort(); });
        return new UpdateFeed({});
    }();

    updateFeed->parseXML(QByteArray(reinterpret_cast<const char *>(data), int(size)), false);
    // Without a newer release nothing of an older one may stay chosen.
    if (updateFeed->latestVersion() == QCoreApplication::applicationVersion()
        && !(updateFeed->downloadUrl().isEmpty() && updateFeed->downloadSignature().isEmpty()
             && updateFeed->releaseNotesLink().isEmpty()))
        std::abort();
    return 0;
}
