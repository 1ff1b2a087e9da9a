/*
 * Checks that a row's hex text, its column of check boxes and the value announced for it agree,
 * whichever of them was changed. The fixture holds a two-row editor and a spy on valueChanged; a
 * test acts by button, key, mouse or setValue and then compares text, boxes and the announcements
 * filtered by row. The three may differ on purpose: digits beyond the bit count stay in the text
 * while the boxes drop them. Many tests run over one shared list of bit counts. The rest cover bit
 * names, row labels, layout and a bit count changed after rows were built.
 */
#include "clippedtexts.h"
#include "gbiteditor.h"
#include "testmain.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

struct Fixture
{
    explicit Fixture(int bits) : editor(nullptr, 2, bits) { }

    // Rows have buttons with the same texts, so a row is picked by counting matches in child
    // order: row 1 with "All" is the second "All" found. This holds as long as the editor creates
    // its rows in order.
    QToolButton *button(int row, const QString &text) const
    {
        const QList<QToolButton *> buttons = editor.findChildren<QToolButton *>();
        int seen = 0;
        for (QToolButton *candidate : buttons) {
            // The count goes up only on a matching text, because && skips seen++ for the others.
            if (candidate->text() == text && seen++ == row)
                return candidate;
        }
        return nullptr;
    }

    // Replaces the row's text as a user would, by key presses. Emptying the field first announces
    // no value, so the spy gets entries from the typed characters alone.
    void type(int row, const QString &text)
    {
        QLineEdit *edit = editor.hexEdit(row);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    GBitEditor editor;
    // Declared after the editor because it connects to it on construction.
    QSignalSpy values {&editor, &GBitEditor::valueChanged};
};

// One hex digit per four bits, the last one perhaps partly used.
int digitsFor(int bits)
{
    // Rounds up: 8 bits give 11 / 4 = 2 digits, 10 bits give 13 / 4 = 3, 32 bits give 35 / 4 = 8.
    return (bits + 3) / 4;
}

QString hexText(uint value, int bits)
{
    // Pads with zeros to the full width, in lower case: 5 at 16 bits becomes "0005".
    return QStringLiteral("%1").arg(value, digitsFor(bits), 16, QLatin1Char('0'));
}

// The signal carries the row first and the value second. Order and repeats are kept, so a
// comparison with a one-element list also proves that nothing was announced twice.
QList<uint> announcedValues(const QSignalSpy &spy, int row)
{
    QList<uint> values;
    for (const QList<QVariant> &arguments : spy) {
        if (arguments.at(0).toInt() == row)
            values.append(arguments.at(1).toUInt());
    }
    return values;
}

void addBitCounts()
{
    QTest::addColumn<int>("bits");
    // 10 is the one count here that is no multiple of four: its top digit has only two usable
    // bits, so a full-width text can exceed the mask.
    for (int bits : {8, 10, 12, 16, 32})
        QTest::addRow("%d bits", bits) << bits;
}

} // namespace

// QTest runs the private slots as tests, and calls a slot ending in _data first to fill the table
// for the test of the same name. The two names must stay in step.
class TestGBitEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void producedValuesStayWithinTheBitCount_data();
    void producedValuesStayWithinTheBitCount();
    void typedValueSetsTheBoxesOnce_data();
    void typedValueSetsTheBoxesOnce();
    void textThatIsNotHexCannotBeEntered_data();
    void textThatIsNotHexCannotBeEntered();
    void emptyingTheFieldKeepsTheBoxes_data();
    void emptyingTheFieldKeepsTheBoxes();
    void handedInValueIsShownAsGiven();
    void sameValueLeavesTheTypedText();
    void clickedBoxWritesTheText();
    void bitNamesFollowTheRule();
    void typedBitNameAnnouncesAllNames();
    void rowsAreLaidOutInColumns();
    void rowLabelIsText();
    void rowLabelsFitAtTheSmallestSize_data();
    void rowLabelsFitAtTheSmallestSize();
    void newBitCountLeavesBuiltWidgetsAlone();
};

void TestGBitEditor::producedValuesStayWithinTheBitCount_data()
{
    addBitCounts();
}

