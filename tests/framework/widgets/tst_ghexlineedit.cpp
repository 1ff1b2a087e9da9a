/*
 * Checks an edit for hexadecimal text along the way from typed text to bound property. Text is
 * validated against the allowed characters, the length limits and added checks; if it passes, its
 * lower case form is written to the holder and announced, while the edit keeps the text as typed.
 * Changes made on the holder travel the other way and are shown in the edit. In the tests that
 * bind, the holder is declared before the edit and therefore outlives it.
 */
#include "boundobjects.h"
#include "ghexlineedit.h"
#include "gpluggablevalidatorcallbackbase.h"
#include "issuemessages.h"
#include "testmain.h"

namespace {

const QString patternError
    = QStringLiteral("Not a valid hexadecimal value. Allowed characters are 0-9 a-f.");

// Counts how often the edit asks it; reports nothing.
class CountingCheck : public GPluggableValidatorCallbackBase<QString>
{
public:
    // The counter belongs to the test and is reached through the pointer, so it has to exist
    // whenever the edit validates.
    explicit CountingCheck(int *calls) : calls(calls) { }

    GValidationStateList validate(QObject *, const QString &) override
    {
        ++*calls;
        return GValidationStateList();
    }

private:
    int *calls;
};

} // namespace

// Each test builds its own edit, so neither limits nor bindings carry over from one slot or data
// row to the next.
class TestGHexLineEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textsAreCheckedAgainstTheLimits_data();
    void textsAreCheckedAgainstTheLimits();
    void errorsCannotBeIgnored();
    void newLimitsApplyAtTheNextValidation();
    void notifyingSetterDoesNotResetTheTypedText_data();
    void notifyingSetterDoesNotResetTheTypedText();
    void outsideChangeIsShown();
    void mixinAndHolderAreFoundByName();
};

void TestGHexLineEdit::textsAreCheckedAgainstTheLimits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("checksRun");
    // A null text when nothing may be written.
    QTest::addColumn<QString>("written");

    const int defaultMinimum = 1;
    const int defaultMaximum = 100000;
    // Blank text is valid although its trimmed length is below the minimum of 1. It is written as
    // an empty string, and the added checks are not asked.
    QTest::newRow("blank") << "  " << defaultMinimum << defaultMaximum << QStringList() << false
                           << "";
    QTest::newRow("mixed case") << "AbC12" << defaultMinimum << defaultMaximum << QStringList()
                                << true << "abc12";
    QTest::newRow("leading blank") << " ab" << defaultMinimum << defaultMaximum
                                   << QStringList({patternError}) << true << QString();
    // A wrong character does not keep the added checks from running, but a wrong length does:
    // compare this row with the ones that miss a limit.
    QTest::newRow("not hex") << "xyz" << defaultMinimum << defaultMaximum
                             << QStringList({patternError}) << true << QString();
    QTest::newRow("exact length missed")
        << "abc" << 8 << 8
        << QStringList({"The value must consist of 8 hex characters (currently: 3)"}) << false
        << QString();
    QTest::newRow("exact length met")
        << "0123abcd" << 8 << 8 << QStringList() << true << "0123abcd";
    QTest::newRow("not hex and too short")
        << "xyz" << 8 << 8
        << QStringList({patternError, "The value must consist of 8 hex characters (currently: 3)"})
        << false << QString();
    QTest::newRow("too short") << "ab" << 3 << 6
                               << QStringList({"Minimum length: 3 hex characters (currently: 2)"})
                               << false << QString();
    QTest::newRow("too long") << "1234567" << 4 << 6
                              << QStringList({"Maximum length: 6 hex characters (currently: 7"})
                              << false << QString();
    // Without its blanks the text has five characters and meets the maximum of 5, so no length
    // message appears. The blanks still break the character rule, as in the row with a leading
    // blank.
    QTest::newRow("trimmed length counts")
        << " 12345 " << 4 << 5 << QStringList({patternError}) << true << QString();
}

