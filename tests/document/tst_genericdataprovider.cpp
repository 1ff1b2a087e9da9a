/*
 * Tests the parameter store that a document, its bodies and its fixtures have in common: where a
 * missing value comes from, when a write becomes an undo step and what is refused. The three
 * stores share the document's undo stack, so most tests write through one of them and then read
 * the stack's count, the modified flag and the signals. init() builds a document with one body and
 * one polygon fixture before a test or row and cleanup() drops it, while the exporter is loaded
 * once. Assertions at compile time keep raw strings out of the typed setters, and the last tests
 * follow guards while their stores are destroyed.
 */
#include "documenttestsupport.h"
#include "element.h"
#include "elementlistmodel.h"
#include "fixturepolygon.h"
#include "guardedprovider.h"
#include "heldvalues.h"
#include "madevalues.h"
#include "parametervalue.h"
#include "parametervaluerule.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <functional>
#include <type_traits>

using namespace DocumentTestSupport;

namespace {

// The setters of the document's own values, called with a value of the type.
template<typename Value>
using Rename = decltype(std::declval<Element &>().setName(std::declval<Value>()));
template<typename Value>
using ChooseSprite = decltype(std::declval<Element &>().setCurrentImageName(std::declval<Value>()));
template<typename Value>
using AddSprite = decltype(std::declval<Element &>().addImageFileName(std::declval<Value>()));
template<typename Value>
using Target = decltype(std::declval<ElementListModel &>().setExportFileName(std::declval<Value>()));

// The answer for a call that does not compile. The third parameter exists just so that the
// specialisation below can be matched against void.
template<template<typename> class Call, typename Value, typename = void>
struct Takes : std::false_type { };
// Chosen when Call<Value> is well formed. If it is not, this specialisation silently drops out and
// the false one above remains: Takes<Rename, QString> is false because setName() accepts no
// QString.
template<template<typename> class Call, typename Value>
struct Takes<Call, Value, std::void_t<Call<Value>>> : std::true_type { };

// The setter takes the type its rule makes, and no raw value.
template<template<typename> class Call, typename Typed>
constexpr bool takesOnly = Takes<Call, Typed>::value && !Takes<Call, QString>::value
                           && !Takes<Call, QVariant>::value;

// These fail the build and not a test run. An implicit conversion from QString to BodyName would
// be enough to break this one, since the setter would then take a raw string.
static_assert(takesOnly<Rename, BodyName>, "a body's name is set only as a BodyName");
static_assert(takesOnly<ChooseSprite, ProjectPath>,
              "the current sprite is set only as a ProjectPath");
static_assert(takesOnly<AddSprite, ProjectPath>, "a sprite is added only as a ProjectPath");
static_assert(takesOnly<Target, ProjectPath>, "the publish target is set only as a ProjectPath");

// Calls back when an observable it watches announces its end.
class EndObserver : public Observer
{
public:
    // Registering with an observable is left to the test, which also has to keep the observer
    // alive until that observable has ended.
    explicit EndObserver(std::function<void()> onEnd) : m_onEnd(std::move(onEnd)) { }
    // Does not look at which observable ended, so a test that watches several has to give each its
    // own observer.
    void observableDestroyed(Observable *) override { m_onEnd(); }

private:
    // Called without a check for emptiness; an empty function would throw std::bad_function_call.
    std::function<void()> m_onEnd;
};

} // namespace

