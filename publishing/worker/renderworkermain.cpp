// The render worker: reads its memory bound and a RenderRequest on its
// standard input, makes the template data from the copy of the document it
// is handed (the bodies' a part at a time, as the template reaches them),
// renders it and answers on its standard output and with its exit code; the answer ends with RenderAnswer's mark, without which the
// program takes it for none. Started by RenderHost under the system's limits, as
// veltrane-render, which takes them and runs this program, with a local
// socket (--text-file-socket N) over which it is handed the file for its
// text, or the staging folder of a split; it opens no file for writing but
// the split's new files inside that folder. Once the request's fields name
// the exporter's folder and the output is handed over, before the data and
// any template are read, it fences itself in (WorkerFence) where the kernel
// offers it; --version prints which guard holds.

#include "bodyparts.h"
#include "descriptorpassing.h"
#include "error.h"
#include "lazybodies.h"
#include "outsidetext.h"
#include "piecename.h"
#include "renderanswer.h"
#include "renderlimits.h"
#include "renderrequest.h"
#include "splitoutputwriter.h"
#include "splittext.h"
#include "stackgrowthguard.h"
#include "systembounds.h"
#include "templatedatamaker.h"
#include "templaterender.h"
#include "utf8fileoutput.h"
#include "workerfence.h"
#include "workerstart.h"
#include "writefully.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QSysInfo>
#include <QtEndian>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace {

// The most an unprivileged process may ask for by default.
const int pipeBytes = 1024 * 1024;
// Of a failure's reason, which may quote a template of any size: far more
// than a message shows, and well within what the program takes in.
const int reasonCharacters = 64 * 1024;
const char noFileReason[] = "Can't publish: the render worker got no file to write";

// Whether all the bytes went out.
bool writeAll(int descriptor, const QByteArray &bytes)
{
    return writeFully(descriptor, bytes.constData(), bytes.size()) == 0;
}

// The process ends here, without freeing the data and the engine one piece
// at a time: the system takes it all back at once. The mark goes last, and
// only once the bytes before it are all written; textBytes counts the text
// wherever it went.
[[noreturn]] void answer(RenderRequest::Outcome outcome, const QByteArray &bytes, qint64 textBytes)
{
    if (writeAll(STDOUT_FILENO, bytes))
        writeAll(STDOUT_FILENO, RenderAnswer::endMark(textBytes));
    std::fflush(nullptr);
    ::_exit(outcome);
}

[[noreturn]] void answer(RenderRequest::Outcome outcome, const QByteArray &bytes)
{
    answer(outcome, bytes, bytes.size());
}

// The socket the program hands the text's file over, as the arguments name it.
int textFileSocket(const QStringList &arguments)
{
    const int named = arguments.indexOf(QStringLiteral("--text-file-socket"));
    bool number = false;
    const int socket = named > 0 ? arguments.value(named + 1).toInt(&number) : -1;
    return number ? socket : -1;
}

// The file or folder the program hands over for the output; -1 when none
// came.
int handedOutput()
{
    return DescriptorPassing::receive(textFileSocket(QCoreApplication::arguments()));
}

// What a template and the exporter's plug-ins may reach from here on: the
// exporter's folder, the program's own and the system's libraries and data
// to read, and the staging folder of a split to write in; the file of the
// text is open already. The worker has one thread here (the sanitized
// build's own watcher aside), and those the render starts inherit the fence.
void fenceIn(const RenderRequest &request, int output)
{
    WorkerFence fence;
    fence.allowReading(request.templateFolder);
    const QString programFolder = QCoreApplication::applicationDirPath();
    fence.allowReading(programFolder);
    fence.allowReading(programFolder + QStringLiteral("/../../share/veltrane"));
    for (const char *system : {"/usr", "/lib", "/lib64"})
        fence.allowReading(QString::fromLatin1(system));
    if (!request.textToFile && output >= 0)
        fence.allowWriting(output);
    // The rules of local time are read once, while they still can be; the
    // address space is read from a file kept open.
    tzset();
    SystemBounds::keepAddressSpaceReadable();
    fence.raise();
}

// Renders, then checks the bodies the template did not reach and that the
// request came whole. A damaged body the template reached fails the render
// with its own reason, whatever the template went on to do.
void render(const RenderRequest &request, LazyBodies *bodies, QIODevice *output)
{
    try {
        TemplateRender::render(request, output);
    } catch (const Error &) {
        bodies->throwFailure();
        throw;
    }
    bodies->finish();
}

