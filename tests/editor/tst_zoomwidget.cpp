/*
 * Drives a ZoomWidget with clicks, typed digits, key sequences and direct calls, and compares
 * three things: the factor it holds, the percentage its editor shows and the signals it sends.
 * Each test builds its own widget, so no state passes from one row to the next. In the
 * table-driven tests the spies are created after the starting factor and auto-fit are set, so they
 * record only what the tested step causes. Child widgets are looked up by type or by object name,
 * which makes those names part of what the tests rely on.
 */
#include "gintedit.h"
#include "testmain.h"
#include "zoomwidget.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTextTable>

namespace {

using Request = QPair<double, int>;

// The requests the widget sent: factor and origin.
QList<Request> requestsOf(const QSignalSpy &spy)
{
    QList<Request> requests;
    // One spy entry is the argument list of one emission. The origin has an enum type, and toInt()
    // turns it into a number that can be compared with atCenter and atMouse.
    for (const QList<QVariant> &arguments : spy)
        requests.append({arguments.at(0).toDouble(), arguments.at(1).toInt()});
    return requests;
}

// Finds the editor by type alone, anywhere below the widget. A second GIntEdit in the widget would
// make the result depend on the order of the children.
GIntEdit *editorOf(ZoomWidget *widget)
{
    return widget->findChild<GIntEdit *>();
}

QCheckBox *autoFitBoxOf(ZoomWidget *widget)
{
    return widget->findChild<QCheckBox *>();
}

// Kept as ints because QCOMPARE needs the same type on both sides and a Request holds its origin
// as an int.
const int atCenter = ZoomWidget::ZoomAtCenter;
const int atMouse = ZoomWidget::ZoomAtMouse;

} // namespace

class TestZoomWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void steps_data();
    void steps();
    void extendedRange();
    void mouseZoom_data();
    void mouseZoom();
    void setZoomShowsAndSendsNothing();
    void typedPercentIsRequested();
    void shortcuts_data();
    void shortcuts();
    void toolTipRows();
};

void TestZoomWidget::initTestCase()
{
    // QSignalSpy stores arguments as QVariants, so the enum has to be known to the meta-type
    // system before a spy listens to zoomScaleChanged.
    qRegisterMetaType<ZoomWidget::ZoomOrigin>();
}

void TestZoomWidget::steps_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QList<Request>>("requests");

    // The two ends of the range differ: zooming in at 10 sends no request, while zooming out at
    // 0.1 sends the unchanged 0.1 again.
    QTest::newRow("in at 10 sends nothing") << 10.0 << "zoomIn" << 10.0 << 1000 << QList<Request>();
    QTest::newRow("out at 0.1 sends 0.1")
        << 0.1 << "zoomOut" << 0.1 << 10 << QList<Request> {{0.1, atCenter}};
    // A factor between two steps moves to the neighbouring step: 0.3 lies between 0.25 and 0.33,
    // so zooming in gives 0.33.
    QTest::newRow("in from 30 %") << 0.3 << "zoomIn" << 0.33 << 33
                                  << QList<Request> {{0.33, atCenter}};
    QTest::newRow("out from 33 %")
        << 0.33 << "zoomOut" << 0.25 << 25 << QList<Request> {{0.25, atCenter}};
    // The row is named after what the editor shows: 1.15 times 100 is slightly below 115 in binary
    // and is cut to 114. The next step is still found from the real factor.
    QTest::newRow("in from 114 %")
        << 1.15 << "zoomIn" << 1.5 << 150 << QList<Request> {{1.5, atCenter}};
    QTest::newRow("out from 100 %")
        << 1.0 << "zoomOut" << 0.75 << 75 << QList<Request> {{0.75, atCenter}};
    QTest::newRow("1:1 from 250 %")
        << 2.5 << "zoom100" << 1.0 << 100 << QList<Request> {{1.0, atCenter}};
    QTest::newRow("1:1 at 1:1 still sends")
        << 1.0 << "zoom100" << 1.0 << 100 << QList<Request> {{1.0, atCenter}};
}

