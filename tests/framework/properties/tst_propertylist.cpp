/*
 * Checks that property lists keep their elements, parents, order, undo commands and change
 * notifications consistent. Most list operations run as data rows against a fresh fixture of two
 * elements, followed by one undo if a command was recorded. Separate tests follow element lifetime
 * across the undo stack, sorting and lookup by key, comparison by value and the typed interface.
 * Small PropertyInt subclasses supply what these tests need: a settable key, a refusal to be
 * compared and a flag set on destruction. Elements are shared between lists, commands and the
 * tests, so who still holds a reference decides when one dies.
 */
#include "gproject.h"
#include "gundostack.h"
#include "propertyint.h"
#include "propertylistt.h"
#include "propertystring.h"
#include "propertytestsupport.h"
#include "testmain.h"

#include <memory>

namespace {

// An int property with a key of its own; no framework class overrides key().
class KeyedInt : public PropertyInt
{
public:
    KeyedInt(GProject *owner, const QString &key, int value) : PropertyInt(owner, value), m_key(key)
    {
    }
    // Sorting and find() go by this key, which leaves the int value free to tell elements with
    // equal keys apart.
    QString key() const override { return m_key; }

private:
    QString m_key;
};

// Gives a list an element that rules out comparison, so that equal values alone cannot make two
// lists equal.
class IncomparableInt : public PropertyInt
{
public:
    using PropertyInt::PropertyInt;
    bool isValueComparable() override { return false; }
};

// Tells through a flag when it is destroyed.
class TrackedInt : public PropertyInt
{
public:
    // The flag is borrowed and must still exist when the last shared reference to the object goes
    // away.
    TrackedInt(GProject *owner, bool *destroyed) : PropertyInt(owner, 0), m_destroyed(destroyed) { }
    ~TrackedInt() override { *m_destroyed = true; }

private:
    bool *m_destroyed;
};

using IntList = PropertyListT<PropertyInt>;

// An unsorted list of two int elements, 1 and 2, added without undo.
struct Fixture
{
    // Watching starts after both appends, so the counter sees only what the tested operation does.
    Fixture()
    {
        list.appendWithoutUndo(first);
        list.appendWithoutUndo(second);
        counter.watch(&list);
    }

    QList<int> values() const
    {
        QList<int> result;
        for (int i = 0; i < list.count(); ++i)
            result << list.element(i)->value();
        return result;
    }

    // Members are initialised in this order and destroyed in reverse. The project must come first
    // because the stack, the list and the elements are all set up from it, and it must still exist
    // while the list is torn down.
    GProject project;
    GUndoStack *stack = project.undoStack();
    IntList list {&project, false, QStringLiteral("item")};
    // These references keep both elements alive after removal from the list, so tests can still
    // ask for their parent.
    QSharedPointer<Property> first {new PropertyInt(&project, 1)};
    QSharedPointer<Property> second {new PropertyInt(&project, 2)};
    NotificationCounter counter;
};

using ListOperation = std::function<void(Fixture &)>;

// The cast is unchecked, so pass only lists whose elements are all PropertyInt or derived from it.
QList<int> listValues(const PropertyList &list)
{
    QList<int> result;
    for (int i = 0; i < list.count(); ++i)
        result << static_cast<PropertyInt *>(list.item(i))->value();
    return result;
}

// The keys of a list's elements in list order.
QStringList keysOf(const PropertyList &list)
{
    QStringList keys;
    for (int i = 0; i < list.count(); ++i)
        keys << list.item(i)->key();
    return keys;
}

} // namespace

// Needed to store the std::function in a test data column; must stand at global scope and before
// its first use there.
Q_DECLARE_METATYPE(ListOperation)

class TestPropertyList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void operations_data();
    void operations();
    void removeAtUndoAndRedoMoveTheSameObject();
    void takenOutElementLivesWhileACommandHoldsIt();
    void destructionClearsParentsOfSurvivingElements();
    void sortedListsOrderByKey_data();
    void sortedListsOrderByKey();
    void sortRecordsOneCommand();
    void valueEqualsComparesElements_data();
    void valueEqualsComparesElements();
    void typedAccess();
};

