#include "outsidemarkup.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

// Reads arbitrary bytes as markup from outside and holds the check against
// what Qt builds from them: whatever the check lets through must parse, here
// on its own, into a document whose frames nest no deeper than the bound,
// and must then lay out (a crash or a timeout is a finding). Parsing alone
// must not lay the document out.
namespace {

void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// A document that loads nothing the markup names.
class Document : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl &) override { return QVariant(); }
};

int deepestFrame(const QTextDocument &document)
{
    int deepest = 0;
    std::vector<std::pair<const QTextFrame *, int>> frames {{document.rootFrame(), 0}};
    while (!frames.empty()) {
        const auto [frame, depth] = frames.back();
        frames.pop_back();
        deepest = std::max(deepest, depth);
        const QList<QTextFrame *> children = frame->childFrames();
        for (const QTextFrame *child : children)
            frames.emplace_back(child, depth + 1);
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static const bool prepared = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
        return true;
    }();
    Q_UNUSED(prepared)

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    if (!OutsideMarkup::isWithinBounds(text))
        return 0;
    Document document;
    document.setHtml(text);
    if (document.findChild<QAbstractTextDocumentLayout *>())
        fail("parsing laid the document out");
    if (deepestFrame(document) > OutsideMarkup::maximumDepth)
        fail("the check passed a document that nests deeper than the bound");
    if (document.size().height() <= 0)
        fail("a document within the bounds did not lay out");
    return 0;
}
