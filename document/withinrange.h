#pragma once

#include "coordinaterange.h"
#include "fitnotices.h"
#include "fitted.h"

#include <QString>

#include <optional>

// A body's coordinate value (a point, a circle, a polygon) that
// CoordinateRange holds, and the only kind the model's shape and anchor
// setters take, so that no way in can store one past the range. made()
// answers the value or why it may not be, for the editor's handles, fields
// and paste; fitted() brings a stranger's value within (the reader, an
// exporter's default), with the notice of what changed about the subject
// its caller names.
template<typename Value> class WithinRange
{
public:
    struct Made;

    static Made made(const Value &value);
    // The value within the range nearest to it (CoordinateRange::bounded).
    static WithinRange fitted(const Value &value)
    {
        return WithinRange(CoordinateRange::bounded(value));
    }
    static Fitted<WithinRange> fitted(const Value &value, const QString &subject)
    {
        if (CoordinateRange::holds(value))
            return {WithinRange(value), {}};
        return {fitted(value), FitNotices::of({FitNotices::coordinates(subject)})};
    }

    const Value &value() const { return m_value; }
    bool operator==(const WithinRange &other) const { return m_value == other.m_value; }
    // For a circle or a polygon: every coordinate the same, without the
    // tolerance of Qt's comparison of points.
    bool isIdentical(const WithinRange &other) const { return m_value.isIdentical(other.m_value); }

private:
    // The tests' seam for a value no way in could make.
    friend class HeldValues;

    explicit WithinRange(const Value &value) : m_value(value) { }

    Value m_value;
};

// The value, or none and the reason, a clause for a sentence.
template<typename Value> struct WithinRange<Value>::Made
{
    std::optional<WithinRange> value;
    QString refusal;
};

template<typename Value>
typename WithinRange<Value>::Made WithinRange<Value>::made(const Value &value)
{
    if (!CoordinateRange::holds(value))
        return {std::nullopt, CoordinateRange::refusal()};
    return {WithinRange(value), QString()};
}

using RangedPoint = WithinRange<QPointF>;
using RangedCircle = WithinRange<GCircle>;
using RangedPolygon = WithinRange<GPolygonF>;
