/*
 * Gives each kind of part an empty visit, so a subclass overrides only what it needs.
 */
#include "projectvisitor.h"

ProjectVisitor::~ProjectVisitor() = default;

void ProjectVisitor::visit(ElementListModel *) { }

void ProjectVisitor::visit(Element *) { }

void ProjectVisitor::visit(FixtureCircle *) { }

void ProjectVisitor::visit(FixturePolygon *) { }
