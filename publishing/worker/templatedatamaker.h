#pragma once

#include "templatecopy.h"

#include <QVariantMap>

#include <atomic>

// Makes the tree of plain values an exporter's template walks from the copy
// of a document (TemplateCopy): the global values with the bodies, each body
// with its fixtures, every value as the type its definition declares and
// every point in the exporter's frame. The render worker runs it, under its
// limits, on the copy the program handed it. Throws Error naming the place
// (the global values, the body, or the body and the fixture) of a damaged
// value: a parameter value that is not of its definition's type, a number
// that is not finite, or an outline that could not be split.
class TemplateDataMaker
{
public:
    // Global values, and "bodies"; returns nothing once stop is set, which
    // is looked at between bodies.
    static QVariantMap document(const QVariantMap &copy, const std::atomic_bool *stop = nullptr);
    // One body of a copy, with the definitions of the two scopes as the copy
    // holds them.
    static QVariantMap body(const QVariantMap &body, const QVariant &bodyDefinitions,
                            const QVariant &fixtureDefinitions);
};
