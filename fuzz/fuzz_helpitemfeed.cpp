#include "gsettingsbase.h"
#include "helpitemfeed.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

// Reads arbitrary bytes as the help-item feed. Every item that comes out
// must be complete and carry only the types and ignore actions the feed
// can name; nothing may crash. Qt 5.15's JSON parser itself leaks the
// earlier value of a repeated key when that value is an array or object, so
// leak reports on such inputs point at Qt, not at the feed reader.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static const bool prepared = [] {
        new QCoreApplication(argc, argv);
        GSettingsBase::setInMemoryMode(true);
        return true;
    }();
    Q_UNUSED(prepared)

    const HelpItemFeed::Parsed parsed
        = HelpItemFeed::parse(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    if (!parsed.isJson)
        return 0;
    bool wellFormed = false;
    const QList<GConditionalHelpItem> items = HelpItemFeed::read(parsed.document, &wellFormed);
    if (!wellFormed && !items.isEmpty())
        std::abort();
    QString previousId;
    for (const GConditionalHelpItem &item : items) {
        if (!item.isValid() || item.type() < 0 || item.type() > 1 || item.ignoreAction() < 0
            || item.ignoreAction() > 2 || !item.solutions().isEmpty() || item.id() <= previousId)
            std::abort();
        previousId = item.id();
    }
    return 0;
}
