#pragma once

#include <QString>

// The names of the copy of a document that the program hands the render
// worker, from which the worker makes the template data (TemplateDataMaker).
// A map of:
// - globalDefinitions, bodyDefinitions, fixtureDefinitions: lists of
//   definitions, each the list [name, type text, TemplateCopy::Form as an
//   int, lowest, highest] (the range of an integer's form);
// - globalValues: the document's value of each global definition, in their
//   order, the stored one else the default;
// - bodies: a list of maps: name, values (as above), anchorPointRel and
//   anchorPointAbs ([x, y]), size ([width, height]), fixtures: a list of
//   maps, each with its values and one of: circle ([x, y, radius]); hull and
//   polygons, the outline's hull and convex pieces in the exporter's frame;
//   piecesFailed or pointsFailed, the reason the outline could not be split
//   or a corner is no number.
// The convex pieces are made by the program, which starts them while it
// still reads the project.
struct TemplateCopy
{
    // The form of a value in the template data.
    enum class Form { Float, Integer, Bool, Text, TextList };

    static QString globalDefinitions() { return QStringLiteral("globalDefinitions"); }
    static QString bodyDefinitions() { return QStringLiteral("bodyDefinitions"); }
    static QString fixtureDefinitions() { return QStringLiteral("fixtureDefinitions"); }
    static QString globalValues() { return QStringLiteral("globalValues"); }
    static QString bodies() { return QStringLiteral("bodies"); }
    static QString name() { return QStringLiteral("name"); }
    static QString values() { return QStringLiteral("values"); }
    static QString anchorPointRel() { return QStringLiteral("anchorPointRel"); }
    static QString anchorPointAbs() { return QStringLiteral("anchorPointAbs"); }
    static QString size() { return QStringLiteral("size"); }
    static QString fixtures() { return QStringLiteral("fixtures"); }
    static QString circle() { return QStringLiteral("circle"); }
    static QString hull() { return QStringLiteral("hull"); }
    static QString polygons() { return QStringLiteral("polygons"); }
    static QString piecesFailed() { return QStringLiteral("piecesFailed"); }
    static QString pointsFailed() { return QStringLiteral("pointsFailed"); }
};
