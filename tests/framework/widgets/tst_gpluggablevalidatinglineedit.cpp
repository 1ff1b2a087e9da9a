/*
 * Tests a line edit that takes its verdict from checks added at run time. A test adds checks
 * through addCallback, changes the text by typing or setText, then reads validationStates for the
 * issues and validState for the summary. FixedCheck is a check object with a validate of its own,
 * while Composite has a member function that gets wrapped as a check. The checks are created with
 * new and handed over: the edit deletes them when it is destroyed.
 */
#include "gpluggablevalidatinglineedit.h"
#include "gpluggablevalidatorcallback.h"
#include "issuemessages.h"
#include "testmain.h"

namespace {

// A check that reports one issue of its severity and counts its deletion.
class FixedCheck : public GPluggableValidatorCallbackBase<QString>
{
public:
    FixedCheck(int severity, const QString &message, int *deletions = nullptr)
        : severity(severity), message(message), deletions(deletions)
    {
    }
    ~FixedCheck() override
    {
        // The counter is optional. When given, it must outlive the edit, since this destructor
        // runs during the edit's destruction.
        if (deletions)
            ++*deletions;
    }

    GValidationStateList validate(QObject *widget, const QString &value) override
    {
        // One entry is added per call, so the lengths of both lists also tell how often the check
        // ran.
        widgets.append(widget);
        values.append(value);
        return {
            GValidationState(severity, QStringLiteral("check.%1").arg(message), nullptr, message)};
    }

    const int severity;
    const QString message;
    int *const deletions;
    QList<QObject *> widgets;
    QStringList values;
};

// A composite widget whose own method checks the inner edit's text.
class Composite
{
public:
    // An empty list means that there is no objection.
    GValidationStateList rejectSpaces(QObject *widget, QString value)
    {
        askedBy = widget;
        return value.contains(QLatin1Char(' ')) ? makeValidationError(QStringLiteral("no spaces"))
                                                : GValidationStateList();
    }

    QObject *askedBy = nullptr;
};

} // namespace

class TestGPluggableValidatingLineEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyTextIsValidWithoutChecks();
    void checksReportInTheOrderTheyWereAdded();
    void anErrorMakesTheEditInvalid_data();
    void anErrorMakesTheEditInvalid();
    void memberFunctionCheckGetsTheEditAndItsText();
    void destroyingTheEditDeletesEachCheckOnce();
    void holderIsFoundByItsName();
};

void TestGPluggableValidatingLineEdit::everyTextIsValidWithoutChecks()
{
    GPluggableValidatingLineEdit edit(nullptr);
    QTest::keyClicks(&edit, QStringLiteral("any text ?!"));
    QCOMPARE(edit.validState(), int(GBaseValidatingLineEdit::Valid));
    // A direct call with a null string also yields an empty list.
    QCOMPARE(edit.validate(QString()).size(), 0);
}

void TestGPluggableValidatingLineEdit::checksReportInTheOrderTheyWereAdded()
{
    GPluggableValidatingLineEdit edit(nullptr);
    auto *first = new FixedCheck(GValidationState::Information, QStringLiteral("first"));
    // Built with the same message as the first, so key, severity and text of the two issues are
    // equal.
    auto *second = new FixedCheck(GValidationState::Information, QStringLiteral("first"));
    edit.addCallback(first);
    edit.addCallback(second);

    edit.setText(QStringLiteral("abc"));
    // The same issue twice: nothing is merged.
    QCOMPARE(issueMessages(edit.validationStates()), QStringList({"first", "first"}));
    // Exactly one entry: setText ran the check once, and adding it did not run it beforehand.
    QCOMPARE(first->widgets, QList<QObject *>({&edit}));
    QCOMPARE(second->values, QStringList({"abc"}));
    // Information alone is enough to move the state from Valid to Warnings.
    QCOMPARE(edit.validState(), int(GBaseValidatingLineEdit::Warnings));
}

