#pragma once

class Element;
class ElementListModel;
class FixtureCircle;
class FixturePolygon;

// A walker over a document: each part accepts the visitor and calls the visit
// of its own kind, so walkers need no type tests. Every visit does nothing
// here.
class ProjectVisitor
{
public:
    virtual ~ProjectVisitor();

    virtual void visit(ElementListModel *model);
    virtual void visit(Element *element);
    virtual void visit(FixtureCircle *circle);
    virtual void visit(FixturePolygon *polygon);
};
