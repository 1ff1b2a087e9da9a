/*
 * Makes four pointer types known to Qt's meta-type system; repeated calls yield the same ids.
 */
#include "editormetatypes.h"

#include "element.h"
#include "fixture.h"
#include "shape.h"
#include "shapehandle.h"

#include <QMetaType>

void registerEditorMetaTypes()
{
    qRegisterMetaType<Shape *>();
    qRegisterMetaType<ShapeHandle *>();
    qRegisterMetaType<Fixture *>();
    qRegisterMetaType<Element *>();
}
