/*
 * Paints an animated spinner off screen and judges it by its pixels and its frame number. A paint
 * draws the current frame of a running spinner and moves it on by one, so paintOnce() lets the
 * tests step through the frames without waiting for the timer. A stopped spinner stands at frame
 * -1 and paints nothing. PaintCounter serves the two tests that must see the spinner repaint by
 * itself, on stop() and on its timer.
 */
#include "gspinner.h"
#include "testmain.h"

#include <QVBoxLayout>

class TestGSpinner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stoppedSpinnerPaintsNothing();
    void secondStartKeepsTheFrame();
    void stopBlanksAtOnce();
    void lastFrameIsFollowedByTheFirst();
    void timerTurnsAShownSpinner();
    void neverGrowsInALayout();
};

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // The counter is a child of the widget and is deleted with it, so the tests can create it with
    // new and never delete it.
    explicit PaintCounter(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }

    int count = 0;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false passes the event on, so the widget still paints.
        return false;
    }
};

// One paint of the spinner alone on a transparent image; advances its frame.
QImage paintOnce(GSpinner &spinner)
{
    QImage image(spinner.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The empty flags leave out the window background, which would otherwise fill the image and
    // make a blank spinner look painted.
    spinner.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

bool isBlank(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

void TestGSpinner::stoppedSpinnerPaintsNothing()
{
    GSpinner spinner(nullptr);
    spinner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&spinner));

    QCOMPARE(spinner.currentFrame(), -1);
    QVERIFY(isBlank(paintOnce(spinner)));
    // The paint above must not have advanced a stopped spinner.
    QCOMPARE(spinner.currentFrame(), -1);
}

void TestGSpinner::secondStartKeepsTheFrame()
{
    GSpinner spinner(nullptr);
    spinner.start();
    for (int i = 0; i < 5; ++i)
        paintOnce(spinner);
    // The first frame is 0, so five paints lead to 5. A second start() that began again would show
    // 0 below.
    QCOMPARE(spinner.currentFrame(), 5);

    spinner.start();
    QCOMPARE(spinner.currentFrame(), 5);
}

void TestGSpinner::stopBlanksAtOnce()
{
    GSpinner spinner(nullptr);
    spinner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&spinner));
    spinner.start();
    QVERIFY(!isBlank(paintOnce(spinner)));
    // Installed only now, so that the paints before stop() are not counted.
    auto *counter = new PaintCounter(&spinner);

    spinner.stop();

    // Painted inside stop(), before the event loop ran again.
    QCOMPARE(counter->count, 1);
    QCOMPARE(spinner.currentFrame(), -1);
    QVERIFY(isBlank(paintOnce(spinner)));
}

void TestGSpinner::lastFrameIsFollowedByTheFirst()
{
    GSpinner spinner(nullptr);
    QCOMPARE(spinner.frameCount(), 24);
    spinner.start();
    QList<QImage> shown;
    // Paints 25 images for 24 frames, so the last image shows the first frame again and the next
    // frame to draw is 1.
    for (int i = 0; i <= spinner.frameCount(); ++i)
        shown.append(paintOnce(spinner));

    QCOMPARE(spinner.currentFrame(), 1);
    QCOMPARE(shown.last(), shown.first());
    // The picture turns: neighbouring frames differ and none is empty.
    for (int i = 0; i < spinner.frameCount(); ++i) {
        QVERIFY2(!isBlank(shown.at(i)), qPrintable(QString::number(i)));
        // The last pass compares image 23 with image 24, the repeated first frame, so i + 1 stays
        // inside the list.
        QVERIFY2(shown.at(i) != shown.at(i + 1), qPrintable(QString::number(i)));
    }
}

void TestGSpinner::timerTurnsAShownSpinner()
{
    GSpinner spinner(nullptr);
    spinner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&spinner));
    auto *counter = new PaintCounter(&spinner);

    spinner.start();

    // Waiting here runs the event loop, without which the timer could not fire.
    QTRY_VERIFY(counter->count >= 3);
    // The exact frame depends on timing, so the check only asks that the spinner has left the
    // first one.
    QVERIFY(spinner.currentFrame() != 0);
}

void TestGSpinner::neverGrowsInALayout()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *spinner = new GSpinner(&window);
    layout->addWidget(spinner);
    window.resize(200, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The window offers 200 by 200, but the spinner must keep its 18 by 18.
    QCOMPARE(spinner->size(), QSize(18, 18));
}

VELTRANE_TEST_WIDGETS_MAIN(TestGSpinner)
#include "tst_gspinner.moc"
