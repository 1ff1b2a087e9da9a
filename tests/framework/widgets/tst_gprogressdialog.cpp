/*
 * Tests a progress dialog that leaves closing to its caller: Escape has no effect, the Cancel
 * button only emits cancelClicked, and the window has no close button. Further tests check that
 * width, range and value are passed on to the inner progress bar. Signal spies are attached before
 * the input is sent, so that nothing emitted is missed.
 */
#include "gprogressdialog.h"
#include "testmain.h"

#include <QLayout>
#include <QProgressBar>
#include <QPushButton>

class TestGProgressDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escapeLeavesItOpen();
    void cancelOnlyReports();
    void neverHasACloseButton_data();
    void neverHasACloseButton();
    void barSpansTheDialog();
    void rangeAndValueReachTheBar();
};

void TestGProgressDialog::escapeLeavesItOpen()
{
    GProgressDialog dialog(QStringLiteral("Publishing..."), 0, 10, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy cancelled(&dialog, &GProgressDialog::cancelClicked);
    // QDialog emits finished on accept as well as on reject, so a count of 0 rules out both.
    QSignalSpy finished(&dialog, &QDialog::finished);

    // A plain QDialog would call reject on this key and hide itself.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // Runs queued work first, so that a delayed close would be noticed below.
    QCoreApplication::processEvents();

    QVERIFY(dialog.isVisible());
    QCOMPARE(cancelled.count(), 0);
    QCOMPARE(finished.count(), 0);
}

void TestGProgressDialog::cancelOnlyReports()
{
    GProgressDialog dialog(QStringLiteral("Publishing..."), 0, 10, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy cancelled(&dialog, &GProgressDialog::cancelClicked);
    QSignalSpy finished(&dialog, &QDialog::finished);
    // findChild returns the first button it meets; the caption check confirms that it is the right
    // one.
    auto *cancel = dialog.findChild<QPushButton *>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));

    QTest::mouseClick(cancel, Qt::LeftButton);
    QCoreApplication::processEvents();

    QCOMPARE(cancelled.count(), 1);
    QCOMPARE(finished.count(), 0);
    QVERIFY(dialog.isVisible());
}

void TestGProgressDialog::neverHasACloseButton_data()
{
    QTest::addColumn<int>("flags");

    // Without CustomizeWindowHint Qt adds default title bar buttons for a top-level window, so
    // empty flags need a row of their own.
    QTest::newRow("none") << int(Qt::WindowFlags());
    QTest::newRow("dialog with close button") << int(Qt::Dialog | Qt::WindowCloseButtonHint);
    QTest::newRow("customised window with close button")
        << int(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
               | Qt::WindowCloseButtonHint);
}

void TestGProgressDialog::neverHasACloseButton()
{
    QFETCH(int, flags);
    GProgressDialog dialog(QStringLiteral("Publishing..."), 0, 10, nullptr,
                           Qt::WindowFlags(flags));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // Checked again after showing, on the widget and on its native window, because flags can be
    // adjusted while the window is created.
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!dialog.windowHandle()->flags().testFlag(Qt::WindowCloseButtonHint));
}

// Widening and then narrowing again: the bar follows both ways.
void TestGProgressDialog::barSpansTheDialog()
{
    GProgressDialog dialog(QStringLiteral("Publishing..."), 0, 10, nullptr);
    // Fixed margins make the bar's width predictable in any style: 500 - 2 * 11 = 478 and 300 - 2
    // * 11 = 278.
    dialog.layout()->setContentsMargins(11, 11, 11, 11);
    auto *bar = dialog.findChild<QProgressBar *>();
    QVERIFY(bar);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    dialog.resize(500, dialog.height());
    // A window system may apply the new size later, so the test waits for the dialog before it
    // looks at the bar.
    QTRY_COMPARE(dialog.width(), 500);
    QTRY_COMPARE(bar->width(), 478);

    dialog.resize(300, dialog.height());
    QTRY_COMPARE(dialog.width(), 300);
    QTRY_COMPARE(bar->width(), 278);
}

void TestGProgressDialog::rangeAndValueReachTheBar()
{
    // Neither limit is a default of QProgressBar (0 and 100), so both must have been passed on.
    GProgressDialog dialog(QStringLiteral("Publishing..."), 2, 8, nullptr);
    auto *bar = dialog.findChild<QProgressBar *>();
    QVERIFY(bar);
    QCOMPARE(bar->minimum(), 2);
    QCOMPARE(bar->maximum(), 8);
    QVERIFY(!bar->isTextVisible());

    // Raises only the upper limit. The value 5 lies inside the old range 2 to 8 and the new one 2
    // to 20, so it is not rejected.
    dialog.setMaximum(20);
    dialog.setValue(5);

    QCOMPARE(bar->maximum(), 20);
    QCOMPARE(dialog.value(), 5);
    QCOMPARE(bar->value(), 5);
}

VELTRANE_TEST_WIDGETS_MAIN(TestGProgressDialog)
#include "tst_gprogressdialog.moc"
