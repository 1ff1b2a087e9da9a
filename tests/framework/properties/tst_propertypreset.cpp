/*
 * Checks named presets, the collection that keeps them with undo support, and the references that
 * point to them. The two table-driven tests keep whole sequences of operations as functions in
 * their rows; the test runs such a sequence on a fresh fixture and then compares names and command
 * texts, or the error raised. The undo stack is evidence throughout: an accepted change adds
 * commands to it, and a refused one must leave it as it was. The other tests build their presets,
 * references and types step by step.
 */
#include "descriptionlist.h"
#include "gproject.h"
#include "gundostack.h"
#include "propertyint.h"
#include "propertypresetcollection.h"
#include "propertyreference.h"
#include "propertystring.h"
#include "propertytestsupport.h"
#include "testmain.h"

namespace {

// A project with an empty "material" collection and a "shape" preset type.
struct Fixture
{
    // Takes the type from the descriptions and changes from the project, so both have to be
    // declared before the collection.
    Fixture() : collection(&project, descriptions.material()) { }

    // Owned by nothing yet.
    PropertyPreset *newRawPreset(const QString &name, PropertyDescriptionPreset *type = nullptr)
    {
        // A null type falls back to "material", so this helper cannot make a preset without a
        // type; a test that needs one constructs it directly.
        auto *preset = new PropertyPreset(&project, type ? type : descriptions.material());
        // Bypasses the undo stack, because the tests compare its exact count and texts and a
        // rename would show up there.
        preset->name()->setValueWithoutUndo(name);
        return preset;
    }
    QSharedPointer<PropertyPreset> newPreset(const QString &name,
                                             PropertyDescriptionPreset *type = nullptr)
    {
        // Once wrapped, the preset is freed with its last shared pointer, so the raw pointer must
        // not be handed on as well.
        return QSharedPointer<PropertyPreset>(newRawPreset(name, type));
    }

    DescriptionList descriptions {QStringList {"reference:material"}};
    // A second type, outside the descriptions, for presets that a "material" reference has to
    // refuse.
    PropertyDescriptionPreset shape {QStringLiteral("shape"), QString()};
    GProject project;
    // Initialised from the project, so it must stay declared after it.
    GUndoStack *stack = project.undoStack();
    PropertyPresetCollection collection;
};

using CollectionSteps = std::function<void(Fixture &)>;

} // namespace

// Lets QTest carry the function type as a data column. The macro has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(CollectionSteps)

class TestPropertyPreset : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void presetHasNameThenData();
    void collectionOperations_data();
    void collectionOperations();
    void namedAppendRefusals_data();
    void namedAppendRefusals();
    void removePresetRemovesEveryPresetOfTheName();
    void referenceAcceptsOnlyPresetsOfItsType();
    void selfReferringTypeIsRefused();
};

void TestPropertyPreset::presetHasNameThenData()
{
    Fixture f;
    PropertyPreset preset(&f.project, f.descriptions.material());
    QCOMPARE(preset.propertyNames(), (QStringList {"name", "data"}));
    // A preset counts as unnamed while its name is empty; setting the name below is enough to
    // change that.
    QVERIFY(!preset.hasName());
    QCOMPARE(preset.name()->value(), QString());
    QCOMPARE(preset.data()->propertyNames(), QStringList {"density"});
    // The data must point back to this very preset, not to a copy.
    QCOMPARE(preset.data()->parent(), &preset);
    QCOMPARE(preset.description(), f.descriptions.material());
    preset.name()->setValue(QStringLiteral("steel"), QStringLiteral("rename"));
    QVERIFY(preset.hasName());

    // Without a description the data still exists but has no properties, so callers need not test
    // it for null.
    const PropertyPreset bare(&f.project, nullptr);
    QVERIFY(bare.data()->propertyNames().isEmpty());
}

void TestPropertyPreset::collectionOperations_data()
{
    QTest::addColumn<CollectionSteps>("steps");
    QTest::addColumn<QStringList>("names");
    // Command texts from the oldest to the newest, as they should stand on the stack after the
    // steps.
    QTest::addColumn<QStringList>("commandTexts");

    QTest::newRow("empty") << CollectionSteps([](Fixture &) {}) << QStringList() << QStringList();
    // An empty text makes the collection compose one from the action, its type and the preset's
    // name.
    QTest::newRow("named append, default text") << CollectionSteps([](Fixture &f) {
        f.collection.append(f.newRawPreset("steel"), QString());
    }) << QStringList {"steel"} << QStringList {"Add material steel"};
    // The order is that of appending, not alphabetical: b stays before a.
    QTest::newRow("names keep the append order") << CollectionSteps([](Fixture &f) {
        f.collection.append(f.newPreset("b"), QStringLiteral("add b"));
        f.collection.append(f.newPreset("a"), QStringLiteral("add a"));
    }) << QStringList {"b", "a"} << QStringList {"add b", "add a"};
    // Names are compared with case, so "steel" and "Steel" can live side by side.
    QTest::newRow("names differing in case")
        << CollectionSteps([](Fixture &f) {
               f.collection.append(f.newRawPreset("steel"), QString());
               f.collection.append(f.newRawPreset("Steel"), QString());
           })
        << QStringList {"steel", "Steel"}
        << QStringList {"Add material steel", "Add material Steel"};
    // Only the removal was given an empty text, so only its text is composed.
    QTest::newRow("remove, default text") << CollectionSteps([](Fixture &f) {
        f.collection.append(f.newPreset("a"), QStringLiteral("add"));
        f.collection.append(f.newPreset("b"), QStringLiteral("add"));
        f.collection.removePreset(QStringLiteral("a"), QString());
    }) << QStringList {"b"} << QStringList {"add", "add", "Remove material a"};
    QTest::newRow("remove, given text") << CollectionSteps([](Fixture &f) {
        f.collection.append(f.newPreset("a"), QStringLiteral("add"));
        f.collection.removePreset(QStringLiteral("a"), QStringLiteral("drop"));
    }) << QStringList() << QStringList {"add", "drop"};
}

