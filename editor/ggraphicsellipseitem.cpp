/*
 * Builds the disc item by handing its circle to the base.
 */
#include "ggraphicsellipseitem.h"

#include "shapecircle.h"

GGraphicsEllipseItem::GGraphicsEllipseItem(ShapeCircle *shape) : ShapeGraphicsItem(shape) { }
