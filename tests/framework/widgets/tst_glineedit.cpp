/*
 * Drives a GLineEdit with simulated keystrokes and checks what follows: the validation state, the
 * text colour, the issue icon, the signals sent and the writes to a bound property. Each test
 * builds its own Fixture, whose MarkCheck decides from the characters in the text whether it is an
 * error, a warning or valid, so a single key moves the edit from one state to another. Spies in
 * the fixture record the signals in order. The ignore list is shared by the whole process, so
 * cleanup() empties it after each test.
 */
#include "boundobjects.h"
#include "gglobalignorelist.h"
#include "glineedit.h"
#include "gpluggablevalidatorcallbackbase.h"
#include "gpopupicon.h"
#include "lineedithelpers.h"
#include "spyarguments.h"
#include "testmain.h"

namespace {

// Ignoring works by key, so the check and the test that ignores its warning have to use this same
// constant.
const QString warningKey = QStringLiteral("lineedit.test.warning");

// Texts holding "!" are errors, texts holding "?" get an ignorable warning.
class MarkCheck : public GPluggableValidatorCallbackBase<QString>
{
public:
    GValidationStateList validate(QObject *, const QString &value) override
    {
        // The error is looked for first and returns at once, so "a!?" gives one error and no
        // warning.
        if (value.contains(QLatin1Char('!')))
            return makeValidationError(QStringLiteral("no exclamation marks"));
        // Carries the key, which is what lets GGlobalIgnoreList silence it; the error above is
        // made without one.
        if (value.contains(QLatin1Char('?')))
            return makeValidationWarning(warningKey, QStringLiteral("a question"));
        return GValidationStateList();
    }
};

struct Fixture
{
    Fixture() : edit(nullptr)
    {
        edit.addCallback(new MarkCheck);
        edit.resize(200, 30);
    }

    // Declared before the spies because members are initialised in declaration order and each spy
    // connects to the edit in its initialiser.
    GLineEdit edit;
    // The signal is overloaded, so QOverload has to pick the form without arguments here and the
    // bool form below.
    QSignalSpy validChanged {&edit, QOverload<>::of(&GBaseValidatingLineEdit::validChanged)};
    QSignalSpy validChangedTo {&edit, QOverload<bool>::of(&GBaseValidatingLineEdit::validChanged)};
    QSignalSpy announced {&edit, &GLineEdit::stringValueChanged};
};

} // namespace

class TestGLineEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void firstKeystrokeAnnouncesTheState_data();
    void firstKeystrokeAnnouncesTheState();
    void typingBackTheInitialTextWritesNothing();
    void validTextIsWrittenAndAnnounced_data();
    void validTextIsWrittenAndAnnounced();
    void setterNotifyingOnEveryWriteIsWrittenOncePerKeystroke();
    void outsideChangeIsShown();
    void iconSitsInsideTheRightEdgeWhileIssuesShow();
    void ignoringTheOnlyWarningMakesTheTextValid();
    void returnIsPassedOnOnlyForValidText();
    void mixinAndHolderAreFoundByName();
};

void TestGLineEdit::cleanup()
{
    // Without this, a warning ignored in one test would leave every later "?" text valid.
    GGlobalIgnoreList::instance()->clear();
}

void TestGLineEdit::firstKeystrokeAnnouncesTheState_data()
{
    QTest::addColumn<QChar>("key");
    QTest::addColumn<int>("state");

    QTest::newRow("valid") << QChar('a') << int(GBaseValidatingLineEdit::Valid);
    QTest::newRow("warning") << QChar('?') << int(GBaseValidatingLineEdit::Warnings);
    QTest::newRow("error") << QChar('!') << int(GBaseValidatingLineEdit::Invalid);
}

void TestGLineEdit::firstKeystrokeAnnouncesTheState()
{
    QFETCH(QChar, key);
    QFETCH(int, state);

    Fixture f;
    QCOMPARE(f.edit.validState(), int(GBaseValidatingLineEdit::Unchanged));
    QTest::keyClicks(&f.edit, QString(key));

    QCOMPARE(f.edit.validState(), state);
    QCOMPARE(f.validChanged.count(), 1);
    QCOMPARE(f.validChangedTo.count(), 1);
    // The bool is true for Valid alone: the warning row expects false, just like the error row.
    QCOMPARE(f.validChangedTo.first().first().toBool(), state == GBaseValidatingLineEdit::Valid);

    // A second keystroke of the same kind keeps the state and says nothing.
    QTest::keyClicks(&f.edit, QString(key));
    QCOMPARE(f.validChanged.count(), 1);
}

