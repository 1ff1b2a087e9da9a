/*
 * Checks how a check box validates its state, writes it to a bound property and shows issues in an
 * icon beside it. In the fixture a state change goes to a recording validator first; unless that
 * answers with an error, the state is then written to the holder's property. Issues set from
 * outside reach the icon but do not stop the write. The ignore list is shared by the whole
 * process: an ignored key makes boxes validate again, so it is cleared after each test. The last
 * tests cover the icon's position and its lifetime.
 */
#include "boundobjects.h"
#include "gcheckbox.h"
#include "gglobalignorelist.h"
#include "gpluggablevalidatorcallbackbase.h"
#include "gpopupicon.h"
#include "testmain.h"

namespace {

// The ignore list works by key, so the validator's warning and the test that ignores it must use
// the same one.
const QString warningKey = QStringLiteral("checkbox.test.warning");

// Answers every state with the issues it is given, or with a fresh warning
// (an issue keeps its first ignore answer); records the states asked.
class StateCheck : public GPluggableValidatorCallbackBase<int>
{
public:
    GValidationStateList validate(QObject *, const int &value) override
    {
        // Recorded before answering, so a rejected state counts as asked too. The values are those
        // of Qt::CheckState: 0 unchecked, 1 partially checked, 2 checked.
        asked.append(value);
        return freshWarning ? makeValidationWarning(warningKey, QStringLiteral("hm")) : answer;
    }

    GValidationStateList answer;
    bool freshWarning = false;
    QList<int> asked;
};

// The panel owns the box and is declared first, so it is destroyed last: at the end of a test the
// holder goes before the box bound to it.
struct Fixture
{
    Fixture() : box(new GCheckBox(&panel))
    {
        box->addCallback(check);
        // The last argument makes the binding store only: the box neither takes over the
        // property's value nor validates, so the record of asked states starts empty.
        box->bindToProperty(&holder, "boolPlain", true);
    }

    QWidget panel;
    PropertyHolder holder;
    GCheckBox *box;
    StateCheck *check = new StateCheck;
};

} // namespace

class TestGCheckBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void onlyAValidatorErrorStopsTheWrite_data();
    void onlyAValidatorErrorStopsTheWrite();
    void everyStateButUncheckedWritesTrue();
    void reValidateWritesAgain();
    void disabledBoxValidatesWithoutWriting();
    void storeOnlyLeavesTheState();
    void bindingTakesTheValueAndWritesItBack();
    void textPropertyChecksOnlyForTrue_data();
    void textPropertyChecksOnlyForTrue();
    void iconSitsRightOfTheBox();
    void ignoringAWarningHidesTheIcon();
    void iconGoesWithTheBox();
    void boxOutlivingItsFirstParentGetsANewIcon();
};

void TestGCheckBox::cleanup()
{
    GGlobalIgnoreList::instance()->clear();
}

void TestGCheckBox::onlyAValidatorErrorStopsTheWrite_data()
{
    QTest::addColumn<GValidationStateList>("validatorIssues");
    QTest::addColumn<GValidationStateList>("outsideIssues");
    QTest::addColumn<bool>("written");
    // The highest severity the icon holds: 0 for no issue, 2 for a warning, 3 for an error. With
    // an outside error and a validator warning together it is 3, and the write still happens.
    QTest::addColumn<int>("severity");
    const GValidationStateList error = makeValidationError(QStringLiteral("no"));
    const GValidationStateList warning = makeValidationWarning(warningKey, QStringLiteral("hm"));
    QTest::newRow("no issue") << GValidationStateList() << GValidationStateList() << true << 0;
    QTest::newRow("validator warning") << warning << GValidationStateList() << true << 2;
    QTest::newRow("validator error") << error << GValidationStateList() << false << 3;
    QTest::newRow("outside error") << GValidationStateList() << error << true << 3;
    QTest::newRow("outside error, validator warning") << warning << error << true << 3;
}

void TestGCheckBox::onlyAValidatorErrorStopsTheWrite()
{
    QFETCH(GValidationStateList, validatorIssues);
    QFETCH(GValidationStateList, outsideIssues);
    QFETCH(bool, written);
    QFETCH(int, severity);
    Fixture f;
    // Set before the state changes, to show that the validator's answer does not push out the
    // issues from outside.
    f.box->setError(outsideIssues);
    f.check->answer = validatorIssues;

    f.box->setValue(true);

    QCOMPARE(f.check->asked, QList<int>({Qt::Checked}));
    QCOMPARE(f.holder.property("boolPlain").toBool(), written);
    QCOMPARE(f.box->issueIcon()->maxSeverity(), severity);
    // The panel is never shown, so isVisible() would be false in all rows; isVisibleTo() tells
    // whether the icon would appear with the panel.
    QCOMPARE(f.box->issueIcon()->isVisibleTo(&f.panel), severity != 0);
}

