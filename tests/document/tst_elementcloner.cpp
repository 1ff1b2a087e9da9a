/*
 * Checks the visitors that walk a document of bodies and fixtures, and the cloner that deep-copies
 * one body. Each test gets a fresh document from init(), fills it through addBody(), then sends a
 * visitor in through accept() or calls clone() and compares the result with the source. The bodies
 * are put in place without undo steps, so a test can take an empty undo stack and an unmodified
 * document as its starting point. A clone stays outside the document's rows and belongs to the
 * test that asked for it.
 */
#include "documenttestsupport.h"
#include "element.h"
#include "elementcloner.h"
#include "elementlistmodel.h"
#include "fixturecircle.h"
#include "fixturepolygon.h"
#include "heldvalues.h"
#include "testmain.h"

#include <QUndoStack>

using namespace DocumentTestSupport;

namespace {

// Writes down what a traverse visits, in order.
class RecordingVisitor : public ProjectVisitorTraverse
{
public:
    using ProjectVisitorTraverse::visit;

    // The note is written before the base class descends, so a parent stands ahead of its children
    // in the list. Without the base call the record would end at "document".
    void visit(ElementListModel *model) override
    {
        visits.append(QStringLiteral("document"));
        ProjectVisitorTraverse::visit(model);
    }
    void visit(Element *element) override
    {
        visits.append(element->name());
        ProjectVisitorTraverse::visit(element);
    }
    void visit(FixtureCircle *circle) override
    {
        visits.append(QStringLiteral("circle %1").arg(circle->radius()));
    }
    // Records the number of points, so a triangle reads "polygon 3". The walk ends at a fixture,
    // hence no base call here or for a circle.
    void visit(FixturePolygon *polygon) override
    {
        visits.append(QStringLiteral("polygon %1").arg(polygon->polygon().size()));
    }

    QStringList visits;
};

} // namespace

// Visitors over a document and the deep copy of a body.
class TestElementCloner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void baseVisitsDoNothing();
    void traverseOfEmptyDocument();
    void traverseVisitsInOrder();
    void cloneWithoutFixtures();
    void cloneCopiesFixtures();
    void cloneDetachesValues();
    void cloneIsSilent();

private:
    // The returned body belongs to the document, which took it over in appendRow(); callers must
    // not delete it.
    Element *addBody(const QString &name);

    DocumentSetup m_setup;
    // Valid from init() to cleanup(), so pointers to bodies must not be kept from one test to the
    // next.
    ElementListModel *m_model = nullptr;
};

void TestElementCloner::initTestCase()
{
    // If this fails, Qt Test runs none of the test functions, so they may rely on the exporter
    // being loaded.
    QVERIFY(m_setup.loadExporter(QStringLiteral("cloner")));
}

void TestElementCloner::init()
{
    m_model = m_setup.newDocument();
}

void TestElementCloner::cleanup()
{
    m_model = nullptr;
    m_setup.dropDocument();
}

Element *TestElementCloner::addBody(const QString &name)
{
    auto *element = new Element(m_model);
    element->setNameDirect(BodyName::fitted(name));
    element->setSizeDirect(QSize(10, 20));
    // cloneWithoutFixtures() looks for this very point in the copy, so the two must change
    // together.
    element->setAnchorPointAbs(RangedPoint::fitted(QPointF(3, 4)));
    HeldValues::hold(*element, QStringLiteral("type"), QStringLiteral("static"));
    m_model->appendRow(element);
    return element;
}

void TestElementCloner::baseVisitsDoNothing()
{
    Element *element = addBody(QStringLiteral("a"));
    auto *circle = new FixtureCircle(element);
    circle->setCircle(RangedCircle::fitted(GCircle(QPointF(1, 2), 3)));
    element->insertFixture(circle);
    const auto values = element->values();
    CountingObserver observer;
    // Attached once the body is complete, so that the count covers the visits and not the setup.
    element->addObserver(&observer);

    ProjectVisitor visitor;
    m_model->accept(&visitor);
    element->accept(&visitor);
    circle->accept(&visitor);

    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(element->values(), values);
    QCOMPARE(element->fixtures(), QList<Fixture *> {circle});
    QCOMPARE(circle->circle(), GCircle(QPointF(1, 2), 3));
    QCOMPARE(m_model->undoStack()->count(), 0);
    QVERIFY(!m_model->isModified());
    QCOMPARE(observer.changes, 0);
    // The observer is a local, while the body lives on until cleanup(); it has to be detached
    // before it goes out of scope.
    element->removeObserver(&observer);
}

void TestElementCloner::traverseOfEmptyDocument()
{
    RecordingVisitor visitor;
    m_model->accept(&visitor);
    QCOMPARE(visitor.visits, QStringList {QStringLiteral("document")});
}

