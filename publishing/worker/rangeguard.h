#pragma once

#include <QVariant>

// What the program's range tag asks of the render it runs in: whether a
// range may run and how often. The tag lives in a
// plug-in of the template engine, which links nothing of the program, so the
// render hands it this through a property of its engine; calls through it
// run the program's own code, which ends the render by throwing.
class RangeGuard
{
public:
    // The engine property holding the guard, as a void pointer.
    static constexpr const char *engineProperty = "veltraneRangeGuard";

    struct Count
    {
        qint64 first = 0;
        qint64 step = 1;
        qint64 turns = 0;
    };

    virtual ~RangeGuard() = default;
    // The turns from start by step while below stop, each bound as the
    // template gave it; throws where the range may not run at all.
    virtual Count count(const QVariant &start, const QVariant &stop, const QVariant &step) = 0;
};
