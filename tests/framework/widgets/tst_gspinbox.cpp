/*
 * Shows an object's property in a spin box or slider and checks when the widget writes back to it.
 * The first three tests use an unbound GSpinBoxInt for its error look, its text filter and its
 * height; the others deal with a widget bound to a PropertyHolder, or not yet bound, and compare
 * the two values after each change. They turn on one rule: a value that the widget had to clamp is
 * shown but not written, and only a later change of the widget's own value reaches the property.
 */
#include "boundobjects.h"
#include "gpopupicon.h"
#include "gslideruint.h"
#include "gspinboxint.h"
#include "gspinboxuint.h"
#include "testmain.h"

#include <QLineEdit>
#include <QtTest>

#include <limits>

namespace {

// Lies above the largest int, 2147483647, so a widget whose value is an int cannot hold it. One
// more still fits a 32-bit uint.
constexpr uint beyondInt = 3000000000u;

GValidationStateList warningsOnly()
{
    GValidationStateList list = makeValidationWarning(QStringLiteral("spinbox.test.warning"),
                                                      QStringLiteral("rather large"));
    list += makeValidationWarning(QStringLiteral("spinbox.test.other"), QStringLiteral("odd"));
    return list;
}

} // namespace

class TestGSpinBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void errorLook_data();
    void errorLook();
    void pointsAndCommasAreRefused_data();
    void pointsAndCommasAreRefused();
    void twoPixelsTallerThanPlainSpinBox();
    void intBoxTakesFullRangeAndWritesEveryChange();
    void unsignedPropertyBeyondIntIsLeftUnchanged_data();
    void unsignedPropertyBeyondIntIsLeftUnchanged();
    void unsignedSliderIgnoresEqualProperty();
    void unboundOrDestroyedTargetIsNotTouched();
};

// Only the error row expects red text and a margin; warnings show the icon alone, and an empty
// list shows nothing.
void TestGSpinBox::errorLook_data()
{
    QTest::addColumn<GValidationStateList>("issues");
    QTest::addColumn<QString>("styleSheet");
    QTest::addColumn<int>("rightMargin");
    QTest::addColumn<bool>("iconShown");
    QTest::newRow("error") << makeValidationError(QStringLiteral("bad")) << "color:red" << 24
                           << true;
    QTest::newRow("warnings only") << warningsOnly() << "" << 0 << true;
    QTest::newRow("cleared") << GValidationStateList() << "" << 0 << false;
}

void TestGSpinBox::errorLook()
{
    QFETCH(GValidationStateList, issues);
    QFETCH(QString, styleSheet);
    QFETCH(int, rightMargin);
    QFETCH(bool, iconShown);
    GSpinBoxInt box(nullptr);
    box.resize(120, 30);
    // A child widget counts as visible only when its parents are shown too, so the box must be
    // shown before the icon is checked.
    box.show();
    // Starts from the look of an error, so that the other rows also prove that the red text and
    // the margin are taken back.
    box.setError(makeValidationError(QStringLiteral("earlier")));
    if (issues.isEmpty())
        box.setError();
    else
        box.setError(issues);
    QCOMPARE(box.styleSheet(), styleSheet);
    QCOMPARE(box.lineEdit()->textMargins().right(), rightMargin);
    QCOMPARE(box.errorIcon()->isVisible(), iconShown);
    // The margin column doubles as the expected validity: 24 for the error, 0 for warnings and for
    // no issue, which both count as valid.
    QCOMPARE(box.isValid(), rightMargin == 0);
    // The line edit's rectangle in the box's own coordinates. The icon must end 4 pixels inside
    // its right edge in every row, even in the one where the icon is hidden.
    const QRect field(box.lineEdit()->mapTo(&box, QPoint(0, 0)), box.lineEdit()->size());
    QCOMPARE(box.errorIcon()->geometry().right(), field.right() - 4);
}

void TestGSpinBox::pointsAndCommasAreRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    QTest::newRow("point") << "1.5" << int(QValidator::Invalid);
    QTest::newRow("lone point") << "." << int(QValidator::Invalid);
    QTest::newRow("comma as group separator") << "1,000" << int(QValidator::Invalid);
    QTest::newRow("lone comma") << "," << int(QValidator::Invalid);
    QTest::newRow("signed digits") << "-42" << int(QValidator::Acceptable);
    // A minus sign alone is unfinished rather than wrong, since digits may still follow.
    QTest::newRow("lone minus") << "-" << int(QValidator::Intermediate);
}

void TestGSpinBox::pointsAndCommasAreRefused()
{
    QFETCH(QString, text);
    QFETCH(int, state);
    GSpinBoxInt box(nullptr);
    box.lineEdit()->clear();
    // Typed key by key, so a refused character has to be missing from the final text.
    QTest::keyClicks(box.lineEdit(), text);
    int pos = 0;
    // validate() takes its text by reference and may change it, so it gets a copy; the last check
    // still needs the typed text.
    QString input = text;
    QCOMPARE(int(box.lineEdit()->validator()->validate(input, pos)), state);
    if (state == QValidator::Invalid)
        QVERIFY(box.lineEdit()->text() != text);
}

