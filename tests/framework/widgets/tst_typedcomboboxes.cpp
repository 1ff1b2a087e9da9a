/*
 * Checks combo boxes that hold a key, a double or an unsigned number and can be bound to a
 * property of another object. A pick, a typed text or a call of setValue() is validated; an
 * accepted value is announced by a typed valueChanged signal and, while the box is enabled,
 * written to the property. Most tests bind a PropertyHolder, spy on the signal and compare issues,
 * announcements and the stored property. Spies are created after the setup steps, so they record
 * only the action under test.
 */
#include "boundobjects.h"
#include "comboboxtesthelpers.h"
#include "gdoublecombobox.h"
#include "genumcombobox.h"
#include "gpluggablevalidatorcallbackbase.h"
#include "guintcombobox.h"
#include "spyarguments.h"
#include "testmain.h"

#include <QLineEdit>
#include <QStandardItemModel>

#include <cmath>

namespace {

// Refuses values above 100.
template<typename T> class AtMostHundred : public GPluggableValidatorCallbackBase<T>
{
public:
    // The bound is inclusive: 100 passes and 101 is refused. The object argument is not needed for
    // this check.
    GValidationStateList validate(QObject *, const T &value) override
    {
        return value > 100 ? makeValidationError(QStringLiteral("too large"))
                           : GValidationStateList();
    }
};

// "edge" has a key but no display name on purpose, which gives the tests an item with an empty
// text.
GEnumItems shapeItems()
{
    GEnumItems items;
    items.keys = QStringList(
        {QStringLiteral("circle"), QStringLiteral("polygon"), QStringLiteral("edge")});
    items.displayNames.insert(QStringLiteral("circle"), QStringLiteral("Circle"));
    items.displayNames.insert(QStringLiteral("polygon"), QStringLiteral("Polygon"));
    return items;
}

// Texts and data differ, so a test can tell whether a box used the item's label or its number.
void addPresets(QComboBox *box)
{
    box->addItem(QStringLiteral("half"), QVariant(0.5));
    box->addItem(QStringLiteral("double"), QVariant(2.0));
}

} // namespace

class TestTypedComboBoxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enumItemsKeepTheKeyOrder();
    void unknownKeyLeavesNoCurrentItem_data();
    void unknownKeyLeavesNoCurrentItem();
    void pickedKeyIsWrittenWhileEnabled_data();
    void pickedKeyIsWrittenWhileEnabled();
    void enumItemsCanBeDisabled();

    void pickInANonEditableDoubleBoxReportsNothing();
    void pickInAnEditableDoubleBoxWritesAndAnnounces();
    void doubleValueWithoutItemIsWrittenAsText();
    void doubleTextIsChecked_data();
    void doubleTextIsChecked();
    void emptyDoubleTextReportsOne();
    void nonFiniteTextIsNeverWritten_data();
    void nonFiniteTextIsNeverWritten();
    void shownNanSetAgainChangesNothing();
    void disabledDoubleBoxAnnouncesWithoutWriting();

    void unsignedTextIsChecked_data();
    void unsignedTextIsChecked();
    void unsignedEmptyValueIsShownAsEmptyText();
    void unsignedValueSetAgainKeepsTheTypedText();
};

void TestTypedComboBoxes::enumItemsKeepTheKeyOrder()
{
    GEnumComboBox box(nullptr);
    box.addEnumItems(shapeItems());
    QCOMPARE(box.count(), 3);
    const QStringList texts({box.itemText(0), box.itemText(1), box.itemText(2)});
    // Items follow the order of the keys list, and a key without a display name still gets its
    // item, with the key kept as item data.
    QCOMPARE(texts, QStringList({QStringLiteral("Circle"), QStringLiteral("Polygon"), QString()}));
    QCOMPARE(box.itemData(2).toString(), QStringLiteral("edge"));
    QVERIFY(box.itemIcon(0).isNull());
}

void TestTypedComboBoxes::unknownKeyLeavesNoCurrentItem_data()
{
    QTest::addColumn<bool>("allowEmpty");
    QTest::newRow("empty refused") << false;
    QTest::newRow("empty allowed") << true;
}

