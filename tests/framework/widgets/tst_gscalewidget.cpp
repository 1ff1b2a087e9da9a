/*
 * Tests a scale field by typing into it, sending it focus-out events and triggering its presets,
 * then reading back its text, its style sheet and the bound property. Tests of the binding use
 * BoundScale, which ties the widget to a PropertyHolder and counts valueChanged from a cleared
 * spy. The others use a bare widget, where nothing is bound and the text alone is checked.
 */
#include "boundobjects.h"
#include "gscalewidget.h"
#include "testmain.h"
#include "theme.h"
#include "themestylesheets.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

namespace {

// Takes the focus from the field, as Tab would.
void leaveField(QLineEdit *field)
{
    // Sending the event directly needs no shown or focused window, and the field has handled it
    // when the call returns.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &focusOut);
}

// A scale widget bound to doubleValue, which holds 2.
struct BoundScale
{
    BoundScale() : scale(nullptr)
    {
        holder.setProperty("doubleValue", 2.0);
        scale.setRange(0.5, 10.0);
        scale.bindToProperty(&holder, "doubleValue", false);
        // The spy is already connected while this body runs, so signals from setting the range or
        // binding are dropped here and each test counts from zero.
        changed.clear();
    }

    double stored() const { return holder.property("doubleValue").toDouble(); }
    bool errorLook() const { return scale.lineEdit()->styleSheet() == lineEditErrorStyleSheet(); }

    // Declaration order matters: the holder is built before the widget bound to it and outlives
    // it, and the spy needs a finished widget to connect to.
    PropertyHolder holder;
    GScaleWidget scale;
    QSignalSpy changed {&scale, &GScaleWidget::valueChanged};
};

} // namespace

class TestGScaleWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newWidgetShowsOne();
    void typedText_data();
    void typedText();
    void leavingUnboundFieldKeepsText();
    void largeValueInExponentNotation();
    void valueShownFromPropertyIsNotWrittenBack();
    void presets();
};

void TestGScaleWidget::newWidgetShowsOne()
{
    GScaleWidget scale(nullptr);
    QCOMPARE(scale.lineEdit()->text(), QStringLiteral("1"));
    QCOMPARE(scale.value(), 1.0);
    QVERIFY(scale.lineEdit()->styleSheet().isEmpty());
}

void TestGScaleWidget::typedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    QTest::addColumn<int>("announced");
    QTest::addColumn<bool>("errorLook");
    // The three announcements match the three keystrokes "4", "4." and "4.5"; emptying the field
    // first announces nothing, as the "emptied" row shows.
    QTest::newRow("in range") << "4.5" << 4.5 << 3 << false;
    QTest::newRow("zero") << "0" << 2.0 << 0 << true;
    QTest::newRow("emptied") << "" << 2.0 << 0 << true;
    // A value over the maximum of 10 is still stored and only marked, while zero and empty text
    // leave the stored 2 alone.
    QTest::newRow("out of range") << "20" << 20.0 << 2 << true;
}

void TestGScaleWidget::typedText()
{
    QFETCH(QString, typed);
    QFETCH(double, stored);
    QFETCH(int, announced);
    QFETCH(bool, errorLook);
    BoundScale f;
    // Emptying the field with a key press makes the "emptied" row a real edit, although it types
    // no characters.
    f.scale.lineEdit()->selectAll();
    QTest::keyClick(f.scale.lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(f.scale.lineEdit(), typed);
    QCOMPARE(f.stored(), stored);
    QCOMPARE(f.changed.count(), announced);
    QCOMPARE(f.errorLook(), errorLook);

    leaveField(f.scale.lineEdit());
    // Leaving the field shows the stored value again: refused "0" goes back to "2" and loses its
    // error look, while the stored 20 stays and keeps it.
    QCOMPARE(f.scale.lineEdit()->text(), QLocale::c().toString(stored, 'g', 6));
    QCOMPARE(f.errorLook(), stored > 10.0);
}

void TestGScaleWidget::leavingUnboundFieldKeepsText()
{
    GScaleWidget scale(nullptr);
    scale.lineEdit()->selectAll();
    QTest::keyClicks(scale.lineEdit(), QStringLiteral("3.25"));
    leaveField(scale.lineEdit());
    QCOMPARE(scale.lineEdit()->text(), QStringLiteral("3.25"));
}

void TestGScaleWidget::largeValueInExponentNotation()
{
    GScaleWidget scale(nullptr);
    scale.setValue(1234567);
    QCOMPARE(scale.lineEdit()->text(), QStringLiteral("1.23457e+06"));
}

void TestGScaleWidget::valueShownFromPropertyIsNotWrittenBack()
{
    BoundScale f;
    // This value has more digits than the field shows, so writing the displayed 1.23457 back, on
    // refresh or on leaving, would change the property and fail the test.
    f.holder.setProperty("doubleValue", 1.23456789);
    Q_EMIT f.holder.doubleValueChanged(1.23456789);
    QCOMPARE(f.scale.lineEdit()->text(), QStringLiteral("1.23457"));
    QCOMPARE(f.stored(), 1.23456789);
    leaveField(f.scale.lineEdit());
    QCOMPARE(f.stored(), 1.23456789);
}

void TestGScaleWidget::presets()
{
    BoundScale f;
    f.scale.addPreset(QStringLiteral("200%"), 2.0);
    f.scale.addPreset(QStringLiteral("50%"), 0.5);
    const QList<QAction *> actions = f.scale.presets()->actions();
    QCOMPARE(actions.size(), 2);
    // This preset equals the current value of 2, so choosing it announces nothing.
    actions.at(0)->trigger();
    QCOMPARE(f.changed.count(), 0);
    actions.at(1)->trigger();
    QCOMPARE(f.changed.count(), 1);
    QCOMPARE(f.stored(), 0.5);
    QCOMPARE(f.scale.lineEdit()->text(), QStringLiteral("0.5"));
}

VELTRANE_TEST_WIDGETS_MAIN(TestGScaleWidget)
#include "tst_gscalewidget.moc"