void TestGBitEditor::producedValuesStayWithinTheBitCount()
{
    QFETCH(int, bits);
    Fixture f(bits);
    // Shifting a 32-bit value by 32 is undefined, so the full width needs its own case. For 10
    // bits the shift gives 0x400 - 1 = 0x3ff.
    const uint mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
    QCOMPARE(f.editor.valueMask(), mask);

    f.button(1, QStringLiteral("All"))->click();
    QCOMPARE(announcedValues(f.values, 1), QList<uint>({mask}));
    QCOMPARE(f.editor.hexEdit(1)->text(), hexText(mask, bits));
    QCOMPARE(f.editor.getValueFromBoxes(1), mask);

    f.editor.setValue(1, 0x5u);
    f.button(1, QStringLiteral("Inv."))->click();
    const uint inverse = ~0x5u & mask;
    // setValue has announced 0x5 as well, so the button's result is the last entry. At 8 bits it
    // is 0xfa.
    QCOMPARE(announcedValues(f.values, 1).last(), inverse);
    QCOMPARE(f.editor.hexEdit(1)->text(), hexText(inverse, bits));

    f.button(1, QStringLiteral("None"))->click();
    QCOMPARE(announcedValues(f.values, 1).last(), 0u);
    QCOMPARE(f.editor.hexEdit(1)->text(), hexText(0, bits));
    // The buttons of row 1 must not touch its neighbour.
    QVERIFY(announcedValues(f.values, 0).isEmpty());
}

void TestGBitEditor::typedValueSetsTheBoxesOnce_data()
{
    addBitCounts();
}

void TestGBitEditor::typedValueSetsTheBoxesOnce()
{
    QFETCH(int, bits);
    Fixture f(bits);
    const QString text = QStringLiteral("a5C3E7f1").left(digitsFor(bits));
    // At 10 bits the text is "a5C", and 0xa5c & 0x3ff leaves 0x25c: the field keeps what was
    // typed, while signal and boxes get the masked value.
    const uint expected = text.toUInt(nullptr, 16) & f.editor.valueMask();
    // Setting text from code announces nothing, so the one key press below is the sole source of
    // the single expected value. The mixed case must survive too.
    f.editor.hexEdit(0)->setText(text.left(text.size() - 1));

    QTest::keyClick(f.editor.hexEdit(0), text.at(text.size() - 1).toLatin1());

    QCOMPARE(f.editor.hexEdit(0)->text(), text);
    QCOMPARE(announcedValues(f.values, 0), QList<uint>({expected}));
    QCOMPARE(f.editor.getValueFromBoxes(0), expected);
    for (int bit = 0; bit < bits; ++bit)
        QCOMPARE(f.editor.bitBox(0, bit)->isChecked(), bool(expected >> bit & 1u));
}

void TestGBitEditor::textThatIsNotHexCannotBeEntered_data()
{
    addBitCounts();
}

void TestGBitEditor::textThatIsNotHexCannotBeEntered()
{
    QFETCH(int, bits);
    Fixture f(bits);
    const int digits = digitsFor(bits);

    f.type(0, QStringLiteral("xg-z "));
    QCOMPARE(f.editor.hexEdit(0)->text(), QString());
    QVERIFY(f.values.isEmpty());

    // Two digits too many: the field stops at its width. At 10 bits it shows "fff", yet 0x3ff is
    // announced.
    f.type(0, QString(digits + 2, QLatin1Char('f')));
    QCOMPARE(f.editor.hexEdit(0)->text(), QString(digits, QLatin1Char('f')));
    QCOMPARE(announcedValues(f.values, 0).last(), f.editor.valueMask());
    QVERIFY(f.editor.getValueFromBoxes(0) <= f.editor.valueMask());
}

void TestGBitEditor::emptyingTheFieldKeepsTheBoxes_data()
{
    addBitCounts();
}

void TestGBitEditor::emptyingTheFieldKeepsTheBoxes()
{
    QFETCH(int, bits);
    Fixture f(bits);
    // Two digits fit even the smallest count, so the same steps serve all of them.
    f.type(1, QStringLiteral("81"));
    QCOMPARE(f.editor.getValueFromBoxes(1), 0x81u);
    f.values.clear();

    QLineEdit *edit = f.editor.hexEdit(1);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);

    QCOMPARE(edit->text(), QString());
    // The first backspace leaves "8", which is announced. The second leaves no number at all:
    // nothing is announced and the boxes stay at 0x8 instead of falling to zero.
    QCOMPARE(announcedValues(f.values, 1), QList<uint>({0x8u}));
    QCOMPARE(f.editor.getValueFromBoxes(1), 0x8u);
}