void TestGCheckBox::everyStateButUncheckedWritesTrue()
{
    Fixture f;
    f.box->setTristate(true);
    f.box->setCheckState(Qt::PartiallyChecked);
    QCOMPARE(f.holder.property("boolPlain").toBool(), true);
    // Put back to false from outside, so that the next check sees a new write and not the one
    // before.
    f.holder.setProperty("boolPlain", false);
    f.box->setCheckState(Qt::Checked);
    QCOMPARE(f.holder.property("boolPlain").toBool(), true);
    f.box->setCheckState(Qt::Unchecked);
    QCOMPARE(f.holder.property("boolPlain").toBool(), false);
    QCOMPARE(f.check->asked, QList<int>({1, 2, 0}));

    // The box is unchecked already: without a change of state the validator is not asked.
    f.box->setValue(false);
    QCOMPARE(f.check->asked.size(), 3);
}

void TestGCheckBox::reValidateWritesAgain()
{
    Fixture f;
    f.check->answer = makeValidationError(QStringLiteral("not yet"));
    f.box->setValue(true);
    QCOMPARE(f.holder.property("boolPlain").toBool(), false);

    f.check->answer.clear();
    // The state is still checked from before, so the write comes from validating again and not
    // from a change.
    f.box->reValidate();

    QCOMPARE(f.holder.property("boolPlain").toBool(), true);
    QVERIFY(f.box->issueIcon()->isHidden());
    f.holder.setProperty("boolPlain", false);
    // The key belongs to no issue of this box. Any change of the ignore list validates again, and
    // that writes the state as well.
    GGlobalIgnoreList::instance()->ignore(QStringLiteral("checkbox.test.other"));
    QCOMPARE(f.holder.property("boolPlain").toBool(), true);
}

void TestGCheckBox::disabledBoxValidatesWithoutWriting()
{
    Fixture f;
    f.box->setEnabled(false);
    // A warning would not stop the write of an enabled box, so the missing write below is due to
    // the disabled state alone.
    f.check->answer = makeValidationWarning(warningKey, QStringLiteral("hm"));
    f.box->setValue(true);
    QCOMPARE(f.check->asked.size(), 1);
    QCOMPARE(f.box->issueIcon()->maxSeverity(), 2);
    QCOMPARE(f.holder.property("boolPlain").toBool(), false);
}

void TestGCheckBox::storeOnlyLeavesTheState()
{
    Fixture f;
    f.holder.setProperty("boolValue", true);
    f.box->bindToProperty(&f.holder, "boolValue", true);
    QCOMPARE(f.box->checkState(), Qt::Unchecked);
    QVERIFY(f.check->asked.isEmpty());

    // Emitted by hand: a box bound as store only must not follow the property's change signal
    // either.
    Q_EMIT f.holder.boolValueChanged(true);
    QCOMPARE(f.box->checkState(), Qt::Unchecked);

    // The box starts unchecked, so setting false at once would change nothing and write nothing.
    // Going through true forces a real write of false over the initial true.
    f.box->setValue(true);
    f.box->setValue(false);
    QCOMPARE(f.holder.property("boolValue").toBool(), false);
}

void TestGCheckBox::bindingTakesTheValueAndWritesItBack()
{
    Fixture f;
    f.holder.setProperty("boolValue", true);

    f.box->bindToProperty(&f.holder, "boolValue", false);

    QCOMPARE(f.box->checkState(), Qt::Checked);
    // Taking over the value counts as one change of state, validated once.
    QCOMPARE(f.check->asked, QList<int>({Qt::Checked}));
    QCOMPARE(f.holder.property("boolValue").toBool(), true);

    f.holder.setProperty("boolValue", false);
    QCOMPARE(f.box->checkState(), Qt::Unchecked);
}

