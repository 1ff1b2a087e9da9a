#pragma once

class GenericParameter;

// The range an editor offers for a numeric parameter: the definition's
// minimum and maximum where it gives them, else the limits of its type.
// A definition whose minimum and maximum are equal gives none (the loader
// reads an absent integer bound as 0), and a reversed pair is ignored.
struct ParameterRange
{
    double minimum;
    double maximum;

    static ParameterRange of(const GenericParameter &parameter);
    // The limits of an integer type and, for any other, of the float editor.
    static ParameterRange ofType(const GenericParameter &parameter);
};
