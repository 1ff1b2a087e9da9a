/*
 * Builds template data from a copy of the document and its polygon batch, and finds one body's
 * entry by its row.
 */
#include "workertemplatedata.h"

#include "element.h"
#include "elementlistmodel.h"
#include "templatecopymaking.h"
#include "templatedatamaker.h"
#include "templatesource.h"

QVariantMap documentTemplateData(const ElementListModel *document)
{
    const std::unique_ptr<PolygonDataBatch> polygons
        = polygonTemplateData(document, ConvexPiecesPlace::GlobalPool);
    return TemplateDataMaker::document(templateCopy(TemplateSource(document), *polygons));
}

QVariantMap bodyTemplateData(const Element *body)
{
    const ElementListModel *document = body->model();
    const QVariantList bodies
        = documentTemplateData(document).value(QStringLiteral("bodies")).toList();
    // The row indexes the bodies list: an element at row 2 gets entry 2, and a row past the list's
    // end gives an empty map.
    for (int row = 0; row < document->rowCount(); ++row) {
        if (document->element(row) == body)
            return bodies.value(row).toMap();
    }
    return {};
}
