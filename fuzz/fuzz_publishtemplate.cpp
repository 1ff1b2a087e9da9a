#include "elementlistmodel.h"
#include "error.h"
#include "exporter.h"
#include "exporterloader.h"
#include "fuzzdocument.h"
#include "publisher.h"

#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>

// Publishes a document of two bodies through arbitrary bytes as its
// exporter's template, t.txt, which may include or extend itself and other
// templates of its folder. The publish may fail with an Error; it must end. Each input
// renders in a render worker, as the program renders it: that costs a
// process start an input, but a template that crashes, loops or takes
// gigabytes is what is looked for, and only the worker's limits end it.
// The limits are made small so that such an input ends within seconds.
namespace {

using FuzzDocument::fail;
using FuzzDocument::writeBytes;

std::unique_ptr<Exporter> loadExporter(const QString &folder)
{
    writeBytes(folder + QStringLiteral("/exporter.xml"),
               "<exporter><name>t</name><template>t.txt</template>"
               "<yAxisDirection>up</yAxisDirection><origin><type>anchorpoint</type></origin>"
               "<physicsEngine>generic</physicsEngine></exporter>");
    writeBytes(folder + QStringLiteral("/t.txt"), QByteArray());
    writeBytes(folder + QStringLiteral("/u.txt"), "{% include \"t.txt\" %}");
    try {
        return ExporterLoader().load(folder);
    } catch (const Error &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        fail("the exporter does not load");
    }
}

// The sprite the bodies show, written once.
QString writeSprite(const QString &folder)
{
    const QString path = folder + QStringLiteral("/sprite.png");
    QImage sprite(8, 8, QImage::Format_ARGB32);
    sprite.fill(Qt::red);
    if (!sprite.save(path))
        fail("cannot write the sprite");
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzDocument::prepare();
    static QTemporaryDir folder;
    static const std::unique_ptr<Exporter> exporter = loadExporter(folder.path());
    Publisher::RenderBudget budget;
    budget.time = std::chrono::seconds(2);
    budget.memoryBytes = 256 * 1024 * 1024;
    Publisher::setRenderBudget(budget);
    writeBytes(folder.filePath(QStringLiteral("t.txt")),
               QByteArray(reinterpret_cast<const char *>(data), int(size)));

    static const QString sprite = writeSprite(folder.path());
    ElementListModel document;
    document.setExporter(exporter.get());
    document.addImageFiles({sprite, sprite});
    try {
        Publisher::publish(folder.filePath(QStringLiteral("out.txt")), &document);
    } catch (const Error &) {
    }
    return 0;
}
