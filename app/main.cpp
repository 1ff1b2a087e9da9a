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
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Veltrane"));
    printUsage();
    return 10;
}