void TestGBitEditor::handedInValueIsShownAsGiven()
{
    Fixture f(8);
    // Unlike typing, setValue is not cut to the bit count in text or signal; the boxes can show
    // just the low eight bits, 0x34.
    f.editor.setValue(0, 0x1234u);
    QCOMPARE(f.editor.hexEdit(0)->text(), QStringLiteral("1234"));
    QCOMPARE(announcedValues(f.values, 0), QList<uint>({0x1234u}));
    QCOMPARE(f.editor.getValueFromBoxes(0), 0x34u);

    Fixture wide(32);
    // Leading zeros matter here: the inverse has to reach up to bit 31.
    wide.editor.setValue(0, 0x0000FFFFu);
    wide.button(0, QStringLiteral("Inv."))->click();
    QCOMPARE(wide.editor.hexEdit(0)->text(), QStringLiteral("ffff0000"));
    QCOMPARE(announcedValues(wide.values, 0).last(), 0xFFFF0000u);
}

void TestGBitEditor::sameValueLeavesTheTypedText()
{
    Fixture f(16);
    f.type(0, QStringLiteral("00"));
    QCOMPARE(f.editor.hexEdit(0)->text(), QStringLiteral("00"));
    f.values.clear();

    // The typed "00" already means 0. Rewriting it as "0000" would change the text under the
    // user's hands, so an equal value must leave the field alone and announce nothing.
    f.editor.setValue(0, 0);

    QCOMPARE(f.editor.hexEdit(0)->text(), QStringLiteral("00"));
    QVERIFY(f.values.isEmpty());
}

void TestGBitEditor::clickedBoxWritesTheText()
{
    Fixture f(16);
    f.editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.editor));
    QTest::mouseClick(f.editor.bitBox(1, 3), Qt::LeftButton);
    // Bit 3 is worth 1 << 3 = 8, padded to four digits for 16 bits.
    QCOMPARE(f.editor.hexEdit(1)->text(), QStringLiteral("0008"));
    QCOMPARE(announcedValues(f.values, 1), QList<uint>({8u}));
    QVERIFY(announcedValues(f.values, 0).isEmpty());
}

void TestGBitEditor::bitNamesFollowTheRule()
{
    Fixture f(8);
    QCOMPARE(f.editor.bitNameEdit(7)->text(), QStringLiteral("bit_7"));
    QSignalSpy labels(&f.editor, &GBitEditor::labelsChanged);

    // A list shorter than the bit count names the first bits, and the others show their default of
    // "bit_" and the number.
    f.editor.setLabels({QStringLiteral("ground"), QStringLiteral("player")});
    QCOMPARE(f.editor.bitNameEdit(1)->text(), QStringLiteral("player"));
    QCOMPARE(f.editor.bitNameEdit(2)->text(), QStringLiteral("bit_2"));

    QStringList many;
    // Ten names for eight bits: n8 and n9 have no field and are dropped. Names set from code raise
    // no labelsChanged, which the last check proves for both lists.
    for (int bit = 0; bit < 10; ++bit)
        many.append(QStringLiteral("n%1").arg(bit));
    f.editor.setLabels(many);
    QCOMPARE(f.editor.bitNameEdit(7)->text(), QStringLiteral("n7"));
    QVERIFY(labels.isEmpty());
}

void TestGBitEditor::typedBitNameAnnouncesAllNames()
{
    Fixture f(8);
    QSignalSpy labels(&f.editor, &GBitEditor::labelsChanged);
    QLineEdit *name = f.editor.bitNameEdit(2);
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("ab"));

    // One signal per key press, and it carries the names of all eight bits, not just the edited
    // one.
    QCOMPARE(labels.count(), 2);
    const QStringList last = labels.last().first().toStringList();
    QCOMPARE(last.size(), 8);
    QCOMPARE(last.at(2), QStringLiteral("ab"));
    QCOMPARE(last.at(3), QStringLiteral("bit_3"));
}

void TestGBitEditor::rowsAreLaidOutInColumns()
{
    Fixture f(8);
    f.editor.addRow();
    f.editor.setRowLabel(2, QStringLiteral("mask"));
    QCOMPARE(f.editor.rowCount(), 3);
    const QList<QLabel *> labels = f.editor.findChildren<QLabel *>();
    QVERIFY(std::any_of(labels.begin(), labels.end(),
                        [](QLabel *label) { return label->text() == QStringLiteral("mask"); }));

    f.editor.resize(400, 400);
    f.editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.editor));
    // Rows stand side by side from left to right, bits run downwards within a row, and the hex
    // field lies below the last bit.
    QVERIFY(f.editor.bitBox(0, 0)->x() < f.editor.bitBox(1, 0)->x());
    QVERIFY(f.editor.bitBox(1, 0)->x() < f.editor.bitBox(2, 0)->x());
    QVERIFY(f.editor.bitBox(2, 0)->y() < f.editor.bitBox(2, 7)->y());
    QVERIFY(f.editor.bitBox(2, 7)->y() < f.editor.hexEdit(2)->y());
    f.type(2, QStringLiteral("3"));
    QCOMPARE(announcedValues(f.values, 2), QList<uint>({3u}));
}

