#pragma once

#include "fixturecircle.h"
#include "guardedprovider.h"
#include "shape.h"

class GGraphicsEllipseItem;
class ShapeCircleHandle;

// The shape of a circle fixture: a disc at the centre and one radius handle.
// Circles cannot be flipped, and their values are not rounded.
class ShapeCircle : public Shape
{
    Q_OBJECT

public:
    ShapeCircle(FixtureEditorScene *scene, FixtureCircle *fixture);
    ~ShapeCircle() override;

    void updateFromFixture() override;
    void commitChange(const QString &undoText, int typedEdit) override;
    void flipHorizontally() override;
    void flipVertically() override;
    void handleMoved(ShapeHandle *handle, int typedEdit) override;
    Fixture *fixture() const override;
    QAbstractGraphicsShapeItem *graphicsItem() const override;

    ShapeCircleHandle *radiusHandle() const { return m_radiusHandle; }

public Q_SLOTS:
    void updateShape() override;

private:
    GuardedProvider<FixtureCircle> m_fixture;
    GGraphicsEllipseItem *m_item;
    ShapeCircleHandle *m_radiusHandle;
};
