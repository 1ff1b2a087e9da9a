#pragma once

#include <QRegularExpression>
#include <QValidator>

// The validator of the integer number edit: digits, a minus sign only while
// the minimum is negative, and in percent mode an optional " %" behind them.
// A complete number outside the range, or too large for an int, is only
// Intermediate, so it can be typed but never becomes the edit's value.
class GIntValidator : public QValidator
{
public:
    GIntValidator(bool percent, bool powerOfTwo);

    void setRange(int minimum, int maximum);
    int bottom() const { return minimum; }
    int top() const { return maximum; }

    // The number of the text; 0 when it does not read as an int. Power-of-two
    // mode (without percent) snaps to the nearer power, a tie to the upper
    // one, and never beyond 2^30, the largest power an int holds.
    int valueOf(const QString &text) const;

    State validate(QString &input, int &pos) const override;

    static int nearestPowerOfTwo(int value);

private:
    void buildExpressions();
    int readNumber(const QString &text, bool *ok) const;

    int minimum = 0;
    int maximum = 1000;
    QRegularExpression intermediateExpression;
    QRegularExpression acceptableExpression;
    bool percent;
    bool powerOfTwo;
};
