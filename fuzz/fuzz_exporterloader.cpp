#include "error.h"
#include "exporter.h"
#include "exporterloader.h"
#include "genericparameter.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

// Loads arbitrary bytes as an exporter folder's exporter.xml. The folder holds
// a template file, so descriptions naming it get past the template check.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    static const bool prepared = [] {
        QFile templateFile(folder.filePath(QStringLiteral("template.json")));
        return folder.isValid() && templateFile.open(QIODevice::WriteOnly)
            && templateFile.write("{}") == 2;
    }();
    if (!prepared)
        std::abort();

    QFile description(folder.filePath(QStringLiteral("exporter.xml")));
    if (!description.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || description.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
    description.close();

    try {
        const std::unique_ptr<Exporter> exporter = ExporterLoader().load(folder.path());
        // What the registry and the publisher ask of every loaded exporter.
        exporter->summary();
        exporter->bitfieldParameters();
        for (const GenericParameter *parameter : exporter->fixtureParameters())
            exporter->fixtureDefaultValue(parameter->name());
    } catch (const Error &) {
    }
    return 0;
}