// The parameter-value store as the document, a body and a fixture hold it.
class TestGenericDataProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void unstoredValuesComeFromTheExporterScope_data();
    void unstoredValuesComeFromTheExporterScope();
    void withoutExporterUnstoredValuesAreNull();
    void sameValueIsNoChange_data();
    void sameValueIsNoChange();
    void firstChangeStoresTheDefaultOnUndo();
    void equalToDefaultButUnstoredStillChanges();
    void disabledUndoWritesSilently();
    void twoChangesAreTwoSteps();
    void typedChangesOfOneEditMerge_data();
    void typedChangesOfOneEditMerge();
    void undoAndRedoAnnounceAtEveryLevel();
    void directFormsAreSilent();
    void copiedValuesShareAndDetach();
    void stringListValues();
    void firstChangeWithoutDefaultUndoneLeavesNothingStored();
    void textsPastTheBoundAreRefused_data();
    void textsPastTheBoundAreRefused();
    void exportFileNameIsAnUndoStep();
    void ownValuesHaveNoRawWayIn_data();
    void ownValuesHaveNoRawWayIn();
    void guardsTurnNullWhenTheStoreDies_data();
    void guardsTurnNullWhenTheStoreDies();
    void guardsAreNullWhenTheEndIsAnnounced_data();
    void guardsAreNullWhenTheEndIsAnnounced();

private:
    // Keeps the exporter across tests and the current document within one, so the three pointers
    // below are borrowed and must not be deleted through this class.
    DocumentSetup m_setup;
    ElementListModel *m_model = nullptr;
    Element *m_element = nullptr;
    // Belongs to the body it was inserted into, and with it to the document.
    FixturePolygon *m_fixture = nullptr;
};

// If this check fails, QtTest skips the tests, which need the defaults of this exporter.
void TestGenericDataProvider::initTestCase()
{
    QVERIFY(m_setup.loadExporter(QStringLiteral("values")));
}

// Runs before a test and before each of its data rows, so a row cannot see what another one
// stored.
void TestGenericDataProvider::init()
{
    m_model = m_setup.newDocument();
    m_element = new Element(m_model);
    // The direct form makes no undo step. The tests count steps from 0, so nothing in here may
    // leave one behind.
    m_element->setNameDirect(BodyName::fitted(QStringLiteral("body")));
    m_model->appendRow(m_element);
    m_fixture = new FixturePolygon(m_element);
    m_element->insertFixture(m_fixture);
}

// Also runs after the tests that dropped the document themselves, so a second dropDocument() has
// to do no harm.
void TestGenericDataProvider::cleanup()
{
    m_model = nullptr;
    m_setup.dropDocument();
}

// The level is an index into the three stores: 0 document, 1 body, 2 fixture. A store asks its own
// scope alone: the body has no ptm_ratio although the document has one, and an unknown key gives
// an invalid value.
void TestGenericDataProvider::unstoredValuesComeFromTheExporterScope_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("global") << 0 << "ptm_ratio" << QVariant(32.0f);
    QTest::newRow("global asks only its scope") << 0 << "density" << QVariant();
    QTest::newRow("body") << 1 << "type" << QVariant(QStringLiteral("dynamic"));
    QTest::newRow("body asks only its scope") << 1 << "ptm_ratio" << QVariant();
    QTest::newRow("fixture") << 2 << "density" << QVariant(1.0f);
    QTest::newRow("fixture collision group") << 2 << "groupIndex" << QVariant(0);
    QTest::newRow("fixture asks only its scope") << 2 << "ptm_ratio" << QVariant();
    QTest::newRow("unknown") << 2 << "nothing" << QVariant();
}

void TestGenericDataProvider::unstoredValuesComeFromTheExporterScope()
{
    QFETCH(int, level);
    QFETCH(QString, key);
    QFETCH(QVariant, expected);
    // The order has to match the level column of the data.
    const GenericDataProvider *providers[] = {m_model, m_element, m_fixture};
    const QVariant value = providers[level]->value(key);
    // Compared by itself, since QVariant's comparison may convert: a double 1.0 would pass for the
    // float the exporter declares.
    QCOMPARE(value.userType(), expected.userType());
    QCOMPARE(value, expected);
}