void TestPropertyPreset::collectionOperations()
{
    QFETCH(CollectionSteps, steps);
    QFETCH(QStringList, names);
    QFETCH(QStringList, commandTexts);
    Fixture f;
    // The steps must not throw here; rows that expect an error belong to the refusal test.
    steps(f);
    QCOMPARE(f.collection.presetNames(), names);
    QStringList texts;
    for (int i = 0; i < f.stack->count(); ++i)
        texts << f.stack->text(i);
    QCOMPARE(texts, commandTexts);
    for (const QString &name : names) {
        QVERIFY(f.collection.contains(name));
        // Looks each preset up by name and reads the name back, so a lookup that returns a
        // neighbour is noticed.
        QCOMPARE(f.collection.preset(name)->name()->value(), name);
    }
    QVERIFY(!f.collection.contains(QStringLiteral("missing")));

    // Index 0 undoes everything. An empty collection afterwards shows that each change made by the
    // steps can be reverted.
    f.stack->setIndex(0);
    QVERIFY(f.collection.isEmpty());
}

void TestPropertyPreset::namedAppendRefusals_data()
{
    QTest::addColumn<CollectionSteps>("steps");
    QTest::addColumn<QString>("errorClass");
    QTest::addColumn<QString>("error");

    QTest::newRow("unnamed") << CollectionSteps([](Fixture &f) {
        // A refused preset stays with the caller, so the unique_ptr frees it when the error
        // unwinds the lambda.
        const std::unique_ptr<PropertyPreset> unnamed(
            new PropertyPreset(&f.project, f.descriptions.material()));
        f.collection.append(unnamed.get(), QString());
    }) << "Error"
                             << "cannot add unnamed property preset to collection 'material'";
    QTest::newRow("name present") << CollectionSteps([](Fixture &f) {
        f.collection.append(f.newPreset("steel"), QString());
        // Same name as the preset already held, but a different object: the name alone decides the
        // refusal.
        const std::unique_ptr<PropertyPreset> twin(f.newRawPreset("steel"));
        f.collection.append(twin.get(), QString());
    }) << "ErrorAlreadyExists"
                                  << "property preset 'steel' already exists in 'material'";
    QTest::newRow("not a preset")
        << CollectionSteps([](Fixture &f) {
               // Lives on the stack, which works because the collection refuses it and does not
               // keep the pointer.
               PropertyInt notAPreset(&f.project, 0);
               f.collection.append(&notAPreset, QString());
           })
        << "ErrorTypeConflict"
        << "cannot add property to list (expected item tag 'preset'): wrong type";
    QTest::newRow("null") << CollectionSteps([](Fixture &f) {
        // The cast passes a typed Property pointer. Null gives the same error as a property of the
        // wrong kind.
        f.collection.append(static_cast<Property *>(nullptr), QString());
    }) << "ErrorTypeConflict"
                          << "cannot add property to list (expected item tag 'preset'): wrong type";
    QTest::newRow("preset by an unknown name")
        << CollectionSteps([](Fixture &f) { f.collection.preset(QStringLiteral("lead")); })
        << "ErrorDoesNotExist"
        << "property preset 'lead' not found in 'material'";
    QTest::newRow("removing an unknown name") << CollectionSteps([](Fixture &f) {
        f.collection.append(f.newPreset("steel"), QString());
        // Differs from the held name just in case, so the lookup fails and the appended preset
        // stays.
        f.collection.removePreset(QStringLiteral("Steel"), QString());
    }) << "ErrorDoesNotExist"
                                              << "property preset 'Steel' not found in 'material'";
}

