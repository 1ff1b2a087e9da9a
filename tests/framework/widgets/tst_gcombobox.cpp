/*
 * Exercises the validating combo boxes: when a value is announced, which issues are kept, and how
 * the popup icon, text colour and margin show them. Most integer tests share a fixture that holds
 * a box with a plugged-in odd-number check and two spies, one for the plain signal and one for the
 * signal carrying the number. A test brings the box to a starting state, clears the spies if that
 * made noise, acts, and then compares issues and announcements. The global ignore list outlives a
 * single test and is emptied after each one.
 */
#include "comboboxtesthelpers.h"
#include "gcombobox.h"
#include "gglobalignorelist.h"
#include "gintcombobox.h"
#include "gpluggablevalidatorcallbackbase.h"
#include "gpopupicon.h"
#include "spyarguments.h"
#include "testmain.h"

#include <QLineEdit>

namespace {

const QString notIntegerMessage = QStringLiteral("Value must be an integer number");
// The check tags its warning with this key and the ignore test passes the same key to the ignore
// list, so both must use this constant.
const QString warningKey = QStringLiteral("combobox.test.warning");

// Odd numbers are refused, 13 only warned about.
class OddCheck : public GPluggableValidatorCallbackBase<int>
{
public:
    GValidationStateList validate(QObject *, const int &value) override
    {
        // Must come before the parity test, because 13 is odd and would otherwise be refused as an
        // error.
        if (value == 13)
            return makeValidationWarning(warningKey, QStringLiteral("unlucky"));
        // Comparing with 0 rather than 1 also catches negative odd numbers, since -3 % 2 is -1 in
        // C++.
        if (value % 2 != 0)
            return makeValidationError(QStringLiteral("odd"));
        return GValidationStateList();
    }
};

struct IntFixture
{
    IntFixture() : box(nullptr)
    {
        box.addCallback(new OddCheck);
        box.resize(120, 24);
    }

    // The box has to stay declared before the spies: members are initialised in declaration order
    // and the spies connect to it. On destruction the spies go first.
    GIntComboBox box;
    QSignalSpy announced {&box, QOverload<>::of(&GComboBox::valueChanged)};
    QSignalSpy announcedInt {&box, QOverload<int>::of(&GIntComboBox::valueChanged)};
};

} // namespace

class TestGComboBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void externalErrorShowsButDoesNotBlockTheAnnouncement();
    void multiStateAnnouncesNothingUntilTheUserActs_data();
    void multiStateAnnouncesNothingUntilTheUserActs();
    void emptySelectionOfAChooserIsAnIssue();
    void iconSizeFollowsTheHeight_data();
    void iconSizeFollowsTheHeight();
    void wheelLeavesTheSelection();
    void ignoringAWarningHidesTheIconButKeepsTheTextRed();

    void newIntBoxIsEmptyAndQuiet();
    void intTextIsChecked_data();
    void intTextIsChecked();
    void emptyTextStandsForTheEmptyValueWhenAllowed();
    void setValueShowsAndAnnouncesOnlyAChange_data();
    void setValueShowsAndAnnouncesOnlyAChange();
};

// Qt Test runs this after each test function and each data row. Without it, a warning ignored in
// one test would stay ignored in the next.
void TestGComboBox::cleanup()
{
    GGlobalIgnoreList::instance()->clear();
}