void TestTypedComboBoxes::unknownKeyLeavesNoCurrentItem()
{
    QFETCH(bool, allowEmpty);
    PropertyHolder holder;
    holder.setProperty("textValue", QStringLiteral("polygon"));
    GEnumComboBox box(nullptr);
    box.addEnumItems(shapeItems());
    box.setAllowEmpty(allowEmpty);
    // Binding loads the property's value, so the box starts on "polygon" at index 1.
    box.bindToProperty(&holder, "textValue", false);
    QCOMPARE(box.currentIndex(), 1);
    QSignalSpy keys(&box, QOverload<const QString &>::of(&GEnumComboBox::valueChanged));

    // No item has this key, so the selection is cleared in both rows. The rows differ in what
    // follows: with empty allowed an empty key is announced, otherwise the box reports an issue
    // and stays silent. The property keeps "polygon" either way.
    box.setValue(QStringLiteral("unknown"));

    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(holder.property("textValue").toString(), QStringLiteral("polygon"));
    if (allowEmpty) {
        QVERIFY(box.hasNoIssues());
        QCOMPARE(firstArguments<QString>(keys), QStringList({QString()}));
    } else {
        QCOMPARE(issueMessages(box.issues()), QStringList({emptyMessage}));
        QVERIFY(keys.isEmpty());
    }
}

void TestTypedComboBoxes::pickedKeyIsWrittenWhileEnabled_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::newRow("enabled") << true;
    QTest::newRow("disabled") << false;
}

void TestTypedComboBoxes::pickedKeyIsWrittenWhileEnabled()
{
    QFETCH(bool, enabled);
    PropertyHolder holder;
    GEnumComboBox box(nullptr);
    box.addEnumItems(shapeItems());
    box.bindToProperty(&holder, "textValue", true);
    box.setEnabled(enabled);
    // valueChanged exists both without arguments and with the key, so QOverload has to pick the
    // one to spy on.
    QSignalSpy plain(&box, QOverload<>::of(&GComboBox::valueChanged));
    QSignalSpy keys(&box, QOverload<const QString &>::of(&GEnumComboBox::valueChanged));

    box.setCurrentIndex(1);

    QCOMPARE(firstArguments<QString>(keys), QStringList({QStringLiteral("polygon")}));
    QCOMPARE(plain.count(), 1);
    // A disabled box still announces the pick, as checked above, but leaves the property alone.
    QCOMPARE(holder.property("textValue").toString(),
             enabled ? QStringLiteral("polygon") : QString());

    // The box validates the shown text, so an entry without a name counts as empty.
    box.setCurrentIndex(2);
    QCOMPARE(issueMessages(box.issues()), QStringList({emptyMessage}));
    // Still one announcement, the one from "polygon": the refused item adds none.
    QCOMPARE(keys.count(), 1);

    // Changes the property from outside. Reloading must bring the box to "circle" at index 0 and
    // also enable it in the row that started disabled.
    holder.setProperty("textValue", QStringLiteral("circle"));
    box.setEnabledAndReload(true);
    QCOMPARE(box.currentIndex(), 0);
}

void TestTypedComboBoxes::enumItemsCanBeDisabled()
{
    GEnumComboBox box(nullptr);
    box.addEnumItems(shapeItems());
    // Enabled flags live on the model's items, so they are read there instead of from the box.
    auto *items = qobject_cast<QStandardItemModel *>(box.model());
    box.setItemEnabled("polygon", false);
    QVERIFY(!items->item(1)->isEnabled());
    box.setItemEnabled(QStringLiteral("polygon"), true);
    QVERIFY(items->item(1)->isEnabled());
    // A key without an item must change nothing, so the other two items are checked for being
    // untouched.
    box.setItemEnabled(QStringLiteral("unknown"), false);
    QVERIFY(items->item(0)->isEnabled() && items->item(2)->isEnabled());
}

void TestTypedComboBoxes::pickInANonEditableDoubleBoxReportsNothing()
{
    PropertyHolder holder;
    // 7 matches neither preset, so a write caused by the pick would show as 2.
    holder.setProperty("doubleValue", 7.0);
    GDoubleComboBox box(nullptr);
    addPresets(&box);
    box.bindToProperty(&holder, "doubleValue", true);
    QSignalSpy values(&box, QOverload<double>::of(&GDoubleComboBox::valueChanged));

    box.setCurrentIndex(1);

    QVERIFY(values.isEmpty());
    QCOMPARE(holder.property("doubleValue").toDouble(), 7.0);
}

void TestTypedComboBoxes::pickInAnEditableDoubleBoxWritesAndAnnounces()
{
    PropertyHolder holder;
    GDoubleComboBox box(nullptr);
    box.setEditable(true);
    addPresets(&box);
    box.bindToProperty(&holder, "doubleValue", true);
    QSignalSpy values(&box, QOverload<double>::of(&GDoubleComboBox::valueChanged));

    box.setCurrentIndex(1);

    // After the pick the edit field shows the item's number, not its label "double".
    QCOMPARE(box.currentText(), QStringLiteral("2"));
    QVERIFY(!values.isEmpty());
    // Only the last announcement is compared, so the box may announce more than once on the way to
    // the final value.
    QCOMPARE(firstArguments<double>(values).last(), 2.0);
    QCOMPARE(holder.property("doubleValue").toDouble(), 2.0);
}

