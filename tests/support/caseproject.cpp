#include "caseproject.h"

#include "element.h"
#include "elementlistmodel.h"
#include "fixturecircle.h"
#include "fixturepolygon.h"
#include "gcircle.h"
#include "gpolygonf.h"
#include "rendercase.h"

#include <cmath>

namespace {

const int longOutlineCorners = 1500;
// Below what Qt's fuzzy point equality tells from 0.
const double nudge = 5e-13;

QString bodyName(int i, bool unicode)
{
    // Every tenth shares the name of the one before.
    const int named = i % 10 == 9 ? i - 1 : i;
    if (!unicode)
        return QStringLiteral("b%1").arg(named);
    return QStringLiteral("тело %1 <&> %2").arg(named).arg(named % 3 ? QStringLiteral("✓")
                                                                      : QStringLiteral("𝄞 ü"));
}

void addPolygon(Element *body, const GPolygonF &outline)
{
    auto *fixture = new FixturePolygon(body);
    fixture->setPolygon(RangedPolygon::fitted(outline));
    body->insertFixture(fixture);
}

void addCircle(Element *body, const QPointF &centre, double radius)
{
    auto *circle = new FixtureCircle(body);
    circle->setCircle(RangedCircle::fitted(GCircle(centre, radius)));
    body->insertFixture(circle);
}

// A star of many corners, whose convex pieces are many.
GPolygonF longOutline(int i)
{
    const double pi = std::acos(-1.0);
    GPolygonF star;
    for (int v = 0; v < longOutlineCorners; ++v) {
        const double angle = 2 * pi * v / longOutlineCorners;
        const double radius = (v % 2 ? 40.0 : 60.0) + i % 3;
        star.append(QPointF(64 + radius * std::cos(angle), 64 + radius * std::sin(angle)));
    }
    return star;
}

// Where the square of a body lies from its anchor point: of the bodies
// holding one (1, 5, 9, ...), the squares of 1 and 5, 9 and 13, 17 and 21
// lie 1e-12 apart, the others less than a pixel, so that only an exact
// comparison of points tells them apart.
QPointF nearOffset(int i)
{
    const int kind = i / 4;
    return QPointF((kind % 2) * 1e-12 + (kind / 2 % 2) * 0.25, (kind / 4 % 2) * 0.125);
}

void addFixtures(Element *body, int i, RenderCase::Fixtures fixtures)
{
    const GPolygonF square
        = GPolygonF({{0, 0}, {10.5, 0}, {10.5, 10}, {0, 10}})
              .translated(body->anchorPointAbs() + nearOffset(i));
    const GPolygonF ell({{0, 0}, {8, 0}, {8, 3}, {3, 3}, {3, 9}, {0, 9}});
    switch (fixtures) {
    case RenderCase::Fixtures::None:
        return;
    case RenderCase::Fixtures::Circles:
        addCircle(body, QPointF(i % 5, 2.5), 1 + i % 3);
        if (i % 2)
            addCircle(body, QPointF(-1.25, i % 7), 0.5);
        return;
    case RenderCase::Fixtures::LongOutlines:
        // A few, each beside shorter ones.
        if (i % 4 == 0)
            addPolygon(body, longOutline(i));
        addFixtures(body, i, RenderCase::Fixtures::Mixed);
        return;
    case RenderCase::Fixtures::Nudged:
        // The anchor of each at the same place, and the nudged corner the
        // hull's first.
        body->restoreAnchorPointAbs(RangedPoint::fitted(QPointF(0, 0)));
        addPolygon(body, GPolygonF({{0, 0}, {10, 0}, {10, 10}, {i % 2 ? nudge : 0.0, 10}}));
        return;
    case RenderCase::Fixtures::Mixed:
        switch (i % 4) {
        case 1:
            addPolygon(body, square);
            break;
        case 2:
            addPolygon(body, ell);
            addCircle(body, QPointF(3, 4), 2);
            break;
        case 3:
            addPolygon(body, ell);
            addPolygon(body, GPolygonF({{1, 1}, {6, 1}, {3, 5.0 + i % 3}}));
            break;
        default:
            break;
        }
    }
}

} // namespace

void CaseProject::fill(ElementListModel *document, const RenderCase &renderCase)
{
    for (int i = 0; i < renderCase.bodies; ++i) {
        auto *body = new Element(document);
        body->setNameDirect(BodyName::fitted(bodyName(i, renderCase.unicodeNames)));
        body->setSizeDirect(QSize(20 + i % 7, 30 + i % 5));
        body->restoreAnchorPointAbs(RangedPoint::fitted(QPointF(i % 3 + 0.5, i % 4)));
        document->appendRow(body);
        addFixtures(body, i, renderCase.fixtures);
    }
}