void TestGSpinBox::twoPixelsTallerThanPlainSpinBox()
{
    QSpinBox plain;
    GSpinBoxInt box(nullptr);
    QCOMPARE(box.sizeHint().height(), plain.sizeHint().height() + 2);
}

void TestGSpinBox::intBoxTakesFullRangeAndWritesEveryChange()
{
    PropertyHolder holder;
    holder.setProperty("intValue", -2000000000);
    GSpinBoxInt box(nullptr);
    // A QSpinBox starts with the range 0 to 99, which would clamp the bound value, so the range is
    // checked before binding.
    QCOMPARE(box.minimum(), std::numeric_limits<int>::min());
    QCOMPARE(box.maximum(), std::numeric_limits<int>::max());
    box.bindToProperty(&holder, "intValue", false);
    QCOMPARE(box.value(), -2000000000);
    // One step from -2000000000 gives -1999999999, which must reach the property without a change
    // of focus.
    box.stepUp();
    QCOMPARE(holder.property("intValue").toInt(), -1999999999);
}

void TestGSpinBox::unsignedPropertyBeyondIntIsLeftUnchanged_data()
{
    QTest::addColumn<bool>("slider");
    QTest::newRow("spin box") << false;
    QTest::newRow("slider") << true;
}

// Runs through three stages: binding shows the widget's maximum and writes nothing, a change from
// the property's side writes nothing either, and a step by the user writes the widget's new value.
void TestGSpinBox::unsignedPropertyBeyondIntIsLeftUnchanged()
{
    QFETCH(bool, slider);
    PropertyHolder holder;
    holder.setProperty("uintValue", beyondInt);
    // Both pointers outlive the branches below because the step near the end needs the widget.
    // They are declared after the holder, so the widget is destroyed first.
    QScopedPointer<QAbstractSlider> sliderWidget;
    QScopedPointer<GSpinBoxUInt> box;
    if (slider) {
        auto *widget = new GSliderUInt(nullptr);
        // Set before binding, so that 3000000000 is clamped to 1000 as soon as it arrives.
        widget->setRange(0, 1000);
        widget->bindToProperty(&holder, "uintValue", false);
        sliderWidget.reset(widget);
        QCOMPARE(widget->value(), 1000);
    } else {
        box.reset(new GSpinBoxUInt(nullptr));
        box->bindToProperty(&holder, "uintValue", false);
        QCOMPARE(box->value(), std::numeric_limits<int>::max());
        QCOMPARE(box->text(), QStringLiteral("2147483647"));
    }
    QCOMPARE(holder.property("uintValue").toUInt(), beyondInt);

    // A later property change is shown, still without a write.
    holder.setProperty("uintValue", beyondInt + 1);
    // Emitted by hand, so the test does not depend on setProperty() announcing the change.
    Q_EMIT holder.uintValueChanged(beyondInt + 1);
    QCOMPARE(holder.property("uintValue").toUInt(), beyondInt + 1);

    // The user's change is written.
    if (slider)
        sliderWidget->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else
        box->stepDown();
    // The step starts from what the widget shows, not from the property: 1000 - 1 = 999 and
    // 2147483647 - 1 = 2147483646.
    const uint written = slider ? 999u : 2147483646u;
    QCOMPARE(holder.property("uintValue").toUInt(), written);
}

void TestGSpinBox::unsignedSliderIgnoresEqualProperty()
{
    PropertyHolder holder;
    holder.setProperty("uintValue", 30u);
    GSliderUInt slider(nullptr);
    slider.setRange(0, 100);
    slider.bindToProperty(&holder, "uintValue", false);
    // Created after binding, so it counts only what the repeated signal causes. The slider already
    // stands at 30 and must not report a move.
    QSignalSpy moved(&slider, &QSlider::valueChanged);
    Q_EMIT holder.uintValueChanged(30u);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(slider.orientation(), Qt::Vertical);
}

void TestGSpinBox::unboundOrDestroyedTargetIsNotTouched()
{
    GSpinBoxUInt box(nullptr);
    // No property is bound yet, so the box must simply take the value.
    box.setValue(5);
    auto *holder = new PropertyHolder;
    box.bindToProperty(holder, "uintValue", true);
    box.setValue(6);
    QCOMPARE(holder->property("uintValue").toUInt(), 6u);
    delete holder;
    // The holder is gone by now. The box must still take the 7, and a write through the old
    // pointer would touch freed memory.
    box.setValue(7);
    QCOMPARE(box.value(), 7);
}

VELTRANE_TEST_WIDGETS_MAIN(TestGSpinBox)
#include "tst_gspinbox.moc"
