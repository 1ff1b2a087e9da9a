#pragma once

#include "gcombobox.h"
#include "gpluggablevalidator.h"
#include "gpropertywidget.h"

// A double typed or picked from preset items (their number as Qt::UserRole
// data), bound to a double property. The value travels through the edit
// text, so a box left non-editable announces and writes nothing when an item
// is picked: the owner makes it editable to have values reported.
class GDoubleComboBox : public GComboBox, public GPluggableValidator<double>, public GPropertyWidget
{
    Q_OBJECT

public:
    explicit GDoubleComboBox(QWidget *parent);

    void bindToProperty(QObject *object, const char *propertyName, bool storeOnly) override;
    // Enabling a bound box shows the property's current value again.
    void setEnabledAndReload(bool enabled);

Q_SIGNALS:
    void valueChanged(double value);

public Q_SLOTS:
    // Picks the item of the value, or shows the value with six significant
    // digits and no current item. Announces only through the change it makes.
    void setValue(double value);
    // Writes the picked item's number into the edit text; the text change
    // validates and announces.
    void indexChanged(int index) override;

protected:
    GValidationStateList validate(const QString &text) override;
    void emitValueChanged() override;

private:
    // The value reported for an empty text while empty text is allowed.
    double emptyValue = 1.0;
};