// The defaults live in the exporter and not in the stores, so taking it away leaves values that
// were never set without an answer.
void TestGenericDataProvider::withoutExporterUnstoredValuesAreNull()
{
    m_model->setExporter(nullptr);
    QVERIFY(!m_model->value(QStringLiteral("ptm_ratio")).isValid());
    QVERIFY(!m_element->value(QStringLiteral("type")).isValid());
    QVERIFY(!m_fixture->value(QStringLiteral("density")).isValid());
    QVERIFY(m_model->exporterName().isEmpty());
    QVERIFY(m_model->exporterDisplayName().isEmpty());
}

// A value is the same just if type and content both agree. Text "1", the double 1.0 and true all
// convert to the int 1, and still count as changes.
void TestGenericDataProvider::sameValueIsNoChange_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("next");
    QTest::addColumn<bool>("change");

    QTest::newRow("equal int") << QVariant(1) << QVariant(1) << false;
    QTest::newRow("equal text") << QVariant("a") << QVariant("a") << false;
    QTest::newRow("text for int") << QVariant(1) << QVariant(QStringLiteral("1")) << true;
    QTest::newRow("double for int") << QVariant(1) << QVariant(1.0) << true;
    // 0.5 is exact in both types, so the type is the only difference in this row.
    QTest::newRow("float for double") << QVariant(0.5) << QVariant(0.5f) << true;
    QTest::newRow("bool for int") << QVariant(1) << QVariant(true) << true;
    QTest::newRow("other int") << QVariant(1) << QVariant(2) << true;
    // A null string has a type and an invalid value has none, so this is a change as well.
    QTest::newRow("null for empty text") << QVariant(QString()) << QVariant() << true;
}

void TestGenericDataProvider::sameValueIsNoChange()
{
    QFETCH(QVariant, stored);
    QFETCH(QVariant, next);
    QFETCH(bool, change);
    // Puts the starting value in place without a step, so the one that may follow belongs to
    // setValue().
    HeldValues::hold(*m_element, QStringLiteral("k"), stored);
    m_element->setValue(QStringLiteral("k"), next);
    QCOMPARE(m_model->undoStack()->count(), change ? 1 : 0);
    QCOMPARE(m_model->isModified(), change);
    const QVariant value = m_element->value(QStringLiteral("k"));
    // The type tells which of the two is stored, where a comparison by content could not.
    QCOMPARE(value.userType(), (change ? next : stored).userType());
}

// The undo step remembers the value as it was seen before, which here is the exporter's default.
// Undoing therefore writes "dynamic" into the store and does not remove the key again.
void TestGenericDataProvider::firstChangeStoresTheDefaultOnUndo()
{
    m_element->setValue(QStringLiteral("type"), QStringLiteral("static"));
    QUndoStack *stack = m_model->undoStack();
    QCOMPARE(stack->count(), 1);
    // The key is part of the step's text, which is how a user can tell steps apart in the undo
    // list.
    QCOMPARE(stack->text(0), QStringLiteral("value change (type)"));
    QCOMPARE(m_element->value(QStringLiteral("type")).toString(), QStringLiteral("static"));
    stack->undo();
    QVERIFY(m_element->values().contains(QStringLiteral("type")));
    QCOMPARE(m_element->values().value(QStringLiteral("type")).toString(),
             QStringLiteral("dynamic"));
    // Back where the document was read: nothing to save.
    QVERIFY(!m_model->isModified());
}

// Being equal to the default is not the same as being stored. The write turns 1.0f into a value of
// the fixture's own, and that is a change, unlike writing a stored value again.
void TestGenericDataProvider::equalToDefaultButUnstoredStillChanges()
{
    m_fixture->setValue(QStringLiteral("density"), 1.0f);
    QCOMPARE(m_model->undoStack()->count(), 1);
    QVERIFY(m_fixture->values().contains(QStringLiteral("density")));
}

