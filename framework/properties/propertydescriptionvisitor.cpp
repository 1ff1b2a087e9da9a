/*
 * Provides the empty bodies that accept() reaches when a visitor does not override the overload
 * for a description's kind. They are silent, so a kind that a visitor leaves out raises no error
 * and simply has no effect.
 */
#include "propertydescriptionvisitor.h"

PropertyDescriptionVisitor::~PropertyDescriptionVisitor() = default;

void PropertyDescriptionVisitor::visit(PropertyDescriptionInt *) { }

void PropertyDescriptionVisitor::visit(PropertyDescriptionUnsignedInt *) { }

void PropertyDescriptionVisitor::visit(PropertyDescriptionUnsignedLongLong *) { }

void PropertyDescriptionVisitor::visit(PropertyDescriptionDouble *) { }

void PropertyDescriptionVisitor::visit(PropertyDescriptionString *) { }

void PropertyDescriptionVisitor::visit(PropertyDescriptionBool *) { }

void PropertyDescriptionVisitor::visit(PropertyDescriptionEnum *) { }

void PropertyDescriptionVisitor::visit(PropertyDescriptionReference *) { }

void PropertyDescriptionVisitor::visit(PropertyDescriptionFilename *) { }

// Does not descend into the preset's members; a visitor that wants them must loop over
// descriptions() itself.
void PropertyDescriptionVisitor::visit(PropertyDescriptionPreset *) { }

void PropertyDescriptionVisitor::visit(PropertyDescriptionPointF *) { }

void PropertyDescriptionVisitor::visit(PropertyDescriptionSizeF *) { }

void PropertyDescriptionVisitor::visit(PropertyDescriptionVector3D *) { }

void PropertyDescriptionVisitor::visit(PropertyDescriptionColor *) { }
