// The render worker: reads a RenderRequest on its standard input, renders it
// and answers on its standard output and with its exit code. Started by
// RenderWorker under the system's limits; it never writes a file.

#include "error.h"
#include "renderrequest.h"
#include "templaterender.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <QtEndian>

#include <cstdio>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace {

// The most an unprivileged process may ask for by default.
const int pipeBytes = 1024 * 1024;

// The process ends here, without freeing the data and the engine one piece
// at a time: the system takes it all back at once.
[[noreturn]] void answer(RenderRequest::Outcome outcome, const QByteArray &bytes)
{
    QFile output;
    if (output.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        for (qint64 written = 0; written < bytes.size();) {
            const qint64 now = output.write(bytes.constData() + written, bytes.size() - written);
            if (now <= 0)
                break;
            written += now;
        }
    }
    std::fflush(nullptr);
    ::_exit(outcome);
}

// The rendered UTF-16 code units, little-endian, as UTF-8: half the bytes
// of a mostly ASCII text to hand over, and what the file takes.
QByteArray utf8(const QByteArray &utf16)
{
    const int size = int(utf16.size() / 2);
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
        return QString::fromRawData(reinterpret_cast<const QChar *>(utf16.constData()), size).toUtf8();
    QString text(size, Qt::Uninitialized);
    qFromLittleEndian<ushort>(utf16.constData(), size, text.data());
    return text.toUtf8();
}

} // namespace

int main(int argc, char *argv[])
{
    try {
        QCoreApplication application(argc, argv);
        // Larger pipes take the request and the text in fewer turns of
        // both processes; where the system refuses, they stay as they are.
        fcntl(STDIN_FILENO, F_SETPIPE_SZ, pipeBytes);
        fcntl(STDOUT_FILENO, F_SETPIPE_SZ, pipeBytes);
        QFile input;
        RenderRequest request;
        if (!input.open(stdin, QIODevice::ReadOnly) || !RenderRequest::decode(&input, &request))
            answer(RenderRequest::Failed, "Can't publish: the render worker got no whole request");
        QBuffer text;
        text.open(QIODevice::WriteOnly);
        TemplateRender::render(request, &text);
        answer(RenderRequest::Rendered, utf8(text.data()));
    } catch (const Error &error) {
        answer(RenderRequest::Failed, error.toString().toUtf8());
    } catch (const std::bad_alloc &) {
        answer(RenderRequest::OutOfMemory, QByteArray());
    }
}