void TestTypedComboBoxes::doubleValueWithoutItemIsWrittenAsText()
{
    PropertyHolder holder;
    holder.setProperty("doubleValue", 0.5);
    GDoubleComboBox box(nullptr);
    box.setEditable(true);
    addPresets(&box);
    box.bindToProperty(&holder, "doubleValue", false);
    QCOMPARE(box.currentIndex(), 0);

    // Emitting the notify signal by hand hands the box a value that none of its items holds.
    Q_EMIT holder.doubleValueChanged(1.0 / 3.0);

    QCOMPARE(box.currentIndex(), -1);
    // The value is shown with six significant digits, so the text is a rounded form of 1/3.
    QCOMPARE(box.currentText(), QStringLiteral("0.333333"));
}

void TestTypedComboBoxes::doubleTextIsChecked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QList<double>>("values");
    QTest::newRow("number") << QStringLiteral("2.5") << QStringList() << QList<double>({2.5});
    // A comma is not accepted as decimal separator, and no part of the text is used as a number.
    QTest::newRow("not a number") << QStringLiteral(
        "2,5") << QStringList({QStringLiteral("Value must be an floating point number")})
                                  << QList<double>();
    QTest::newRow("refused by a check")
        << QStringLiteral("101") << QStringList({QStringLiteral("too large")}) << QList<double>();
    for (const char *nonFinite : {"nan", "inf", "-inf"})
        QTest::newRow(nonFinite) << QString::fromLatin1(
            nonFinite) << QStringList({QStringLiteral("Value must be an floating point number")})
                                 << QList<double>();
    // A single space counts as empty, which is refused because this test does not call
    // setAllowEmpty().
    QTest::newRow("blank") << QStringLiteral(" ") << QStringList({emptyMessage}) << QList<double>();
}

void TestTypedComboBoxes::doubleTextIsChecked()
{
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    QFETCH(QList<double>, values);
    GDoubleComboBox box(nullptr);
    box.setEditable(true);
    box.addCallback(new AtMostHundred<double>);
    QSignalSpy spy(&box, QOverload<double>::of(&GDoubleComboBox::valueChanged));

    box.setEditText(text);

    QCOMPARE(issueMessages(box.issues()), messages);
    // An accepted text is announced exactly once and a refused one not at all.
    QCOMPARE(firstArguments<double>(spy), values);
}

void TestTypedComboBoxes::emptyDoubleTextReportsOne()
{
    PropertyHolder holder;
    GDoubleComboBox box(nullptr);
    box.setEditable(true);
    box.setAllowEmpty(true);
    box.bindToProperty(&holder, "doubleValue", true);
    // Gives the box a value other than 1, so that clearing it is a real change and the write of 1
    // can be told from the earlier 4.
    box.setEditText(QStringLiteral("4"));
    QSignalSpy spy(&box, QOverload<double>::of(&GDoubleComboBox::valueChanged));

    box.setEditText(QString());

    // setAllowEmpty() was given no value of its own for the empty text, and 1 is what the box then
    // reports and writes.
    QCOMPARE(firstArguments<double>(spy), QList<double>({1.0}));
    QCOMPARE(holder.property("doubleValue").toDouble(), 1.0);
}

void TestTypedComboBoxes::nonFiniteTextIsNeverWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("nan") << QStringLiteral("nan");
    QTest::newRow("inf") << QStringLiteral("inf");
    QTest::newRow("-inf") << QStringLiteral("-inf");
}

// A property whose notify signal feeds the box back used to recurse without
// end on "nan", and took infinities as values.
void TestTypedComboBoxes::nonFiniteTextIsNeverWritten()
{
    QFETCH(QString, text);
    PropertyHolder holder;
    holder.setProperty("doubleValue", 3.0);
    GDoubleComboBox box(nullptr);
    box.setEditable(true);
    box.bindToProperty(&holder, "doubleValue", false);
    QSignalSpy spy(&box, QOverload<double>::of(&GDoubleComboBox::valueChanged));

    // NaN is unequal to itself, so comparing the old value with the new one cannot end a loop
    // between box and property. The text must be refused before anything is announced or written.
    box.setEditText(text);

    QVERIFY(spy.isEmpty());
    QCOMPARE(holder.property("doubleValue").toDouble(), 3.0);
    // A refused text stays in the field as typed; it is not replaced by the property's value.
    QCOMPARE(box.currentText(), text);
}

