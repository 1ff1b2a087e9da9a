/*
 * Checks number edits that pair a line edit with a slider and keep both in step with one value.
 * Typed text, step keys and slider moves by the user set the value and announce it; setValue and a
 * change of scale update the display silently. The scale gives the limits and translates between
 * values and slider positions, so many expected positions come from the scale itself. Text that is
 * not acceptable leaves value and slider alone until the user leaves the field, which brings the
 * old text back.
 */
#include "boundobjects.h"
#include "gdoubleedit.h"
#include "gintedit.h"
#include "testmain.h"

#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QtTest>

#include <limits>

namespace {

// A percent edit over 10 .. 5000 showing 100, in a shown and active window.
struct ZoomLikeEdit
{
    ZoomLikeEdit() : edit(nullptr, true, false)
    {
        edit.setScale(GIntSliderScale(10, 5000, 4, 20, 25, 50, 100));
        edit.setValue(100);
        edit.show();
        edit.activateWindow();
    }

    // Has to succeed before keys are sent, since the focus checks depend on the window being
    // active.
    bool active() { return QTest::qWaitForWindowActive(&edit); }
    QLineEdit *field() const { return edit.lineEdit(); }

    GIntEdit edit;
    // Initialised after edit and before the constructor's body, so the spy also watches the
    // setValue(100) made there. A later count of 0 therefore proves that setValue announces
    // nothing.
    QSignalSpy changed {&edit, &GIntEdit::valueChanged};
};

} // namespace

class TestGIntEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newEditShowsNothing();
    void acceptableTextSetsValueAtOnce_data();
    void acceptableTextSetsValueAtOnce();
    void unacceptableTextChangesNothing_data();
    void unacceptableTextChangesNothing();
    void stepKeysClampAndAlwaysAnnounce_data();
    void stepKeysClampAndAlwaysAnnounce();
    void ownSliderMovesDoNotComeBack();
    void userSliderMoveSetsValueFromScale();
    void narrowerScaleDoesNotMoveValueThroughSlider();
    void powerOfTwoSnapsTypedValue();
    void objectNameNamesLineEdit();
    void boundEditFollowsAndWritesProperty();
    void deletingFreesValidatorOnce();
    void doubleEditText_data();
    void doubleEditText();
    void doubleEditPaging();
};

// The value is 0 from the start, but the field stays empty because no value has been set yet. The
// slider has 10000 positions, of which a single step covers 100 and a page 1000.
void TestGIntEdit::newEditShowsNothing()
{
    GIntEdit edit(nullptr, false, false);
    QCOMPARE(edit.value(), 0);
    QVERIFY(edit.lineEdit()->text().isEmpty());
    QCOMPARE(edit.slider()->value(), 0);
    QCOMPARE(edit.slider()->maximum(), 9999);
    QCOMPARE(edit.slider()->singleStep(), 100);
    QCOMPARE(edit.slider()->pageStep(), 1000);
}

void TestGIntEdit::acceptableTextSetsValueAtOnce_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::newRow("digits") << "250" << 250;
    QTest::newRow("percent") << "250%" << 250;
    QTest::newRow("spaced percent") << "250 %" << 250;
}

void TestGIntEdit::acceptableTextSetsValueAtOnce()
{
    QFETCH(QString, typed);
    QFETCH(int, value);
    ZoomLikeEdit f;
    QVERIFY(f.active());
    QCOMPARE(f.field()->text(), QStringLiteral("100 %"));
    f.field()->setFocus();
    f.field()->selectAll();
    QTest::keyClicks(f.field(), typed);
    // The keys arrive one at a time: "2" is below the minimum of 10 and changes nothing, "25" sets
    // 25 and "250" sets 250. Hence the test looks at the last announcement and not at their
    // number.
    QCOMPARE(f.edit.value(), value);
    QCOMPARE(f.changed.last().at(0).toInt(), value);
    QCOMPARE(f.edit.slider()->value(), f.edit.scale().positionOf(value));
    // Typed text is left as it is while the user types; "250" is not rewritten to "250 %".
    QCOMPARE(f.field()->text(), typed);
}

