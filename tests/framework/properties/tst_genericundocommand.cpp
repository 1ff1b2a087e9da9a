/*
 * Checks when a pushed undo command merges with the one before it, and what undo and redo then do
 * to values and notifications. Most tests use a Fixture, which ties two int properties, a list and
 * a notification counter to one project and its undo stack. The data rows hold functions:
 * mergeChains runs its row's steps on a fresh Fixture and inspects the stack afterwards, while the
 * equality test calls a function that builds its own project and returns the command count.
 * Commands come from setValue, or are built by hand where a test needs to choose the id, old value
 * or setter itself.
 */
#include "genericundocommand.h"
#include "gproject.h"
#include "gundostack.h"
#include "propertyint.h"
#include "propertylist.h"
#include "propertypointf.h"
#include "propertytestsupport.h"
#include "propertyvector3d.h"
#include "testmain.h"

namespace {

using IntCommand = PropertyInt::UndoCommand;

// An int property with a second setter of the same signature as the first.
class TwoSetterInt : public PropertyInt
{
public:
    using PropertyInt::PropertyInt;
    // Stores the opposite of its argument, so setNegated(-3) leaves 3. Sharing the signature of
    // setValueWithoutUndo lets the same command class hold either setter.
    void setNegated(const int &value) { setValueWithoutUndo(-value); }
};

// Both ints start at 1.
struct Fixture : TwoIntProperties<TwoSetterInt>
{
    Fixture() : TwoIntProperties(1) { }

    // The base struct is constructed first and destroyed last, so the project exists for the whole
    // life of the list.
    PropertyList list {&project, false, QStringLiteral("item")};
};

using Steps = std::function<void(Fixture &)>;
using CommandCount = std::function<int()>;

// A command for the property's own setter, with an id of the caller's choice.
IntCommand *intCommand(PropertyInt &target, int id, int oldValue, int newValue)
{
    // The old value is taken as given and not read from the target, which lets a row build a chain
    // with a gap. The stack owns the command once it is pushed.
    return new IntCommand(QStringLiteral("direct"), nullptr, id, true, &target,
                          &PropertyInt::setValueWithoutUndo, oldValue, newValue);
}

} // namespace

// Needed for QTest::addColumn and QFETCH to carry these function types.
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(CommandCount)

class TestGenericUndoCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandCarriesItsFields();
    void mergeChains_data();
    void mergeChains();
    void chainBackToTheStartNotifiesNobody();
    void mergeUsesTheEqualityOfTheValueType_data();
    void mergeUsesTheEqualityOfTheValueType();
};

void TestGenericUndoCommand::commandCarriesItsFields()
{
    Fixture f;
    IntCommand command(QStringLiteral("text"), nullptr, 42, false, &f.a,
                       &PropertyInt::setValueWithoutUndo, 1, 5);
    QCOMPARE(command.text(), QStringLiteral("text"));
    QCOMPARE(command.id(), 42);
    QVERIFY(!command.modifiesDocument());
    // Building a command applies nothing; the value changes only with redo(), which a stack would
    // call on push. Here the command is on no stack, so the test calls it directly.
    QCOMPARE(f.a.value(), 1);
    QCOMPARE(f.counter.total(), 0);
    command.redo();
    QCOMPARE(f.a.value(), 5);
    command.undo();
    QCOMPARE(f.a.value(), 1);
    // Merging with null has to be refused, not dereferenced.
    QVERIFY(!command.mergeWith(nullptr));
}

