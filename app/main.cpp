// The program people start: it publishes on the command line, and hands the
// window over to a program of its own beside it, so that a publish starts
// without loading the libraries that only the window needs.

#include "addresssanitizer.h"
#include "applicationidentity.h"
#include "elementlistmodel.h"
#include "endsignals.h"
#include "error.h"
#include "exporter.h"
#include "exporterregistry.h"
#include "globalsettings.h"
#include "polygondatabatch.h"
#include "processstart.h"
#include "projectfilereader.h"
#include "publisher.h"
#include "publishjob.h"
#include "templatecopymaking.h"
#include "terminaltext.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <unistd.h>

namespace {

const int exitFailure = 10;
const char windowProgramName[] = "veltrane-window";

void printUsage()
{
    std::fputs("USAGE: Veltrane\n"
               "   --flush-settings      - restore all settinhs to default\n"
               "   --gui [file.vwb ...]  - open the editor, with these projects\n"
               "   --process <file.vwb>  - process a .vwb file\n"
               "   --tracing             - verbose log output\n"
               "\n",
               stdout);
    std::fflush(stdout);
}

// After everything printed to standard output so far. The text may hold a
// stranger's names, shown within the limits of the window's message box.
void printProblem(const QString &label, const QString &text)
{
    std::fflush(stdout);
    TerminalText::print(stderr, label + text, OutsideText::message);
}

void printError(const QString &text)
{
    printProblem(QStringLiteral("ERROR: "), text);
}

// The running usage-statistics session survives a flush beside the store's
// own kept keys.
void flushSettings()
{
    GlobalSettings().removeAllExcept(GSettingsBase::keysKeptOnFlush()
                                     << QStringLiteral("trackingSession"));
}

// The file a write to the path lands in: the file writer follows links, as
// far as they go.
QFileInfo finalFile(const QString &path)
{
    QFileInfo file(path);
    for (int depth = 0; depth < 128 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file;
}

// A project from elsewhere chooses where the command line writes, so a
// single-file target must look like the exporter's output: a regular file,
// or nothing yet, with the exporter's extension, also at the end of any
// link it names. The window asks for another target in these cases; here
// they are refused. Multi-file targets are checked by the publisher's
// folder rules.
void checkCommandLineTarget(const ElementListModel &document)
{
    const QString target = document.exportFileName();
    const Exporter *exporter = document.exporter();
    if (target.isEmpty() || !exporter || exporter->multiFileMode())
        return;
    const auto refuse = [&target](const QString &reason) {
        throw Error(QCoreApplication::translate("main", "Refusing to write %1: %2")
                        .arg(target, reason),
                    QString(), -1);
    };
    if (!exporter->fitsTarget(target))
        refuse(QCoreApplication::translate("main",
                                           "the exporter %1 writes files ending in \"%2\"")
                   .arg(exporter->name(), exporter->dottedFileExtension()));
    const QFileInfo final = finalFile(target);
    if (!exporter->fitsTarget(final.filePath()))
        refuse(QCoreApplication::translate("main", "it is a link to %1, which does not end in "
                                                   "\"%2\"")
                   .arg(final.filePath(), exporter->dottedFileExtension()));
    if (final.isDir())
        refuse(QCoreApplication::translate("main", "it is a folder"));
    if (final.exists() && !final.isFile())
        refuse(QCoreApplication::translate("main", "it is not a regular file"));
}

// Publishes while the events run, so that SIGINT, SIGHUP and SIGTERM end
// the publish, with all it started, and then the program by the signal.
// Before the publish starts they end the program at once: the worker
// started ahead goes with it, as nothing of an exporter's runs in it yet.
QList<Warning> publishEndingOnSignals(const QString &target, const ElementListModel *document,
                                      std::unique_ptr<PolygonDataBatch> polygons)
{
    const EndSignals endSignals;
    const std::unique_ptr<PublishJob> job
        = Publisher::start(target, document, std::move(polygons));
    // Told on the thread that commits, while this one runs its events.
    QObject::connect(
        job.get(), &PublishJob::waiting, job.get(),
        [](const QString &reason) {
            if (!reason.isEmpty())
                TerminalText::print(stdout, QStringLiteral("   ") + reason, OutsideText::message);
        },
        Qt::DirectConnection);
    QEventLoop loop;
    QObject::connect(job.get(), &PublishJob::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return job->result();
}

int processProjectFile(const QString &path)
{
    TerminalText::print(stdout, QStringLiteral("Processing ") + path, OutsideText::path);
    Publisher::startWorkerAhead();
    try {
        ExporterRegistry::instance()->loadAll();
        // The convex pieces of each body are computed on the pool while the
        // rest of the file is read.
        std::unique_ptr<PolygonDataBatch> polygons = polygonTemplateData();
        ProjectFileReader reader;
        reader.setBodyReadHandler([&polygons](const Element *body) { polygons->addBody(body); });
        std::unique_ptr<ElementListModel> document(reader.open(path));
        for (const QString &notice : reader.notices())
            printProblem(QStringLiteral("NOTICE: "), notice);
        TerminalText::print(stdout, QStringLiteral("   writing: ") + document->exportFileName(),
                            OutsideText::path);
        checkCommandLineTarget(*document);
        const QList<Warning> warnings = publishEndingOnSignals(
            document->exportFileName(), document.get(), std::move(polygons));
        for (const Warning &warning : warnings)
            printProblem(QStringLiteral("WARNING: "), warning.toString());
#ifndef VELTRANE_ADDRESS_SANITIZER
        // The command line ends right after (endCommandLine), and the system
        // takes a large document back at once, where freeing it body by body
        // takes milliseconds.
        static_cast<void>(document.release());
#endif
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

// The window's program takes the same arguments; this process becomes it.
[[noreturn]] void openWindow(char *argv[])
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath()
        + QLatin1Char('/') + QLatin1String(windowProgramName);
    ::execv(QFile::encodeName(program).constData(), argv);
    const int error = errno;
    printError(QCoreApplication::translate("main", "Can't open the window: %1: %2")
                   .arg(program, QString::fromLocal8Bit(std::strerror(error))));
    ::_exit(exitFailure);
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

#ifndef VELTRANE_ADDRESS_SANITIZER
// The command line ends without tearing its idle threads and static data
// down one by one, once its application object is gone and all it printed
// is flushed: the system takes them back at once. The sanitized build ends
// normally, for its leak check.
[[noreturn]] void endCommandLine(int code)
{
    std::fflush(nullptr);
    ::_exit(code);
}
#endif

} // namespace

int main(int argc, char *argv[])
{
    if (selectsGui(argc, argv))
        openWindow(argv);
    ProcessStart::prepare();
    ProcessStart::applyTracing(argc, argv);
    const int result = runCommandLineGuarded(argc, argv);
#ifndef VELTRANE_ADDRESS_SANITIZER
    endCommandLine(result);
#endif
    return result;
}
