#pragma once

#include <QCoreApplication>

class QIODevice;
struct RenderRequest;

// Renders a request's template over its data with the Grantlee engine, in
// the process that calls it: a render worker. The text goes to the output as
// UTF-16 code units, little-endian. Throws Error when the template fails to
// load or render, includes itself, nests too deep or goes beyond the
// request's budget of characters, loads or range turns. Time and memory are
// bounded by the system's limits on the worker, not here.
class TemplateRender
{
    Q_DECLARE_TR_FUNCTIONS(TemplateRender)

public:
    static void render(const RenderRequest &request, QIODevice *output);
    // Loads the engine's libraries and the program's tags, which stay loaded
    // for the process, before a request is there: a worker started ahead
    // spends its wait on it. Looks where the program and the engine keep
    // them, never in a template's folder; a library that cannot be loaded
    // fails the render later, with the engine's reason.
    static void loadLibraries();
};
