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
};
