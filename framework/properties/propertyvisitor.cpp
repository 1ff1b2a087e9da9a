/*
 * Supplies the empty default for each visit overload, so accepting a visitor that does not handle
 * a class ends here without an error. No overload forwards to another: a PropertyPreset that is
 * not handled is not offered again as a PropertyStruct or any other class.
 */
#include "propertyvisitor.h"

PropertyVisitor::~PropertyVisitor() = default;

void PropertyVisitor::visit(PropertyBool *) { }

void PropertyVisitor::visit(PropertyString *) { }

void PropertyVisitor::visit(PropertyInt *) { }

void PropertyVisitor::visit(PropertyUnsignedInt *) { }

void PropertyVisitor::visit(PropertyUnsignedLongLong *) { }

void PropertyVisitor::visit(PropertyDouble *) { }

void PropertyVisitor::visit(PropertyPointF *) { }

void PropertyVisitor::visit(PropertySizeF *) { }

void PropertyVisitor::visit(PropertyVector3D *) { }

void PropertyVisitor::visit(PropertyColor *) { }

void PropertyVisitor::visit(PropertyEnum *) { }

void PropertyVisitor::visit(PropertyFilename *) { }

void PropertyVisitor::visit(PropertyReference *) { }

void PropertyVisitor::visit(PropertyList *) { }

void PropertyVisitor::visit(PropertyStruct *) { }

void PropertyVisitor::visit(PropertyPresetCollection *) { }

void PropertyVisitor::visit(PropertyPreset *) { }

void PropertyVisitor::visit(GProject *) { }
