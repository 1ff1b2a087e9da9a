#pragma once

#include <QDoubleSpinBox>
#include <QRegularExpression>

// The framework's floating-point spin box: C-locale numbers with as many
// typed decimals as the box shows, but at least two (more are rounded on
// leaving the field), a very wide range, no reaction to the mouse wheel and a
// width that fits its numbers.
class GDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit GDoubleSpinBox(QWidget *parent);

    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    // The number a text the pattern check accepts reads as, rounded to the
    // decimals shown: also for more digits than a box of fewer than two
    // decimals shows, which the base class would read as its minimum.
    double valueFromText(const QString &text) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QSize sizeForText(const QString &text) const;

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    // The text's number written with the box's decimals, rounded to the nearest.
    QString shownNumber(const QString &text) const;

    QRegularExpression expression;
};

// Sets the value unless the box already holds it exactly, then widens the
// box so that its new text is never cut.
void setDoubleSpinBoxValue(QDoubleSpinBox *box, double value);