void TestGLineEdit::typingBackTheInitialTextWritesNothing()
{
    Fixture f;
    const QColor normal = textColor(&f.edit);
    CountingHolder holder(false);
    f.edit.bindToProperty(&holder, "text", true);
    f.edit.setInitialText(QStringLiteral("abc"));
    // An initial text is shown in gray, and the state stays Unchanged as long as nobody has typed.
    QCOMPARE(textColor(&f.edit), QColor(Qt::gray));
    QCOMPARE(f.edit.validState(), int(GBaseValidatingLineEdit::Unchanged));

    QTest::keyClick(&f.edit, Qt::Key_Backspace);
    QCOMPARE(holder.text(), QStringLiteral("ab"));
    // Taken after Backspace has written "ab", so that any write caused by the next key shows up as
    // a difference.
    const int writes = holder.textWrites;

    QTest::keyClick(&f.edit, Qt::Key_C);
    QCOMPARE(f.edit.text(), QStringLiteral("abc"));
    QCOMPARE(f.edit.validState(), int(GBaseValidatingLineEdit::Unchanged));
    // Back at "abc" the state is Unchanged again, but the gray does not return: the colour follows
    // whether the user has edited, not whether the text matches.
    QCOMPARE(textColor(&f.edit), normal);
    QCOMPARE(holder.textWrites, writes);
    QCOMPARE(firstArguments<QString>(f.announced), QStringList({"ab"}));
}

void TestGLineEdit::validTextIsWrittenAndAnnounced_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("announced");

    QTest::newRow("valid") << "ok"
                           << "ok" << QStringList({"o", "ok"});
    QTest::newRow("warning") << "o?"
                             << "o?" << QStringList({"o", "o?"});
    // After "o" the property holds "o"; the "!" makes the text invalid, so the field shows "o!"
    // while the property and the announcements stop at "o".
    QTest::newRow("error kept in the field") << "o!"
                                             << "o" << QStringList({"o"});
}

void TestGLineEdit::validTextIsWrittenAndAnnounced()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QStringList, announced);

    Fixture f;
    PropertyHolder holder;
    f.edit.bindToProperty(&holder, "textValue", false);
    // Drops whatever binding itself announced, so that the list compared below comes from the
    // keystrokes alone.
    f.announced.clear();
    QTest::keyClicks(&f.edit, typed);

    QCOMPARE(f.edit.text(), typed);
    QCOMPARE(holder.property("textValue").toString(), written);
    QCOMPARE(firstArguments<QString>(f.announced), announced);
}

void TestGLineEdit::setterNotifyingOnEveryWriteIsWrittenOncePerKeystroke()
{
    Fixture f;
    CountingHolder holder(true);
    f.edit.bindToProperty(&holder, "text", false);
    // Binding may write too, so the test counts from here: three keys must give exactly three
    // writes. A notification from the holder that led to another write would raise the difference
    // above 3.
    const int writesAtBinding = holder.textWrites;
    f.announced.clear();

    QTest::keyClicks(&f.edit, QStringLiteral("abc"));
    QCOMPARE(holder.text(), QStringLiteral("abc"));
    QCOMPARE(holder.textWrites - writesAtBinding, 3);
    QCOMPARE(firstArguments<QString>(f.announced), QStringList({"a", "ab", "abc"}));
}

void TestGLineEdit::outsideChangeIsShown()
{
    Fixture f;
    CountingHolder holder(false);
    f.edit.bindToProperty(&holder, "text", false);

    holder.setText(QStringLiteral("from outside"));
    QCOMPARE(f.edit.text(), QStringLiteral("from outside"));
    QCOMPARE(firstArguments<QString>(f.announced).last(), QStringLiteral("from outside"));
    // An invalid text is shown but not written back.
    const int writes = holder.textWrites;
    holder.setText(QStringLiteral("bad!"));
    QCOMPARE(f.edit.text(), QStringLiteral("bad!"));
    // The one extra write is the test's own setText(); an edit that wrote "bad!" back would make
    // it two.
    QCOMPARE(holder.textWrites, writes + 1);
}

