#include "fuzzapplication.h"
#include "outsidemarkup.h"
#include "writtendocumentcheck.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Reads arbitrary bytes as markup from outside, as the release notes are,
// and holds the written document to its bounds: no frame, picture or list
// object, no format property but the writer's, web links only, bounded
// list depth, breakable words and the characters capped. It must then lay
// out (a crash or a timeout is a finding).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication<QGuiApplication>();

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    QTextDocument document;
    OutsideMarkup::write(
        &document, OutsideMarkup::read(text, Qt::AutoText, OutsideMarkup::notesLimits),
        QStringLiteral("Shortened; whole at"), QStringLiteral("https://veltrane.test/notes"));
    const QString fault = writtenDocumentFault(document, OutsideMarkup::notesLimits);
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "written document: %s\n", qPrintable(fault));
        std::abort();
    }
    document.setTextWidth(420);
    if (document.size().height() <= 0) {
        std::fprintf(stderr, "the written document did not lay out\n");
        std::abort();
    }
    return 0;
}
