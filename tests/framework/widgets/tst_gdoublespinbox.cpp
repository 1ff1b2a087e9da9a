/*
 * Covers number entry in the double spin box, the point editor, and the two spin boxes that report
 * their text. Typing is simulated key by key on the inner line edit, which shows that a text can
 * be accepted while typing and rounded only on Return. The reporting tests instead follow the
 * signals, separating changes made by keys, by setValue() and by the silent setter.
 */
#include "doublespinbox.h"
#include "gdoublespinbox.h"
#include "gpointeditwidget.h"
#include "spinbox.h"
#include "testmain.h"

#include <QLineEdit>
#include <QtTest>

class TestGDoubleSpinBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void validateAndFixup_data();
    void validateAndFixup();
    void typedThirdDecimalRoundsOnLeaving();
    void typedFractionDigitsFollowDecimals_data();
    void typedFractionDigitsFollowDecimals();
    void pointUnderGermanSystemLocale();
    void settingValueWidensOnlyOnChange();
    void pointEditReportsWholePoint_data();
    void pointEditReportsWholePoint();
    void pointEditReportsTypedCoordinate();
    void textReportingSpinBoxes();
    void textReportingAfterClear();
};

// A third decimal is Intermediate rather than Invalid, so it can be typed, and fixup() then rounds
// it. The other texts come out of fixup() unchanged, including ".5", which gets no leading zero.
void TestGDoubleSpinBox::validateAndFixup_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("fixed");
    QTest::newRow("third decimal") << "12.346" << int(QValidator::Intermediate) << "12.35";
    QTest::newRow("two decimals") << "12.34" << int(QValidator::Acceptable) << "12.34";
    QTest::newRow("lone minus") << "-" << int(QValidator::Intermediate) << "-";
    QTest::newRow("lone point") << "." << int(QValidator::Intermediate) << ".";
    QTest::newRow("minus point") << "-." << int(QValidator::Intermediate) << "-.";
    QTest::newRow("leading point") << ".5" << int(QValidator::Acceptable) << ".5";
    QTest::newRow("comma") << "1,5" << int(QValidator::Invalid) << "1,5";
    QTest::newRow("exponent") << "1e3" << int(QValidator::Invalid) << "1e3";
    QTest::newRow("second point") << "1.2.3" << int(QValidator::Invalid) << "1.2.3";
    QTest::newRow("inner minus") << "1-2" << int(QValidator::Invalid) << "1-2";
}

void TestGDoubleSpinBox::validateAndFixup()
{
    QFETCH(QString, text);
    QFETCH(int, state);
    QFETCH(QString, fixed);
    GDoubleSpinBox box(nullptr);
    int pos = 0;
    // validate() and fixup() may change their argument, so they work on a copy of the row's text.
    QString input = text;
    QCOMPARE(int(box.validate(input, pos)), state);
    box.fixup(input);
    QCOMPARE(input, fixed);
}

void TestGDoubleSpinBox::typedThirdDecimalRoundsOnLeaving()
{
    GDoubleSpinBox box(nullptr);
    // QAbstractSpinBox keeps its lineEdit() accessor protected, so the field is looked up as a
    // child.
    QLineEdit *field = box.findChild<QLineEdit *>();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("12.346"));
    // The third decimal must survive until Return; rounding during typing would change the text
    // under the user's cursor.
    QCOMPARE(field->text(), QStringLiteral("12.346"));
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.value(), 12.35);
    QCOMPARE(field->text(), QStringLiteral("12.35"));
}

