#include "convexdecomposition.h"
#include "element.h"
#include "elementlistmodel.h"
#include "failingallocation.h"
#include "fixturepolygon.h"
#include "pointlist.h"
#include "polygondatabatch.h"
#include "taskthreads.h"
#include "templatecopymaking.h"
#include "testmain.h"
#include "threadrefusal.h"

#include <QSize>

#include <QtMath>

#include <atomic>
#include <memory>
#include <new>

// The polygon data of a publish, built on the pool ahead of the rest: it is
// the same whatever threads the system gives, and a batch ends cleanly when
// a publish unwinds because the memory is out.
class TestPolygonDataBatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // First, while no thread of the pool has started.
    void isBuiltWhenNoThreadStarts();
    void endsWithoutMemoryToHandItsDataOver();
    void runsNoJobOnceItCouldNotBeMade();
    void runsAheadOfTheAskingByABoundedNumberOfJobs();

private:
    // What each fixture's data is, written out.
    QStringList dataOf(PolygonDataBatch &batch) const;

    ElementListModel m_document;
    QStringList m_expected;
};

void TestPolygonDataBatch::initTestCase()
{
    for (int i = 0; i < 40; ++i) {
        auto *body = new Element(&m_document);
        body->setSizeDirect(QSize(100, 100));
        m_document.appendRow(body);
        auto *fixture = new FixturePolygon(body);
        fixture->setPolygon(RangedPolygon::fitted(
            GPolygonF({{0, 0}, {50, 10.0 + i}, {20, 20}, {60, 60}, {0, 60}})));
        body->insertFixture(fixture);
    }
    m_expected = dataOf(*polygonTemplateData(&m_document, ConvexPiecesPlace::CallingThread));
    QCOMPARE(m_expected.size(), 40);
    QVERIFY(m_expected.constFirst().contains(QLatin1String("hull:(")));
}