void TestGPluggableValidatingLineEdit::anErrorMakesTheEditInvalid_data()
{
    QTest::addColumn<int>("firstSeverity");
    QTest::addColumn<int>("secondSeverity");
    QTest::addColumn<int>("state");

    // This row and the next swap the severities, so a state taken from only the first or only the
    // last check would fail one of them.
    QTest::newRow("error, warning")
        << int(GValidationState::Error) << int(GValidationState::Warning)
        << int(GBaseValidatingLineEdit::Invalid);
    QTest::newRow("warning, error")
        << int(GValidationState::Warning) << int(GValidationState::Error)
        << int(GBaseValidatingLineEdit::Invalid);
    QTest::newRow("information, warning")
        << int(GValidationState::Information) << int(GValidationState::Warning)
        << int(GBaseValidatingLineEdit::Warnings);
}

void TestGPluggableValidatingLineEdit::anErrorMakesTheEditInvalid()
{
    QFETCH(int, firstSeverity);
    QFETCH(int, secondSeverity);
    QFETCH(int, state);

    GPluggableValidatingLineEdit edit(nullptr);
    edit.addCallback(new FixedCheck(firstSeverity, QStringLiteral("one")));
    edit.addCallback(new FixedCheck(secondSeverity, QStringLiteral("two")));
    QTest::keyClick(&edit, Qt::Key_A);

    QCOMPARE(edit.validState(), state);
    // Both messages are listed even when the first is an error, so validation does not stop there.
    QCOMPARE(issueMessages(edit.validationStates()), QStringList({"one", "two"}));
}

void TestGPluggableValidatingLineEdit::memberFunctionCheckGetsTheEditAndItsText()
{
    // Declared before the edit and so destroyed after it, because the callback owned by the edit
    // points to this object.
    Composite composite;
    GPluggableValidatingLineEdit edit(nullptr);
    edit.addCallback(
        new GPluggableValidatorCallback<QString, Composite>(&composite, &Composite::rejectSpaces));

    // Typed key by key, the text becomes "a", "a " and "a b". The last two are both rejected, yet
    // one message is expected: a new run replaces the earlier issues.
    QTest::keyClicks(&edit, QStringLiteral("a b"));
    QCOMPARE(composite.askedBy, &edit);
    QCOMPARE(issueMessages(edit.validationStates()), QStringList({"no spaces"}));
    QVERIFY(!edit.isValid());
}

void TestGPluggableValidatingLineEdit::destroyingTheEditDeletesEachCheckOnce()
{
    int firstDeletions = 0;
    int secondDeletions = 0;
    {
        // The inner scope ends the edit's life while the counters are still there to be read.
        GPluggableValidatingLineEdit edit(nullptr);
        edit.addCallback(
            new FixedCheck(GValidationState::Error, QStringLiteral("x"), &firstDeletions));
        edit.addCallback(
            new FixedCheck(GValidationState::Error, QStringLiteral("y"), &secondDeletions));
        QTest::keyClick(&edit, Qt::Key_A);
        // Running the checks must not use them up.
        QCOMPARE(firstDeletions + secondDeletions, 0);
    }
    QCOMPARE(firstDeletions, 1);
    QCOMPARE(secondDeletions, 1);
}

void TestGPluggableValidatingLineEdit::holderIsFoundByItsName()
{
    GPluggableValidatingLineEdit edit(nullptr);
    GPluggableValidator<QString> *holder = &edit;
    // qt_metacast returns an untyped pointer, so it must already point to the GPluggableValidator
    // base part, whose address can differ from that of the edit itself.
    QCOMPARE(edit.qt_metacast("GPluggableValidator<QString>"), static_cast<void *>(holder));
}

VELTRANE_TEST_WIDGETS_MAIN(TestGPluggableValidatingLineEdit)
#include "tst_gpluggablevalidatinglineedit.moc"
