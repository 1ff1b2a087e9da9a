#include "commandregistry.h"
#include "gaction.h"
#include "testmain.h"
#include "textkeys.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

class TestGAction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void newActionHasNoMenuRole_data();
    void newActionHasNoMenuRole();
    void hookRunsBeforeTheParentsSlot();
    void emptyHookLeavesOnlyOwnConnections();
    void unknownSlotStillBuildsTheAction();
    void triggerFinishesTheOpenEditFirst_data();
    void triggerFinishesTheOpenEditFirst();
    void separatorIsParentless();
    void everyActionIsARegisteredCommand();
    void theGateEndsTheOpenEdit();
    void aRepeatedIdIsReportedAndFindsNothing();
    void aFieldsTextKeysAreNoShortcuts_data();
    void aFieldsTextKeysAreNoShortcuts();
    void theHistoryKeysAreAFieldsOnlyForWhatWasTyped_data();
    void theHistoryKeysAreAFieldsOnlyForWhatWasTyped();
};

namespace {

// Records, in order, what a trigger reached.
class Recorder : public QObject
{
    Q_OBJECT

public:
    QStringList calls;

public Q_SLOTS:
    void onTriggered() { calls.append(QStringLiteral("slot")); }
};

} // namespace

void TestGAction::cleanup()
{
    GAction::setTriggeredHook({});
}

void TestGAction::newActionHasNoMenuRole_data()
{
    QTest::addColumn<int>("constructor");
    QTest::newRow("parent only") << 0;
    QTest::newRow("text") << 1;
    QTest::newRow("icon and text") << 2;
}

void TestGAction::newActionHasNoMenuRole()
{
    QFETCH(int, constructor);
    QObject parent;
    GAction *action = constructor == 0 ? new GAction(&parent)
        : constructor == 1             ? new GAction(QStringLiteral("Quit"), &parent)
                                       : new GAction(QIcon(), QStringLiteral("Quit"), &parent);
    QCOMPARE(action->menuRole(), QAction::NoRole);
    QCOMPARE(action->parent(), &parent);
}

void TestGAction::hookRunsBeforeTheParentsSlot()
{
    Recorder parent;
    auto *earlier = new GAction(QStringLiteral("Earlier"), &parent, SLOT(onTriggered()));
    QList<QAction *> hooked;
    GAction::setTriggeredHook([&](QAction *action) {
        hooked.append(action);
        parent.calls.append(QStringLiteral("hook"));
    });
    auto *later = new GAction(QStringLiteral("Later"), &parent, SLOT(onTriggered()));

    earlier->trigger();
    later->trigger();
    QCOMPARE(parent.calls,
             (QStringList {QStringLiteral("hook"), QStringLiteral("slot"), QStringLiteral("hook"),
                           QStringLiteral("slot")}));
    QCOMPARE(hooked, (QList<QAction *> {earlier, later}));
}

void TestGAction::emptyHookLeavesOnlyOwnConnections()
{
    Recorder parent;
    GAction action(QStringLiteral("Plain"), &parent, SLOT(onTriggered()));
    action.trigger();
    QCOMPARE(parent.calls, QStringList {QStringLiteral("slot")});
}

void TestGAction::unknownSlotStillBuildsTheAction()
{
    Recorder parent;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No such slot")));
    GAction action(QStringLiteral("Broken"), &parent, SLOT(missing()));
    action.trigger();
    QVERIFY(parent.calls.isEmpty());
    QCOMPARE(action.text(), QStringLiteral("Broken"));
}

void TestGAction::triggerFinishesTheOpenEditFirst_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("hiddenWhenFinished");
    QTest::addColumn<QStringList>("calls");
    const QStringList finishedThenSlot {QStringLiteral("finished"), QStringLiteral("slot")};
    QTest::newRow("tool button") << false << true << false << finishedThenSlot;
    QTest::newRow("key") << true << true << false << finishedThenSlot;
    QTest::newRow("tool button, the field gone with its edit")
        << false << true << true << finishedThenSlot;
    QTest::newRow("no field has the focus")
        << false << false << false << QStringList {QStringLiteral("slot")};
}

// A tool button takes no focus and a key leaves it where it is: the trigger
// still ends the field's edit before the slot runs, and the field keeps the
// focus while it is shown.
void TestGAction::triggerFinishesTheOpenEditFirst()
{
    QFETCH(bool, byKey);
    QFETCH(bool, typed);
    QFETCH(bool, hiddenWhenFinished);
    QFETCH(QStringList, calls);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    auto *button = new QToolButton(&window);
    layout->addWidget(field);
    layout->addWidget(button);
    Recorder parent;
    auto *action = new GAction(QStringLiteral("Command"), &parent, SLOT(onTriggered()));
    action->setShortcut(Qt::Key_F5);
    button->setDefaultAction(action);
    connect(field, &QLineEdit::editingFinished, &parent, [&] {
        parent.calls.append(QStringLiteral("finished"));
        if (hiddenWhenFinished)
            field->hide();
    });
    if (!typed)
        field->setFocusPolicy(Qt::NoFocus);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (typed) {
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("12"));
    }

    if (byKey)
        QTest::keyClick(field, Qt::Key_F5);
    else
        QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(parent.calls, calls);
    QCOMPARE(field->hasFocus(), typed && !hiddenWhenFinished);
}

