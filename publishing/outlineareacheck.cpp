/*
 * Goes through the document's rows and each body's fixtures, and collects a warning for each
 * polygon without area and each circle without a positive radius.
 */
#include "outlineareacheck.h"

#include "element.h"
#include "elementlistmodel.h"
#include "fixturecircle.h"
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
            // Fixtures count from 1 here, so index 0 reads as fixture 1. Both texts go into one
            // arg call, so a "%2" inside a body's name stays as it is.
            const QString place
                = tr("Body \"%1\", fixture %2: ").arg(body->name(), QString::number(i + 1));
            const auto *polygon = dynamic_cast<const FixturePolygon *>(fixtures.at(i));
            if (polygon && !polygon->polygon().hasArea())
                found.append(Warning(place
                                     + tr("the polygon encloses no area and is published "
                                          "without convex pieces")));
            const auto *circle = dynamic_cast<const FixtureCircle *>(fixtures.at(i));
            // Negated so that a radius that is not a number warns too; radius <= 0 would let it
            // pass.
            if (circle && !(circle->radius() > 0))
                found.append(Warning(place
                                     + tr("the circle's radius is %1, so it encloses no area")
                                           .arg(circle->radius())));
        }
    }
    return found;
}
