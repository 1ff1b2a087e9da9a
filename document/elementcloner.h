#pragma once

#include "projectvisitortraverse.h"

// Builds a deep copy of one body: shared values (detached on write) and new
// fixtures of the same kinds. The copy is not in the document's rows and its
// image is not loaded; nothing is pushed or announced.
class ElementCloner : public ProjectVisitorTraverse
{
public:
    using ProjectVisitorTraverse::visit;

    // The new copy, owned by the caller.
    Element *clone(Element *element);

    void visit(Element *element) override;
    void visit(FixtureCircle *circle) override;
    void visit(FixturePolygon *polygon) override;

private:
    Element *m_clone = nullptr;
};
