#pragma once

#include <QRegularExpression>
#include <QValidator>

// The validator of the decimal number edit. Numbers use the C locale's
// point; a comma typed in its place is rewritten to the point. A minus sign
// is always allowed, so negative numbers are refused by the range alone.
class GDoubleValidator : public QValidator
{
public:
    explicit GDoubleValidator(bool percent);

    void setPercent(bool percent);
    void setRange(double minimum, double maximum);
    double bottom() const { return minimum; }
    double top() const { return maximum; }

    // The number of the text (without "%" in percent mode); 0.0 when it does
    // not read as one.
    double valueOf(const QString &text) const;

    State validate(QString &input, int &pos) const override;

private:
    double readNumber(const QString &text, bool *ok) const;

    double minimum = 0.0;
    double maximum = 1000.0;
    QRegularExpression intermediateExpression;
    QRegularExpression acceptableExpression;
    QString decimalPoint;
    QString otherSeparator;
    bool percent = false;
};
