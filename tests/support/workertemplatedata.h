#pragma once

#include <QVariantMap>

class Element;
class ElementListModel;

// The template data the render worker makes of a document, made in the
// test's own process from the copy the program hands the worker. Throws
// Error as the worker's render fails for a damaged value.
QVariantMap documentTemplateData(const ElementListModel *document);
// That data's entry of one body of a document.
QVariantMap bodyTemplateData(const Element *body);
