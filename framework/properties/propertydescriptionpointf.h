#pragma once

#include "propertydescriptiont.h"

#include <QPointF>

// Describes a PropertyPointF property, with the range and the decimals an
// edit offers for each coordinate. The range is not enforced on the property.
class PropertyDescriptionPointF : public PropertyDescriptionT<QPointF>
{
public:
    PropertyDescriptionPointF(const QString &name, const QString &label, const QString &toolTip,
                              const QPointF &defaultValue, const QPointF &minimum,
                              const QPointF &maximum, int decimals);
    ~PropertyDescriptionPointF() override;

    void accept(PropertyDescriptionVisitor *visitor) override;

    QPointF minimum() const { return m_minimum; }
    QPointF maximum() const { return m_maximum; }
    int decimals() const { return m_decimals; }

private:
    QPointF m_minimum;
    QPointF m_maximum;
    int m_decimals;
};