void TestGCheckBox::textPropertyChecksOnlyForTrue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("checked");
    QTest::newRow("true") << QStringLiteral("true") << true;
    QTest::newRow("capital") << QStringLiteral("True") << false;
    QTest::newRow("blanks") << QStringLiteral(" true ") << false;
    QTest::newRow("digit") << QStringLiteral("1") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestGCheckBox::textPropertyChecksOnlyForTrue()
{
    QFETCH(QString, text);
    QFETCH(bool, checked);
    Fixture f;
    // Starts from the opposite state, so that the binding itself has to bring about the expected
    // one.
    f.box->setValue(!checked);
    f.holder.setProperty("textValue", text);

    f.box->bindToStringProperty(&f.holder, "textValue", false);

    QCOMPARE(f.box->isChecked(), checked);
    // The property keeps its old text here, so the box must act on the text the signal carries.
    Q_EMIT f.holder.textValueChanged(checked ? QStringLiteral("false") : QStringLiteral("true"));
    QCOMPARE(f.box->isChecked(), !checked);
}

void TestGCheckBox::iconSitsRightOfTheBox()
{
    Fixture f;
    // A fixed size makes the expected positions computable.
    f.box->issueIcon()->resize(16, 16);
    f.box->setGeometry(10, 20, 100, 21);
    f.box->setError(makeValidationError(QStringLiteral("shown")));
    f.panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.panel));

    QCOMPARE(f.box->issueIcon()->parentWidget(), &f.panel);
    // The icon starts 5 past the right edge, 10 + 100 + 5 = 115, and is centred in height, 20 +
    // (21 - 16) / 2 = 22 with the half dropped.
    QCOMPARE(f.box->issueIcon()->pos(), QPoint(115, 22));
    QVERIFY(f.box->issueIcon()->isVisible());

    // The icon is a sibling and does not move along by itself, so the box has to place it again:
    // 30 + 100 + 5 = 135 and 40 + 2 = 42.
    f.box->move(30, 40);
    QCOMPARE(f.box->issueIcon()->pos(), QPoint(135, 42));
}

void TestGCheckBox::ignoringAWarningHidesTheIcon()
{
    Fixture f;
    // A stored warning would keep its earlier answer to being ignored, so the second validation
    // needs a new one.
    f.check->freshWarning = true;
    f.box->setValue(true);
    QVERIFY(f.box->issueIcon()->hasIssues());

    GGlobalIgnoreList::instance()->ignore(warningKey);

    QVERIFY(!f.box->issueIcon()->hasIssues());
    // Asked once for the new state and once more because the ignore list changed.
    QCOMPARE(f.check->asked.size(), 2);
}

void TestGCheckBox::iconGoesWithTheBox()
{
    QWidget panel;
    auto *box = new GCheckBox(&panel);
    box->setError(makeValidationError(QStringLiteral("shown")));
    const QPointer<GPopupIcon> icon = box->issueIcon();
    // The icon is a child of the panel, so Qt does not delete it with the box; the box has to do
    // that itself.
    QCOMPARE(icon->parentWidget(), &panel);

    delete box;
    QVERIFY(icon.isNull());

    auto *lone = new GCheckBox(nullptr);
    const QPointer<GPopupIcon> loneIcon = lone->issueIcon();
    QCOMPARE(loneIcon->parentWidget(), lone);
    lone->setError(makeValidationError(QStringLiteral("shown")));
    // Without a parent the box holds the icon inside itself; showing an issue must not turn it
    // into a separate window.
    QVERIFY(!loneIcon->isWindow());
    delete lone;
    QVERIFY(loneIcon.isNull());
}

void TestGCheckBox::boxOutlivingItsFirstParentGetsANewIcon()
{
    QWidget panel;
    auto *first = new QWidget(&panel);
    auto *box = new GCheckBox(first);
    auto *check = new StateCheck;
    box->addCallback(check);
    QWidget other;
    // Moves the box out before its first parent is deleted, or it would go too. The icon stays
    // behind and is deleted there, so issueIcon() is null until an issue needs showing again.
    box->setParent(&other);
    delete first;
    QVERIFY(!box->issueIcon());

    check->answer = makeValidationError(QStringLiteral("shown"));
    box->setValue(true);
    box->setError(makeValidationError(QStringLiteral("also shown")));

    QVERIFY(box->issueIcon());
    // The new icon belongs to the parent the box has now.
    QCOMPARE(box->issueIcon()->parentWidget(), &other);
    QVERIFY(box->issueIcon()->hasIssues());
}

VELTRANE_TEST_WIDGETS_MAIN(TestGCheckBox)
#include "tst_gcheckbox.moc"
