/*
 * Drives a visitor down the document: accept on each child leads back to the subclass's own visit
 * for that kind.
 */
#include "projectvisitortraverse.h"

#include "element.h"
#include "elementlistmodel.h"
#include "fixture.h"

void ProjectVisitorTraverse::visit(ElementListModel *model)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        if (Element *element = model->element(row))
            element->accept(this);
    }
}

void ProjectVisitorTraverse::visit(Element *element)
{
    // Holding its own copy keeps the loop valid if a visit changes the body's list.
    const QList<Fixture *> fixtures = element->fixtures();
    for (Fixture *fixture : fixtures)
        fixture->accept(this);
}