// A refused change pushes nothing beyond the steps before it.
void TestPropertyPreset::namedAppendRefusals()
{
    QFETCH(CollectionSteps, steps);
    QFETCH(QString, errorClass);
    QFETCH(QString, error);
    Fixture f;
    const RaisedError raised = raisedBy([&] { steps(f); });
    QCOMPARE(raised.className, errorClass);
    QCOMPARE(raised.message, error);
    // An accepted append adds one preset and one command, so the two counts agree as long as the
    // refused step left no trace: 0 and 0 for "unnamed", 1 and 1 for "name present".
    QCOMPARE(f.stack->count(), f.collection.count());
}

// Appending through a shared pointer does not refuse a name already present, so the collection can
// hold twins, and removing by name has to take both.
void TestPropertyPreset::removePresetRemovesEveryPresetOfTheName()
{
    Fixture f;
    f.collection.append(f.newPreset("twin"), QStringLiteral("add"));
    f.collection.append(f.newPreset("other"), QStringLiteral("add"));
    f.collection.append(f.newPreset("twin"), QStringLiteral("add"));
    f.collection.removePreset(QStringLiteral("twin"), QString());
    QCOMPARE(f.collection.presetNames(), QStringList {"other"});
    // Three appends and one command for each of the two removed twins make 5.
    QCOMPARE(f.stack->count(), 5);
    f.stack->undo();
    // One undo restores one twin. It returns behind "other", so the front twin was removed first
    // and the rear one last.
    QCOMPARE(f.collection.presetNames(), (QStringList {"other", "twin"}));
}

void TestPropertyPreset::referenceAcceptsOnlyPresetsOfItsType()
{
    Fixture f;
    PropertyStructDynamic holder(&f.project, f.descriptions.descriptions());
    auto *reference = holder.propertyAs<PropertyReference>(QStringLiteral("material"));
    QVERIFY(!reference->isValueComparable());
    // The reference starts out with a preset. This shared pointer keeps it alive while the
    // reference points to another one, for the comparisons below.
    const QSharedPointer<PropertyPreset> own = reference->value();
    const QSharedPointer<PropertyPreset> steel = f.newPreset("steel");

    // The empty braces make a null shared pointer, which a reference must refuse.
    RaisedError raised = raisedBy([&] { reference->setValue({}, "null"); });
    QCOMPARE(raised.className, QStringLiteral("Error"));
    QCOMPARE(raised.message, QStringLiteral("reference property may not be set to NULL"));
    raised = raisedBy([&] { reference->setValue(f.newPreset("circle", &f.shape), "shape"); });
    QCOMPARE(raised.className, QStringLiteral("ErrorTypeConflict"));
    QCOMPARE(raised.message,
             QStringLiteral("cannot assign type 'shape' to reference property of type 'material'"));
    // Neither refused call may have replaced the value.
    QCOMPARE(reference->value(), own);

    // Assigning the preset already held pushes no command.
    reference->setValue(own, QStringLiteral("same"));
    QCOMPARE(f.stack->count(), 0);
    reference->setValue(steel, QStringLiteral("steel"));
    QCOMPARE(f.stack->count(), 1);
    QCOMPARE(reference->value(), steel);
    f.stack->undo();
    QCOMPARE(reference->value(), own);

    // Two references from one description hold presets of their own.
    PropertyStructDynamic second(&f.project, f.descriptions.descriptions());
    auto *other = second.propertyAs<PropertyReference>(QStringLiteral("material"));
    QVERIFY(other->value() != reference->value());
    // Two fresh presets of the same type do not count as equal; the references become equal once
    // both hold the same object, as the lines below show.
    QVERIFY(!other->valueEquals(*reference));
    other->setValue(own, QStringLiteral("share"));
    QVERIFY(other->valueEquals(*reference));
}

// A type whose member refers to the type itself, here through a second
// type, cannot have a first preset; building one used to recurse until the
// stack overflowed.
void TestPropertyPreset::selfReferringTypeIsRefused()
{
    PropertyDescriptionPreset node(QStringLiteral("node"), QString());
    PropertyDescriptionPreset link(QStringLiteral("link"), QString());
    // Each description needs the address of the other, so both exist before the members that close
    // the circle are added.
    node.add(new PropertyDescriptionReference(&link, "link", "Link", QString()));
    link.add(new PropertyDescriptionReference(&node, "target", "Target", QString()));
    GProject project;
    // The second attempt must fail in the same way, so an error part way through construction may
    // not leave behind state that alters the next one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const RaisedError raised = raisedBy([&] { PropertyPreset preset(&project, &node); });
        QCOMPARE(raised.className, QStringLiteral("Error"));
        // The message names "link" although a "node" preset is being built: the way leads from
        // node to link, on to node and back to link.
        QCOMPARE(raised.message, QStringLiteral("preset type 'link' refers to itself"));
    }
    // After the refusals a type without a circle must still get its first preset.
    Fixture f;
    PropertyStructDynamic sound(&f.project, f.descriptions.descriptions());
    QVERIFY(sound.propertyAs<PropertyReference>(QStringLiteral("material"))->value());
}

// No widgets are created here, so the main without a GUI is enough.
VELTRANE_TEST_GUILESS_MAIN(TestPropertyPreset)
#include "tst_propertypreset.moc"
