/*
 * Loads the named libraries into the template being parsed, leaving out those it holds already.
 * The parser leads to its template and the template to the engine, which turns each name into a
 * library; the pointers it returns are compared, and the libraries not yet held go to the parser
 * in the order named.
 */
#include "loadtag.h"

#include "scriptlibraries.h"
#include "turnfilters.h"

#include <grantlee/engine.h>
#include <grantlee/exception.h>
#include <grantlee/parser.h>
#include <grantlee/template.h>

#include <QSet>

LoadTag::LoadTag(const Grantlee::TagLibraryInterface *engineTags) : m_engineTags(engineTags) { }

Grantlee::Node *LoadTag::getNode(const QString &tagContent, Grantlee::Parser *parser) const
{
    const QStringList libraries = smartSplit(tagContent).mid(1);
    if (libraries.isEmpty())
        throw Grantlee::Exception(Grantlee::TagSyntaxError,
                                  QStringLiteral("the load tag takes the names of libraries"));
    // The parser belongs to the template it parses, whose engine loads the
    // libraries; the engine keeps each for its life.
    auto *parsed = qobject_cast<Grantlee::TemplateImpl *>(parser->parent());
    // The template hands out its engine as const, but loading a library changes the engine.
    auto *engine = parsed ? const_cast<Grantlee::Engine *>(parsed->engine()) : nullptr;
    if (!engine)
        throw Grantlee::Exception(Grantlee::TagSyntaxError,
                                  QStringLiteral("the load tag has no engine to load with"));
    ScriptLibraries::prepareFor(engine, libraries);
    QSet<const Grantlee::TagLibraryInterface *> held {m_engineTags};
    for (const QString &library : engine->defaultLibraries())
        held.insert(engine->loadLibrary(library));
    for (const QString &library : libraries) {
        const Grantlee::TagLibraryInterface *loaded = engine->loadLibrary(library);
        // A name the engine returns null for still goes to the parser rather than being passed
        // over here.
        if (!loaded || !held.contains(loaded)) {
            parser->loadLib(library);
            TurnFilters::noteLoaded(parsed, library);
        }
    }
    // The parser fails on a tag that yields no node, so one is returned although the loading is
    // already done.
    return new LoadNode(parser);
}
