#pragma once

#include "propertydescriptionvisitor.h"

#include <QString>

class GProject;
class Property;
class PropertyStructDynamic;

// Fills a dynamic structure: each description it visits becomes the matching
// property, starting at the description's default, added under the
// description's name. A preset description is refused: presets are kept in
// collections, never inside a structure.
class PropertyStructFactory : public PropertyDescriptionVisitor
{
public:
    PropertyStructFactory(GProject *owner, PropertyStructDynamic *target);
    ~PropertyStructFactory() override;

    // The structure owns the property once this returns; when it throws,
    // the property is deleted.
    Property *add(const QString &name, Property *property);

    void visit(PropertyDescriptionInt *description) override;
    void visit(PropertyDescriptionUnsignedInt *description) override;
    void visit(PropertyDescriptionUnsignedLongLong *description) override;
    void visit(PropertyDescriptionDouble *description) override;
    void visit(PropertyDescriptionString *description) override;
    void visit(PropertyDescriptionBool *description) override;
    void visit(PropertyDescriptionEnum *description) override;
    void visit(PropertyDescriptionReference *description) override;
    void visit(PropertyDescriptionFilename *description) override;
    void visit(PropertyDescriptionPreset *description) override;
    void visit(PropertyDescriptionPointF *description) override;
    void visit(PropertyDescriptionSizeF *description) override;
    void visit(PropertyDescriptionVector3D *description) override;
    void visit(PropertyDescriptionColor *description) override;

private:
    GProject *m_owner;
    PropertyStructDynamic *m_target;
};
