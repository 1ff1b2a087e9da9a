#pragma once

#include "templatecopy.h"

#include <QList>
#include <QString>
#include <QVariantMap>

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
    // A parameter definition as the copy holds it.
    struct Definition
    {
        QString name;
        // Named in the messages.
        QString type;
        TemplateCopy::Form form = TemplateCopy::Form::Text;
        qint64 lowest = 0;
        qint64 highest = 0;
    };

    // For the copy's values, with or without its bodies.
    explicit TemplateDataMaker(const QVariantMap &copy);

    // The global values.
    QVariantMap globals() const;
    // How a polygon's hull and pieces are held: as lists of points, or as
    // their points alone in a stand-in for the fixture's map
    // (CompactFixture), from the PointLists of copies read keeping them.
    enum class Outlines { Whole, Compact };

    // The data of the copy's bodies, as copies, on any thread.
    QVariantList bodies(const QVariantList &copies, Outlines outlines = Outlines::Whole) const;
    // The global values and "bodies", of a copy with its bodies.
    static QVariantMap document(const QVariantMap &copy);

private:
    const QVariantMap m_copy;
    const QList<Definition> m_bodyDefinitions;
    const QList<Definition> m_fixtureDefinitions;
};
