// The render worker: reads a RenderRequest on its standard input, renders it
// and answers on its standard output and with its exit code. Started by
// RenderWorker under the system's limits; it never writes a file.

#include "error.h"
#include "renderrequest.h"
#include "templaterender.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <new>
#include <unistd.h>

namespace {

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

} // namespace

int main(int argc, char *argv[])
{
    try {
        QCoreApplication application(argc, argv);
        QFile input;
        RenderRequest request;
        if (!input.open(stdin, QIODevice::ReadOnly) || !RenderRequest::decode(&input, &request))
            answer(RenderRequest::Failed, "Can't publish: the render worker got no whole request");
        QBuffer text;
        text.open(QIODevice::WriteOnly);
        TemplateRender::render(request, &text);
        answer(RenderRequest::Rendered, text.data());
    } catch (const Error &error) {
        answer(RenderRequest::Failed, error.toString().toUtf8());
    } catch (const std::bad_alloc &) {
        answer(RenderRequest::OutOfMemory, QByteArray());
    }
}
