#include "anchorpoint.h"
#include "editortestbench.h"
#include "testmain.h"

#include <QDragEnterEvent>
#include <QGraphicsRectItem>
#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>

using namespace EditorTestBench;

// The anchor marker: where it shows, how it follows the body, and its drags.
class TestAnchorPoint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void visibility_data();
    void visibility();
    void followsBodyWithoutRecording();
    void dragRecordsOneMove();
    void dragIsOneMergedStepFromItsFirstMove_data();
    void dragIsOneMergedStepFromItsFirstMove();
    void anOlderAnchorKeepsWhatADragLeaves_data();
    void anOlderAnchorKeepsWhatADragLeaves();
    void pressWithoutMoveRecordsNothing_data();
    void pressWithoutMoveRecordsNothing();
    void dragsOverTheSceneAreRefused();
};

namespace {

// Takes every drag that reaches it.
class DropTarget : public QGraphicsRectItem
{
public:
    explicit DropTarget(const QRectF &rect) : QGraphicsRectItem(rect) { setAcceptDrops(true); }

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent *event) override { event->accept(); }
    void dragMoveEvent(QGraphicsSceneDragDropEvent *event) override { event->accept(); }
};

} // namespace

void TestAnchorPoint::visibility_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::newRow("anchor points enabled") << true;
    QTest::newRow("anchor points disabled") << false;
}

void TestAnchorPoint::visibility()
{
    QFETCH(bool, enabled);

    Bench bench(QSize(200, 150), enabled);
    QVERIFY(bench.isReady());
    AnchorPoint *anchor = bench.scene->anchorItem();
    QCOMPARE(anchor->isVisible(), enabled);

    // Switching exporters shows and hides the marker at the body's anchor.
    const std::unique_ptr<Exporter> other
        = loadExporter(bench.dir.path(), QStringLiteral("other"), !enabled);
    bench.scene->setExporter(other.get());
    QCOMPARE(anchor->isVisible(), !enabled);
    QCOMPARE(anchor->pos(), QPointF(100, 75));
    bench.scene->setExporter(bench.exporter.get());
    QCOMPARE(anchor->isVisible(), enabled);
}

void TestAnchorPoint::followsBodyWithoutRecording()
{
    Bench bench;
    QVERIFY(bench.isReady());
    AnchorPoint *anchor = bench.scene->anchorItem();
    QCOMPARE(anchor->pos(), QPointF(100, 75));

    bench.body->restoreAnchorPointAbs(RangedPoint::fitted(QPointF(20.5, 30)));
    QCOMPARE(anchor->pos(), QPointF(20.5, 30));
    QCOMPARE(bench.undoStack()->count(), 0);
    QVERIFY(!bench.document.isModified());
}

void TestAnchorPoint::dragRecordsOneMove()
{
    Bench bench;
    QVERIFY(bench.isReady());
    AnchorPoint *anchor = bench.scene->anchorItem();
    // Three moves write the anchor as one step.
    bench.drag(QPointF(100, 75), QPointF(110, 80));
    QCOMPARE(bench.undoStack()->count(), 1);
    QCOMPARE(bench.undoTexts(), QStringList{QStringLiteral("move anchorpoint")});
    QCOMPARE(bench.body->anchorPointAbs(), QPointF(110, 80));
    QCOMPARE(anchor->pos(), QPointF(110, 80));

    bench.undoStack()->undo();
    QCOMPARE(bench.body->anchorPointAbs(), QPointF(100, 75));
    QCOMPARE(anchor->pos(), QPointF(100, 75));
}

void TestAnchorPoint::dragIsOneMergedStepFromItsFirstMove_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QPointF>("last");
    QTest::addColumn<QPointF>("kept");
    QTest::newRow("release") << "release" << QPointF(120, 85) << QPointF(120, 85);
    QTest::newRow("release where it began") << "release" << QPointF(100, 75) << QPointF(100, 75);
    QTest::newRow("Escape") << "Escape" << QPointF(120, 85) << QPointF(100, 75);
    QTest::newRow("lost grab") << "lost grab" << QPointF(120, 85) << QPointF(120, 85);
}

