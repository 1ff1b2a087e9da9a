#pragma once

#include "projectvisitor.h"

// Walks from the document down to the fixtures: every body in row order, and
// in each body its fixtures in list order. A subclass that overrides the body
// visit calls this one to keep the fixtures.
class ProjectVisitorTraverse : public ProjectVisitor
{
public:
    using ProjectVisitor::visit;

    void visit(ElementListModel *model) override;
    void visit(Element *element) override;
};