// The columns give the operation, the expected undo stack size, the notifications of the list, and
// the values after the operation and after one undo. Rows with 0 commands return before the undo,
// so their last column is filled in but not compared.
void TestPropertyList::operations_data()
{
    QTest::addColumn<ListOperation>("operation");
    QTest::addColumn<int>("commands");
    QTest::addColumn<int>("notifications");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QList<int>>("valuesAfterUndo");

    // The raw pointer is handed over: the list shares ownership from here on, so the lambda
    // deletes nothing.
    QTest::newRow("append raw") << ListOperation(
        [](Fixture &f) { f.list.append(new PropertyInt(&f.project, 3), QStringLiteral("add")); })
                                << 1 << 1 << QList<int> {1, 2, 3} << QList<int> {1, 2};
    QTest::newRow("append shared") << ListOperation([](Fixture &f) {
        f.list.append(QSharedPointer<Property>(new PropertyInt(&f.project, 3)), "add");
    }) << 1 << 1 << QList<int> {1, 2, 3}
                                   << QList<int> {1, 2};
    QTest::newRow("append element") << ListOperation([](Fixture &f) {
        f.list.appendElement(new PropertyInt(&f.project, 3), QStringLiteral("add"));
    }) << 1 << 1 << QList<int> {1, 2, 3}
                                    << QList<int> {1, 2};
    // The same object may stand in a list twice. Undo drops only the added occurrence, from 1, 2,
    // 1 back to 1, 2.
    QTest::newRow("append the same object again")
        << ListOperation([](Fixture &f) { f.list.append(f.first, QStringLiteral("add")); }) << 1
        << 1 << QList<int> {1, 2, 1} << QList<int> {1, 2};
    QTest::newRow("append without undo") << ListOperation([](Fixture &f) {
        f.list.appendWithoutUndo(new PropertyInt(&f.project, 3));
    }) << 0 << 1 << QList<int> {1, 2, 3} << QList<int> {1, 2};
    // setItems() with an unchanged sequence neither records nor notifies. What counts is the same
    // objects in the same order, as the swapped row further down does both.
    QTest::newRow("set the same objects") << ListOperation([](Fixture &f) {
        f.list.setItems({f.first, f.second}, QStringLiteral("same"));
    }) << 0 << 0 << QList<int> {1, 2} << QList<int> {1, 2};
    QTest::newRow("set a copy of the sequence") << ListOperation([](Fixture &f) {
        f.list.setItems(f.list.items(), QStringLiteral("copy"));
    }) << 0 << 0 << QList<int> {1, 2} << QList<int> {1, 2};
    QTest::newRow("set in other order") << ListOperation([](Fixture &f) {
        f.list.setItems({f.second, f.first}, QStringLiteral("swap"));
    }) << 1 << 1 << QList<int> {2, 1} << QList<int> {1, 2};
    // Unlike setItems(), the variant without undo notifies even when the sequence stays the same.
    QTest::newRow("set without undo, same objects") << ListOperation([](Fixture &f) {
        f.list.setItemsWithoutUndo({f.first, f.second});
    }) << 0 << 1 << QList<int> {1, 2} << QList<int> {1, 2};
    QTest::newRow("set elements without undo, same objects") << ListOperation([](Fixture &f) {
        f.list.setElementsWithoutUndo(
            {f.first.staticCast<PropertyInt>(), f.second.staticCast<PropertyInt>()});
    }) << 0 << 1 << QList<int> {1, 2} << QList<int> {1, 2};
    // The stranger lives on the stack and must not be taken over by the list; remove() finds no
    // such element and does nothing.
    QTest::newRow("remove an object not in the list") << ListOperation([](Fixture &f) {
        PropertyInt stranger(&f.project, 9);
        f.list.remove(&stranger, QStringLiteral("remove"));
    }) << 0 << 0 << QList<int> {1, 2} << QList<int> {1, 2};
    QTest::newRow("remove") << ListOperation(
        [](Fixture &f) { f.list.remove(f.first.data(), QStringLiteral("remove")); })
                            << 1 << 1 << QList<int> {2} << QList<int> {1, 2};
    // Two notifications: one from the preparing append, one from remove(), which takes out both
    // occurrences in a single command. Undo therefore brings back 1, 2, 1, including the
    // occurrence that was added without undo.
    QTest::newRow("remove every occurrence") << ListOperation([](Fixture &f) {
        f.list.appendWithoutUndo(f.first);
        f.list.remove(f.first.data(), QStringLiteral("remove"));
    }) << 1 << 2 << QList<int> {2} << QList<int> {1, 2, 1};
    QTest::newRow("remove at") << ListOperation(
        [](Fixture &f) { f.list.removeAt(0, QStringLiteral("remove")); })
                               << 1 << 1 << QList<int> {2} << QList<int> {1, 2};
    QTest::newRow("remove at without undo")
        << ListOperation([](Fixture &f) { f.list.removeAtWithoutUndo(1); }) << 0 << 1
        << QList<int> {1} << QList<int> {1, 2};
    QTest::newRow("clear") << ListOperation(
        [](Fixture &f) { f.list.clear(QStringLiteral("clear")); })
                           << 1 << 1 << QList<int> {} << QList<int> {1, 2};
    // The one notification comes from emptying the list first; clear() on an empty list adds
    // neither a notification nor a command.
    QTest::newRow("clear an empty list") << ListOperation([](Fixture &f) {
        f.list.setItemsWithoutUndo({});
        f.list.clear(QStringLiteral("clear"));
    }) << 0 << 1 << QList<int> {} << QList<int> {1, 2};
    // Plain PropertyInt elements have equal keys, so sorting changes nothing and must stay silent.
    QTest::newRow("sort with equal keys") << ListOperation([](Fixture &f) { f.list.sort(); }) << 0
                                          << 0 << QList<int> {1, 2} << QList<int> {1, 2};
    // The single notification belongs to the removal, not to sort().
    QTest::newRow("sort a single element") << ListOperation([](Fixture &f) {
        f.list.removeAtWithoutUndo(1);
        f.list.sort();
    }) << 0 << 1 << QList<int> {1} << QList<int> {1, 2};
}

