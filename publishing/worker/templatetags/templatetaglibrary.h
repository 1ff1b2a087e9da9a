#pragma once

#include <grantlee/taglibraryinterface.h>

#include <QObject>

// The program's own tags, a plug-in of the template engine loaded in place
// of the engine's tag library: it hands on the engine's tags, but for for,
// if, with, cycle, range and load, which it makes its own. Its for renders
// as the engine's without copying the loop record each turn; its if renders
// as the engine's but reads operands that are plain paths of names
// directly; its with binds its name where the loop around it holds its own,
// so that the loop's turns may still render apart; its cycle keeps its place
// where no node freed during the render can be taken for it; its range
// counts its turns under the render's guard; its load leaves out the
// engine's tag library. Its loops and ifs hand the template's values to a
// tag of its own, which prints them as the engine does, resolved once.
// It also wraps the engine's filters that would end the process on some
// values (GuardedFilters), which its place after the engine's filter library
// puts before theirs. The engine's libraries come from the program
// (engineTagsProperty, engineFiltersProperty): the plug-in cannot ask the
// engine.

class TemplateTagLibrary : public QObject, public Grantlee::TagLibraryInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.grantlee.TagLibraryInterface/1.0")
    Q_INTERFACES(Grantlee::TagLibraryInterface)

public:
    // The property holding the engine's tag library, as a void pointer to
    // its Grantlee::TagLibraryInterface; without it only this library's own
    // tags are there.
    static constexpr const char *engineTagsProperty = "engineTags";
    // The same for the engine's filter library.
    static constexpr const char *engineFiltersProperty = "engineFilters";

    // The name the engine loads the library by.
    static QString name() { return QStringLiteral(VELTRANE_TEMPLATE_TAGS); }

    // New factories on each call: the engine's parsers take them over.
    QHash<QString, Grantlee::AbstractNodeFactory *> nodeFactories(const QString &name) override;
    QHash<QString, Grantlee::Filter *> filters(const QString &name) override;
};