void TestZoomWidget::steps()
{
    QFETCH(double, start);
    QFETCH(QString, button);
    QFETCH(double, zoom);
    QFETCH(int, shown);
    QFETCH(QList<Request>, requests);
    ZoomWidget widget(nullptr, false);
    widget.setZoom(start);
    // Auto-fit is switched on before the spies exist, so the single autoFitChanged counted below
    // is the one that the click causes.
    widget.setAutoFit(true);
    QSignalSpy sent(&widget, &ZoomWidget::zoomScaleChanged);
    QSignalSpy autoFit(&widget, &ZoomWidget::autoFitChanged);

    // The button column holds object names, so renaming a button in the widget breaks this lookup.
    QTest::mouseClick(widget.findChild<QPushButton *>(button), Qt::LeftButton);

    QCOMPARE(widget.zoom(), zoom);
    QCOMPARE(editorOf(&widget)->value(), shown);
    // The pairs are compared with exact equality, unlike the plain double above, which QCOMPARE
    // compares with a tolerance.
    QCOMPARE(requestsOf(sent), requests);
    // Any explicit zoom ends auto-fit, also one that changes nothing.
    QVERIFY(!autoFitBoxOf(&widget)->isChecked());
    QCOMPARE(autoFit.count(), 1);
    QCOMPARE(autoFit.at(0).at(0).toBool(), false);
}

void TestZoomWidget::extendedRange()
{
    // The second constructor argument widens the range: 10 is no longer the end, and zooming in
    // goes on to 50.
    ZoomWidget widget(nullptr, true);
    widget.setZoom(10);
    QCOMPARE(editorOf(&widget)->value(), 1000);
    QList<double> reached;
    // Seven calls for six steps: the seventh finds the factor at 50 already and has to leave it
    // there.
    for (int i = 0; i < 7; ++i) {
        widget.zoomIn();
        reached.append(widget.zoom());
    }
    QCOMPARE(reached, (QList<double> {15, 20, 25, 30, 40, 50, 50}));
    QCOMPARE(editorOf(&widget)->value(), 5000);
    widget.setZoom(45);
    // 600 is five notches of 120, so 45 would grow to 45 * 1.15^5, about 90.5, and is held at 50.
    widget.mouseZoom(600);
    QCOMPARE(widget.zoom(), 50.0);

    ZoomWidget normal(nullptr, false);
    // Without the wider range the editor shows at most 1000, even for a factor of 45. What zoom()
    // returns here is not checked.
    normal.setZoom(45);
    QCOMPARE(editorOf(&normal)->value(), 1000);
}

void TestZoomWidget::mouseZoom_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("shown");

    QTest::newRow("notch up at 1") << 1.0 << QList<int> {120} << 1.15 << 114;
    // One notch multiplies or divides by 1.15. 1 / 1.15 is about 0.8696, and the editor cuts it to
    // 86 instead of rounding to 87.
    QTest::newRow("notch down at 1") << 1.0 << QList<int> {-120} << 1 / 1.15 << 86;
    QTest::newRow("opposite notches undo each other")
        << 2.0 << QList<int> {120, -120} << 2.0 << 200;
    // 0.95 * 1.15 would be about 1.09, past 1:1, so the move ends at exactly 1.0. From above, 1.05
    // / 1.15 would be about 0.91 and ends there too.
    QTest::newRow("stops at 1:1 from below") << 0.95 << QList<int> {120} << 1.0 << 100;
    QTest::newRow("stops at 1:1 from above") << 1.05 << QList<int> {-120} << 1.0 << 100;
    // 9.5 * 1.15^5 would be about 19.1, and in the next row 0.11 / 1.15^5 about 0.055. Both are
    // held at the ends of the range, 10 and 0.1.
    QTest::newRow("at most the last step") << 9.5 << QList<int> {600} << 10.0 << 1000;
    QTest::newRow("at least the first step") << 0.11 << QList<int> {-600} << 0.1 << 10;
    QTest::newRow("zero keeps the factor") << 3.0 << QList<int> {0} << 3.0 << 300;
}