void TestGComboBox::externalErrorShowsButDoesNotBlockTheAnnouncement()
{
    IntFixture f;
    // An error set from outside is kept apart from the box's own checks: typing a valid 4 does not
    // remove it, yet 4 is still announced.
    f.box.setError(makeValidationError(QStringLiteral("from outside")));
    QVERIFY(!f.box.hasNoIssues());
    QVERIFY(f.box.popupIcon()->hasIssues());

    typeInto(&f.box, QStringLiteral("4"));

    QCOMPARE(f.announced.count(), 1);
    QCOMPARE(firstArguments<int>(f.announcedInt), QList<int>({4}));
    QCOMPARE(issueMessages(f.box.issues()), QStringList({QStringLiteral("from outside")}));
    QVERIFY(!f.box.hasNoIssues());
    // Naming the Active group keeps the result independent of whether the window is active.
    QCOMPARE(f.box.lineEdit()->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::red));
    QCOMPARE(f.box.lineEdit()->textMargins().right(), 24);

    // An empty list withdraws the outside error, which hides the icon and gives the text its right
    // margin back.
    f.box.setError(GValidationStateList());
    QVERIFY(f.box.hasNoIssues());
    QVERIFY(f.box.popupIcon()->isHidden());
    QCOMPARE(f.box.lineEdit()->textMargins().right(), 0);
}

void TestGComboBox::multiStateAnnouncesNothingUntilTheUserActs_data()
{
    QTest::addColumn<bool>("pick");
    QTest::newRow("user types") << false;
    QTest::newRow("user picks an entry") << true;
}

void TestGComboBox::multiStateAnnouncesNothingUntilTheUserActs()
{
    QFETCH(bool, pick);
    IntFixture f;
    f.box.addItems({QStringLiteral("2"), QStringLiteral("8")});
    f.box.setError(QStringLiteral("from outside"));
    // Filling an empty combo box makes its first entry current, so the spies may already hold an
    // announcement of 2.
    f.announced.clear();
    f.announcedInt.clear();

    // Called by name, so this fails at run time, not at compile time, if the method is no longer
    // invokable with a bool and a QString.
    QVERIFY(QMetaObject::invokeMethod(&f.box, "setMultiState", Q_ARG(bool, true),
                                      Q_ARG(QString, QStringLiteral("several"))));

    QVERIFY(f.box.isMultiState());
    QCOMPARE(f.box.currentText(), QString());
    QCOMPARE(f.box.lineEdit()->placeholderText(), QStringLiteral("several"));
    QVERIFY(f.box.hasNoIssues());
    // An explicit check must not bring back the outside error or complain about the empty text
    // while the box stands for several values.
    f.box.reValidate();
    QVERIFY(f.box.hasNoIssues());
    QCOMPARE(f.announced.count(), 0);
    QCOMPARE(f.announcedInt.count(), 0);

    if (pick)
        f.box.setCurrentIndex(1);
    else
        typeInto(&f.box, QStringLiteral("6"));

    // A pick changes both the index and the text, and each announces.
    QVERIFY(!f.box.isMultiState());
    QVERIFY(!f.announced.isEmpty());
    QCOMPARE(f.announcedInt.count(), f.announced.count());
    // Only the last number is fixed: index 1 holds "8", and typing ends at 6.
    QCOMPARE(firstArguments<int>(f.announcedInt).last(), pick ? 8 : 6);
}

void TestGComboBox::emptySelectionOfAChooserIsAnIssue()
{
    GComboBox chooser(nullptr);
    QSignalSpy announced(&chooser, &GComboBox::valueChanged);
    chooser.addItems({QStringLiteral("box2d"), QStringLiteral("chipmunk")});
    // The one announcement comes from the first entry becoming current as the items are added.
    QCOMPARE(announced.count(), 1);

    // Losing the selection raises an issue but is not announced, so the count stays at 1.
    chooser.setCurrentIndex(-1);
    QCOMPARE(issueMessages(chooser.issues()), QStringList({emptyMessage}));
    QVERIFY(chooser.popupIcon()->hasIssues());
    QCOMPARE(announced.count(), 1);

    chooser.setAllowEmpty(true);
    chooser.reValidate();
    QVERIFY(chooser.hasNoIssues());
    QCOMPARE(announced.count(), 1);
}