void TestGAction::separatorIsParentless()
{
    QScopedPointer<GAction> separator(GAction::createSeparator());
    QVERIFY(separator->isSeparator());
    QVERIFY(!separator->parent());
    QCOMPARE(separator->menuRole(), QAction::NoRole);
}

// Made, every action is in the registry under the id its maker gives it,
// found through its owner; destroyed, it is gone.
void TestGAction::everyActionIsARegisteredCommand()
{
    QObject window;
    QObject panel(&window);
    QObject other;
    auto *copy = new GAction(QStringLiteral("Copy"), &panel);
    copy->setObjectName(QStringLiteral("Shape.Copy"));
    auto *paste = new GAction(QIcon(), QStringLiteral("Paste"), &window);
    paste->setObjectName(QStringLiteral("Shape.Paste"));
    auto *elsewhere = new GAction(&other);
    elsewhere->setObjectName(QStringLiteral("Shape.Copy"));

    for (GAction *action : {copy, paste, elsewhere})
        QVERIFY(CommandRegistry::commands().contains(action));
    QCOMPARE(CommandRegistry::commandsOf(&window), (QList<GAction *> {copy, paste}));
    QCOMPARE(CommandRegistry::commandsOf(&panel), QList<GAction *> {copy});
    QCOMPARE(CommandRegistry::command(&window, QStringLiteral("Shape.Copy")), copy);
    QCOMPARE(CommandRegistry::command(&other, QStringLiteral("Shape.Copy")), elsewhere);
    QVERIFY(!CommandRegistry::command(&window, QStringLiteral("Shape.Cut")));

    delete copy;
    QVERIFY(!CommandRegistry::commands().contains(copy));
    QCOMPARE(CommandRegistry::commandsOf(&window), QList<GAction *> {paste});
}

// A command without an action of its own passes the same gate.
void TestGAction::theGateEndsTheOpenEdit()
{
    QWidget window;
    auto *field = new QLineEdit(&window);
    int finished = 0;
    connect(field, &QLineEdit::editingFinished, &window, [&finished] { ++finished; });
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("12"));
    CommandRegistry::start();
    QCOMPARE(finished, 1);
    QVERIFY(field->hasFocus());
}

// An id names one command under its topmost owner: a second command named
// with it is reported when named, the owner's list of repeats holds it, and
// a lookup finds neither. Under another owner, or in a window of its own
// such as a dialog, the id is free.
void TestGAction::aRepeatedIdIsReportedAndFindsNothing()
{
    QObject window;
    QObject panel(&window);
    QObject other;
    const QString id = QStringLiteral("Bits.All");
    auto *first = new GAction(&window);
    first->setObjectName(id);
    (new GAction(&other))->setObjectName(id);
    QVERIFY(CommandRegistry::repeatedIds(&window).isEmpty());
    QCOMPARE(CommandRegistry::command(&window, id), first);

    QTest::ignoreMessage(QtCriticalMsg, "the command id Bits.All is repeated");
    (new GAction(&panel))->setObjectName(id);
    QCOMPARE(CommandRegistry::repeatedIds(&window), QStringList {id});
    QTest::ignoreMessage(QtCriticalMsg, "the command id Bits.All is repeated");
    QVERIFY(!CommandRegistry::command(&window, id));
    QVERIFY(CommandRegistry::repeatedIds(&other).isEmpty());

    QWidget shown;
    auto *dialog = new QWidget(&shown, Qt::Dialog);
    (new GAction(&shown))->setObjectName(id);
    (new GAction(dialog))->setObjectName(id);
    QVERIFY(CommandRegistry::repeatedIds(&shown).isEmpty());
}

using FieldMaker = std::function<QWidget *(QWidget *parent)>;
Q_DECLARE_METATYPE(FieldMaker)

namespace {

// Every kind of text field, each with text in it.
QList<QPair<const char *, FieldMaker>> textFields()
{
    return {
        {"line edit",
         [](QWidget *parent) { return new QLineEdit(QStringLiteral("ab cd"), parent); }},
        {"spin box",
         [](QWidget *parent) {
             auto *spin = new QSpinBox(parent);
             spin->setValue(42);
             return spin;
         }},
        {"double spin box",
         [](QWidget *parent) {
             auto *spin = new QDoubleSpinBox(parent);
             spin->setValue(42);
             return spin;
         }},
        {"text edit",
         [](QWidget *parent) { return new QTextEdit(QStringLiteral("ab cd"), parent); }},
        {"plain text edit",
         [](QWidget *parent) { return new QPlainTextEdit(QStringLiteral("ab cd"), parent); }},
    };
}

// A window with the field alone and a command on the key, which counts
// the times it started.
class FieldWindow
{
public:
    FieldWindow(const FieldMaker &make, const QKeySequence &key)
    {
        auto *layout = new QVBoxLayout(&window);
        field = make(&window);
        layout->addWidget(field);
        auto *command = new GAction(QStringLiteral("Command"), &window);
        command->setObjectName(QStringLiteral("Edit.Command"));
        command->setShortcut(key);
        command->setShortcutContext(Qt::WindowShortcut);
        window.addAction(command);
        QObject::connect(command, &QAction::triggered, &window, [this] { ++started; });
    }

