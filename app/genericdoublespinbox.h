#pragma once

#include "gdoublespinbox.h"
#include "genericparameterhelper.h"

// The editor of "float" parameters, within ParameterBounds: a value is shown
// by its shortest decimal, every digit it holds, so that the box shows what
// is saved and published and typing a number writes that number; writes a
// double. A stored value that is not a finite number is shown as the
// default.
class GenericDoubleSpinBox : public GDoubleSpinBox, public GenericParameterHelper
{
    Q_OBJECT

public:
    GenericDoubleSpinBox(QWidget *parent, QWidget *label, GenericParameter *parameter);

    void setDataProvider(GenericDataProvider *provider) override;
    QValidator::State validate(QString &input, int &pos) const override;
    QString textFromValue(double value) const override;

    // A number of at most the box's decimals within its range; text that more
    // digits could only push further out of the range is refused.
    static QValidator::State validateNumber(const QDoubleSpinBox &box, const QString &input);

protected Q_SLOTS:
    void updateValue(double value);
    void updateTypedText(const QString &text);

private:
    // The bound value; a stored NaN or infinity, which a spin box cannot
    // show, gives the definition's default and a warning in the log. The
    // store keeps its value until the user edits it.
    double shownValue() const;
};
