#include "shapecircle.h"

#include "fixturecircle.h"
#include "fixtureeditorscene.h"
#include "gcircle.h"
#include "ggraphicsellipseitem.h"
#include "shapecirclehandle.h"

#include <cmath>

namespace {

QRectF circleRect(double radius)
{
    // A radius of 0 or less from a project is drawn as its distance.
    const double distance = std::abs(radius);
    return QRectF(-distance, -distance, 2 * distance, 2 * distance);
}

} // namespace

ShapeCircle::ShapeCircle(FixtureEditorScene *scene, FixtureCircle *fixture)
    : Shape(scene), m_fixture(fixture), m_item(new GGraphicsEllipseItem(this))
{
    m_item->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemSendsGeometryChanges);
    scene->addItem(m_item);
    m_radiusHandle = new ShapeCircleHandle(this, m_fixture->radius());
    updateFromFixture();
}

ShapeCircle::~ShapeCircle()
{
    m_radiusHandle->setShape(nullptr);
    delete m_item;
}

void ShapeCircle::updateFromFixture()
{
    const double radius = m_fixture->radius();
    m_item->setRect(circleRect(radius));
    m_item->setPos(m_fixture->center());
    m_radiusHandle->placeRadius(radius);
}

void ShapeCircle::commitChange(const QString &undoText, int typedEdit)
{
    // The fixture went with its document: the edit has nothing to change.
    if (!m_fixture)
        return;
    // A centre dragged past the range goes back to the fixture's.
    if (!m_fixture->changeCircle(undoText, GCircle(m_item->pos(), m_radiusHandle->radius()),
                                 typedEdit))
        updateFromFixture();
    updateSceneRect();
}

void ShapeCircle::flipHorizontally() { }

void ShapeCircle::flipVertically() { }

void ShapeCircle::handleMoved(ShapeHandle *, int typedEdit)
{
    commitChange(tr("resize circle"), typedEdit);
}

Fixture *ShapeCircle::fixture() const
{
    return m_fixture;
}

QAbstractGraphicsShapeItem *ShapeCircle::graphicsItem() const
{
    return m_item;
}

void ShapeCircle::updateShape()
{
    Shape::updateShape();
    m_radiusHandle->setVisible(isCurrent());
    m_item->setRect(circleRect(m_radiusHandle->radius()));
}
