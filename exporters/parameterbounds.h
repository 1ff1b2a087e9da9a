#pragma once

#include "parametertype.h"

#include <QCoreApplication>
#include <QString>
#include <QVariant>
#include <optional>

class GenericParameter;

// What a number parameter ("int", "uint", "uint16", "float") may be: a
// finite number within its type's range and its definition's minimum and
// maximum, a whole number for the integer types, and for a float 0 or no
// nearer to 0 than a float can be. A number is compared
// as the publish writes it: a float as its shortest decimal, so that a
// definition's "0.001" bounds the value 0.001 a user types. The loader asks
// it of a definition's default, the document of every value it keeps, and
// the editors offer the same range. A definition whose minimum and maximum
// are equal gives none, as an older description means by writing 0 twice.
class ParameterBounds
{
    Q_DECLARE_TR_FUNCTIONS(ParameterBounds)

public:
    // The range of the type alone; a float's is that of a finite float.
    static ParameterBounds ofType(ParameterType type);
    // The type's range narrowed by the definition's minimum and maximum.
    static ParameterBounds of(const GenericParameter &parameter);
    // Whether the type is a number type the rule bounds.
    static bool isNumberType(ParameterType type);

    double lowest() const { return m_lowest; }
    double highest() const { return m_highest; }
    bool isInteger() const { return m_integer; }

    // The number the value stands for as the publish writes it; none for a
    // value that is no number (a text, a flag, a float's integer past 2^53).
    // An infinity, a NaN or a fraction of a whole type is a number here, and
    // refused.
    std::optional<double> numberOf(const QVariant &value) const;
    // Why the number may not be ("more than 1000, its maximum"); empty when
    // it may.
    QString refusal(double number) const;
    QString refusal(const QVariant &value) const;
    // The number within: the nearer end, a fraction rounded for the integer
    // types, a float nearer to 0 than it can be 0; NaN gives fallback,
    // itself brought within.
    double bounded(double number, double fallback) const;

private:
    ParameterBounds(double lowest, double highest, bool integer);

    double m_lowest;
    double m_highest;
    bool m_integer;
};