void TestGIntEdit::unacceptableTextChangesNothing_data()
{
    QTest::addColumn<bool>("wideScale");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("clearFirst");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("leaveKey");
    // The key is added behind the start value: 600 becomes 6000, above the maximum of 5000.
    QTest::newRow("above maximum") << false << 600 << false << "0" << int(Qt::Key_Escape);
    QTest::newRow("emptied") << false << 100 << true << "" << int(Qt::Key_Return);
    QTest::newRow("below minimum") << false << 100 << true << "5" << int(Qt::Key_Enter);
    QTest::newRow("minus refused") << false << 100 << true << "-" << int(Qt::Key_Escape);
    // The two digits make 99999999999, beyond the largest int of 2147483647, so the text must be
    // refused without overflowing into some other value.
    QTest::newRow("too large for int") << true << 999999999 << false << "99" << int(Qt::Key_Escape);
}

void TestGIntEdit::unacceptableTextChangesNothing()
{
    QFETCH(bool, wideScale);
    QFETCH(int, start);
    QFETCH(bool, clearFirst);
    QFETCH(QString, typed);
    QFETCH(int, leaveKey);
    ZoomLikeEdit f;
    if (wideScale)
        f.edit.setScale(GIntSliderScale(0, std::numeric_limits<int>::max()));
    f.edit.setValue(start);
    QVERIFY(f.active());
    const QString shown = f.field()->text();
    const int position = f.edit.slider()->value();
    f.field()->setFocus();
    QVERIFY(f.field()->hasFocus());
    if (clearFirst) {
        f.field()->selectAll();
        QTest::keyClick(f.field(), Qt::Key_Backspace);
    } else {
        // Places the cursor behind the digits and before the percent sign: for 600 that is
        // position 3 in "600 %".
        f.field()->setCursorPosition(QString::number(start).size());
    }
    QTest::keyClicks(f.field(), typed);
    QVERIFY(!f.field()->hasAcceptableInput());
    QCOMPARE(f.edit.value(), start);
    QCOMPARE(f.changed.count(), 0);
    QCOMPARE(f.edit.slider()->value(), position);
    QVERIFY(f.field()->styleSheet().contains(QLatin1String("#e0a0a0")));

    QTest::keyClick(f.field(), Qt::Key(leaveKey));
    // Escape, Return and Enter all hand the focus to the slider. Doing so restores the text shown
    // before and takes the error colour off, still without an announcement.
    QTRY_VERIFY(f.edit.slider()->hasFocus());
    QCOMPARE(f.field()->text(), shown);
    QVERIFY(!f.field()->styleSheet().contains(QLatin1String("#e0a0a0")));
    QCOMPARE(f.changed.count(), 0);
}

void TestGIntEdit::stepKeysClampAndAlwaysAnnounce_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("value");
    QTest::newRow("up") << 100 << int(Qt::Key_Up) << 101;
    QTest::newRow("page down") << 100 << int(Qt::Key_PageDown) << 90;
    QTest::newRow("up at maximum") << 5000 << int(Qt::Key_Up) << 5000;
    QTest::newRow("down at minimum") << 10 << int(Qt::Key_Down) << 10;
    // A page is 10, so 4995 would go to 5005 and is held at the maximum of 5000.
    QTest::newRow("page up near maximum") << 4995 << int(Qt::Key_PageUp) << 5000;
}

void TestGIntEdit::stepKeysClampAndAlwaysAnnounce()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, value);
    ZoomLikeEdit f;
    f.edit.setValue(start);
    QVERIFY(f.active());
    f.field()->setFocus();
    QTest::keyClick(f.field(), Qt::Key(key));
    QCOMPARE(f.edit.value(), value);
    // Exactly one announcement is expected even where the value is already at its limit and stays
    // the same.
    QCOMPARE(f.changed.count(), 1);
    QCOMPARE(f.changed.at(0).at(0).toInt(), value);
    QCOMPARE(f.field()->text(), QStringLiteral("%1 %").arg(value));
    QCOMPARE(f.edit.slider()->value(), f.edit.scale().positionOf(value));
}

