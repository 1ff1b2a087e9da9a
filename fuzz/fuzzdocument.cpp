#include "fuzzdocument.h"

#include "exporterregistry.h"
#include "fuzzapplication.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace FuzzDocument {

void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write a file of the run");
}

void prepare()
{
    static const bool prepared = [] {
        // Qt's stream warnings about damaged values would flood the fuzzer's
        // output; fatal messages still abort after the handler.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        fuzzApplication<QGuiApplication>();
        ExporterRegistry::instance()->loadFolder(QStringLiteral(VELTRANE_FUZZ_EXPORTERS));
        return true;
    }();
    Q_UNUSED(prepared)
}

} // namespace FuzzDocument
