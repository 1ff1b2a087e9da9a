#pragma once

#include "gcombobox.h"
#include "genumitems.h"
#include "gpropertywidget.h"

// Picks the key of an enumeration from items showing display names (the key
// is each item's Qt::UserRole data), bound to a QString property. A key no
// item carries leaves no current item, which counts as empty.
class GEnumComboBox : public GComboBox, public GPropertyWidget
{
    Q_OBJECT

public:
    explicit GEnumComboBox(QWidget *parent);

    // Appends one item per key, in the keys' order.
    void addEnumItems(const GEnumItems &items);
    // Only for the standard item model the box starts with.
    void setItemEnabled(const QString &key, bool enabled);
    void setItemEnabled(const char *key, bool enabled);
    void bindToProperty(QObject *object, const char *propertyName, bool storeOnly) override;
    // Enabling a bound box selects the property's current key again.
    void setEnabledAndReload(bool enabled);

Q_SIGNALS:
    void valueChanged(const QString &value);

public Q_SLOTS:
    void setValue(const QString &value);

protected:
    // Writes a non-empty key while enabled, then announces it.
    void emitValueChanged() override;
};
