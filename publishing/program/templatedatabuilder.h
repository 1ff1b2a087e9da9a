#pragma once

#include "decompositionthreads.h"
#include "polygondatabatch.h"

#include <QString>
#include <QVariantMap>

#include <atomic>
#include <memory>

class Element;
class ElementListModel;
class TemplateSource;

// The tree of plain values that an exporter's template walks: the document's
// global values with its bodies, each body with its fixtures, every point in
// the exporter's frame (y direction, origin, winding). The program makes a
// copy of the document for it (templateCopy), with the convex pieces and
// hulls of the polygon fixtures; the render worker makes the tree from that
// (TemplateDataMaker). The functions here do both in this process. Only
// read the document, which must have an exporter. The points of a polygon
// fixture's pieces and hull are PointLists, which the render worker reads as
// the lists of maps {x, y} the template sees.

// Global values, the body and fixture bit-field names, and "bodies".
// Every level throws Error naming the place (the global values, the body,
// or the body and the fixture) of a damaged value: a parameter value that
// is not of its definition's type, or a number that is not finite.
QVariantMap documentTemplateData(const ElementListModel *document);
// The same with the polygon fixtures' pieces and hulls from a batch that
// polygonTemplateData started for this document.
QVariantMap documentTemplateData(const ElementListModel *document,
                                 const PolygonDataBatch &polygons);
// The same from a copy of the document, on any thread; returns nothing
// once stop is set, which is looked at between bodies.
QVariantMap documentTemplateData(const TemplateSource &document, const PolygonDataBatch &polygons,
                                 const std::atomic_bool *stop = nullptr);
// What the render worker makes that tree from (TemplateCopy), with the
// pieces and hulls from the batch, on any thread; returns nothing once stop
// is set, which is looked at between bodies. Checks nothing but the points
// of the pieces and hulls, whose failures the copy holds, as it holds the
// outlines that cannot be split.
QVariantMap templateCopy(const TemplateSource &document, const PolygonDataBatch &polygons,
                         const std::atomic_bool *stop = nullptr);
// The pieces and hulls of the document's polygon fixtures; on the pool they
// are computed from here on, while the caller goes on with other work.
std::unique_ptr<PolygonDataBatch> polygonTemplateData(const ElementListModel *document,
                                                      DecompositionThreads threads);
// A batch for the pieces and hulls of bodies that join it one by one, for
// instance while their document is read.
std::unique_ptr<PolygonDataBatch> polygonTemplateData();
// Beside "name", "fileName" holds the name with every control character
// replaced by "_", for the file-name part of multi-file marker lines. Also
// throws when a polygon fixture's outline cannot be split into convex
// pieces.
QVariantMap bodyTemplateData(const Element *body);
// That "fileName": a line break would cut the marker line, and the publisher
// refuses every control character.
QString bodyFileName(const QString &bodyName);