void TestGHexLineEdit::textsAreCheckedAgainstTheLimits()
{
    QFETCH(QString, text);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QStringList, messages);
    QFETCH(bool, checksRun);
    QFETCH(QString, written);

    CountingHolder holder(false);
    // This is not a hexadecimal value, so it cannot be mistaken for something the edit wrote.
    holder.setText(QStringLiteral("untouched"));
    GHexLineEdit edit(nullptr);
    int checkCalls = 0;
    edit.addCallback(new CountingCheck(&checkCalls));
    edit.setMinimumLength(minimum);
    edit.setMaximumLength(maximum);
    edit.bindToProperty(&holder, "text", true);
    QSignalSpy announced(&edit, &GHexLineEdit::stringValueChanged);

    edit.setText(text);
    QCOMPARE(issueMessages(edit.validationStates()), messages);
    // The count is not reset after binding, so a row that expects no checks also requires that
    // binding ran none.
    QCOMPARE(checkCalls > 0, checksRun);
    QCOMPARE(edit.text(), text);
    // Null and empty differ here: a null string marks a row where nothing may be written, while
    // the blank row expects an empty, non-null string to be written.
    if (written.isNull()) {
        QCOMPARE(edit.validState(), int(GBaseValidatingLineEdit::Invalid));
        QCOMPARE(holder.text(), QStringLiteral("untouched"));
        QCOMPARE(announced.count(), 0);
    } else {
        QCOMPARE(edit.validState(), int(GBaseValidatingLineEdit::Valid));
        QCOMPARE(holder.text(), written);
        QCOMPARE(announced.count(), 1);
        QCOMPARE(announced.first().first().toString(), written);
    }
}

void TestGHexLineEdit::errorsCannotBeIgnored()
{
    GHexLineEdit edit(nullptr);
    edit.setText(QStringLiteral("xyz"));
    const GValidationStateList issues = edit.validationStates();
    QCOMPARE(issues.size(), 1);
    QCOMPARE(issues.first().severity(), int(GValidationState::Error));
    // The issue is a plain error with an empty ignore key, and it is not marked as ignored.
    QCOMPARE(issues.first().ignoreKey(), QString());
    QVERIFY(!issues.first().isIgnored());
}

void TestGHexLineEdit::newLimitsApplyAtTheNextValidation()
{
    GHexLineEdit edit(nullptr);
    edit.setText(QStringLiteral("abcd"));
    QVERIFY(edit.isValid());

    // Setting a limit does not validate by itself. The four characters stay valid under the new
    // minimum of 6 until reValidate() measures them again.
    edit.setMinimumLength(6);
    QVERIFY(edit.isValid());
    edit.reValidate();
    QCOMPARE(issueMessages(edit.validationStates()),
             QStringList({"Minimum length: 6 hex characters (currently: 4)"}));
}

void TestGHexLineEdit::notifyingSetterDoesNotResetTheTypedText_data()
{
    QTest::addColumn<bool>("echo");
    QTest::newRow("notifies on change") << false;
    QTest::newRow("notifies on every write") << true;
}

// The holder stores lower case and notifies while the edit is still handling a key. If that
// notification were shown, "ACb" would become "acb" and the cursor would lose its place after the
// C. The Left key puts the cursor in mid text so that such a jump can be seen.
void TestGHexLineEdit::notifyingSetterDoesNotResetTheTypedText()
{
    QFETCH(bool, echo);

    CountingHolder holder(echo);
    GHexLineEdit edit(nullptr);
    edit.bindToProperty(&holder, "text", false);
    QTest::keyClicks(&edit, QStringLiteral("Ab"));
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClicks(&edit, QStringLiteral("C"));

    QCOMPARE(edit.text(), QStringLiteral("ACb"));
    QCOMPARE(edit.cursorPosition(), 2);
    QCOMPARE(holder.text(), QStringLiteral("acb"));
}

void TestGHexLineEdit::outsideChangeIsShown()
{
    CountingHolder holder(false);
    holder.setText(QStringLiteral("00ff"));
    GHexLineEdit edit(nullptr);
    edit.bindToProperty(&holder, "text", false);
    QCOMPARE(edit.text(), QStringLiteral("00ff"));

    holder.setText(QStringLiteral("BEEF"));
    QCOMPARE(edit.text(), QStringLiteral("BEEF"));
    // Showing an outside value also validates it and writes it back in lower case, yet the edit
    // goes on showing the capitals.
    QCOMPARE(holder.text(), QStringLiteral("beef"));
}

void TestGHexLineEdit::mixinAndHolderAreFoundByName()
{
    GHexLineEdit edit(nullptr);
    GPropertyWidget *binding = &edit;
    GPluggableValidator<QString> *holder = &edit;
    // The edit has several base classes, and each base part may lie at its own address. The lookup
    // by name must return the address of the named part, since the caller casts the untyped
    // pointer straight to that type.
    QCOMPARE(edit.qt_metacast("GPropertyWidget"), static_cast<void *>(binding));
    QCOMPARE(edit.qt_metacast("GPluggableValidator<QString>"), static_cast<void *>(holder));
}

VELTRANE_TEST_WIDGETS_MAIN(TestGHexLineEdit)
#include "tst_ghexlineedit.moc"