void TestTypedComboBoxes::shownNanSetAgainChangesNothing()
{
    GDoubleComboBox box(nullptr);
    box.setEditable(true);
    addPresets(&box);
    box.setCurrentIndex(0);
    // setEditText() leaves the current index at 0, so the box shows "nan" while an item is still
    // selected.
    box.setEditText(QStringLiteral("nan"));
    QSignalSpy indexes(&box, QOverload<int>::of(&QComboBox::currentIndexChanged));

    // A plain equality test would take this for a new value, look for an item, find none and drop
    // the index to -1. Two NaNs have to count as the same value here.
    box.setValue(std::nan(""));

    QVERIFY(indexes.isEmpty());
    QCOMPARE(box.currentIndex(), 0);
    QCOMPARE(box.currentText(), QStringLiteral("nan"));
}

void TestTypedComboBoxes::disabledDoubleBoxAnnouncesWithoutWriting()
{
    PropertyHolder holder;
    GDoubleComboBox box(nullptr);
    box.setEditable(true);
    box.bindToProperty(&holder, "doubleValue", true);
    box.setEnabled(false);
    QSignalSpy spy(&box, QOverload<double>::of(&GDoubleComboBox::valueChanged));

    box.setValue(3.5);

    QCOMPARE(firstArguments<double>(spy), QList<double>({3.5}));
    // The property was never set, so it reads as 0, and the announced 3.5 must not reach it.
    QCOMPARE(holder.property("doubleValue").toDouble(), 0.0);
}

void TestTypedComboBoxes::unsignedTextIsChecked_data()
{
    const QString notUnsigned = QStringLiteral("Value must be a positive integer number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QList<uint>>("values");
    QTest::newRow("zero") << QStringLiteral("0") << QStringList() << QList<uint>({0});
    QTest::newRow("negative") << QStringLiteral("-1") << QStringList({notUnsigned})
                              << QList<uint>();
    // 4294967296 is 2^32, one more than an unsigned 32-bit number can hold.
    QTest::newRow("beyond 32 bits")
        << QStringLiteral("4294967296") << QStringList({notUnsigned}) << QList<uint>();
    // The largest 32-bit value parses, so only the added check refuses it. The message tells the
    // two stages apart.
    QTest::newRow("refused by a check")
        << QStringLiteral("4294967295") << QStringList({QStringLiteral("too large")})
        << QList<uint>();
}

void TestTypedComboBoxes::unsignedTextIsChecked()
{
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    QFETCH(QList<uint>, values);
    GUIntComboBox box(nullptr);
    // Unlike the double box, this one takes edited text without a call of setEditable().
    box.addCallback(new AtMostHundred<uint>);
    QSignalSpy spy(&box, QOverload<uint>::of(&GUIntComboBox::valueChanged));

    box.setEditText(text);

    QCOMPARE(issueMessages(box.issues()), messages);
    QCOMPARE(firstArguments<uint>(spy), values);
}

void TestTypedComboBoxes::unsignedEmptyValueIsShownAsEmptyText()
{
    GUIntComboBox box(nullptr);
    // 7 becomes the number that stands for an empty text.
    box.setAllowEmpty(true, 7);
    // Starts from another number, so that setting 7 below has to change the text.
    box.setEditText(QStringLiteral("3"));
    QSignalSpy spy(&box, QOverload<uint>::of(&GUIntComboBox::valueChanged));

    box.setValue(7);

    QCOMPARE(box.currentText(), QString());
    QVERIFY(box.hasNoIssues());
    // One setValue() call announces 7 twice, and the test pins that count. Code listening to the
    // signal has to cope with the repeat.
    QCOMPARE(firstArguments<uint>(spy), QList<uint>({7, 7}));
}

void TestTypedComboBoxes::unsignedValueSetAgainKeepsTheTypedText()
{
    GUIntComboBox box(nullptr);
    box.setValue(5);
    // Selecting the text first makes the typed 9 replace the 5 instead of producing 59.
    box.lineEdit()->selectAll();
    QTest::keyClicks(box.lineEdit(), QStringLiteral("9"));
    QSignalSpy spy(&box, QOverload<uint>::of(&GUIntComboBox::valueChanged));

    // The box was last set to 5, so this counts as no change even though 9 is shown. A repeated
    // update with the same value thus does not wipe out what the user is typing.
    box.setValue(5);

    QCOMPARE(box.currentText(), QStringLiteral("9"));
    QVERIFY(spy.isEmpty());
}

VELTRANE_TEST_WIDGETS_MAIN(TestTypedComboBoxes)
#include "tst_typedcomboboxes.moc"
