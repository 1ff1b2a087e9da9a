/*
 * Runs one request through a Grantlee engine made for it: the loader, plugin paths, tags and
 * limits are set up first, then the template is loaded and rendered into a stream that limits its
 * characters. The engine records its errors on the template and the loader keeps its refusals, so
 * both are asked after loading and again after rendering. loadLibraries works without a request
 * and on an engine of its own, so only what the process keeps loaded carries over to a later
 * render.
 */
#include "templaterender.h"

#include "error.h"
#include "filterfailureplace.h"
#include "guardedtemplateloader.h"
#include "limitedtextoutput.h"
#include "loadedtemplatecode.h"
#include "owntemplatetags.h"
#include "piecename.h"
#include "renderrangeguard.h"
#include "renderrequest.h"
#include "templatetags/scriptlibraries.h"
#include "templatetags/templatetaglibrary.h"
#include "templatetree.h"
#include "workerloopthreads.h"

#include <grantlee/context.h>
#include <grantlee/engine.h>
#include <grantlee/exception.h>
#include <grantlee/outputstream.h>
#include <grantlee/template.h>

#include <QThread>

namespace {

[[noreturn]] void fail(const RenderRequest &request, const QString &reason)
{
    throw Error(TemplateRender::tr("Failed to write %1: %2").arg(request.target, reason),
                QString(), -1);
}

// The refusal is thrown in its own words, without the "Failed to write" that fail() puts in front.
// It is checked before the engine's error, so the loader's reason wins when both are there.
void failOnRefusal(const GuardedTemplateLoader &loader)
{
    if (!loader.refusal().isEmpty())
        throw Error(loader.refusal(), QString(), -1);
}

} // namespace

void TemplateRender::render(const RenderRequest &request, QIODevice *output)
{
    const QString shownName = PieceName::printable(request.templateFileName);
    Grantlee::Engine engine;
    auto loader = QSharedPointer<GuardedTemplateLoader>::create();
    loader->setTemplateDirs({request.templateFolder});
    loader->setLoadLimit(request.templateLoads);
    engine.addTemplateLoader(loader);
    const QString applicationDir = QCoreApplication::applicationDirPath();
    engine.addPluginPath(request.templateFolder);
    engine.addPluginPath(applicationDir + QLatin1String("/../PlugIns"));
    engine.addPluginPath(applicationDir + QLatin1String("/import/grantlee-build/install/lib"));
    RenderRangeGuard ranges(shownName, request.rangeTurns);
    // Besides this one.
    const int threads = QThread::idealThreadCount() - 1;
    // With one core the count is 0 and no threads are offered below; with four it is 3. The engine
    // gets only a plain pointer to this object, so it must outlive the render.
    WorkerLoopThreads loopThreads(threads);
    const QString tagsReason = OwnTemplateTags::install(engine, &ranges);
    if (!tagsReason.isEmpty())
        fail(request, tagsReason);
    ScriptLibraries::prepareFor(&engine, engine.defaultLibraries());
    engine.loadDefaultLibraries();
    engine.setSmartTrimEnabled(true);

    const Grantlee::Template exporterTemplate = engine.loadByName(request.templateFileName);
    failOnRefusal(*loader);
    // No template at all and a template with an error are separate cases: the null test must come
    // first, or error() would be called on nothing.
    if (!exporterTemplate)
        fail(request, tr("the template %1 cannot be loaded").arg(request.templateFileName));
    if (exporterTemplate->error())
        fail(request, exporterTemplate->errorString());
    // Threads offered only on knowing all the render runs (TurnRuns, its
    // first condition): a template that reaches others, a block or a
    // library of the exporter's renders on one, and so does one that made
    // the script engine, which runs only on the thread that made it. Each
    // loop takes them or not in ForLoopNode::threadsApart.
    if (threads > 0 && TemplateTree::knownWhole(exporterTemplate)
        && LoadedTemplateCode::onlyKnown(request.templateFolder) && !ScriptLibraries::made(engine))
        engine.setProperty(LoopThreads::engineProperty,
                           QVariant::fromValue(static_cast<void *>(
                               static_cast<LoopThreads *>(&loopThreads))));

    Grantlee::Context context;
    // The whole data is reachable as "global", the bodies included, and the bodies once more under
    // their own name.
    context.insert(QStringLiteral("global"), request.data);
    context.insert(QStringLiteral("bodies"), request.data.value(QStringLiteral("bodies")));
    LimitedTextOutput limited(output, request.characters,
                              tr("Exporter error: template %1 writes more than %2 characters")
                                  .arg(shownName)
                                  .arg(request.characters));
    Grantlee::OutputStream stream(limited.stream());
    // Must be set before the render, which is when loops may use the threads.
    loopThreads.setUnitsOutput(&stream, limited.stream());
    exporterTemplate->render(&stream, &context);
    failOnRefusal(*loader);
    if (exporterTemplate->error())
        fail(request, FilterFailurePlace::placed(exporterTemplate->errorString(), loader->texts(),
                                                 request.templateFileName));
    // Reached only after a render without errors, as each check above leaves by throwing.
    limited.flush();
}

void TemplateRender::loadLibraries()
{
    Grantlee::Engine engine;
    engine.addPluginPath(QCoreApplication::applicationDirPath());
    // defaultLibraries() returns a copy, so the added name does not change the engine's own list.
    const QStringList libraries = engine.defaultLibraries() << TemplateTagLibrary::name();
    for (const QString &library : libraries) {
        // The try is inside the loop, so one library that fails does not keep the rest from
        // loading.
        try {
            engine.loadLibrary(library);
        } catch (const Grantlee::Exception &) {
            continue;
        }
    }
}