    // Shown and active, the keyboard in the field.
    bool focusField()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        field->setFocus();
        return QTest::qWaitFor([this] { return field->hasFocus(); });
    }

    static void press(const QKeySequence &key)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key[0] & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(key[0] & Qt::KeyboardModifierMask));
    }

    QWidget window;
    QWidget *field = nullptr;
    int started = 0;
};

} // namespace

// Every key a text field uses for its text, in every kind of text field:
// the key edits the text, and a command with that key as its shortcut does
// not start. A read-only field lets the keys that would change its text
// through.
void TestGAction::aFieldsTextKeysAreNoShortcuts_data()
{
    QTest::addColumn<FieldMaker>("make");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<bool>("fieldTakesIt");
    QList<QPair<const char *, FieldMaker>> fields = textFields();
    fields.append({"read-only line edit", [](QWidget *parent) {
                       auto *field = new QLineEdit(QStringLiteral("ab cd"), parent);
                       field->setReadOnly(true);
                       return field;
                   }});
    const QList<QPair<const char *, QKeySequence>> keys = textEditingKeys()
        + QList<QPair<const char *, QKeySequence>> {
            {"Cut", QKeySequence(QKeySequence::Cut)},
            {"Copy", QKeySequence(QKeySequence::Copy)},
            {"Select all", QKeySequence(QKeySequence::SelectAll)},
        };
    for (const auto &field : fields) {
        for (const auto &key : keys) {
            const bool readOnly = QByteArray(field.first).startsWith("read-only");
            const bool reading = key.second == QKeySequence(QKeySequence::Copy)
                || key.second == QKeySequence(QKeySequence::SelectAll);
            QTest::addRow("%s, %s", field.first, key.first)
                << field.second << key.second << (!readOnly || reading);
        }
    }
}

void TestGAction::aFieldsTextKeysAreNoShortcuts()
{
    QFETCH(FieldMaker, make);
    QFETCH(QKeySequence, key);
    QFETCH(bool, fieldTakesIt);
    FieldWindow window(make, key);
    QVERIFY(window.focusField());
    FieldWindow::press(key);
    QCOMPARE(window.started, fieldTakesIt ? 0 : 1);
}

void TestGAction::theHistoryKeysAreAFieldsOnlyForWhatWasTyped_data()
{
    QTest::addColumn<FieldMaker>("make");
    QTest::addColumn<QKeySequence>("key");
    // Typed before the key: nothing, a character deleted, or one deleted
    // and undone by the field's own undo key.
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("fieldTakesIt");
    const QList<QPair<const char *, FieldMaker>> fields = textFields();
    const QKeySequence undo(QKeySequence::Undo);
    const QKeySequence redo(QKeySequence::Redo);
    for (const auto &field : fields) {
        QTest::addRow("%s, undo, nothing typed", field.first)
            << field.second << undo << QString() << false;
        QTest::addRow("%s, undo, typed", field.first)
            << field.second << undo << QStringLiteral("typed") << true;
        QTest::addRow("%s, redo, nothing undone", field.first)
            << field.second << redo << QStringLiteral("typed") << false;
        QTest::addRow("%s, redo, typing undone", field.first)
            << field.second << redo << QStringLiteral("undone") << true;
    }
}

// The undo and redo keys act on a field's text while it has typing of its
// own to undo or redo; without it they are the window's commands, so that
// the field never claims a history it does not have.
void TestGAction::theHistoryKeysAreAFieldsOnlyForWhatWasTyped()
{
    QFETCH(FieldMaker, make);
    QFETCH(QKeySequence, key);
    QFETCH(QString, before);
    QFETCH(bool, fieldTakesIt);
    FieldWindow window(make, key);
    QVERIFY(window.focusField());

    QWidget *focused = QApplication::focusWidget();
    if (!before.isEmpty()) {
        QTest::keyClick(focused, Qt::Key_End);
        QTest::keyClick(focused, Qt::Key_Backspace);
    }
    if (before == QLatin1String("undone"))
        QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.started, 0);
    FieldWindow::press(key);
    QCOMPARE(window.started, fieldTakesIt ? 0 : 1);
}

VELTRANE_TEST_WIDGETS_MAIN(TestGAction)
#include "tst_gaction.moc"