// The icon's side is half the box height, rounded down: 17 gives 8, 18 gives 9 and 30 gives 15.
void TestGComboBox::iconSizeFollowsTheHeight_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("side");
    QTest::newRow("chooser, 17") << false << 17 << 8;
    QTest::newRow("chooser, 18") << false << 18 << 9;
    QTest::newRow("chooser, 30") << false << 30 << 15;
    QTest::newRow("editable, 17") << true << 17 << 8;
    QTest::newRow("editable, 18") << true << 18 << 9;
}

void TestGComboBox::iconSizeFollowsTheHeight()
{
    QFETCH(bool, editable);
    QFETCH(int, height);
    QFETCH(int, side);
    GComboBox box(nullptr);
    box.setEditable(editable);
    box.setMinimumHeight(0);
    box.setFixedSize(150, height);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QCOMPARE(box.popupIcon()->size(), QSize(side, side));
    // In a chooser the icon starts 40 pixels from the right edge whatever its size, here at x =
    // 110. In an editable box it only has to end inside the box; right() is the last pixel column,
    // hence the strict comparison.
    if (!editable)
        QCOMPARE(box.popupIcon()->x(), 150 - 40);
    else
        QVERIFY(box.popupIcon()->geometry().right() < box.width());
}

void TestGComboBox::wheelLeavesTheSelection()
{
    QWidget panel;
    GComboBox box(&panel);
    box.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    box.setCurrentIndex(1);
    const QPoint centre = box.rect().center();
    // An angle delta of -120 is one notch down, which in a plain QComboBox would move the
    // selection from "b" to "c".
    QWheelEvent wheel(centre, box.mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&box, &wheel);
    QCOMPARE(box.currentIndex(), 1);
    // Unaccepted, the event remains available to a surrounding widget, such as a scroll area.
    QVERIFY(!wheel.isAccepted());
}

// Ignoring a warning affects the icon alone. The issue stays in the box, so hasNoIssues() is still
// false and the text is still red.
void TestGComboBox::ignoringAWarningHidesTheIconButKeepsTheTextRed()
{
    IntFixture f;
    typeInto(&f.box, QStringLiteral("13"));
    QVERIFY(f.box.popupIcon()->hasIssues());
    QCOMPARE(firstArguments<int>(f.announcedInt).last(), 13);

    GGlobalIgnoreList::instance()->ignore(warningKey);

    QVERIFY(!f.box.popupIcon()->hasIssues());
    QVERIFY(!f.box.hasNoIssues());
    QCOMPARE(f.box.lineEdit()->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::red));
}

// A fresh box has empty text, which is not allowed by default, but the issue appears only once a
// check is asked for. Its value reads as 0 meanwhile.
void TestGComboBox::newIntBoxIsEmptyAndQuiet()
{
    QWidget panel;
    auto *box = new GIntComboBox(&panel);
    QSignalSpy announced(box, QOverload<int>::of(&GIntComboBox::valueChanged));
    QCOMPARE(box->currentText(), QString());
    QVERIFY(box->isEditable());
    QCOMPARE(box->insertPolicy(), QComboBox::NoInsert);
    QVERIFY(box->hasNoIssues());
    QVERIFY(box->popupIcon()->isHidden());
    QCOMPARE(box->value(), 0);

    box->reValidate();
    QCOMPARE(issueMessages(box->issues()), QStringList({emptyMessage}));
    QCOMPARE(announced.count(), 0);
}

// Each row pairs a text with its issue messages and the numbers announced. Errors block the
// announcement, while a warning such as the one for 13 lets it through.
void TestGComboBox::intTextIsChecked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QList<int>>("announced");
    QTest::newRow("even number") << QStringLiteral("12") << QStringList() << QList<int>({12});
    QTest::newRow("trailing letter")
        << QStringLiteral("12a") << QStringList({notIntegerMessage}) << QList<int>();
    // One more than the largest 32-bit int, so the conversion fails and the message is the same as
    // for "12a".
    QTest::newRow("beyond int") << QStringLiteral("2147483648") << QStringList({notIntegerMessage})
                                << QList<int>();
    // Text made only of spaces counts as empty, not as a malformed number.
    QTest::newRow("blank") << QStringLiteral("   ") << QStringList({emptyMessage}) << QList<int>();
    QTest::newRow("plugged check refuses")
        << QStringLiteral("7") << QStringList({QStringLiteral("odd")}) << QList<int>();
    QTest::newRow("plugged warning passes")
        << QStringLiteral("13") << QStringList({QStringLiteral("unlucky")}) << QList<int>({13});
}