void TestZoomWidget::mouseZoom()
{
    QFETCH(double, start);
    QFETCH(QList<int>, deltas);
    QFETCH(double, zoom);
    QFETCH(int, shown);
    ZoomWidget widget(nullptr, false);
    widget.setZoom(start);
    widget.setAutoFit(true);
    QSignalSpy sent(&widget, &ZoomWidget::zoomScaleChanged);

    for (const int delta : qAsConst(deltas))
        widget.mouseZoom(delta);

    QCOMPARE(widget.zoom(), zoom);
    QCOMPARE(editorOf(&widget)->value(), shown);
    // One request is expected for each call, also when the delta is 0 or the factor is held at a
    // limit. Only the last one is compared, as it has to carry the final factor.
    QCOMPARE(sent.count(), deltas.size());
    QCOMPARE(sent.last().at(0).toDouble(), zoom);
    QCOMPARE(sent.last().at(1).toInt(), atMouse);
    QVERIFY(!autoFitBoxOf(&widget)->isChecked());
}

void TestZoomWidget::setZoomShowsAndSendsNothing()
{
    ZoomWidget widget(nullptr, false);
    QSignalSpy sent(&widget, &ZoomWidget::zoomScaleChanged);
    QLineEdit *text = editorOf(&widget)->lineEdit();

    // 0.29 * 100 is slightly below 29 in binary, so the editor shows 28, while zoom() keeps the
    // factor as given.
    widget.setZoom(0.29);
    QCOMPARE(editorOf(&widget)->value(), 28);
    QCOMPARE(widget.zoom(), 0.29);

    // The current factor again leaves the editor alone.
    text->setText(QStringLiteral("77"));
    // The text 77 is a marker: had the editor been rewritten, it would show 28 again.
    widget.setZoom(0.29);
    QCOMPARE(text->text(), QStringLiteral("77"));
    widget.setZoom(2.0);
    QCOMPARE(editorOf(&widget)->value(), 200);
    QVERIFY(text->text() != QStringLiteral("77"));
    QCOMPARE(sent.count(), 0);

    // The box follows setAutoFit; only a change is announced.
    QSignalSpy autoFit(&widget, &ZoomWidget::autoFitChanged);
    // The box starts unchecked, so switching off announces nothing, the first switch on announces
    // once and the second nothing, which makes one signal.
    widget.setAutoFit(false);
    widget.setAutoFit(true);
    widget.setAutoFit(true);
    QCOMPARE(autoFit.count(), 1);
}

void TestZoomWidget::typedPercentIsRequested()
{
    ZoomWidget widget(nullptr, false);
    widget.setAutoFit(true);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QSignalSpy sent(&widget, &ZoomWidget::zoomScaleChanged);
    QLineEdit *text = editorOf(&widget)->lineEdit();
    text->setFocus();
    // With everything selected, the typed digits replace the percentage shown instead of being
    // added to it.
    text->selectAll();

    QTest::keyClicks(text, QStringLiteral("250"));

    QVERIFY(!sent.isEmpty());
    // Requests may also come for the partial numbers while typing, so only the last is compared:
    // 250 becomes the factor 2.5.
    QCOMPARE(requestsOf(sent).last(), Request(2.5, atCenter));
    QCOMPARE(widget.zoom(), 2.5);
    QVERIFY(!autoFitBoxOf(&widget)->isChecked());
}

