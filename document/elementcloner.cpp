#include "elementcloner.h"

#include "element.h"
#include "fixturecircle.h"
#include "fixturepolygon.h"

Element *ElementCloner::clone(Element *element)
{
    m_clone = new Element(element->model());
    element->accept(this);
    return m_clone;
}

void ElementCloner::visit(Element *element)
{
    m_clone->setOwnValuesDirect(element->ownValues());
    m_clone->copyValuesFrom(*element);
    ProjectVisitorTraverse::visit(element);
}

void ElementCloner::visit(FixtureCircle *circle)
{
    auto *copy = new FixtureCircle(m_clone);
    // A copy of a held circle, which the range holds.
    copy->setCircle(RangedCircle::fitted(circle->circle()));
    copy->copyValuesFrom(*circle);
    m_clone->insertFixture(copy);
}

void ElementCloner::visit(FixturePolygon *polygon)
{
    auto *copy = new FixturePolygon(m_clone);
    // A copy of a held outline, which the range holds.
    copy->setPolygon(RangedPolygon::fitted(polygon->polygon()));
    copy->copyValuesFrom(*polygon);
    m_clone->insertFixture(copy);
}