void TestGDoubleSpinBox::typedFractionDigitsFollowDecimals_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    QTest::addColumn<double>("value");

    const int acceptable = QValidator::Acceptable;
    const int intermediate = QValidator::Intermediate;
    // Two fraction digits are acceptable even when fewer are shown, otherwise as many as are
    // shown. So with 0 decimals "1.26" is acceptable and "1.256" intermediate, while with 3
    // decimals the limit lies between "0.333" and "0.3334".
    QTest::newRow("0 shown, 2 typed") << 0 << "1.26" << acceptable << 1.0;
    QTest::newRow("0 shown, 3 typed") << 0 << "1.256" << intermediate << 1.0;
    // Acceptable text is rounded too: with one decimal shown, 0.26 becomes 0.3 on Return.
    QTest::newRow("1 shown, 2 typed") << 1 << "0.26" << acceptable << 0.3;
    QTest::newRow("1 shown, 3 typed") << 1 << "0.261" << intermediate << 0.3;
    QTest::newRow("2 shown, 2 typed") << 2 << "12.34" << acceptable << 12.34;
    QTest::newRow("2 shown, 3 typed") << 2 << "12.346" << intermediate << 12.35;
    QTest::newRow("3 shown, 3 typed") << 3 << "0.333" << acceptable << 0.333;
    QTest::newRow("3 shown, 4 typed") << 3 << "0.3334" << intermediate << 0.333;
    QTest::newRow("4 shown, 4 typed") << 4 << "-1.2345" << acceptable << -1.2345;
    QTest::newRow("4 shown, 5 typed") << 4 << "1.23456" << intermediate << 1.2346;
}

// Every digit the box shows can be typed; more are rounded on Return.
void TestGDoubleSpinBox::typedFractionDigitsFollowDecimals()
{
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QFETCH(int, state);
    QFETCH(double, value);
    GDoubleSpinBox box(nullptr);
    box.setDecimals(decimals);
    QString input = text;
    int pos = 0;
    QCOMPARE(int(box.validate(input, pos)), state);

    QLineEdit *field = box.findChild<QLineEdit *>();
    field->selectAll();
    QTest::keyClicks(field, text);
    QCOMPARE(field->text(), text);
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.value(), value);
    // The field shows exactly the configured number of decimals, so 1.26 with 0 decimals ends as
    // "1", without a point.
    QCOMPARE(field->text(), QString::number(value, 'f', decimals));
}

void TestGDoubleSpinBox::pointUnderGermanSystemLocale()
{
    const QLocale before;
    // German writes a decimal comma, so a box that followed the default locale would not show
    // "1234.50". The locale has to be set before the box is built.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    GDoubleSpinBox box(nullptr);
    box.setValue(1234.5);
    // Restored before the first check, because a failing QCOMPARE returns at once and would leave
    // the German default to later tests.
    QLocale::setDefault(before);
    QCOMPARE(box.text(), QStringLiteral("1234.50"));
    QLineEdit *field = box.findChild<QLineEdit *>();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("2,5"));
    // The comma key is refused on its own, while the digits around it still arrive.
    QCOMPARE(field->text(), QStringLiteral("25"));
}

void TestGDoubleSpinBox::settingValueWidensOnlyOnChange()
{
    GDoubleSpinBox box(nullptr);
    QSignalSpy changed(&box, QOverload<double>::of(&QDoubleSpinBox::valueChanged));
    setDoubleSpinBoxValue(&box, 123456789.25);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(box.minimumWidth(), box.sizeForText(box.text()).width());
    QVERIFY(box.minimumWidth() > box.sizeHint().width());
    // Shrinking the minimum makes a second widening visible: setting the same value again must
    // leave it at 1.
    box.setMinimumSize(1, 1);
    setDoubleSpinBoxValue(&box, 123456789.25);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(box.minimumWidth(), 1);
}

void TestGDoubleSpinBox::pointEditReportsWholePoint_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QList<QPointF>>("reports");
    QTest::newRow("same point") << QPointF(1, 2) << QList<QPointF>();
    QTest::newRow("new x") << QPointF(5, 2) << QList<QPointF> {QPointF(5, 2)};
    QTest::newRow("new y") << QPointF(1, 7) << QList<QPointF> {QPointF(1, 7)};
    // The x coordinate is applied first, so the mixed point (5, 2) is reported before the final
    // (5, 7).
    QTest::newRow("both new") << QPointF(5, 7) << QList<QPointF> {QPointF(5, 2), QPointF(5, 7)};
}

