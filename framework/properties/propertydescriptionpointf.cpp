/*
 * Builds point descriptions, which add two limit points and a number of decimals to the usual
 * default value.
 */
#include "propertydescriptionpointf.h"

#include "propertydescriptionvisitor.h"

// The default is not clamped to the limits, which are stored exactly as passed.
PropertyDescriptionPointF::PropertyDescriptionPointF(const QString &name, const QString &label,
                                                     const QString &toolTip,
                                                     const QPointF &defaultValue,
                                                     const QPointF &minimum, const QPointF &maximum,
                                                     int decimals)
    : PropertyDescriptionT(name, label, toolTip, defaultValue), m_minimum(minimum),
      m_maximum(maximum), m_decimals(decimals)
{
}

PropertyDescriptionPointF::~PropertyDescriptionPointF() = default;

void PropertyDescriptionPointF::accept(PropertyDescriptionVisitor *visitor)
{
    // Visitors read the limits and decimals through this pointer.
    visitor->visit(this);
}