void TestGenericUndoCommand::mergeChains_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("commands");
    QTest::addColumn<QString>("lastText");
    QTest::addColumn<int>("finalA");
    QTest::addColumn<int>("finalB");

    QTest::newRow("successive changes of one property") << Steps([](Fixture &f) {
        f.a.setValue(2, "first");
        f.a.setValue(3, "second");
    }) << 1 << "second" << 3 << 1;
    // A command is compared only with the latest one, so the change of b in between keeps the two
    // changes of a apart.
    QTest::newRow("two properties") << Steps([](Fixture &f) {
        f.a.setValue(2, "a");
        f.b.setValue(2, "b");
        f.a.setValue(3, "a again");
    }) << 3 << "a again" << 3 << 2;
    QTest::newRow("equal ids, other targets") << Steps([](Fixture &f) {
        f.stack->push(intCommand(f.a, 7, 1, 2));
        f.stack->push(intCommand(f.b, 7, 1, 2));
    }) << 2 << "direct" << 2 << 2;
    // The first command ends at 2 but the second claims to start at 5, so they stay separate.
    // Undoing both goes from 6 to 5 and then to 1.
    QTest::newRow("equal ids, same target, broken chain") << Steps([](Fixture &f) {
        f.stack->push(intCommand(f.a, 7, 1, 2));
        f.stack->push(intCommand(f.a, 7, 5, 6));
    }) << 2 << "direct" << 6 << 1;
    QTest::newRow("other setter") << Steps([](Fixture &f) {
        f.a.setValue(2, "value");
        // The pointer is to a member of the derived class, and converting it to one of the base
        // needs a cast. Calling through it is valid because f.a really is a TwoSetterInt. The
        // arguments -2 and -3 store 2 and 3, so the value carries on from the first command.
        const auto negated = static_cast<PropertyInt::Setter>(&TwoSetterInt::setNegated);
        f.stack->push(new IntCommand(QStringLiteral("negated"), nullptr, f.stack->command(0)->id(),
                                     true, &f.a, negated, -2, -3));
    }) << 2 << "negated" << 3 << 1;
    // Merging here would change the command that leads to the clean state, and undo could no
    // longer return to the value 2 that was marked clean.
    QTest::newRow("not merged into the clean point") << Steps([](Fixture &f) {
        f.a.setValue(2, "before clean");
        f.stack->setClean();
        f.a.setValue(3, "after clean");
    }) << 2 << "after clean" << 3 << 1;
    // The second command already lies beyond the clean point, so the third merges into it and
    // turns 2 to 3 into 2 to 4.
    QTest::newRow("merged after the clean point") << Steps([](Fixture &f) {
        f.a.setValue(2, "before clean");
        f.stack->setClean();
        f.a.setValue(3, "after clean");
        f.a.setValue(4, "merged");
    }) << 2 << "merged" << 4 << 1;
    // Merging also works among the children of a macro: both changes of a become one child, b the
    // other, and the stack counts the macro as a single command.
    QTest::newRow("inside a macro") << Steps([](Fixture &f) {
        f.stack->beginMacro(QStringLiteral("macro"));
        f.a.setValue(2, "a");
        f.a.setValue(3, "a again");
        f.b.setValue(2, "b");
        f.stack->endMacro();
        QCOMPARE(f.stack->command(0)->childCount(), 2);
        QCOMPARE(f.stack->command(0)->child(0)->text(), QStringLiteral("a again"));
    }) << 1 << "macro" << 3 << 2;
    // While the macro is open the stack is still at its clean index, yet the children merge, since
    // the clean point only protects commands on the stack itself.
    QTest::newRow("inside a macro at the clean index") << Steps([](Fixture &f) {
        f.stack->setClean();
        f.stack->beginMacro(QStringLiteral("macro"));
        f.a.setValue(2, "a");
        f.a.setValue(3, "a again");
        f.stack->endMacro();
        QCOMPARE(f.stack->command(0)->childCount(), 1);
    }) << 1 << "macro" << 3 << 1;
    // The last call sets an already empty list to empty and leaves no command, so the top text
    // remains "back".
    QTest::newRow("list commands") << Steps([](Fixture &f) {
        f.list.append(new PropertyInt(&f.project, 0), QStringLiteral("first"));
        f.list.setItems(PropertyList::Items(), QStringLiteral("back"));
        f.list.setItems(PropertyList::Items(), QStringLiteral("nothing"));
    }) << 2 << "back" << 1 << 1;
}