void TestGIntEdit::ownSliderMovesDoNotComeBack()
{
    // Few positions: a move that came back would replace 17 by the entry 32.
    GIntEdit edit(nullptr, false, false);
    QSignalSpy changed(&edit, &GIntEdit::valueChanged);
    edit.setScale(GIntSliderScale::powersOfTwo(1, 64));
    edit.setValue(2);
    QCOMPARE(edit.slider()->value(), 1);
    // 17 is not a power of two, so the slider rests on position 5, the entry 32, while the value
    // stays 17.
    edit.setValue(17);
    QCOMPARE(edit.slider()->value(), 5);
    QCOMPARE(edit.value(), 17);
    QCOMPARE(edit.lineEdit()->text(), QStringLiteral("17"));
    QMetaObject::invokeMethod(&edit, "pageUp");
    QCOMPARE(edit.slider()->value(), 5);
    // The page adds 10 to the value 17 itself and not to the slider's entry 32. The single
    // announcement comes from this page step; the two setValue calls made none.
    QCOMPARE(edit.value(), 27);
    QCOMPARE(changed.count(), 1);
}

void TestGIntEdit::userSliderMoveSetsValueFromScale()
{
    GIntEdit edit(nullptr, false, false);
    QSignalSpy changed(&edit, &GIntEdit::valueChanged);
    edit.setScale(GIntSliderScale(10, 100, 1000));
    edit.slider()->setValue(7500);
    // The middle value 100 sits at position 5000, and 7500 is halfway from there to the end, so
    // the value is halfway between 100 and 1000.
    QCOMPARE(edit.value(), 550);
    QCOMPARE(edit.lineEdit()->text(), QStringLiteral("550"));
    QCOMPARE(changed.count(), 1);
    // Steps here count in slider steps of 100 positions: 25 of them lead from 7500 back to 5000,
    // which stands for 100. Unlike the slider move, this is not announced.
    edit.stepBy(-25);
    QCOMPARE(edit.value(), 100);
    QCOMPARE(changed.count(), 1);
}

void TestGIntEdit::narrowerScaleDoesNotMoveValueThroughSlider()
{
    GIntEdit edit(nullptr, false, false);
    QSignalSpy changed(&edit, &GIntEdit::valueChanged);
    edit.setScale(GIntSliderScale(1, 100));
    edit.setValue(100);
    // The new scale ends at 64, so the value 100 is cut to 64, the entry at position 6. The
    // slider's range shrinks at the same time, and its own adjustment must not come back as a move
    // by the user.
    edit.setScale(GIntSliderScale::powersOfTwo(1, 64));
    QCOMPARE(edit.value(), 64);
    QCOMPARE(edit.slider()->value(), 6);
    QCOMPARE(changed.count(), 0);
}

void TestGIntEdit::powerOfTwoSnapsTypedValue()
{
    GIntEdit edit(nullptr, false, true);
    edit.setScale(GIntSliderScale(1, 1000));
    edit.lineEdit()->selectAll();
    QTest::keyClicks(edit.lineEdit(), QStringLiteral("100"));
    // 100 lies between 64 and 128 and becomes 128. The value and the slider take the power of two,
    // while the field keeps the digits the user typed.
    QCOMPARE(edit.value(), 128);
    QCOMPARE(edit.lineEdit()->text(), QStringLiteral("100"));
    QCOMPARE(edit.slider()->value(), edit.scale().positionOf(128));
}

