#include "applicationidentity.h"
#include "dependencyregistry.h"
#include "elementlistmodel.h"
#include "error.h"
#include "exporterregistry.h"
#include "gapplicationaddons.h"
#include "globalsettings.h"
#include "glogserver.h"
#include "projectfilereader.h"
#include "publisher.h"
#include "urlprovider.h"
#include "veltraneapplication.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <new>

namespace {

const int exitFailure = 10;
const int allLogLevels = 2147483647;

void printLine(FILE *stream, const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stream);
    std::fflush(stream);
}

void printUsage()
{
    std::fputs("USAGE: Veltrane\n"
               "   --flush-settings      - restore all settinhs to default\n"
               "   --process <file.vwb>  - process a .vwb file\n"
               "   --tracing             - verbose log output\n"
               "\n",
               stdout);
    std::fflush(stdout);
}

void printError(const QString &text)
{
    std::fflush(stdout);
    printLine(stderr, QStringLiteral("ERROR: ") + text);
}

// The running usage-statistics session survives a flush beside the store's
// own kept keys.
void flushSettings()
{
    GlobalSettings().removeAllExcept(GSettingsBase::keysKeptOnFlush()
                                     << QStringLiteral("trackingSession"));
}

int processProjectFile(const QString &path)
{
    printLine(stdout, QStringLiteral("Processing ") + path);
    try {
        ExporterRegistry::instance()->loadAll();
        const std::unique_ptr<ElementListModel> document(ProjectFileReader().open(path));
        printLine(stdout, QStringLiteral("   writing: ") + document->exportFileName());
        Publisher::publish(document->exportFileName(), document.get());
    } catch (const Error &error) {
        printError(error.toString());
        return exitFailure;
    }
    return 0;
}

int runCommandLine(const QStringList &arguments)
{
    if (arguments.contains(QStringLiteral("--flushsettings"))
        || arguments.contains(QStringLiteral("--flush-settings"))) {
        flushSettings();
        return 0;
    }
    const int process = arguments.indexOf(QStringLiteral("--process"));
    if (process >= 0 && process + 1 < arguments.size())
        return processProjectFile(arguments.at(process + 1));
    printUsage();
    return exitFailure;
}

bool selectsGui(int argc, char *argv[])
{
    bool gui = argc <= 1;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--gui") == 0 || qstrncmp(argv[i], "-psn", 4) == 0)
            gui = true;
    }
    return gui;
}

void applyTracing(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--tracing") == 0) {
            if (GLogServer *log = GLogServer::instance())
                log->setLevelMask(allLogLevels);
        }
    }
}

int runGui(int &argc, char *argv[])
{
    auto application = std::make_unique<VeltraneApplication>(argc, argv);
    const int result = application->exec();
    application.reset();
    return result;
}

// Whatever escapes the command line, even a failed allocation, becomes an
// error line and the failure code instead of an abort.
int runCommandLineGuarded(int &argc, char *argv[])
{
    try {
        QCoreApplication application(argc, argv);
        ApplicationIdentity::apply();
        return runCommandLine(QCoreApplication::arguments());
    } catch (const Error &error) {
        printError(error.toString());
    } catch (const std::bad_alloc &) {
        printError(OutOfMemoryError().toString());
    } catch (const std::exception &exception) {
        printError(QString::fromLocal8Bit(exception.what()));
    } catch (...) {
        printError(QStringLiteral("Unknown error"));
    }
    return exitFailure;
}

} // namespace

int main(int argc, char *argv[])
{
    GApplicationAddons::prepareEnvironment();
    DependencyRegistry::instance()->registerConstructor<GUrlProvider, UrlProvider, QString>(
        GUrlProvider::registryKey());
    const bool gui = selectsGui(argc, argv);
    applyTracing(argc, argv);
    return gui ? runGui(argc, argv) : runCommandLineGuarded(argc, argv);
}
