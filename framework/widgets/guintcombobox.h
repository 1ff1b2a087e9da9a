#pragma once

#include "gcombobox.h"
#include "gpluggablevalidator.h"

// The editable unsigned combo box: free text that must read as a base-10
// unsigned 32-bit number, plus the plugged checks; items carry their
// number as Qt::UserRole data. setValue writes the text only for a value
// other than the one it wrote last, so a number the user typed meanwhile
// stays when that same value is set again.
class GUIntComboBox : public GComboBox, public GPluggableValidator<uint>
{
    Q_OBJECT

public:
    explicit GUIntComboBox(QWidget *parent);

    // Neither revalidates nor rewrites the text.
    void setAllowEmpty(bool allow, uint emptyValue);
    // The text read as a number, 0 when it does not read.
    uint value() const;

Q_SIGNALS:
    void valueChanged(uint value);

public Q_SLOTS:
    void setValue(uint value);

protected:
    GValidationStateList validate(const QString &text) override;
    void emitValueChanged() override;

private:
    uint emptyValue = 0;
    uint lastValue = 0;
};