// With undo switched off, a write lands in the store but leaves the stack, the modified flag and
// the signals alone. Whoever uses this has to take care of the display.
void TestGenericDataProvider::disabledUndoWritesSilently()
{
    QSignalSpy global(m_model, &ElementListModel::globalValueChanged);
    QSignalSpy redisplay(m_model, &ElementListModel::redisplayElement);
    GenericDataProvider *providers[] = {m_model, m_element, m_fixture};
    // The switch belongs to the single store, so it is turned for all three in turn.
    for (GenericDataProvider *provider : providers) {
        provider->setUndoEnabled(false);
        provider->setValue(QStringLiteral("k"), 5);
        QCOMPARE(provider->value(QStringLiteral("k")), QVariant(5));
        provider->setUndoEnabled(true);
    }
    QCOMPARE(m_model->undoStack()->count(), 0);
    QVERIFY(!m_model->isModified());
    QCOMPARE(global.count(), 0);
    QCOMPARE(redisplay.count(), 0);
}

// setValue() does not merge, even for one key written twice in a row. Undo therefore goes from 30
// to 20 and then to 10, and not straight back.
void TestGenericDataProvider::twoChangesAreTwoSteps()
{
    HeldValues::hold(*m_model, QStringLiteral("ptm_ratio"), 10.0);
    m_model->setValue(QStringLiteral("ptm_ratio"), 20.0);
    m_model->setValue(QStringLiteral("ptm_ratio"), 30.0);
    QUndoStack *stack = m_model->undoStack();
    QCOMPARE(stack->count(), 2);
    stack->undo();
    QCOMPARE(m_model->value(QStringLiteral("ptm_ratio")), QVariant(20.0));
    stack->undo();
    QCOMPARE(m_model->value(QStringLiteral("ptm_ratio")), QVariant(10.0));
    stack->redo();
    stack->redo();
    QCOMPARE(m_model->value(QStringLiteral("ptm_ratio")), QVariant(30.0));
}

// The third part of a write identifies the edit it was typed in. Writes to one key with the same
// number merge into one step, and all rows start from a stored 10.
void TestGenericDataProvider::typedChangesOfOneEditMerge_data()
{
    // Each write is "key value typedEdit"; "saved" marks the saved state.
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("afterOneUndo");

    // Typing 4 and then 40 is one edit, so a single undo skips the 4 and is back at 10.
    QTest::newRow("one typed edit is one step")
        << QStringList {"ptm_ratio 4 1", "ptm_ratio 40 1"} << 1 << 10.0;
    QTest::newRow("two typed edits are two steps")
        << QStringList {"ptm_ratio 4 1", "ptm_ratio 40 2"} << 2 << 4.0;
    // 0 stands for no typed edit: the two writes carry the same number and still do not merge.
    QTest::newRow("untyped changes stay apart")
        << QStringList {"ptm_ratio 4 0", "ptm_ratio 40 0"} << 2 << 4.0;
    // The second write changes ptm_ratio alone, so undoing it brings back 10 and leaves the other
    // key's step on the stack.
    QTest::newRow("another key stays apart")
        << QStringList {"other 4 1", "ptm_ratio 40 1"} << 2 << 10.0;
    // The merged step would go from 10 to 10. It is removed, so the undo that follows finds an
    // empty stack.
    QTest::newRow("typed back to the start leaves no step")
        << QStringList {"ptm_ratio 4 1", "ptm_ratio 10 1"} << 0 << 10.0;
    // Merging into the step at which the document was saved would change what that state contains.
    // The step stays as it is, and undo stops at the saved 4.
    QTest::newRow("the saved step is not merged into")
        << QStringList {"ptm_ratio 4 1", "saved", "ptm_ratio 40 1"} << 2 << 4.0;
}

void TestGenericDataProvider::typedChangesOfOneEditMerge()
{
    QFETCH(QStringList, writes);
    QFETCH(int, steps);
    QFETCH(double, afterOneUndo);
    HeldValues::hold(*m_model, QStringLiteral("ptm_ratio"), 10.0);
    for (const QString &write : qAsConst(writes)) {
        const QStringList parts = write.split(QLatin1Char(' '));
        // A single word is the "saved" mark. Clearing the modified flag makes the current step the
        // clean one.
        if (parts.size() == 1)
            m_model->setModified(false);
        else
            m_model->setTypedValue(parts.at(0), parts.at(1).toDouble(), parts.at(2).toInt());
    }
    QUndoStack *stack = m_model->undoStack();
    QCOMPARE(stack->count(), steps);
    // With no steps on the stack this does nothing, which the row that expects 0 steps relies on.
    stack->undo();
    QCOMPARE(m_model->value(QStringLiteral("ptm_ratio")), QVariant(afterOneUndo));
}

