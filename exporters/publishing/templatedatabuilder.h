#pragma once

#include <QList>
#include <QVariantList>
#include <QVariantMap>

class Element;
class ElementListModel;
class Fixture;
class GenericDataProvider;
class GenericParameter;
class GPolygonF;
class QPointF;
class QSize;

// The tree of plain values that an exporter's template walks: the document's
// global values with its bodies, each body with its fixtures, every point in
// the exporter's frame (y direction, origin, winding). Only reads the
// document, which must have an exporter.

// Global values, the body and fixture bit-field names, and "bodies".
QVariantMap documentTemplateData(const ElementListModel *document);
// Throws Error naming the body and the fixture when a polygon fixture's
// outline cannot be split into convex pieces.
QVariantMap bodyTemplateData(const Element *body);
// Throws TracerError when the polygon's outline cannot be split.
QVariantMap fixtureTemplateData(const Fixture *fixture);

// The stored value of each definition, else its default; a "float" value is
// handed over as the double that prints as the float's shortest text.
QVariantMap templateParameterValues(const GenericDataProvider *store,
                                    const QList<GenericParameter *> &definitions);

QVariantMap pointToVariantMap(const QPointF &point);
QVariantMap sizeToVariantMap(const QSize &size);
QVariantList polygonToVariantList(const GPolygonF &polygon);