// Each operation leaves every element in the list with the list as parent
// and every element out of it without one; undo takes back the recorded part.
void TestPropertyList::operations()
{
    QFETCH(ListOperation, operation);
    QFETCH(int, commands);
    QFETCH(int, notifications);
    QFETCH(QList<int>, values);
    QFETCH(QList<int>, valuesAfterUndo);

    Fixture f;
    operation(f);
    QCOMPARE(f.stack->count(), commands);
    QCOMPARE(f.counter.count(&f.list), notifications);
    QCOMPARE(f.values(), values);
    // Checks the two original elements whether or not they are still listed; the loop after it
    // also covers elements that the operation itself added.
    for (const QSharedPointer<Property> &element : {f.first, f.second})
        QCOMPARE(element->parent(), f.list.items().contains(element) ? &f.list : nullptr);
    for (int i = 0; i < f.list.count(); ++i)
        QCOMPARE(f.list.item(i)->parent(), &f.list);

    // Nothing was recorded, so there is no step to undo.
    if (commands == 0)
        return;
    // Reset here so that the final check sees the undo alone, which must notify exactly once.
    f.counter.reset();
    f.stack->undo();
    QCOMPARE(f.values(), valuesAfterUndo);
    // In every row that records a command the first element is listed again after undo, so it must
    // have its parent back.
    QCOMPARE(f.first->parent(), &f.list);
    QCOMPARE(f.counter.count(&f.list), 1);
}

void TestPropertyList::removeAtUndoAndRedoMoveTheSameObject()
{
    Fixture f;
    // The raw pointer stays valid throughout because the fixture holds a reference, which allows
    // comparing identity rather than value.
    Property *removed = f.first.data();
    f.list.removeAt(0, QStringLiteral("remove"));
    QCOMPARE(removed->parent(), nullptr);
    f.counter.reset();
    f.stack->undo();
    QCOMPARE(f.list.item(0), removed);
    QCOMPARE(removed->parent(), &f.list);
    QCOMPARE(f.counter.count(&f.list), 1);
    f.stack->redo();
    QCOMPARE(f.list.count(), 1);
    QCOMPARE(removed->parent(), nullptr);
    // The counter was not reset after the undo, so 2 means one notification for the undo and one
    // for the redo.
    QCOMPARE(f.counter.count(&f.list), 2);
}

void TestPropertyList::takenOutElementLivesWhileACommandHoldsIt()
{
    Fixture f;
    // Both flags are declared after the fixture and end before it. The tracked objects therefore
    // have to be gone before the function returns, which the last steps bring about.
    bool appendedGone = false;
    auto *appended = new TrackedInt(&f.project, &appendedGone);
    f.list.append(appended, QStringLiteral("add"));
    f.stack->undo();
    QCOMPARE(f.list.count(), 2);
    // After the undo the list no longer holds the element; the command that can redo the append
    // keeps it alive, without a parent.
    QVERIFY(!appendedGone);
    QCOMPARE(appended->parent(), nullptr);
    f.stack->redo();
    QCOMPARE(f.list.item(2), appended);
    QCOMPARE(appended->parent(), &f.list);

    bool removedGone = false;
    // Added without undo, this element is known only to the list at index 3, after the two
    // originals and the appended one. Removing it with undo leaves the command as its sole holder.
    f.list.appendWithoutUndo(new TrackedInt(&f.project, &removedGone));
    f.list.removeAt(3, QStringLiteral("remove"));
    QVERIFY(!removedGone);
    // Clearing the stack drops the commands and with them the last reference to the removed
    // element. The appended one survives because it is still in the list.
    f.stack->clear();
    QVERIFY(removedGone);
    QVERIFY(!appendedGone);
    // With no command left to hold it, removal without undo destroys the element at once.
    f.list.removeAtWithoutUndo(2);
    QVERIFY(appendedGone);
}

