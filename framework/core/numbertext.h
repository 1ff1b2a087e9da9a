#pragma once

#include <QString>

// Numbers as the program shows and publishes them: the shortest decimal that
// reads back as the same number, without an exponent, so that a field shows
// every digit a value holds and a user can type it back.
class NumberText
{
public:
    // "0.0000001", "100000000000000000000", "0.1".
    static QString shortest(double number);
    // The double of a float's shortest decimal: 0.1f gives 0.1, as the
    // publish writes it, not 0.100000001490116.
    static double shortestDouble(float number);
    // Whether a value of this QMetaType is a whole number, published without
    // a decimal point.
    static bool isWholeType(int metaType);
};
