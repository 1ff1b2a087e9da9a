#include "dependencyregistry.h"
#include "glogserver.h"
#include "urlprovider.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

void printUsage()
{
    std::fputs("USAGE: Veltrane\n"
               "   --flush-settings      - restore all settinhs to default\n"
               "   --process <file.vwb>  - process a .vwb file\n"
               "   --tracing             - verbose log output\n"
               "\n",
               stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    DependencyRegistry::instance()->registerConstructor<GUrlProvider, UrlProvider, QString>(
        GUrlProvider::registryKey());
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--tracing") == 0) {
            if (GLogServer *log = GLogServer::instance())
                log->setLevelMask(2147483647);
        }
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Veltrane"));
    printUsage();
    return 10;
}
