/*
 * Lets code act on a description by its concrete kind without casts. The description's accept()
 * calls visit(this), the type of this picks the overload, and the virtual call reaches the
 * visitor's override. A new kind takes a declaration and an overload here, an empty body in the
 * source file and an accept() in its own class.
 */
#pragma once

class PropertyDescriptionBool;
class PropertyDescriptionColor;
class PropertyDescriptionDouble;
class PropertyDescriptionEnum;
class PropertyDescriptionFilename;
class PropertyDescriptionInt;
class PropertyDescriptionPointF;
class PropertyDescriptionPreset;
class PropertyDescriptionReference;
class PropertyDescriptionSizeF;
class PropertyDescriptionString;
class PropertyDescriptionUnsignedInt;
class PropertyDescriptionUnsignedLongLong;
class PropertyDescriptionVector3D;

// Double dispatch over the description kinds. Every operation does nothing
// here, so a visitor overrides only the kinds it handles.
class PropertyDescriptionVisitor
{
public:
    virtual ~PropertyDescriptionVisitor();

    // Overriding one overload hides the others for calls through the derived type; accept() calls
    // through the base pointer and still finds them.
    virtual void visit(PropertyDescriptionInt *description);
    virtual void visit(PropertyDescriptionUnsignedInt *description);
    virtual void visit(PropertyDescriptionUnsignedLongLong *description);
    virtual void visit(PropertyDescriptionDouble *description);
    virtual void visit(PropertyDescriptionString *description);
    virtual void visit(PropertyDescriptionBool *description);
    virtual void visit(PropertyDescriptionEnum *description);
    virtual void visit(PropertyDescriptionReference *description);
    virtual void visit(PropertyDescriptionFilename *description);
    virtual void visit(PropertyDescriptionPreset *description);
    virtual void visit(PropertyDescriptionPointF *description);
    virtual void visit(PropertyDescriptionSizeF *description);
    virtual void visit(PropertyDescriptionVector3D *description);
    virtual void visit(PropertyDescriptionColor *description);
};
