#include "elementlistmodel.h"
#include "error.h"
#include "fuzzdocument.h"
#include "projectfilereader.h"
#include "projectfilewriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <memory>

// Opens arbitrary bytes as a project file. What the reader accepts must save
// and read back as the same document, without a notice, and from then on
// save to the same bytes every time.
namespace {

using FuzzDocument::fail;
using FuzzDocument::writeBytes;

QByteArray readBytes(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot read a saved file");
    return file.readAll();
}

QByteArray saved(ElementListModel *document, const QString &fileName)
{
    if (!ProjectFileWriter().writeFile(fileName, document))
        fail("an opened project does not save");
    return readBytes(fileName);
}

// What the reader kept it reads back unchanged: a saved project opens with
// no notice of a value brought within a bound.
ElementListModel *reopened(const QString &fileName)
{
    ProjectFileReader reader;
    std::unique_ptr<ElementListModel> document;
    try {
        document.reset(reader.open(fileName));
    } catch (const Error &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        fail("a saved project does not open");
    }
    if (!reader.notices().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(reader.notices().join(QLatin1Char('\n'))));
        fail("a saved project reads back changed");
    }
    return document.release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzDocument::prepare();
    static QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("input.vwb"));
    const QString first = folder.filePath(QStringLiteral("first.vwb"));
    const QString second = folder.filePath(QStringLiteral("second.vwb"));
    writeBytes(input, QByteArray(reinterpret_cast<const char *>(data), int(size)));

    std::unique_ptr<ElementListModel> document;
    try {
        document.reset(ProjectFileReader().open(input));
    } catch (const Error &) {
        return 0;
    }
    // A document without an exporter gains the one that the empty name finds
    // when read back; any other must read back as the same document.
    const bool hasExporter = document->exporter() != nullptr;
    const QByteArray firstBytes = saved(document.get(), first);
    document.reset(reopened(first));
    const QByteArray secondBytes = saved(document.get(), second);
    if (hasExporter && secondBytes != firstBytes)
        fail("a project read back from its save is another document");
    document.reset(reopened(second));
    if (saved(document.get(), first) != secondBytes)
        fail("saving a project read back gives other bytes");
    return 0;
}