// The text into the program's temporary file as it is rendered. A render
// that fails says why; otherwise a write that failed ends it with the
// system's reason, in the words of the program's own saves.
[[noreturn]] void renderIntoFile(const RenderRequest &request, LazyBodies *bodies, int file)
{
    Utf8FileOutput output(file);
    render(request, bodies, &output);
    if (file < 0)
        answer(RenderRequest::Failed, noFileReason);
    if (!output.finish())
        answer(RenderRequest::Failed,
               QCoreApplication::translate("FileTools", "Failed to write %1: %2")
                   .arg(request.target, output.writeFailure())
                   .toUtf8());
    answer(RenderRequest::Rendered, QByteArray(), output.writtenBytes());
}

// The reason's start, with "…" where it is cut, never inside a character.
QByteArray boundedReason(const QString &reason)
{
    if (reason.size() <= reasonCharacters)
        return reason.toUtf8();
    return (reason.left(OutsideText::fittingLength(reason, reasonCharacters)) + QChar(0x2026))
        .toUtf8();
}

QString tooManyFilesReason(const RenderRequest &request)
{
    return QCoreApplication::translate("Publisher",
                                       "Exporter error: template %1 writes more than %2 files")
        .arg(PieceName::printable(request.templateFileName), QString::number(request.files));
}

// The files into the program's staging folder, and their list as the answer.
[[noreturn]] void answerSplit(const RenderRequest &request, const QByteArray &text, int folder)
{
    if (folder < 0)
        answer(RenderRequest::Failed, noFileReason);
    const SplitOutputWriter writer(request.target, folder, request.files,
                                   tooManyFilesReason(request));
    answer(RenderRequest::Rendered, SplitManifest::encoded(writer.write(text)));
}

// A program of another version finds no mark, only the refusal.
[[noreturn]] void refuseOtherVersion()
{
    writeAll(STDOUT_FILENO, RenderAnswer::otherVersionRefusal());
    ::_exit(RenderRequest::OtherVersion);
}

// The rendered UTF-16 code units, little-endian, as UTF-8: half the bytes
// of a mostly ASCII text to hand over, and what the file takes.
QByteArray utf8(const QByteArray &utf16)
{
    const int size = int(utf16.size() / 2);
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
        return QString::fromRawData(reinterpret_cast<const QChar *>(utf16.constData()), size)
            .toUtf8();
    QString text(size, Qt::Uninitialized);
    qFromLittleEndian<ushort>(utf16.constData(), size, text.data());
    return text.toUtf8();
}

} // namespace

int main(int argc, char *argv[])
{
    WorkerStart::takeLimits(argc, argv);
    // A file size limit fails the write with its reason instead of ending
    // the worker.
    std::signal(SIGXFSZ, SIG_IGN);
    // A stack that cannot grow for the memory bound is the memory running
    // out too, even as a failure unwinds.
    StackGrowthGuard::install(RenderRequest::OutOfMemory, RenderAnswer::endMark(0));

    try {
        QCoreApplication application(argc, argv);
        if (QCoreApplication::arguments().contains(QStringLiteral("--version"))) {
            std::printf("veltrane-render: %s\n", qPrintable(WorkerFence::guardText()));
            return 0;
        }
        // Larger pipes take the request and the text in fewer turns of
        // both processes; where the system refuses, they stay as they are.
        fcntl(STDIN_FILENO, F_SETPIPE_SZ, pipeBytes);
        fcntl(STDOUT_FILENO, F_SETPIPE_SZ, pipeBytes);
        TemplateRender::loadLibraries();
        QFile input;
        RenderRequest request;
        bool otherVersion = false;
        if (!input.open(stdin, QIODevice::ReadOnly) || !RenderLimits::takeMemoryPrelude(&input)
            || !RenderRequest::decodeFields(&input, &request, &otherVersion)) {
            if (otherVersion)
                refuseOtherVersion();
            answer(RenderRequest::Failed, RenderRequest::cutReason);
        }
        // Handed over before the request.
        const int output = handedOutput();
        fenceIn(request, output);
        BodyParts parts(0, 1);
        if (!RenderRequest::decodeHead(&input, &request, &parts))
            answer(RenderRequest::Failed, RenderRequest::cutReason);
        // What the data holds stays until the process ends, which frees it
        // at once.
        const TemplateDataMaker maker(request.data);
        request.data = maker.globals();
        LazyBodies bodies(&input, parts, maker);
        request.data.insert(QStringLiteral("bodies"), bodies.items());
        if (request.textToFile)
            renderIntoFile(request, &bodies, output);
        SplitText text(request.files, tooManyFilesReason(request));
        render(request, &bodies, &text);
        const QByteArray encoded = utf8(text.takeUnits());
        answerSplit(request, encoded, output);
    } catch (const Error &error) {
        answer(RenderRequest::Failed, boundedReason(error.toString()));
    } catch (const std::bad_alloc &) {
        answer(RenderRequest::OutOfMemory, QByteArray());
    }
}