void TestElementCloner::traverseVisitsInOrder()
{
    Element *first = addBody(QStringLiteral("first"));
    auto *polygon = new FixturePolygon(first);
    polygon->setPolygon(RangedPolygon::fitted(
        GPolygonF(QVector<QPointF> {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1)})));
    first->insertFixture(polygon);
    auto *circle = new FixtureCircle(first);
    circle->setCircle(RangedCircle::fitted(GCircle(QPointF(), 2)));
    first->insertFixture(circle);
    Element *second = addBody(QStringLiteral("second"));
    // No circle is set here: the "circle 1" expected below is the radius a new FixtureCircle
    // starts with.
    second->insertFixture(new FixtureCircle(second));
    // A row that is no Element must be passed over, so the expected list has no entry for it.
    m_model->appendRow(new QStandardItem(QStringLiteral("not a body")));

    RecordingVisitor visitor;
    m_model->accept(&visitor);
    QCOMPARE(visitor.visits,
             (QStringList {QStringLiteral("document"), QStringLiteral("first"),
                           QStringLiteral("polygon 3"), QStringLiteral("circle 2"),
                           QStringLiteral("second"), QStringLiteral("circle 1")}));
}

void TestElementCloner::cloneWithoutFixtures()
{
    Element *source = addBody(QStringLiteral("a"));
    ElementCloner cloner;
    // The copy is in no model's rows that would delete it, so the test has to own it.
    std::unique_ptr<Element> copy(cloner.clone(source));
    QCOMPARE(copy->model(), m_model);
    QVERIFY(copy->fixtures().isEmpty());
    QCOMPARE(copy->values(), source->values());
    QCOMPARE(copy->anchorPointAbs(), QPointF(3, 4));
    // Element's own model() names the document, but the item base knows no model until the copy is
    // put in a row.
    QVERIFY(!copy->QStandardItem::model());
    QVERIFY(!copy->isImageLoaded());
}

void TestElementCloner::cloneCopiesFixtures()
{
    Element *source = addBody(QStringLiteral("a"));
    auto *polygon = new FixturePolygon(source);
    polygon->setPolygon(RangedPolygon::fitted(
        GPolygonF(QVector<QPointF> {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1)})));
    HeldValues::hold(*polygon, QStringLiteral("density"), 7.0);
    source->insertFixture(polygon);
    auto *circle = new FixtureCircle(source);
    circle->setCircle(RangedCircle::fitted(GCircle(QPointF(1, 1), 5)));
    source->insertFixture(circle);

    ElementCloner cloner;
    std::unique_ptr<Element> copy(cloner.clone(source));
    const QList<Fixture *> fixtures = copy->fixtures();
    QCOMPARE(fixtures.size(), 2);
    // The casts check type and order at once: a swapped or wrongly typed copy gives null and fails
    // below.
    auto *polygonCopy = dynamic_cast<FixturePolygon *>(fixtures.at(0));
    auto *circleCopy = dynamic_cast<FixtureCircle *>(fixtures.at(1));
    QVERIFY(polygonCopy && polygonCopy != polygon);
    QVERIFY(circleCopy && circleCopy != circle);
    QCOMPARE(polygonCopy->element(), copy.get());
    QCOMPARE(polygonCopy->polygon(), polygon->polygon());
    QCOMPARE(polygonCopy->values(), polygon->values());
    QCOMPARE(circleCopy->circle(), circle->circle());
    QCOMPARE(circleCopy->values(), circle->values());

    // Deleting from the copy must leave the source's two fixtures alone, which would fail if both
    // bodies shared one list.
    copy->deleteFixture(polygonCopy);
    QCOMPARE(source->fixtures().size(), 2);
}

void TestElementCloner::cloneDetachesValues()
{
    Element *source = addBody(QStringLiteral("a"));
    auto *fixture = new FixtureCircle(source);
    source->insertFixture(fixture);
    ElementCloner cloner;
    std::unique_ptr<Element> copy(cloner.clone(source));
    copy->setNameDirect(BodyName::fitted(QStringLiteral("b")));
    HeldValues::hold(*copy->fixtures().constFirst(), QStringLiteral("density"), 9.0);
    QCOMPARE(source->name(), QStringLiteral("a"));
    // The source circle still has the density it was created with, although its copy now holds 9.
    QCOMPARE(fixture->value(QStringLiteral("density")), QVariant(1.0f));
}

void TestElementCloner::cloneIsSilent()
{
    Element *source = addBody(QStringLiteral("a"));
    source->insertFixture(new FixturePolygon(source));
    CountingObserver observer;
    source->addObserver(&observer);
    ElementCloner cloner;
    std::unique_ptr<Element> copy(cloner.clone(source));
    QCOMPARE(m_model->undoStack()->count(), 0);
    QVERIFY(!m_model->isModified());
    QCOMPARE(observer.changes, 0);
    source->removeObserver(&observer);
}

VELTRANE_TEST_GUILESS_MAIN(TestElementCloner)
#include "tst_elementcloner.moc"