void TestPropertyList::destructionClearsParentsOfSurvivingElements()
{
    // The outer reference outlives the list in the block below. Without the reset of the parent,
    // the element would keep a pointer to a destroyed list.
    QSharedPointer<Property> survivor(new PropertyInt(nullptr, 1));
    {
        PropertyList list(nullptr, false, QStringLiteral("item"));
        list.appendWithoutUndo(survivor);
        QCOMPARE(survivor->parent(), &list);
    }
    QCOMPARE(survivor->parent(), nullptr);
}

void TestPropertyList::sortedListsOrderByKey_data()
{
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QStringList>("appendedKeys");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QString>("findKey");
    // A value of -1 stands for a find() that returns null; real values are append positions and
    // start at 0.
    QTest::addColumn<int>("foundValue");

    // Appended at positions 0 to 3. Sorting gives a, a, b, c with values 1, 3, 0, 2: the "a" from
    // position 1 stays ahead of the one from position 3, and finding "a" yields 1.
    const QStringList mixed {"b", "a", "c", "a"};
    QTest::newRow("sorted, equal key after the others")
        << true << mixed << QStringList {"a", "a", "b", "c"} << QList<int> {1, 3, 0, 2} << "a" << 1;
    QTest::newRow("sorted, last key")
        << true << mixed << QStringList {"a", "a", "b", "c"} << QList<int> {1, 3, 0, 2} << "c" << 2;
    // "bb" falls between the present keys "b" and "c", so a search that settles for a neighbour
    // would be noticed.
    QTest::newRow("sorted, missing key") << true << mixed << QStringList {"a", "a", "b", "c"}
                                         << QList<int> {1, 3, 0, 2} << "bb" << -1;
    QTest::newRow("sorted, case matters") << true << mixed << QStringList {"a", "a", "b", "c"}
                                          << QList<int> {1, 3, 0, 2} << "A" << -1;
    QTest::newRow("unsorted keeps the order")
        << false << mixed << mixed << QList<int> {0, 1, 2, 3} << "a" << 1;
    QTest::newRow("unsorted, missing key")
        << false << mixed << mixed << QList<int> {0, 1, 2, 3} << "d" << -1;
    // With all keys equal a sorted list keeps the append order, and find() must return the first
    // match, not one from the middle.
    const QStringList empty {"", "", ""};
    QTest::newRow("sorted, empty keys, first found")
        << true << empty << empty << QList<int> {0, 1, 2} << "" << 0;
    QTest::newRow("sorted, empty keys, other key")
        << true << empty << empty << QList<int> {0, 1, 2} << "x" << -1;
    QTest::newRow("unsorted, empty keys, first found")
        << false << empty << empty << QList<int> {0, 1, 2} << "" << 0;
}

// Elements carry their append position as value.
void TestPropertyList::sortedListsOrderByKey()
{
    QFETCH(bool, sorted);
    QFETCH(QStringList, appendedKeys);
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, values);
    QFETCH(QString, findKey);
    QFETCH(int, foundValue);

    GProject project;
    // The same keys go in once without undo and once through commands; both ways must end in the
    // same order.
    PropertyList immediate(&project, sorted, QStringLiteral("item"));
    PropertyList undoable(&project, sorted, QStringLiteral("item"));
    for (int i = 0; i < appendedKeys.count(); ++i) {
        // Each list gets objects of its own, since an element has one parent only.
        immediate.appendWithoutUndo(new KeyedInt(&project, appendedKeys.at(i), i));
        undoable.append(new KeyedInt(&project, appendedKeys.at(i), i), QStringLiteral("add"));
    }
    for (const PropertyList *list : {&immediate, &undoable}) {
        QCOMPARE(keysOf(*list), keys);
        QCOMPARE(listValues(*list), values);
        const auto *found = static_cast<PropertyInt *>(list->find(findKey));
        QCOMPARE(found ? found->value() : -1, foundValue);
    }
}