namespace {

// The maps, lists and points of the data, which compare as text.
QString text(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<PointList>()) {
        QStringList points;
        const PointList list = value.value<PointList>();
        for (const QPointF &point : list.points())
            points.append(QStringLiteral("%1 %2").arg(point.x()).arg(point.y()));
        return QLatin1Char('(') + points.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    if (value.userType() == QMetaType::QVariantList) {
        QStringList items;
        for (const QVariant &item : value.toList())
            items.append(text(item));
        return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    const QVariantMap map = value.toMap();
    QStringList entries;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        entries.append(it.key() + QLatin1Char(':') + text(it.value()));
    return QLatin1Char('{') + entries.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace

QStringList TestPolygonDataBatch::dataOf(PolygonDataBatch &batch) const
{
    QStringList data;
    for (int row = 0; row < m_document.rowCount(); ++row) {
        const auto *fixture
            = static_cast<const FixturePolygon *>(m_document.element(row)->fixtures().constFirst());
        data.append(text(batch.take(fixture, PolygonDataBatch::jobOf(fixture))));
    }
    return data;
}

// The asking thread takes every task; and the process can still end, with
// no task left waiting for a thread that never started.
void TestPolygonDataBatch::isBuiltWhenNoThreadStarts()
{
    const ThreadRefusal refusal(0);
    const std::unique_ptr<PolygonDataBatch> batch
        = polygonTemplateData(&m_document, ConvexPiecesPlace::GlobalPool);
    QCOMPARE(dataOf(*batch), m_expected);
    PolygonDataBatch::pool().waitForDone();
}

void TestPolygonDataBatch::endsWithoutMemoryToHandItsDataOver()
{
    std::unique_ptr<PolygonDataBatch> batch
        = polygonTemplateData(&m_document, ConvexPiecesPlace::GlobalPool);
    QCOMPARE(dataOf(*batch), m_expected);
    {
        const FailingAllocation failing;
        batch.reset();
    }
    QVERIFY(!batch);
}

namespace {

std::atomic_bool batchGone {false};
std::atomic_int jobsAfterwards {0};

// The real work on the outline, noting a job that runs once the batch is gone.
QVariantMap noteLateJob(const GPolygonF &outline, const PolygonExport &)
{
    if (batchGone)
        ++jobsAfterwards;
    return {{QStringLiteral("pieces"), splitIntoConvexPolygons(outline).size()}};
}

} // namespace

// The memory runs out while the bodies join: the jobs that joined stop with
// the batch, rather than run on with the memory that just ran out.
void TestPolygonDataBatch::runsNoJobOnceItCouldNotBeMade()
{
    ElementListModel document;
    GPolygonF star;
    for (int corner = 0; corner < 400; ++corner) {
        const double radius = corner % 2 ? 20 : 45;
        const double angle = 2 * M_PI * corner / 400;
        star.append(QPointF(50 + radius * std::cos(angle), 50 + radius * std::sin(angle)));
    }
    for (int i = 0; i < 2000; ++i) {
        auto *body = new Element(&document);
        body->setSizeDirect(QSize(100, 100));
        document.appendRow(body);
        auto *fixture = new FixturePolygon(body);
        fixture->setPolygon(RangedPolygon::fitted(star));
        body->insertFixture(fixture);
    }
    batchGone = false;
    bool made = true;
    try {
        const FailingAllocation failing(200);
        const PolygonDataBatch batch(noteLateJob, &document, ConvexPiecesPlace::GlobalPool);
    } catch (const std::bad_alloc &) {
        made = false;
    }
    batchGone = true;
    QVERIFY(!made);
    PolygonDataBatch::pool().waitForDone();
    QCOMPARE(jobsAfterwards.load(), 0);
}

namespace {

std::atomic_int jobsRun {0};

QVariantMap countJob(const GPolygonF &, const PolygonExport &)
{
    ++jobsRun;
    return {{QStringLiteral("counted"), true}};
}

} // namespace

// A large document's pieces wait for a hand-over that goes at the render's
// pace: the pool computes a few thousand ahead of the fixture asked for,
// never all of them, and the rest follows as the asking goes on.
void TestPolygonDataBatch::runsAheadOfTheAskingByABoundedNumberOfJobs()
{
    ElementListModel document;
    const int bodies = 12000;
    for (int i = 0; i < bodies; ++i) {
        auto *body = new Element(&document);
        body->setSizeDirect(QSize(10, 10));
        document.appendRow(body);
        auto *fixture = new FixturePolygon(body);
        fixture->setPolygon(RangedPolygon::fitted(GPolygonF({{0, 0}, {5, 0}, {5, 5}})));
        body->insertFixture(fixture);
    }
    const auto fixtureOf = [&document](int row) {
        return static_cast<const FixturePolygon *>(document.element(row)->fixtures().constFirst());
    };
    jobsRun = 0;
    PolygonDataBatch batch(countJob, &document, ConvexPiecesPlace::GlobalPool);
    PolygonDataBatch::pool().waitForDone();
    const int ahead = jobsRun;
    QVERIFY2(ahead < bodies / 2, qPrintable(QString::number(ahead)));
    const int asked = bodies / 2;
    QVERIFY(!batch.take(fixtureOf(asked), PolygonDataBatch::jobOf(fixtureOf(asked))).isEmpty());
    PolygonDataBatch::pool().waitForDone();
    QVERIFY2(jobsRun > asked && jobsRun < bodies, qPrintable(QString::number(jobsRun)));
    QVERIFY(!batch.take(fixtureOf(bodies - 1), PolygonDataBatch::jobOf(fixtureOf(bodies - 1)))
                 .isEmpty());
    PolygonDataBatch::pool().waitForDone();
    QCOMPARE(jobsRun.load(), bodies);
}

VELTRANE_TEST_GUILESS_MAIN(TestPolygonDataBatch)
#include "tst_polygondatabatch.moc"
