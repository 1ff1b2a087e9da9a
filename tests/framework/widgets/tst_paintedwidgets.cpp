/*
 * Checks by geometry, signals and grabbed pixels how a popup, a text button and a separator place
 * and paint themselves. Slots ending in _data fill a table, and Qt Test runs the slot of the
 * matching name once per row, where QFETCH reads the columns. Each test builds its own widgets, so
 * no state passes from one to the next. Popup placement is measured against the primary screen's
 * available geometry, while the button tests grab the widget into an image and look at its pixels.
 */
#include "gfancypopup.h"
#include "gseparatorwidget.h"
#include "gtextbutton.h"
#include "testmain.h"

#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

class TestPaintedWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void popupPointsAtAnchorInsideTheScreen_data();
    void popupPointsAtAnchorInsideTheScreen();
    void popupSignalsPointerCrossings();
    void textButtonHintAndIndent_data();
    void textButtonHintAndIndent();
    void onlyLinksReactToHover_data();
    void onlyLinksReactToHover();
    void separatorStaysTwoPixelsHigh();
};

namespace {

constexpr int edgeDistance = 10;
const QSize anchorSize(16, 16);

// The leftmost column holding a pixel that differs from the background.
int firstInkColumn(const QImage &image)
{
    // The top right pixel stands for the background, so callers must keep that corner free of
    // text.
    const QRgb background = image.pixel(image.width() - 1, 0);
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != background)
                return x;
        }
    }
    // A uniform image gives -1, which fails the caller's lower bound because the indents in its
    // rows are not negative.
    return -1;
}

} // namespace

void TestPaintedWidgets::popupPointsAtAnchorInsideTheScreen_data()
{
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<int>("shift");

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const int y = available.center().y();
    // shift: 0 centred, 1 pushed left from the right edge, -1 pushed right.
    QTest::newRow("middle") << QPoint(available.center().x(), y) << 0;
    // right() is the last column inside the area, so the anchor's centre lies at right() - 8 and a
    // centred body would run over the edge.
    QTest::newRow("right edge") << QPoint(available.right() - anchorSize.width(), y) << 1;
    QTest::newRow("left edge") << QPoint(available.left() + 2, y) << -1;
    // The anchor's centre is at right() + 308 while the body has to end at right() - 10, so the
    // arrow offset is expected to exceed half the popup's width.
    QTest::newRow("right of every screen") << QPoint(available.right() + 300, y) << 1;
    QTest::newRow("left of every screen") << QPoint(available.left() - 300, y) << -1;
}

void TestPaintedWidgets::popupPointsAtAnchorInsideTheScreen()
{
    QFETCH(QPoint, anchor);
    QFETCH(int, shift);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    GFancyPopup popup(&owner);
    auto *layout = new QVBoxLayout;
    layout->addWidget(new QLabel(QStringLiteral("A popup wide enough to need a shift")));
    popup.setContentLayout(layout);

    popup.showAt(anchor, anchorSize);
    QVERIFY(popup.isVisible());
    // Measured from the position showAt chose; a test platform may add a
    // window frame around it.
    const QPoint placed = popup.pos();
    const int width = popup.width();
    QCOMPARE(placed.y(), anchor.y() + anchorSize.height() + 3);

    // Wherever the body goes, the chevron points at the anchor's centre.
    QCOMPARE(placed.x() + width / 2 + popup.arrowOffset(), anchor.x() + anchorSize.width() / 2);

    if (shift == 0) {
        QCOMPARE(popup.arrowOffset(), 0);
    } else if (shift > 0) {
        QVERIFY(popup.arrowOffset() > 0);
        // The sum is one past the body's last column, which therefore lies at right() - 11.
        QCOMPARE(placed.x() + width, available.right() - edgeDistance);
    } else {
        QVERIFY(popup.arrowOffset() < 0);
        QCOMPARE(placed.x(), available.left() + edgeDistance);
    }
}

void TestPaintedWidgets::popupSignalsPointerCrossings()
{
    QWidget owner;
    GFancyPopup popup(&owner);
    QSignalSpy entered(&popup, &GFancyPopup::enterWidget);
    QSignalSpy left(&popup, &GFancyPopup::leaveWidget);
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);

    // Sending the events straight to the popup needs neither a real pointer nor a visible window.
    QApplication::sendEvent(&popup, &enter);
    QCOMPARE(entered.count(), 1);
    QCOMPARE(left.count(), 0);
    QApplication::sendEvent(&popup, &leave);
    QCOMPARE(left.count(), 1);
}

void TestPaintedWidgets::textButtonHintAndIndent_data()
{
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("indent");

    QTest::newRow("defaults") << 2 << 0;
    QTest::newRow("indented") << 2 << 5;
    QTest::newRow("wide margin") << 10 << 12;
}

void TestPaintedWidgets::textButtonHintAndIndent()
{
    QFETCH(int, margin);
    QFETCH(int, indent);
    GTextButton button(QStringLiteral("Exporter settings"), nullptr);
    button.setMargin(margin);
    button.setIndent(indent);
    button.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    const QRect bounds = button.fontMetrics().boundingRect(button.text());
    // Margin counts once per dimension, not once per side: margin 10 and indent 12 add 22 to the
    // text's width and 10 to its height.
    QCOMPARE(button.sizeHint(), QSize(bounds.width() + margin + indent, bounds.height() + margin));
    QCOMPARE(button.minimumSizeHint(), button.sizeHint());

    // The 40 spare pixels on the right keep the left-aligned text away from the corner that
    // firstInkColumn() takes as background.
    button.resize(button.sizeHint() + QSize(40, 0));
    const int ink = firstInkColumn(button.grab().toImage());
    // Three pixels of slack allow for the blank space before the first glyph. Only the indent may
    // move the text: with margin 10 and indent 12 the ink must start in columns 12 to 15.
    QVERIFY2(ink >= indent && ink <= indent + 3, qPrintable(QString::number(ink)));
}

void TestPaintedWidgets::onlyLinksReactToHover_data()
{
    QTest::addColumn<bool>("linkStyle");
    QTest::newRow("plain") << false;
    QTest::newRow("link") << true;
}

void TestPaintedWidgets::onlyLinksReactToHover()
{
    QFETCH(bool, linkStyle);
    GTextButton button(QStringLiteral("Open documentation"), nullptr);
    if (linkStyle)
        button.setLinkStyle();
    button.resize(button.sizeHint());
    const QImage resting = button.grab().toImage();

    // Setting the attribute by hand simulates hovering without moving a pointer. The comparison
    // below works both ways: a link must change and a plain button must not.
    button.setAttribute(Qt::WA_UnderMouse);
    const QImage hovered = button.grab().toImage();
    QCOMPARE(hovered != resting, linkStyle);
}

void TestPaintedWidgets::separatorStaysTwoPixelsHigh()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *separator = new GSeparatorWidget(&window);
    layout->addWidget(separator);
    // The separator is alone in a layout 400 pixels high, so it would be stretched if its size
    // policy let it grow. The width check leaves room for the layout's margins.
    window.resize(300, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(separator->minimumSizeHint(), QSize(1, 2));
    QVERIFY(separator->height() <= 2);
    QVERIFY(separator->width() > 200);
}

VELTRANE_TEST_WIDGETS_MAIN(TestPaintedWidgets)
#include "tst_paintedwidgets.moc"
