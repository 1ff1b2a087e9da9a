/*
 * Checks that the colour button paints its swatch with a margin and an outline, and that its
 * colour follows the outcome of the colour dialog. The paint check renders into a prepared image
 * and compares it pixel by pixel. The dialog check runs once per data row and sets up the answer
 * before the click that opens the dialog.
 */
#include "gcolorbutton.h"
#include "modalanswer.h"
#include "testmain.h"

#include <QColorDialog>

class TestGColorButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void swatchStaysTwoPixelsInside();
    void dialogAnswer_data();
    void dialogAnswer();
};

void TestGColorButton::swatchStaysTwoPixelsInside()
{
    const QColor untouched(Qt::blue);
    const QColor swatch(Qt::red);
    const QColor mid(Qt::green);
    GColorButton button(nullptr);
    QPalette palette = button.palette();
    palette.setColor(QPalette::Mid, mid);
    button.setPalette(palette);
    button.setFixedSize(24, 24);
    button.setColor(swatch);
    QImage image(24, 24, QImage::Format_ARGB32);
    // Blue marks pixels the button did not paint.
    image.fill(untouched);

    // The empty flags leave out the window background, which would otherwise cover the blue
    // margin.
    button.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());

    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            // Columns and rows 0, 1, 22 and 23 form the margin, 2 and 21 the outline, and 3 to 20
            // the swatch. At y = 10, x = 1 stays blue, x = 2 is green and x = 3 is red.
            const bool outer = x < 2 || y < 2 || x > 21 || y > 21;
            const bool outline = !outer && (x == 2 || y == 2 || x == 21 || y == 21);
            const QColor expected = outer ? untouched : outline ? mid : swatch;
            QVERIFY2(image.pixelColor(x, y) == expected,
                     qPrintable(QStringLiteral("pixel %1, %2 is %3")
                                    .arg(x)
                                    .arg(y)
                                    .arg(image.pixelColor(x, y).name())));
        }
    }
}

void TestGColorButton::dialogAnswer_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("accepted") << true << QColor(Qt::cyan);
    // Dark grey is the colour set before the click, so cancelling must leave it in place.
    QTest::newRow("cancelled") << false << QColor(Qt::darkGray);
}

void TestGColorButton::dialogAnswer()
{
    QFETCH(bool, accept);
    QFETCH(QColor, expected);
    GColorButton button(nullptr);
    button.setColor(Qt::darkGray);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QColor offered;
    answerNextModal<QColorDialog>([accept, &offered](QColorDialog *dialog) {
        // Read before the next line overwrites it, so it holds the colour the dialog opened with.
        offered = dialog->currentColor();
        dialog->setCurrentColor(Qt::cyan);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });

    QTest::mouseClick(&button, Qt::LeftButton);

    QCOMPARE(offered, QColor(Qt::darkGray));
    QCOMPARE(button.color(), expected);
}

VELTRANE_TEST_WIDGETS_MAIN(TestGColorButton)
#include "tst_gcolorbutton.moc"