void TestZoomWidget::shortcuts_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("fit");

    QTest::newRow("zoom in") << QKeySequence(QKeySequence::ZoomIn) << 1.5 << false;
    QTest::newRow("ctrl+=") << QKeySequence(Qt::CTRL + Qt::Key_Equal) << 1.5 << false;
    QTest::newRow("zoom out") << QKeySequence(QKeySequence::ZoomOut) << 0.75 << false;
    QTest::newRow("ctrl+1") << QKeySequence(Qt::CTRL + Qt::Key_1) << 1.0 << false;
    // Fit changes no factor by itself: the test expects one fitInView, no zoomScaleChanged and the
    // factor still at 2.0.
    QTest::newRow("ctrl+0") << QKeySequence(Qt::CTRL + Qt::Key_0) << 2.0 << true;
}

void TestZoomWidget::shortcuts()
{
    QFETCH(QKeySequence, keys);
    QFETCH(double, zoom);
    QFETCH(bool, fit);
    QWidget window;
    ZoomWidget widget(&window, false);
    widget.addActionsTo(&window);
    QStringList texts;
    for (QAction *action : window.actions())
        texts.append(action->text());
    QCOMPARE(texts, (QStringList {"Zoom In", "Zoom Out", "Zoom 1:1", "Zoom Fit"}));
    window.show();
    // Qt delivers shortcuts only to the active window, so the test waits until the window has
    // become active.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Each start makes the result tell: Ctrl+1 has to come down from 3.0 to 1.0, fit has to keep
    // 2.0, and the other keys step from 1.0 to 1.5 or 0.75.
    widget.setZoom(keys == QKeySequence(Qt::CTRL + Qt::Key_1) ? 3.0 : fit ? 2.0 : 1.0);
    QSignalSpy sent(&widget, &ZoomWidget::zoomScaleChanged);
    QSignalSpy fits(&widget, &ZoomWidget::fitInView);

    QTest::keySequence(&window, keys);

    QCOMPARE(widget.zoom(), zoom);
    QCOMPARE(sent.count(), fit ? 0 : 1);
    QCOMPARE(fits.count(), fit ? 1 : 0);
}

void TestZoomWidget::toolTipRows()
{
    ZoomWidget widget(nullptr, false);
    QTextDocument document;
    // Parsing the tool tip as a document lets the test compare rows and cells without depending on
    // the markup.
    document.setHtml(widget.toolTip());
    QTextTable *table = nullptr;
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if ((table = qobject_cast<QTextTable *>(frame)))
            break;
    }
    QVERIFY(table);
    QCOMPARE(table->columns(), 2);
    QStringList rows;
    for (int row = 0; row < table->rows(); ++row) {
        QStringList cells;
        for (int column = 0; column < 2; ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            QTextCursor cursor = cell.firstCursorPosition();
            // Selects from the first to the last position of the cell, so that a cell of several
            // paragraphs is read whole.
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            cells.append(cursor.selectedText().trimmed());
        }
        rows.append(cells.join(QLatin1Char('|')));
    }
    QCOMPARE(rows,
             (QStringList {"Zoom|", "Ctrl +|in", "Ctrl -|out", "Ctrl 0|fit", "Ctrl 1|1:1",
                           "Alt+Wheel|continuous", "|", "Pan|", "Space + Drag|pan view"}));

    // Direct children only, so the line edit inside the editor is not counted among the seven.
    const QList<QWidget *> children
        = widget.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(children.size(), 7);
    for (QWidget *child : children)
        QCOMPARE(child->toolTip(), widget.toolTip());
    // The inner line edit has no tool tip of its own; Qt then passes the tool tip event on to its
    // parent, the editor.
    QVERIFY(editorOf(&widget)->lineEdit()->toolTip().isEmpty());
    QStringList names;
    for (const char *name : {"zoomOut", "zoomIn", "zoom100", "zoomFit"})
        names.append(widget.findChild<QPushButton *>(QLatin1String(name))->accessibleName());
    QCOMPARE(names, (QStringList {"Zoom Out", "Zoom In", "Zoom 1:1", "Zoom Fit"}));
}

VELTRANE_TEST_WIDGETS_MAIN(TestZoomWidget)

#include "tst_zoomwidget.moc"
