#pragma once

#include "gcombobox.h"
#include "gpluggablevalidator.h"

// The editable integer combo box: free text that must read as a base-10
// int, plus the plugged checks. While empty text is allowed it stands for
// the empty value. A new box shows an empty text without any issue and has
// announced nothing.
class GIntComboBox : public GComboBox, public GPluggableValidator<int>
{
    Q_OBJECT

public:
    explicit GIntComboBox(QWidget *parent);

    // The empty value for a blank text, else the text read as an int (0
    // when it does not read).
    int value() const;
    // Also shows the value: an empty text for the empty value when allowed.
    // Clears the text only when empty text is allowed.
    void setAllowEmpty(bool allow, int emptyValue);

Q_SIGNALS:
    void valueChanged(int value);

public Q_SLOTS:
    // Does nothing when the text already reads as the value. Otherwise shows
    // it, and announces it whether or not the new text validates.
    void setValue(int value);

protected:
    GValidationStateList validate(const QString &text) override;
    void emitValueChanged() override;

private:
    int emptyValue = 0;
};
