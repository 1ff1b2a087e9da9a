/*
 * Tests an editor that joins two integer combo boxes, width and height, into one QSize. Fixture
 * binds it to a PropertyHolder and records sizeChanged, so a test can type into a box and compare
 * the announced size with the written one. A coordinate that a box refuses and a complete size
 * that a callback rejects are handled differently, and the tests cover both. A size of -1 by -1,
 * which is also what a default QSize holds, stands for no size.
 */
#include "boundobjects.h"
#include "comboboxtesthelpers.h"
#include "gintcombobox.h"
#include "gpluggablevalidatorcallbackbase.h"
#include "gpopupicon.h"
#include "gsizewidget.h"
#include "testmain.h"

#include <QLabel>
#include <QLineEdit>

namespace {

const QString notPositiveMessage = QStringLiteral("Size must be a positive integer value");

// Refuses sizes wider than high.
class UprightCheck : public GPluggableValidatorCallbackBase<QSize>
{
public:
    // Square sizes pass, as only a width above the height is refused; an empty list means no
    // issue.
    GValidationStateList validate(QObject *, const QSize &value) override
    {
        return value.width() > value.height() ? makeValidationError(QStringLiteral("too wide"))
                                              : GValidationStateList();
    }
};

struct Fixture
{
    // The spy is connected before this body runs and is not cleared, so the tests that expect it
    // empty also show that binding announces nothing.
    Fixture() : editor(nullptr) { editor.bindToProperty(&holder, "sizePlain", true); }

    PropertyHolder holder;
    GSizeWidget editor;
    QSignalSpy sizes {&editor, &GSizeWidget::sizeChanged};

    QSize written() const { return holder.property("sizePlain").toSize(); }
    // Needs at least one recorded signal, because last() must not be called on an empty list.
    QSize lastSize() const { return sizes.last().first().toSize(); }
};

} // namespace

class TestGSizeWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newEditorAsksForBothCoordinates();
    void boxesOfferPowersOfTwo();
    void typedWidthIsWrittenWithTheHeight();
    void refusedCoordinateBlocksTheOtherBox_data();
    void refusedCoordinateBlocksTheOtherBox();
    void squaredModeUsesTheWidthTwice();
    void setValueShowsWithoutWriting();
    void emptyCoordinatesWhenAllowed();
    void sizeChecksShowInTheEditorsIcon();
    void visibilityFollowsTheBoxes();
};

void TestGSizeWidget::newEditorAsksForBothCoordinates()
{
    GSizeWidget editor(nullptr);
    for (GIntComboBox *box : {editor.widthComboBox(), editor.heightComboBox()}) {
        QCOMPARE(box->currentText(), QString());
        QCOMPARE(issueMessages(box->issues()), QStringList({emptyMessage}));
    }
    QCOMPARE(editor.focusProxy(), editor.widthComboBox());
}

void TestGSizeWidget::boxesOfferPowersOfTwo()
{
    GSizeWidget editor(nullptr);
    GIntComboBox *box = editor.heightComboBox();
    // One entry with the value -1 comes first, then ten powers of two: index 1 is 32 and index 10
    // is 32 doubled nine times, 16384.
    QCOMPARE(box->count(), 11);
    QCOMPARE(box->itemData(0).toInt(), -1);
    QCOMPARE(box->itemText(1), QStringLiteral("32"));
    QCOMPARE(box->itemData(10).toInt(), 16384);
}

void TestGSizeWidget::typedWidthIsWrittenWithTheHeight()
{
    Fixture f;
    f.editor.setValue(QSize(64, 200));
    QVERIFY(f.sizes.isEmpty());

    // 300 is not among the offered sizes, so this also shows that other values can be typed. The
    // height comes from setValue, which wrote nothing itself.
    typeInto(f.editor.widthComboBox(), QStringLiteral("300"));

    QCOMPARE(f.written(), QSize(300, 200));
    QCOMPARE(f.lastSize(), QSize(300, 200));
}

void TestGSizeWidget::refusedCoordinateBlocksTheOtherBox_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("message");
    QTest::newRow("zero") << QStringLiteral("0") << notPositiveMessage;
    QTest::newRow("negative") << QStringLiteral("-1") << notPositiveMessage;
    QTest::newRow("not a number") << QStringLiteral("x")
                                  << QStringLiteral("Value must be an integer number");
}

void TestGSizeWidget::refusedCoordinateBlocksTheOtherBox()
{
    QFETCH(QString, width);
    QFETCH(QString, message);
    Fixture f;
    f.editor.setValue(QSize(64, 64));

    typeInto(f.editor.widthComboBox(), width);
    QCOMPARE(issueMessages(f.editor.widthComboBox()->issues()), QStringList({message}));
    QVERIFY(f.sizes.isEmpty());

    typeInto(f.editor.heightComboBox(), QStringLiteral("128"));
    // The height is valid, but the width is still refused, so the editor announces no size instead
    // of pairing 128 with an old width.
    QCOMPARE(f.lastSize(), QSize(-1, -1));
    QCOMPARE(f.written(), QSize());
}

