/*
 * Turns the mouse wheel over several number inputs and checks that their values stay put. Each
 * table row holds a factory instead of a widget, so an input is created only when its row runs and
 * is destroyed at the end of it. The factory returns the widget, the child that gets the events
 * and a function that reads the value as text, which lets one test body serve all the types.
 */
#include "doublespinbox.h"
#include "gdoublespinbox.h"
#include "gintedit.h"
#include "gscalewidget.h"
#include "gslideruint.h"
#include "gspinboxint.h"
#include "gspinboxuint.h"
#include "spinbox.h"
#include "testmain.h"

#include <QLineEdit>
#include <QSlider>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A number input, the child the wheel turns over and a reading of its value.
struct WheelCase
{
    // Owns the input. The target and the reading function hold plain pointers into it, so they are
    // valid only as long as this struct or a copy of it lives.
    std::shared_ptr<QWidget> widget;
    QWidget *target;
    std::function<QString()> value;
};

template<typename Box> WheelCase spinBoxCase(Box *box)
{
    box->setValue(5);
    return {std::shared_ptr<QWidget>(box), box, [box]() { return box->text(); }};
}

using CaseFactory = std::function<WheelCase()>;

} // namespace

// Lets QTest store the factory in a table column and fetch it again; the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(CaseFactory)

class TestNumberWheel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wheelChangesNothing_data();
    void wheelChangesNothing();
};

void TestNumberWheel::wheelChangesNothing_data()
{
    QTest::addColumn<CaseFactory>("factory");
    // The lambda is wrapped explicitly because the stream operator stores the exact type it is
    // given, which must match the column's.
    QTest::newRow("GIntEdit slider") << CaseFactory([]() {
        auto *edit = new GIntEdit(nullptr, true, false);
        // Starting at 50 on a scale of 1 to 500 leaves room both ways, so a step up or down would
        // show.
        edit->setScale(GIntSliderScale(1, 500));
        edit->setValue(50);
        return WheelCase {std::shared_ptr<QWidget>(edit), edit->slider(),
                          [edit]() { return QString::number(edit->value()); }};
    });
    QTest::newRow("GSpinBoxInt") << CaseFactory(
        []() { return spinBoxCase(new GSpinBoxInt(nullptr)); });
    QTest::newRow("GSpinBoxUInt") << CaseFactory(
        []() { return spinBoxCase(new GSpinBoxUInt(nullptr)); });
    QTest::newRow("GDoubleSpinBox")
        << CaseFactory([]() { return spinBoxCase(new GDoubleSpinBox(nullptr)); });
    QTest::newRow("SpinBox") << CaseFactory([]() { return spinBoxCase(new SpinBox(nullptr)); });
    QTest::newRow("DoubleSpinBox")
        << CaseFactory([]() { return spinBoxCase(new DoubleSpinBox(nullptr)); });
    QTest::newRow("GSliderUInt") << CaseFactory([]() {
        auto *slider = new GSliderUInt(nullptr);
        slider->setValue(50);
        return WheelCase {std::shared_ptr<QWidget>(slider), slider,
                          [slider]() { return QString::number(slider->value()); }};
    });
    QTest::newRow("GScaleWidget") << CaseFactory([]() {
        auto *scale = new GScaleWidget(nullptr);
        return WheelCase {std::shared_ptr<QWidget>(scale), scale->lineEdit(),
                          [scale]() { return scale->lineEdit()->text(); }};
    });
}

void TestNumberWheel::wheelChangesNothing()
{
    QFETCH(CaseFactory, factory);
    const WheelCase input = factory();
    input.widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(input.widget.get()));
    // Focus is requested so that an input that ignores the wheel only while unfocused would fail
    // here.
    input.target->setFocus();
    const QString before = input.value();
    const QPointF centre = QRectF(input.target->rect()).center();
    // One notch up, then two down; Qt counts 120 per notch. Comparing after each event keeps a
    // step down from hiding an earlier step up.
    for (const int delta : {120, -120, -120}) {
        QWheelEvent wheel(centre, QPointF(input.target->mapToGlobal(centre.toPoint())), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Delivers the event before returning, so it can live on the stack and the value can be
        // compared at once.
        QApplication::sendEvent(input.target, &wheel);
        QCOMPARE(input.value(), before);
    }
}

VELTRANE_TEST_WIDGETS_MAIN(TestNumberWheel)
#include "tst_numberwheel.moc"