void TestGIntEdit::objectNameNamesLineEdit()
{
    GIntEdit edit(nullptr, false, false);
    QCOMPARE(edit.lineEdit()->objectName(), QStringLiteral("GNumberEdit.lineedit"));
    QCOMPARE(edit.slider()->objectName(), QStringLiteral("GNumberEdit.slider"));
    // Naming the edit renames the line edit inside it, with "LineEdit" added to the given name.
    edit.setObjectName(QStringLiteral("zoom"));
    QCOMPARE(edit.lineEdit()->objectName(), QStringLiteral("zoomLineEdit"));
}

void TestGIntEdit::boundEditFollowsAndWritesProperty()
{
    PropertyHolder holder;
    holder.setProperty("intValue", 40);
    GIntEdit edit(nullptr, false, false);
    edit.bindToProperty(&holder, "intValue", false);
    QCOMPARE(edit.value(), 40);
    holder.setProperty("intValue", 70);
    // The test emits the change signal itself after setting the property, and the edit follows it.
    Q_EMIT holder.intValueChanged(70);
    QCOMPARE(edit.value(), 70);
    QCOMPARE(edit.lineEdit()->text(), QStringLiteral("70"));

    edit.lineEdit()->selectAll();
    QTest::keyClicks(edit.lineEdit(), QStringLiteral("12"));
    QCOMPARE(holder.property("intValue").toInt(), 12);
    // The last slider position stands for the maximum of the default scale, which is 100.
    edit.slider()->setValue(9999);
    QCOMPARE(holder.property("intValue").toInt(), 100);
}

void TestGIntEdit::deletingFreesValidatorOnce()
{
    auto *edit = new GIntEdit(nullptr, true, false);
    QPointer<const QValidator> validator = edit->lineEdit()->validator();
    QVERIFY(validator);
    delete edit;
    // The QPointer turns null once the validator is destroyed, so this shows that it went with the
    // edit. The double edit below is deleted without a comparison, because a second release would
    // show up as a crash.
    QVERIFY(!validator);
    auto *doubleEdit = new GDoubleEdit(nullptr, false);
    delete doubleEdit;
}

void TestGIntEdit::doubleEditText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("one decimal") << 12.34 << "12.3";
    QTest::newRow("whole") << 12.0 << "12";
    QTest::newRow("negative whole") << -3.0 << "-3";
    // Below 100 one decimal is shown, but 99.96 rounds to 100.0 and is written like a whole
    // number. From 100 on the decimals are dropped, so 250.6 becomes 251.
    QTest::newRow("rounded up to 100") << 99.96 << "100";
    QTest::newRow("above 100") << 250.6 << "251";
}

void TestGIntEdit::doubleEditText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(GDoubleEdit::textOf(value, QString()), text);
}

void TestGIntEdit::doubleEditPaging()
{
    GDoubleEdit edit(nullptr, true);
    QSignalSpy changed(&edit, &GDoubleEdit::valueChanged);
    edit.setScale(GDoubleSliderScale());
    edit.setValue(95.0);
    QCOMPARE(edit.lineEdit()->text(), QStringLiteral("95 %"));
    QMetaObject::invokeMethod(&edit, "pageUp");
    QCOMPARE(edit.value(), 100.0);
    QCOMPARE(edit.lineEdit()->text(), QStringLiteral("100 %"));
    edit.setValue(1.0);
    QMetaObject::invokeMethod(&edit, "pageDown");
    // Paging stops at the limits: 95 goes up to 100, and 1 stays at 1. Both page calls announce,
    // the second although nothing changed, and the setValue calls stay silent, which gives the
    // count of 2.
    QCOMPARE(edit.value(), 1.0);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().at(0).toDouble(), 1.0);
    edit.lineEdit()->selectAll();
    // A decimal comma is accepted and turned into a point in the field, so the text changes while
    // the value is read as 42.5.
    QTest::keyClicks(edit.lineEdit(), QStringLiteral("42,5"));
    QCOMPARE(edit.value(), 42.5);
    QCOMPARE(edit.lineEdit()->text(), QStringLiteral("42.5"));
}

VELTRANE_TEST_WIDGETS_MAIN(TestGIntEdit)
#include "tst_gintedit.moc"