void TestGenericDataProvider::undoAndRedoAnnounceAtEveryLevel()
{
    QSignalSpy global(m_model, &ElementListModel::globalValueChanged);
    QSignalSpy redisplay(m_model, &ElementListModel::redisplayElement);
    QList<QStandardItem *> changedItems;
    connect(m_model, &QStandardItemModel::itemChanged, this,
            [&changedItems](QStandardItem *item) { changedItems.append(item); });
    QUndoStack *stack = m_model->undoStack();

    // A value of the document concerns no single body, so it announces itself by the global signal
    // alone, once for the change and once for the undo.
    m_model->setValue(QStringLiteral("ptm_ratio"), 1.0);
    QCOMPARE(global.count(), 1);
    stack->undo();
    QCOMPARE(global.count(), 2);
    QCOMPARE(redisplay.count(), 0);

    // One change in the body and one in its fixture. Both redraw the body, so there are two
    // signals now and four after both are undone.
    m_element->setValue(QStringLiteral("type"), QStringLiteral("static"));
    m_fixture->setValue(QStringLiteral("density"), 3.0);
    QCOMPARE(redisplay.count(), 2);
    stack->undo();
    stack->undo();
    QCOMPARE(redisplay.count(), 4);
    // The signal names the body even if the value belongs to the fixture, which is no item of the
    // model.
    for (const QList<QVariant> &arguments : qAsConst(redisplay))
        QCOMPARE(arguments.at(0).value<Element *>(), m_element);
    // A lower bound, as the body may report itself changed more than once for a step.
    QVERIFY(changedItems.size() >= 4);
    QVERIFY(changedItems.contains(m_element));
    QCOMPARE(global.count(), 2);
}

void TestGenericDataProvider::directFormsAreSilent()
{
    QSignalSpy redisplay(m_model, &ElementListModel::redisplayElement);
    // Receives the reason if offered() turns a value down. Here the results are dereferenced
    // directly, which works because "k" is an ordinary parameter and 1 an acceptable value.
    QString refusal;
    m_element->setValueDirect(
        *ParameterValue::offered(*m_element, QStringLiteral("k"), 1, &refusal));
    QCOMPARE(m_element->values().value(QStringLiteral("k")), QVariant(1));
    m_element->removeValue(QStringLiteral("k"));
    // Removing a key that is not stored is allowed and changes nothing.
    m_element->removeValue(QStringLiteral("absent"));
    QVERIFY(!m_element->values().contains(QStringLiteral("k")));
    QCOMPARE(redisplay.count(), 0);
    QCOMPARE(m_model->undoStack()->count(), 0);
    QVERIFY(!m_model->isModified());
}

// Whether the copy shares its data with the source does not matter to a user of it: a later write
// to one side must leave the other as it was.
void TestGenericDataProvider::copiedValuesShareAndDetach()
{
    FixturePolygon source(m_element);
    HeldValues::hold(source, QStringLiteral("a"), 1);
    m_fixture->copyValuesFrom(source);
    HeldValues::hold(*m_fixture, QStringLiteral("a"), 2);
    QCOMPARE(source.value(QStringLiteral("a")), QVariant(1));
    QCOMPARE(m_fixture->value(QStringLiteral("a")), QVariant(2));
    // Both hold one value: the second write replaced the copied one and did not add to it.
    QCOMPARE(m_fixture->values().size(), source.values().size());
}