// Row labels are display names from an exporter's file: markup is text.
void TestGBitEditor::rowLabelIsText()
{
    Fixture f(8);
    const QString markup = QStringLiteral("<b>mask</b><img src=\"/dev/zero\">");
    f.editor.setRowLabel(1, markup);
    const QList<QLabel *> labels = f.editor.findChildren<QLabel *>();
    const auto shown = std::find_if(labels.begin(), labels.end(),
                                    [&markup](QLabel *label) { return label->text() == markup; });
    QVERIFY(shown != labels.end());
    // text() returns the same string whether or not it is drawn as markup, so the format has to be
    // checked on its own.
    QCOMPARE((*shown)->textFormat(), Qt::PlainText);
}

void TestGBitEditor::rowLabelsFitAtTheSmallestSize_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("short words") << 16 << QStringList({"Category", "Mask"});
    QTest::newRow("long words, few bits")
        << 8 << QStringList({"Categories it collides with", "Collision group"});
}

// Row labels once took only their column's share and showed "Categor".
void TestGBitEditor::rowLabelsFitAtTheSmallestSize()
{
    QFETCH(int, bits);
    QFETCH(QStringList, labels);
    GBitEditor editor(nullptr, labels.size(), bits);
    for (int row = 0; row < labels.size(); ++row)
        editor.setRowLabel(row, labels.at(row));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    editor.resize(editor.minimumSizeHint());

    // The resize may take effect later, so the size is polled before the labels are measured.
    QTRY_COMPARE(editor.size(), editor.minimumSizeHint());
    QCOMPARE(clippedTexts(&editor), QStringList());
}

// The count holds for what comes later; what is built keeps its widgets.
void TestGBitEditor::newBitCountLeavesBuiltWidgetsAlone()
{
    Fixture f(16);
    f.editor.setLabels({QStringLiteral("ground"), QStringLiteral("player")});
    f.editor.setValue(0, 0x1234u);
    QLineEdit *hex = f.editor.hexEdit(0);
    f.values.clear();

    f.editor.setBitCount(32);
    QCOMPARE(f.editor.bitCount(), 32);
    // Still two rows of 16 boxes, although the count is now 32.
    QCOMPARE(f.editor.findChildren<QCheckBox *>().size(), 2 * 16);
    QCOMPARE(f.editor.hexEdit(0), hex);
    QCOMPARE(hex->text(), QStringLiteral("1234"));
    QCOMPARE(f.editor.getValueFromBoxes(0), 0x1234u);
    QVERIFY(f.values.isEmpty());
    // Naming has to cope with bits that were built under another count: the rows hold 16 names
    // while the count says 32, and later 8.
    f.editor.setLabels({QStringLiteral("ground")});
    QCOMPARE(f.editor.bitNameEdit(0)->text(), QStringLiteral("ground"));
    QCOMPARE(f.editor.bitNameEdit(15)->text(), QStringLiteral("bit_15"));

    f.editor.addRow();
    // The added row takes the new count: 32 old boxes and 32 new ones.
    QCOMPARE(f.editor.findChildren<QCheckBox *>().size(), 2 * 16 + 32);
    f.button(2, QStringLiteral("All"))->click();
    QCOMPARE(announcedValues(f.values, 2), QList<uint>({0xFFFFFFFFu}));

    f.editor.setBitCount(8);
    f.editor.setLabels({QStringLiteral("a"), QStringLiteral("b")});
    QCOMPARE(f.editor.bitNameEdit(1)->text(), QStringLiteral("b"));
    QCOMPARE(f.editor.bitNameEdit(15)->text(), QStringLiteral("bit_15"));
    // A count above 32 is refused and the previous one stays.
    f.editor.setBitCount(33);
    QCOMPARE(f.editor.bitCount(), 8);
}

VELTRANE_TEST_WIDGETS_MAIN(TestGBitEditor)
#include "tst_gbiteditor.moc"
