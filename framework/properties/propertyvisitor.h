#pragma once

class GProject;
class PropertyBool;
class PropertyColor;
class PropertyDouble;
class PropertyEnum;
class PropertyFilename;
class PropertyInt;
class PropertyList;
class PropertyPointF;
class PropertyPreset;
class PropertyPresetCollection;
class PropertyReference;
class PropertySizeF;
class PropertyString;
class PropertyStruct;
class PropertyUnsignedInt;
class PropertyUnsignedLongLong;
class PropertyVector3D;

// Double dispatch over the property classes: each concrete class calls the
// operation of its own class from accept(). Every operation does nothing
// here, so a visitor overrides only the classes it handles. Both typed lists
// arrive as PropertyList, the dynamic structures as PropertyStruct.
class PropertyVisitor
{
public:
    virtual ~PropertyVisitor();

    virtual void visit(PropertyBool *property);
    virtual void visit(PropertyString *property);
    virtual void visit(PropertyInt *property);
    virtual void visit(PropertyUnsignedInt *property);
    virtual void visit(PropertyUnsignedLongLong *property);
    virtual void visit(PropertyDouble *property);
    virtual void visit(PropertyPointF *property);
    virtual void visit(PropertySizeF *property);
    virtual void visit(PropertyVector3D *property);
    virtual void visit(PropertyColor *property);
    virtual void visit(PropertyEnum *property);
    virtual void visit(PropertyFilename *property);
    virtual void visit(PropertyReference *property);
    virtual void visit(PropertyList *property);
    virtual void visit(PropertyStruct *property);
    virtual void visit(PropertyPresetCollection *property);
    virtual void visit(PropertyPreset *property);
    virtual void visit(GProject *property);
};