void TestGenericUndoCommand::mergeChains()
{
    QFETCH(Steps, steps);
    QFETCH(int, commands);
    QFETCH(QString, lastText);
    QFETCH(int, finalA);
    QFETCH(int, finalB);

    Fixture f;
    steps(f);
    QCOMPARE(f.stack->count(), commands);
    QCOMPARE(f.stack->text(commands - 1), lastText);
    QCOMPARE(f.a.value(), finalA);
    QCOMPARE(f.b.value(), finalB);

    // Index 0 undoes everything and the full count redoes everything. A merged command passes only
    // if it kept the oldest old value and the newest new one, for example 1 and 3 after the steps
    // 1 to 2 and 2 to 3.
    f.stack->setIndex(0);
    QCOMPARE(f.a.value(), 1);
    QCOMPARE(f.b.value(), 1);
    f.stack->setIndex(commands);
    QCOMPARE(f.a.value(), finalA);
    QCOMPARE(f.b.value(), finalB);
}

void TestGenericUndoCommand::chainBackToTheStartNotifiesNobody()
{
    Fixture f;
    f.a.setValue(2, "there");
    f.a.setValue(1, "and back");
    // The changes 1 to 2 and 2 to 1 merge into one command from 1 to 1, which stays on the stack.
    // The two notifications come from the original changes; undo and redo then set 1 over 1 and
    // must stay silent.
    QCOMPARE(f.stack->count(), 1);
    QCOMPARE(f.counter.count(&f.a), 2);
    f.counter.reset();
    f.stack->undo();
    QCOMPARE(f.a.value(), 1);
    f.stack->redo();
    QCOMPARE(f.a.value(), 1);
    QCOMPARE(f.counter.total(), 0);
    QCOMPARE(f.stack->count(), 1);
}

void TestGenericUndoCommand::mergeUsesTheEqualityOfTheValueType_data()
{
    QTest::addColumn<CommandCount>("commandsAfterTwoPushes");
    QTest::addColumn<int>("commands");

    // The first command ends at 0 while the second claims to start at 1e-13. QPointF's equality
    // tolerates such a difference near zero, so the chain counts as unbroken.
    QTest::newRow("point, 1e-13 against 0 merges") << CommandCount([] {
        GProject project;
        PropertyPointF point(&project, QPointF(5, 5));
        point.setValue(QPointF(0, 0), "to origin");
        project.undoStack()->push(new PropertyPointF::UndoCommand(
            QStringLiteral("onwards"), nullptr, project.undoStack()->command(0)->id(), true, &point,
            &PropertyPointF::setValueWithoutUndo, QPointF(1e-13, 0), QPointF(3, 3)));
        return project.undoStack()->count();
    }) << 1;
    // The same gap separates the commands here, because QVector3D compares its components exactly.
    QTest::newRow("vector, 1e-13 against 0 does not merge") << CommandCount([] {
        GProject project;
        PropertyVector3D vector(&project, QVector3D(5, 5, 5));
        vector.setValue(QVector3D(0, 0, 0), "to origin");
        project.undoStack()->push(new PropertyVector3D::UndoCommand(
            QStringLiteral("onwards"), nullptr, project.undoStack()->command(0)->id(), true,
            &vector, &PropertyVector3D::setValueWithoutUndo, QVector3D(0, 0, 1e-13f),
            QVector3D(3, 3, 3)));
        return project.undoStack()->count();
    }) << 2;
}

void TestGenericUndoCommand::mergeUsesTheEqualityOfTheValueType()
{
    QFETCH(CommandCount, commandsAfterTwoPushes);
    QFETCH(int, commands);
    // The fetched function does all the work, and its project is already gone when the count is
    // compared.
    QCOMPARE(commandsAfterTwoPushes(), commands);
}

VELTRANE_TEST_GUILESS_MAIN(TestGenericUndoCommand)
#include "tst_genericundocommand.moc"
