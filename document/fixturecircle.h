#pragma once

#include "fixture.h"
#include "gcircle.h"
#include "withinrange.h"

#include <QString>

// A circle fixture in the body's editor frame. The radius is published as it
// is; only the centre is converted.
class FixtureCircle : public Fixture
{
public:
    explicit FixtureCircle(Element *owner);
    ~FixtureCircle() override;

    GCircle circle() const { return m_circle; }
    QPointF center() const { return m_circle.center; }
    double radius() const { return m_circle.radius; }
    // No undo, no notification.
    void setCircle(const RangedCircle &circle) { m_circle = circle.value(); }
    // One undo step with the text, unless the circle is unchanged; the
    // changes of one typed edit (nonzero) merge into one step. False, and
    // nothing changed, for a circle outside CoordinateRange.
    bool changeCircle(const QString &text, const GCircle &circle, int typedEdit = 0);
    QPointF exportedCenter() const;

    void accept(ProjectVisitor *visitor) override;

private:
    // A test's stand-in for a stranger's file writes a circle past the range.
    friend class HeldShapes;

    GCircle m_circle;
};