void TestGDoubleSpinBox::pointEditReportsWholePoint()
{
    QFETCH(QPointF, point);
    QFETCH(QList<QPointF>, reports);
    GPointEditWidget edit(nullptr);
    edit.setPointF(QPointF(1, 2));
    QSignalSpy changed(&edit, &GPointEditWidget::pointChanged);
    edit.setPointF(point);
    QCOMPARE(changed.count(), reports.size());
    for (int i = 0; i < reports.size(); ++i)
        QCOMPARE(changed.at(i).at(0).toPointF(), reports.at(i));
}

void TestGDoubleSpinBox::pointEditReportsTypedCoordinate()
{
    GPointEditWidget edit(nullptr);
    edit.setPointF(QPointF(1, 2));
    QSignalSpy changed(&edit, &GPointEditWidget::pointChanged);
    QLineEdit *field = edit.yBox()->findChild<QLineEdit *>();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("34"));
    // One report per key: the point is (1, 3) after the first digit and (1, 34) after the second.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().at(0).toPointF(), QPointF(1, 34));
}

void TestGDoubleSpinBox::textReportingSpinBoxes()
{
    SpinBox box(nullptr);
    box.setRange(0, 3);
    box.setValueSilently(2);
    QSignalSpy reported(&box, &SpinBox::textChanged);
    QTest::keyClick(&box, Qt::Key_Up);
    QCOMPARE(reported.count(), 1);
    QCOMPARE(reported.last().at(0).toString(), QStringLiteral("3"));
    // The box is already at its maximum of 3, so the key changes nothing and there is no report.
    QTest::keyClick(&box, Qt::Key_Up);
    QCOMPARE(reported.count(), 1);
    box.setValue(1);
    QCOMPARE(reported.count(), 1);
    // setValue(1) did not report by itself. The next key, even one that edits nothing, reports the
    // text that has changed since the last report.
    QTest::keyClick(&box, Qt::Key_Shift);
    QCOMPARE(reported.count(), 2);
    // The silent setter also counts the new text as known, so the following Shift reports nothing.
    box.setValueSilently(0);
    QTest::keyClick(&box, Qt::Key_Shift);
    QCOMPARE(reported.count(), 2);

    DoubleSpinBox doubleBox(nullptr);
    doubleBox.setValueSilently(1.5);
    QSignalSpy doubleReported(&doubleBox, &DoubleSpinBox::textChanged);
    QTest::keyClick(&doubleBox, Qt::Key_Up);
    QCOMPARE(doubleReported.count(), 1);
    // The default step is 1.0, which takes 1.5 to 2.5.
    QCOMPARE(doubleBox.value(), 2.5);
}

void TestGDoubleSpinBox::textReportingAfterClear()
{
    SpinBox box(nullptr);
    box.setValueSilently(4);
    QSignalSpy reported(&box, &SpinBox::textChanged);
    QLineEdit *field = box.findChild<QLineEdit *>();
    field->selectAll();
    QTest::keyClick(&box, Qt::Key_Backspace);
    // Emptying the field is not reported, but it does make the box forget the known text. That is
    // why typing 4 again is reported, although 4 was the value before.
    QCOMPARE(reported.count(), 0);
    QTest::keyClick(&box, Qt::Key_4);
    QCOMPARE(reported.count(), 1);
    // clear() has the same effect as deleting by key: the next "4" is reported a second time.
    box.clear();
    QTest::keyClick(&box, Qt::Key_4);
    QCOMPARE(reported.count(), 2);
    QCOMPARE(reported.last().at(0).toString(), QStringLiteral("4"));
}

VELTRANE_TEST_WIDGETS_MAIN(TestGDoubleSpinBox)
#include "tst_gdoublespinbox.moc"
