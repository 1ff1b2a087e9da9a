#pragma once

#include "convexpiecesplace.h"
#include "polygondatabatch.h"

#include <QVariantMap>

#include <memory>

class ElementListModel;
class TemplateSource;

// The copy of a document the program hands the render worker
// (TemplateCopy), from which the worker makes the tree of plain values an
// exporter's template walks. Only reads the document, which must have an
// exporter. The points of a polygon fixture's pieces and hull are
// PointLists, in the exporter's frame (y direction, origin, winding).

// The copy but its bodies: the definitions and the global values.
QVariantMap templateCopyHead(const TemplateSource &document);
// The copies of the bodies from first to before last, with the pieces and
// hulls from the batch, on any thread, several at once. Checks nothing but
// the points of the pieces and hulls, whose failures the copy holds, as it
// holds the outlines that cannot be split.
QVariantList bodyCopies(const TemplateSource &document, PolygonDataBatch &polygons,
                        int first, int last);
// The whole copy, as the worker reads it back.
QVariantMap templateCopy(const TemplateSource &document, PolygonDataBatch &polygons);
// The pieces and hulls of the document's polygon fixtures; on the pool they
// are computed from here on, while the caller goes on with other work.
std::unique_ptr<PolygonDataBatch> polygonTemplateData(const ElementListModel *document,
                                                      ConvexPiecesPlace place);
// A batch for the pieces and hulls of bodies that join it one by one, for
// instance while their document is read.
std::unique_ptr<PolygonDataBatch> polygonTemplateData();
