#pragma once

#include "gdoublespinbox.h"
#include "genericparameterhelper.h"

// The editor of "float" parameters, within ParameterBounds: a value is shown
// by its shortest decimal, every digit it holds, so that the box shows what
// is saved and published and typing a number writes that number; writes a
// double. A stored value that is not a finite number is shown as the
// default. A typed number the parameter's rule refuses (ParameterValue:
// nearer to 0 than a float, say) is flagged in red with the reason, takes
// the edit back to where it began, and the box shows the held value once the
// edit ends. The easy mistake is to ask only the range: the box then shows
// as taken a number that the store drops.
class GenericDoubleSpinBox : public GDoubleSpinBox, public GenericParameterHelper
{
    Q_OBJECT

public:
    GenericDoubleSpinBox(QWidget *parent, QWidget *label, GenericParameter *parameter);

    void setDataProvider(GenericDataProvider *provider) override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    QString textFromValue(double value) const override;

    // A number of at most the box's decimals within its range; text that more
    // digits could only push further out of the range is refused.
    static QValidator::State validateNumber(const QDoubleSpinBox &box, const QString &input);

protected Q_SLOTS:
    void updateValue(double value);
    void updateTypedText(const QString &text);

private:
    // The sentence for a number of the box's form that the parameter's rule
    // refuses; empty for one it takes, and for text that is no such number.
    QString refusal(const QString &text) const;
    // The error look and the reason, or neither for an empty refusal.
    void showRefusal(const QString &refusal);
    // The edit ended: the look of a refusal goes.
    void finishEdit();

    // The text typed last is refused: the box holds the number before it.
    bool m_refusedText = false;

    // The bound value; a stored NaN or infinity, which a spin box cannot
    // show, gives the definition's default and a warning in the log. The
    // store keeps its value until the user edits it.
    double shownValue() const;
};
