#include "outlineareacheck.h"

#include "outsidetext.h"
#include "templatesource.h"

QList<Warning> OutlineAreaCheck::warnings(const TemplateSource &source)
{
    QList<Warning> found;
    for (const TemplateSource::BodySource &body : source.bodies()) {
        for (size_t i = 0; i < body.fixtures.size(); ++i) {
            const TemplateSource::FixtureSource &fixture = body.fixtures.at(i);
            // Only where a warning needs it: most fixtures have none. The name
            // is bounded before it goes into the sentence, so that the
            // sentence's own reason is never what a cap cuts.
            const auto place = [&body, i] {
                return tr("Body \"%1\", fixture %2: ")
                    .arg(OutsideText::shown(body.name, OutsideText::name), QString::number(i + 1));
            };
            if (fixture.polygon && !fixture.polygon->outline.hasArea())
                found.append(Warning(place()
                                     + tr("the polygon encloses no area and is published "
                                          "without convex pieces")));
            if (fixture.isCircle && !(fixture.radius > 0))
                found.append(Warning(
                    place()
                    + tr("the circle's radius is %1, so it encloses no area").arg(fixture.radius)));
        }
    }
    return found;
}