void TestGComboBox::intTextIsChecked()
{
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    QFETCH(QList<int>, announced);
    IntFixture f;
    // Starting from a valid 2 makes each row's text a real change. The spies are then cleared so
    // that only the row's own announcement counts.
    typeInto(&f.box, QStringLiteral("2"));
    f.announced.clear();
    f.announcedInt.clear();

    f.box.setEditText(text);

    QCOMPARE(issueMessages(f.box.issues()), messages);
    QCOMPARE(firstArguments<int>(f.announcedInt), announced);
    QCOMPARE(f.announced.count(), announced.count());
}

void TestGComboBox::emptyTextStandsForTheEmptyValueWhenAllowed()
{
    IntFixture f;
    // The second argument is the number that empty text stands for. -1 is odd, so the plugged
    // check would refuse it as a typed number, yet the empty box has no issues.
    f.box.setAllowEmpty(true, -1);
    QCOMPARE(f.box.currentText(), QString());
    QCOMPARE(f.box.value(), -1);
    QVERIFY(f.box.hasNoIssues());

    typeInto(&f.box, QStringLiteral("4"));
    typeInto(&f.box, QString());

    QCOMPARE(f.box.currentText(), QString());
    QVERIFY(f.box.hasNoIssues());
    QCOMPARE(f.box.value(), -1);
    QCOMPARE(firstArguments<int>(f.announcedInt), QList<int>({4, -1}));

    f.box.setValue(4);
    f.box.setValue(-1);
    QCOMPARE(f.box.currentText(), QString());
    // Typing announced 4 and -1 once each. Each setValue() call that changes the value announces
    // it twice, which adds 4, 4 and -1, -1.
    QCOMPARE(firstArguments<int>(f.announcedInt), QList<int>({4, -1, 4, 4, -1, -1}));
}

void TestGComboBox::setValueShowsAndAnnouncesOnlyAChange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QList<int>>("announced");
    QTest::newRow("same number") << QStringLiteral("5") << 5 << QStringLiteral("5") << QList<int>();
    // "abc" already reads as 0, so setting 0 is no change and the text is left alone.
    QTest::newRow("text reading as 0")
        << QStringLiteral("abc") << 0 << QStringLiteral("abc") << QList<int>();
    QTest::newRow("valid new number")
        << QStringLiteral("2") << 6 << QStringLiteral("6") << QList<int>({6, 6});
    // A refused number is still shown and announced once, whereas a valid one is announced twice.
    QTest::newRow("refused new number")
        << QStringLiteral("2") << 7 << QStringLiteral("7") << QList<int>({7});
    // Empty text also reads as 0, but here setting 0 does count as a change, so that the box shows
    // "0".
    QTest::newRow("0 into an empty text")
        << QString() << 0 << QStringLiteral("0") << QList<int>({0, 0});
}

void TestGComboBox::setValueShowsAndAnnouncesOnlyAChange()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(QString, shown);
    QFETCH(QList<int>, announced);
    IntFixture f;
    f.box.setEditText(text);
    f.announcedInt.clear();

    f.box.setValue(value);

    QCOMPARE(f.box.currentText(), shown);
    QCOMPARE(firstArguments<int>(f.announcedInt), announced);
}

VELTRANE_TEST_WIDGETS_MAIN(TestGComboBox)
#include "tst_gcombobox.moc"
