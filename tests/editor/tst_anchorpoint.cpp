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

    bench.body->restoreAnchorPointAbs(QPointF(20.5, 30));
    QCOMPARE(anchor->pos(), QPointF(20.5, 30));
    QCOMPARE(bench.undoStack()->count(), 0);
    QVERIFY(!bench.document.isModified());
}

void TestAnchorPoint::dragRecordsOneMove()
{
    Bench bench;
    QVERIFY(bench.isReady());
    AnchorPoint *anchor = bench.scene->anchorItem();
    int pushes = 0;
    connect(bench.undoStack(), &QUndoStack::indexChanged, this, [&] { ++pushes; });

    // Three moves write the anchor; only the release records.
    bench.drag(QPointF(100, 75), QPointF(110, 80));
    QCOMPARE(pushes, 1);
    QCOMPARE(bench.undoTexts(), QStringList{QStringLiteral("move anchorpoint")});
    QCOMPARE(bench.body->anchorPointAbs(), QPointF(110, 80));
    QCOMPARE(anchor->pos(), QPointF(110, 80));

    bench.undoStack()->undo();
    QCOMPARE(bench.body->anchorPointAbs(), QPointF(100, 75));
    QCOMPARE(anchor->pos(), QPointF(100, 75));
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