// A missing list reads as an empty one. A list is compared by content, so setting an equal one a
// second time makes no step.
void TestGenericDataProvider::stringListValues()
{
    QVERIFY(m_model->stringListValue(QStringLiteral("list")).isEmpty());
    const QStringList list {QStringLiteral("a"), QStringLiteral("b")};
    m_model->setStringListValue(QStringLiteral("list"), list);
    QCOMPARE(m_model->stringListValue(QStringLiteral("list")), list);
    QCOMPARE(m_model->undoStack()->count(), 1);
    m_model->setStringListValue(QStringLiteral("list"), list);
    QCOMPARE(m_model->undoStack()->count(), 1);
}

// A value that has no default, as bit names have none, is missing again
// after its first change is undone, as the file had it.
void TestGenericDataProvider::firstChangeWithoutDefaultUndoneLeavesNothingStored()
{
    // The exporter knows no such key, so there is no earlier value for undo to write. That is the
    // difference to firstChangeStoresTheDefaultOnUndo().
    const QString key = QStringLiteral("list");
    m_model->setStringListValue(key, {QStringLiteral("a")});
    QVERIFY(m_model->values().contains(key));
    m_model->undoStack()->undo();
    QVERIFY(!m_model->values().contains(key));
    QVERIFY(!m_model->isModified());
    // The step has to keep the new value even though undo removed the key altogether.
    m_model->undoStack()->redo();
    QCOMPARE(m_model->stringListValue(key), QStringList {QStringLiteral("a")});
}

void TestGenericDataProvider::textsPastTheBoundAreRefused_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("taken");

    const QString atTheBound(ParameterValueRule::maximumTextLength, QLatin1Char('t'));
    const QString past = atTheBound + QLatin1Char('t');
    QTest::newRow("a text at the bound") << QVariant(atTheBound) << true;
    QTest::newRow("a text one past it") << QVariant(past) << false;
    // The bound applies to each name by itself. Together these two are longer than the bound and
    // are still taken.
    QTest::newRow("names at the bound")
        << QVariant(QStringList {QStringLiteral("a"), atTheBound}) << true;
    QTest::newRow("a name one past it")
        << QVariant(QStringList {QStringLiteral("a"), past}) << false;
    // A value without text has no length to check.
    QTest::newRow("a number") << QVariant(7) << true;
}

// The stores take what the reader keeps and the fields hold, and nothing
// longer, whoever offers it.
void TestGenericDataProvider::textsPastTheBoundAreRefused()
{
    QFETCH(QVariant, value);
    QFETCH(bool, taken);
    const QString key = QStringLiteral("note");
    // The element type is spelled out because the three pointers have different classes, from
    // which no common type would be deduced.
    for (GenericDataProvider *store :
         std::initializer_list<GenericDataProvider *> {m_model, m_element, m_fixture}) {
        store->setValue(key, value);
        QCOMPARE(store->values().contains(key), taken);
        // Tries the second way in with the same value. If it was already taken, nothing changes;
        // if it was refused, this way has to refuse it too.
        store->setTypedValue(key, value, 1);
        QCOMPARE(store->values().contains(key), taken);
    }
    // One step for each of the three stores, so the typed write of an equal value has added none.
    QCOMPARE(m_model->undoStack()->count(), taken ? 3 : 0);
}

// The publish target is a typed member and not a parameter, yet it uses the same undo stack and
// the same form of step text.
void TestGenericDataProvider::exportFileNameIsAnUndoStep()
{
    m_model->setExportFileName(madePath(QStringLiteral("/tmp/out.json")));
    QCOMPARE(m_model->exportFileName(), QStringLiteral("/tmp/out.json"));
    QVERIFY(m_model->isModified());
    QCOMPARE(m_model->undoStack()->text(0), QStringLiteral("value change (exportFileName)"));
    // Marks the state with the target as saved. The undo then moves away from that mark, which
    // makes the document modified although it is back to how it began.
    m_model->setModified(false);
    // Undone past the saved state: the file no longer holds the document.
    m_model->undoStack()->undo();
    QVERIFY(m_model->isModified());
    QVERIFY(m_model->exportFileName().isEmpty());
}