void TestGLineEdit::iconSitsInsideTheRightEdgeWhileIssuesShow()
{
    Fixture f;
    GPopupIcon *icon = f.edit.findChild<GPopupIcon *>();
    QVERIFY(icon);
    f.edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.edit));

    QTest::keyClicks(&f.edit, QStringLiteral("a!"));
    QVERIFY(!icon->isHidden());
    QCOMPARE(f.edit.textMargins().right(), 30);
    // QRect::right() is left + width - 1, hence the + 1. The icon ends 10 pixels inside the edit,
    // within the 30 pixel text margin that keeps the text from running under it.
    QCOMPARE(icon->geometry().right() + 1, f.edit.width() - 10);
    QCOMPARE(icon->y(), f.edit.height() / 2 - icon->height() / 2);

    f.edit.resize(317, 41);
    QCOMPARE(icon->geometry().right() + 1, 317 - 10);
    // Integer division: 41 / 2 is 20, so the expected y is 20 minus half the icon's height. The
    // resize must move the icon without any new keystroke.
    QCOMPARE(icon->y(), 41 / 2 - icon->height() / 2);

    QTest::keyClick(&f.edit, Qt::Key_Backspace);
    QVERIFY(icon->isHidden());
    QCOMPARE(f.edit.textMargins().right(), 0);
}

void TestGLineEdit::ignoringTheOnlyWarningMakesTheTextValid()
{
    Fixture f;
    GPopupIcon *icon = f.edit.findChild<GPopupIcon *>();
    QTest::keyClicks(&f.edit, QStringLiteral("why?"));
    QCOMPARE(f.edit.validState(), int(GBaseValidatingLineEdit::Warnings));
    // The edit is never shown in this test. isHidden() asks only about the icon's own flag,
    // whereas isVisible() would be false for any child of an unshown window.
    QVERIFY(!icon->isHidden());

    // No key is pressed after this, so the edit itself has to react to the change in the list. The
    // bool signal has then gone true at "w", false at "why?" and true again.
    GGlobalIgnoreList::instance()->ignore(warningKey);
    QCOMPARE(f.edit.validState(), int(GBaseValidatingLineEdit::Valid));
    QVERIFY(icon->isHidden());
    QCOMPARE(f.edit.textMargins().right(), 0);
    QCOMPARE(f.validChangedTo.last().first().toBool(), true);
}

void TestGLineEdit::returnIsPassedOnOnlyForValidText()
{
    Fixture f;
    QSignalSpy validReturn(&f.edit, &GBaseValidatingLineEdit::validReturnPressed);
    // The slot is called by its name as a string, so renaming it breaks this test at run time, not
    // when it is compiled.
    connect(&f.edit, &QLineEdit::returnPressed, &f.edit,
            [&f] { QMetaObject::invokeMethod(&f.edit, "slotReturnPressed"); });

    // Neither Return may pass: the first meets the Unchanged state, the second the Invalid one.
    QTest::keyClick(&f.edit, Qt::Key_Return);
    QTest::keyClicks(&f.edit, QStringLiteral("!"));
    QTest::keyClick(&f.edit, Qt::Key_Return);
    QCOMPARE(validReturn.count(), 0);

    QTest::keyClick(&f.edit, Qt::Key_Backspace);
    // A text with only a warning counts as good enough, so this Return is the one that gets
    // through.
    QTest::keyClicks(&f.edit, QStringLiteral("?"));
    QTest::keyClick(&f.edit, Qt::Key_Return);
    QCOMPARE(validReturn.count(), 1);
}

void TestGLineEdit::mixinAndHolderAreFoundByName()
{
    GLineEdit edit(nullptr);
    GPropertyWidget *binding = &edit;
    GPluggableValidator<QString> *holder = &edit;
    // With several base classes a base may lie at another address than the object itself, so the
    // expected pointers come from real conversions to each base and not from &edit.
    QCOMPARE(edit.qt_metacast("GPropertyWidget"), static_cast<void *>(binding));
    QCOMPARE(edit.qt_metacast("GPluggableValidator<QString>"), static_cast<void *>(holder));
}

VELTRANE_TEST_WIDGETS_MAIN(TestGLineEdit)
#include "tst_glineedit.moc"
