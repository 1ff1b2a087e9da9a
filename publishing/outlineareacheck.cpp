#include "outlineareacheck.h"

#include "element.h"
#include "elementlistmodel.h"
#include "fixturepolygon.h"

QList<Warning> OutlineAreaCheck::warnings(const ElementListModel *document)
{
    QList<Warning> found;
    for (int row = 0; row < document->rowCount(); ++row) {
        const Element *body = document->element(row);
        if (!body)
            continue;
        const QList<Fixture *> fixtures = body->fixtures();
        for (int i = 0; i < fixtures.size(); ++i) {
            const auto *polygon = dynamic_cast<const FixturePolygon *>(fixtures.at(i));
            if (polygon && !polygon->polygon().hasArea())
                found.append(Warning(tr("Body \"%1\", fixture %2: the polygon encloses no area "
                                        "and is published without convex pieces")
                                         .arg(body->name())
                                         .arg(i + 1)));
        }
    }
    return found;
}