// Pairs seven keys with four ways of writing, which makes 28 rows. Each key is the name of a value
// that the store at that level keeps outside its parameters.
void TestGenericDataProvider::ownValuesHaveNoRawWayIn_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("way");

    const QString tab = QStringLiteral("a\tb.png");
    const struct
    {
        const char *tag;
        int level;
        const char *key;
        QVariant value;
    } rows[] = {
        {"a name of 300 letters", 1, "name", QString(300, QLatin1Char('n'))},
        {"an anchor at 1e300", 1, "anchorPointAbs", QPointF(1e300, 0)},
        {"sprite paths with a tab", 1, "imageFileNames", QStringList {tab}},
        {"a current sprite with a tab", 1, "currentImageName", tab},
        {"a size", 1, "size", QSize(-5, -5)},
        {"a publish target with a tab", 0, "exportFileName", QStringLiteral("o\tx.json")},
        {"a fixture's kind", 2, "type", QStringLiteral("SQUARE")},
    };
    for (const auto &row : rows) {
        // The last way takes a value that was properly made, but for a store at another level,
        // where the key is an ordinary parameter.
        for (const char *way : {"setValue", "setTypedValue", "offered", "made for another store"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(row.tag),
                                                                 QLatin1String(way))))
                << row.level << QString::fromLatin1(row.key) << row.value
                << QString::fromLatin1(way);
    }
}

// The document's own values are typed members: a way into the parameter
// store that names one of their keys stores nothing and makes no step, and
// the member keeps what it held.
void TestGenericDataProvider::ownValuesHaveNoRawWayIn()
{
    QFETCH(int, level);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, way);
    // Gives the members something to hold first, so that a write slipping through would show as a
    // difference. None of these calls makes an undo step.
    m_element->addImageFileNameDirect(ProjectPath::fitted(QStringLiteral("/tmp/a.png")));
    m_element->chooseCurrentImageDirect();
    m_element->setAnchorPointAbs(RangedPoint::fitted(QPointF(1, 2)));
    m_model->setExportFileNameDirect(ProjectPath::fitted(QStringLiteral("/tmp/out.json")));
    // Takes a snapshot of the typed values of body and document. It is called once before and once
    // after the attempt.
    const auto own = [this] {
        return QVariantList {QVariant(m_element->ownValues().stored()),
                             m_model->exportFileName()};
    };
    const QVariantList before = own();

    GenericDataProvider *stores[] = {m_model, m_element, m_fixture};
    GenericDataProvider *store = stores[level];
    QString refusal;
    if (way == QLatin1String("setValue")) {
        store->setValue(key, value);
    } else if (way == QLatin1String("setTypedValue")) {
        store->setTypedValue(key, value, 1);
    } else if (way == QLatin1String("offered")) {
        // offered() reports a refusal by an empty result, and the message has to name the key so
        // that a user can see which value was meant.
        QVERIFY(!ParameterValue::offered(*store, key, value, &refusal));
        QVERIFY(refusal.contains(key));
    } else {
        // A parameter of that name in another scope is no own value there.
        GenericDataProvider *other = stores[(level + 1) % 3];
        // The other store is the next level round: 0 takes 1, 1 takes 2 and 2 takes 0. There the
        // value has to be accepted, or the attempt below would prove nothing.
        const std::optional<ParameterValue> made
            = ParameterValue::offered(*other, key, value, &refusal);
        QVERIFY2(made, qPrintable(refusal));
        // Having passed one store's check is not enough. The receiving store has to look at the
        // key again, in the form with undo and in the direct one.
        store->setValue(*made);
        store->setValueDirect(*made);
    }
    QVERIFY(!store->values().contains(key));
    QCOMPARE(own(), before);
    QCOMPARE(m_model->undoStack()->count(), 0);
    QVERIFY(!m_model->isModified());
}