void TestGSizeWidget::squaredModeUsesTheWidthTwice()
{
    Fixture f;
    f.editor.setValue(QSize(32, 16));
    // An issue set on the height from outside, even a mere warning, holds back the whole size: the
    // valid width 8 is announced as -1 by -1.
    f.editor.setHeightError(
        makeValidationWarning(QStringLiteral("size.test"), QStringLiteral("hm")));
    typeInto(f.editor.widthComboBox(), QStringLiteral("8"));
    QCOMPARE(f.lastSize(), QSize(-1, -1));

    f.editor.setSquared(true);
    // The editor is never shown here. isHidden() tells whether the box itself was hidden, while
    // isVisible() would be false in any case.
    QVERIFY(f.editor.heightComboBox()->isHidden());
    f.sizes.clear();
    typeInto(f.editor.widthComboBox(), QStringLiteral("64"));

    QCOMPARE(f.lastSize(), QSize(64, 64));
    QCOMPARE(f.written(), QSize(64, 64));
    // The height was 16; 8 is the width at the moment squared mode was switched on. The 64 typed
    // later is not copied into the hidden box, and leaving the mode keeps the 8.
    QCOMPARE(f.editor.heightComboBox()->currentText(), QStringLiteral("8"));

    f.editor.setSquared(false);
    QVERIFY(!f.editor.heightComboBox()->isHidden());
    QCOMPARE(f.editor.heightComboBox()->currentText(), QStringLiteral("8"));
}

void TestGSizeWidget::setValueShowsWithoutWriting()
{
    Fixture f;
    f.editor.setValue(QSize(128, 128));

    QCOMPARE(f.editor.value(), QSize(128, 128));
    QVERIFY(f.editor.widthComboBox()->hasNoIssues());
    QVERIFY(f.editor.heightComboBox()->hasNoIssues());
    QVERIFY(f.sizes.isEmpty());
    QCOMPARE(f.written(), QSize());

    // Setting the width already shown announces nothing. A different one does, together with the
    // current height, unlike setValue, which stays silent.
    f.editor.setWidth(128);
    QVERIFY(f.sizes.isEmpty());
    f.editor.setWidth(256);
    QCOMPARE(f.lastSize(), QSize(256, 128));
}

void TestGSizeWidget::emptyCoordinatesWhenAllowed()
{
    Fixture f;
    f.editor.setAllowEmpty(true);
    QVERIFY(f.editor.widthComboBox()->hasNoIssues());
    QVERIFY(f.editor.heightComboBox()->hasNoIssues());
    f.editor.setValue(QSize(64, 32));

    // An emptied box counts as -1, so the size is written with one coordinate missing; the reverse
    // also holds, as -1 is shown as empty text.
    typeInto(f.editor.widthComboBox(), QString());

    QCOMPARE(f.lastSize(), QSize(-1, 32));
    QCOMPARE(f.written(), QSize(-1, 32));

    f.editor.setValue(QSize(-1, -1));
    QCOMPARE(f.editor.heightComboBox()->currentText(), QString());
    QCOMPARE(f.editor.value(), QSize(-1, -1));
}

void TestGSizeWidget::sizeChecksShowInTheEditorsIcon()
{
    Fixture f;
    f.editor.addCallback(new UprightCheck);
    f.editor.setValue(QSize(64, 32));
    QCOMPARE(f.editor.issueIcon()->maxSeverity(), 3);

    typeInto(f.editor.heightComboBox(), QStringLiteral("16"));
    // The check still fails for 64 by 16, yet the size is written: a rejected size is only marked,
    // whereas a refused coordinate blocks writing.
    QCOMPARE(f.written(), QSize(64, 16));

    f.editor.setValue(QSize(16, 32));
    QVERIFY(!f.editor.issueIcon()->hasIssues());

    f.editor.setError(QStringLiteral("from outside"));
    QCOMPARE(f.editor.issueIcon()->maxSeverity(), 3);
    // Called without a message, setError removes the error that was set from outside.
    f.editor.setError();
    QVERIFY(!f.editor.issueIcon()->hasIssues());
}

void TestGSizeWidget::visibilityFollowsTheBoxes()
{
    GSizeWidget editor(nullptr);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QLabel *times = editor.findChild<QLabel *>();
    editor.setWidthVisible(false);
    QVERIFY(!editor.widthComboBox()->isVisible());
    // The label goes away with the width box, while the height box stays visible.
    QVERIFY(!times->isVisible());
    QVERIFY(editor.heightComboBox()->isVisible());
    editor.setHeightEnabled(false);
    QVERIFY(!editor.heightComboBox()->isEnabled());
}

VELTRANE_TEST_WIDGETS_MAIN(TestGSizeWidget)
#include "tst_gsizewidget.moc"