// The drag writes the anchor as the fields do: each move is an undo command
// from the first, and they merge into one step. A release or a lost grab
// keeps the step, Escape takes the anchor back and leaves none, and a drag
// back to where it began leaves none either.
void TestAnchorPoint::dragIsOneMergedStepFromItsFirstMove()
{
    QFETCH(QString, ending);
    QFETCH(QPointF, last);
    QFETCH(QPointF, kept);
    Bench bench;
    QVERIFY(bench.isReady());
    AnchorPoint *anchor = bench.scene->anchorItem();
    QUndoStack *stack = bench.undoStack();
    const QPointF start(100, 75);

    bench.sendMouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    for (const QPointF &at : {QPointF(105, 78), QPointF(110, 80), last}) {
        bench.sendMouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCOMPARE(bench.body->anchorPointAbs(), at);
        // Where the anchor is, the stack has put it: one step while away.
        QCOMPARE(stack->count(), at == start ? 0 : 1);
        QVERIFY(!stack->canRedo());
        // The rebuilds that the steps ask for leave the drag going.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(bench.scene->mouseGrabberItem(), anchor);
    }
    if (ending == QLatin1String("Escape"))
        bench.key(Qt::Key_Escape);
    else if (ending == QLatin1String("lost grab"))
        anchor->ungrabMouse();
    bench.sendMouse(QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton,
                    Qt::NoModifier);
    QCoreApplication::sendPostedEvents();

    QCOMPARE(bench.body->anchorPointAbs(), kept);
    QCOMPARE(anchor->pos(), kept);
    QCOMPARE(stack->count(), kept == start ? 0 : 1);
    QVERIFY(!stack->canRedo());
    QCOMPARE(bench.document.isModified(), kept != start);
    if (kept != start) {
        stack->undo();
        QCOMPARE(bench.body->anchorPointAbs(), start);
        QCOMPARE(anchor->pos(), start);
    }
}

void TestAnchorPoint::anOlderAnchorKeepsWhatADragLeaves_data()
{
    QTest::addColumn<QList<QPointF>>("moves");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<QPointF>("kept");
    // From (100.5, 75.25): a half lands on the side it came from.
    QTest::newRow("along x") << QList<QPointF> {{110.5, 75.25}} << false << QPointF(110, 75.25);
    QTest::newRow("along y") << QList<QPointF> {{100.5, 81.25}} << false << QPointF(100.5, 81);
    QTest::newRow("both") << QList<QPointF> {{90.5, 81.25}} << false << QPointF(91, 81);
    QTest::newRow("back where it began")
        << QList<QPointF> {{110.5, 81.25}, {100.5, 75.25}} << false << QPointF(100.5, 75.25);
    QTest::newRow("Escape") << QList<QPointF> {{110.5, 81.25}} << true << QPointF(100.5, 75.25);
}

// An anchor between two pixels, as an older project holds it: a drag lands
// what it moves on whole pixels and leaves the other axis exactly as held;
// a drag taken back leaves the anchor exactly as it was, and no step.
void TestAnchorPoint::anOlderAnchorKeepsWhatADragLeaves()
{
    QFETCH(QList<QPointF>, moves);
    QFETCH(bool, escape);
    QFETCH(QPointF, kept);
    Bench bench;
    QVERIFY(bench.isReady());
    const QPointF start(100.5, 75.25);
    bench.body->restoreAnchorPointAbs(RangedPoint::fitted(start));
    QUndoStack *stack = bench.undoStack();

    bench.sendMouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    for (const QPointF &at : qAsConst(moves))
        bench.sendMouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    if (escape)
        bench.key(Qt::Key_Escape);
    bench.sendMouse(QEvent::MouseButtonRelease, moves.last(), Qt::LeftButton, Qt::NoButton,
                    Qt::NoModifier);
    QCoreApplication::sendPostedEvents();

    const QPointF held = bench.body->anchorPointAbs();
    QVERIFY2(
        held.x() == kept.x() && held.y() == kept.y(),
        qPrintable(QStringLiteral("%1, %2").arg(held.x(), 0, 'g', 17).arg(held.y(), 0, 'g', 17)));
    QCOMPARE(stack->count(), kept == start ? 0 : 1);
    QCOMPARE(bench.document.isModified(), kept != start);
    if (kept != start) {
        stack->undo();
        QCOMPARE(bench.body->anchorPointAbs(), start);
    }
}

void TestAnchorPoint::pressWithoutMoveRecordsNothing_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestAnchorPoint::pressWithoutMoveRecordsNothing()
{
    QFETCH(int, button);

    Bench bench;
    QVERIFY(bench.isReady());
    bench.click(QPointF(100, 75), Qt::NoModifier, Qt::MouseButton(button));
    QCOMPARE(bench.undoStack()->count(), 0);
    QVERIFY(!bench.document.isModified());
    QCOMPARE(bench.body->anchorPointAbs(), QPointF(100, 75));
}

void TestAnchorPoint::dragsOverTheSceneAreRefused()
{
    Bench bench;
    QVERIFY(bench.isReady());
    bench.scene->addItem(new DropTarget(QRectF(80, 60, 40, 30)));

    QMimeData data;
    data.setText(QStringLiteral("body.png"));
    QDragEnterEvent event(bench.toView(QPointF(100, 75)), Qt::CopyAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(bench.view.viewport(), &event);
    QVERIFY(!event.isAccepted());
}

VELTRANE_TEST_WIDGETS_MAIN(TestAnchorPoint)
#include "tst_anchorpoint.moc"
