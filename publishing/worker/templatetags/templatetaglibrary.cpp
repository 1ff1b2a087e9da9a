#include "templatetaglibrary.h"

#include "cycletag.h"
#include "fortag.h"
#include "guardedfilters.h"
#include "ifchangedtag.h"
#include "ifequaltag.h"
#include "iftag.h"
#include "loadtag.h"
#include "ownlengthfilter.h"
#include "rangetag.h"
#include "valuetag.h"
#include "withtag.h"

QHash<QString, Grantlee::AbstractNodeFactory *>
TemplateTagLibrary::nodeFactories(const QString &libraryName)
{
    auto *engineTags = static_cast<Grantlee::TagLibraryInterface *>(
        property(engineTagsProperty).value<void *>());
    QHash<QString, Grantlee::AbstractNodeFactory *> factories;
    if (engineTags)
        factories = engineTags->nodeFactories(libraryName);
    // Replaced here rather than over the engine's in the parser, which would
    // lose the engine's factories without freeing them.
    //
    // A new tag of the program's keeps two rules, which the differential
    // test holds it to against the engine's render: it compares values
    // through ValueEquality, which sees a body or a point as the map it
    // stands for, never with QVariant's own equality; and it reads a
    // value's fields through LazyMap::entry, never from the stand-in
    // itself. Whether a loop takes threads is decided in one place,
    // ForLoopNode::threadsApart.
    for (const QString &own :
         {QStringLiteral("for"), QStringLiteral("if"), QStringLiteral("ifequal"),
          QStringLiteral("ifnotequal"), QStringLiteral("ifchanged"), QStringLiteral("range"),
          QStringLiteral("load"), QStringLiteral("with"), QStringLiteral("cycle")})
        delete factories.take(own);
    factories.insert(QStringLiteral("for"), new ForTag);
    factories.insert(QStringLiteral("if"), new IfTag);
    factories.insert(QStringLiteral("ifequal"), new IfEqualTag(false));
    factories.insert(QStringLiteral("ifnotequal"), new IfEqualTag(true));
    factories.insert(QStringLiteral("ifchanged"), new IfChangedTag);
    factories.insert(QStringLiteral("range"), new RangeTag);
    factories.insert(QStringLiteral("load"), new LoadTag(engineTags));
    factories.insert(QStringLiteral("with"), new WithTag);
    factories.insert(QStringLiteral("cycle"), new CycleTag);
    factories.insert(ValueTag::name(), new ValueTag);
    return factories;
}

QHash<QString, Grantlee::Filter *> TemplateTagLibrary::filters(const QString &)
{
    auto *engineFilters = static_cast<Grantlee::TagLibraryInterface *>(
        property(engineFiltersProperty).value<void *>());
    QHash<QString, Grantlee::Filter *> engines;
    if (engineFilters)
        engines = engineFilters->filters();
    QHash<QString, Grantlee::Filter *> filters = GuardedFilters::takenFrom(&engines);
    if (Grantlee::Filter *length = engines.take(OwnLengthFilter::name()))
        filters.insert(OwnLengthFilter::name(), new OwnLengthFilter(length));
    qDeleteAll(engines);
    return filters;
}