// The three rows delete the fixture by itself, through its body and through the document, so that
// the guards are tried with each owner.
void TestGenericDataProvider::guardsTurnNullWhenTheStoreDies_data()
{
    QTest::addColumn<QString>("dying");
    QTest::newRow("fixture deleted") << "fixture";
    QTest::newRow("fixture with its body") << "body";
    QTest::newRow("body and fixture with the document") << "document";
}

// A guard and its copy turn null with their store, whichever owner deletes
// it; guards of the stores that live on keep them.
void TestGenericDataProvider::guardsTurnNullWhenTheStoreDies()
{
    QFETCH(QString, dying);
    GuardedProvider<FixturePolygon> fixture = m_fixture;
    // Made from the guard and not from the pointer. It has to be told of the end by itself, since
    // the original may be gone by then.
    const GuardedProvider<FixturePolygon> copy = fixture;
    GuardedProvider<Element> body = m_element;
    GuardedProvider<ElementListModel> document = m_model;
    QCOMPARE(copy.get(), m_fixture);

    if (dying == QLatin1String("fixture")) {
        // Takes the fixture out of the body's list before it is deleted, so that the body is not
        // left with a pointer to a deleted fixture.
        m_element->setFixtureList({});
        delete m_fixture;
    } else if (dying == QLatin1String("body")) {
        // Removing the row makes the model delete the body, which deletes its fixture.
        m_model->removeRow(0);
    } else {
        m_setup.dropDocument();
    }
    // The fixture is gone in all three cases, so the member must not be used any more. init() sets
    // it again.
    m_fixture = nullptr;

    QCOMPARE(fixture.get(), nullptr);
    QCOMPARE(copy.get(), nullptr);
    // The body lives on just in the row where the fixture alone dies, and the document in both
    // rows but the last.
    QCOMPARE(body.get() == nullptr, dying != QLatin1String("fixture"));
    QCOMPARE(document.get() == nullptr, dying == QLatin1String("document"));
}

// Dropping the document ends the body as well, so that row expects two announcements: one to the
// body's observer and one from the document's destroyed signal.
void TestGenericDataProvider::guardsAreNullWhenTheEndIsAnnounced_data()
{
    QTest::addColumn<QString>("dying");
    QTest::addColumn<int>("announcements");
    QTest::newRow("body to its observers") << "body" << 1;
    QTest::newRow("body, then the document by its signal") << "document" << 2;
}

// Whoever hears that a store ends finds its guards null, never a store
// half destroyed.
void TestGenericDataProvider::guardsAreNullWhenTheEndIsAnnounced()
{
    QFETCH(QString, dying);
    QFETCH(int, announcements);
    const GuardedProvider<Element> body = m_element;
    const GuardedProvider<ElementListModel> document = m_model;
    // Collects one answer per announcement, taken at the moment of the call. Looking at the guards
    // afterwards would not show whether they were null in time.
    QVector<bool> guardWasNull;
    EndObserver bodyEnd([&] { guardWasNull.append(body.get() == nullptr); });
    // The observer is a local object. That is enough because the body dies within this function in
    // both rows.
    m_element->addObserver(&bodyEnd);
    // Serves as the context of the connection and ends it on leaving the function. In the body row
    // the document lives longer than that, and its later end must not call a lambda whose captured
    // locals are gone.
    const QObject listening;
    connect(m_model, &QObject::destroyed, &listening,
            [&] { guardWasNull.append(document.get() == nullptr); });

    if (dying == QLatin1String("body"))
        m_model->removeRow(0);
    else
        m_setup.dropDocument();

    // Compares number and content at once: an announcement that did not arrive makes the list too
    // short, and a guard still set puts a false into it.
    QCOMPARE(guardWasNull, QVector<bool>(announcements, true));
}

VELTRANE_TEST_GUILESS_MAIN(TestGenericDataProvider)
#include "tst_genericdataprovider.moc"
