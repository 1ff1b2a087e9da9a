#include "casechoices.h"
#include "differentialrender.h"
#include "fuzzdocument.h"
#include "rendercase.h"

#include <cstdint>
#include <cstdio>

// Publishes a case through the render worker twice and compares each file
// byte for byte with the plain render of the same templates over the same
// data; a difference aborts with both. An input is a case's text form
// (RenderCase), as the seeds of faults once found are, or the choices of a
// generated case. Each publish starts a worker, so this is slow as fuzzers
// go; it looks for what a template the worker's threads were not written
// for makes of them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzDocument::prepare();
    static DifferentialRender render(QStringLiteral(COUNT_LIBRARY));
    if (!render.setUpFailure().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(render.setUpFailure()));
        FuzzDocument::fail("the exporter's folder is not ready");
    }
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    std::optional<RenderCase> renderCase = RenderCase::parse(bytes);
    if (!renderCase) {
        CaseChoices choices(bytes);
        renderCase = RenderCase::generated(choices);
    }
    const QString differences = render.compare(*renderCase, 2).differences;
    if (!differences.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(differences));
        FuzzDocument::fail("the published text is not the plain render's");
    }
    return 0;
}