void TestPropertyList::sortRecordsOneCommand()
{
    GProject project;
    PropertyList list(&project, false, QStringLiteral("item"));
    for (const char *key : {"c", "a", "b"})
        list.appendWithoutUndo(new KeyedInt(&project, QString::fromLatin1(key), 0));
    list.sort();
    QCOMPARE(keysOf(list), (QStringList {"a", "b", "c"}));
    QCOMPARE(project.undoStack()->count(), 1);
    QCOMPARE(project.undoStack()->text(0), QStringLiteral("sort list"));
    // The list is in order already, so a second sort must not add a command.
    list.sort();
    QCOMPARE(project.undoStack()->count(), 1);
    // Undo restores the order before the sort, not the append of any element.
    project.undoStack()->undo();
    QCOMPARE(keysOf(list), (QStringList {"c", "a", "b"}));
}

void TestPropertyList::valueEqualsComparesElements_data()
{
    QTest::addColumn<QList<int>>("left");
    QTest::addColumn<QList<int>>("right");
    QTest::addColumn<bool>("incomparable");
    QTest::addColumn<bool>("equal");

    QTest::newRow("empty") << QList<int> {} << QList<int> {} << false << true;
    QTest::newRow("equal elements") << QList<int> {1, 2} << QList<int> {1, 2} << false << true;
    QTest::newRow("other order") << QList<int> {1, 2} << QList<int> {2, 1} << false << false;
    QTest::newRow("other length") << QList<int> {1, 2} << QList<int> {1} << false << false;
    QTest::newRow("incomparable element") << QList<int> {1} << QList<int> {1} << true << false;
}

void TestPropertyList::valueEqualsComparesElements()
{
    QFETCH(QList<int>, left);
    QFETCH(QList<int>, right);
    QFETCH(bool, incomparable);
    QFETCH(bool, equal);

    // The two lists differ in class, sort flag and item tag, none of which may affect equality.
    // The sorted one still keeps 2, 1 as appended, because plain PropertyInt keys are equal, so
    // the "other order" row really compares different sequences.
    PropertyList a(nullptr, false, QStringLiteral("item"));
    PropertyListT<PropertyInt> b(nullptr, true, QStringLiteral("preset"));
    for (int value : left) {
        a.appendWithoutUndo(incomparable ? new IncomparableInt(nullptr, value)
                                         : new PropertyInt(nullptr, value));
    }
    for (int value : right)
        b.appendWithoutUndo(new PropertyInt(nullptr, value));
    QCOMPARE(a.valueEquals(b), equal);
    if (incomparable) {
        // Such a list does not even equal itself, so there is no shortcut for identical objects.
        QVERIFY(!a.valueEquals(a));
        return;
    }
    // Equality must give the same answer from either side.
    QCOMPARE(b.valueEquals(a), equal);
    PropertyInt notAList(nullptr, 0);
    QVERIFY(!a.valueEquals(notAList));
}

void TestPropertyList::typedAccess()
{
    GProject project;
    PropertyListT<PropertyInt> list(&project, true, QStringLiteral("item"));
    // Declared with the base element type although the objects are KeyedInt, as the typed list
    // takes pointers to PropertyInt; the virtual key() still supplies the sort key.
    auto c = QSharedPointer<PropertyInt>(new KeyedInt(&project, "c", 3));
    auto a = QSharedPointer<PropertyInt>(new KeyedInt(&project, "a", 1));
    // Passed as c, a but stored as a, c, because the setter sorts too. That is why index 0 gives
    // "a" and index 1 gives "c".
    list.setElementsWithoutUndo({c, a});
    QCOMPARE(list.element(0), a.data());
    QCOMPARE(list.sharedElement(1), c);
    QCOMPARE(list.findElement(QStringLiteral("c")), c.data());
    QCOMPARE(list.findElement(QStringLiteral("b")), nullptr);
    QCOMPARE(list.itemTagFor(a.data()), QStringLiteral("item"));

    list.appendElement(QSharedPointer<PropertyInt>(new KeyedInt(&project, "b", 2)), "add");
    QCOMPARE(keysOf(list), (QStringList {"a", "b", "c"}));

    // A local copy of the sequence; changing it leaves the list alone until it is set below.
    PropertyList::Items items = list.items();
    items.insert(1, QSharedPointer<Property>(new KeyedInt(&project, "b", 2)));
    // An element that is not a PropertyInt enters through the untyped interface. It counts towards
    // the five (a, b, b, c and this one), while the typed lookup below returns null instead of a
    // wrongly typed pointer.
    items.append(QSharedPointer<Property>(new PropertyString(&project, QString())));
    list.setItemsWithoutUndo(items);
    QCOMPARE(list.findElement(QString()), nullptr);
    QCOMPARE(list.count(), 5);
}

VELTRANE_TEST_GUILESS_MAIN(TestPropertyList)
#include "tst_propertylist.moc"
