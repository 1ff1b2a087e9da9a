/*
 * Checks a GProject from construction to destruction, mostly through tables of rows. A project
 * builds its properties from descriptions and adds a list of preset collections of its own, whose
 * rule of one collection for each preset type is tested here. Calls named WithoutUndo leave the
 * undo stack alone, so a test can wind the stack back to 0 and see what the undoable calls added.
 * Descriptions and preset types are declared before the project and so outlive it.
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

using CollectionListSteps = std::function<void(GProject &, PropertyDescriptionPreset *)>;

// The caller must hand the returned collection to an owner. Name and preset go in without undo, so
// the counts after winding back depend only on the append under test.
PropertyPresetCollection *collectionWithPreset(GProject &project, PropertyDescriptionPreset *type)
{
    auto *collection = new PropertyPresetCollection(&project, type);
    auto *preset = new PropertyPreset(&project, type);
    preset->name()->setValueWithoutUndo(QStringLiteral("first"));
    collection->appendWithoutUndo(preset);
    return collection;
}

} // namespace

// Qt Test stores table cells as QVariant, which needs a declared metatype. The macro specialises a
// Qt template and has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(CollectionListSteps)

class TestGProject : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void childrenAndOwners_data();
    void childrenAndOwners();
    void failingConstructionLeavesNothing_data();
    void failingConstructionLeavesNothing();
    void presetCollectionByExactType();
    void oneCollectionPerType_data();
    void oneCollectionPerType();
    void destructionRunsNoCommand();
};

void TestGProject::childrenAndOwners_data()
{
    QTest::addColumn<QStringList>("descriptions");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("no descriptions") << QStringList() << QStringList {"preset_collections"};
    QTest::newRow("two descriptions")
        << QStringList {"int:a", "reference:b"} << QStringList {"a", "b", "preset_collections"};
}

void TestGProject::childrenAndOwners()
{
    QFETCH(QStringList, descriptions);
    QFETCH(QStringList, names);
    const DescriptionList list(descriptions);
    GProject project(list.descriptions());
    QCOMPARE(project.propertyNames(), names);
    // The project is the root of the tree: it is its own owner and has no parent, while its
    // children name it as both.
    QCOMPARE(project.owner(), &project);
    QCOMPARE(project.parent(), nullptr);
    QVERIFY(project.undoStack());
    QCOMPARE(project.undoStack()->count(), 0);
    project.forEachProperty([&](const QString &, Property *child) {
        QCOMPARE(child->owner(), &project);
        QCOMPARE(child->parent(), &project);
    });
    PropertyListT<PropertyPresetCollection> *collections = project.presetCollections();
    QVERIFY(collections->isEmpty());
    QCOMPARE(collections->itemTag(), QStringLiteral("item"));
    QVERIFY(!collections->isSorted());
}

void TestGProject::failingConstructionLeavesNothing_data()
{
    QTest::addColumn<QStringList>("descriptions");
    QTest::addColumn<QString>("errorClass");
    QTest::addColumn<QString>("error");

    // A valid reference comes first in each row, ahead of the description that raises. The digits
    // in the messages are the length of the class name in a mangled type name: 8 for GProject, 21
    // for PropertyStructDynamic.
    QTest::newRow("named like the collections")
        << QStringList {"reference:r", "int:preset_collections"} << "ErrorAlreadyExists"
        << "property 'preset_collections' already exists in struct '8GProject'";
    QTest::newRow("a name twice")
        << QStringList {"reference:r", "int:r"} << "ErrorAlreadyExists"
        << "property 'r' already exists in struct '21PropertyStructDynamic'";
    QTest::newRow("a preset description") << QStringList {"reference:r", "preset:"} << "Error"
                                          << "PropertyStruct may not contain a preset property";
}

// The leak check of the sanitizer fails the test when anything built before
// the failure stays behind.
void TestGProject::failingConstructionLeavesNothing()
{
    QFETCH(QStringList, descriptions);
    QFETCH(QString, errorClass);
    QFETCH(QString, error);
    const DescriptionList list(descriptions);
    const RaisedError raised = raisedBy([&] { GProject project(list.descriptions()); });
    QCOMPARE(raised.className, errorClass);
    QCOMPARE(raised.message, error);
}

void TestGProject::presetCollectionByExactType()
{
    PropertyDescriptionPreset material(QStringLiteral("material"), QString());
    GProject project;
    project.presetCollections()->appendWithoutUndo(
        new PropertyPresetCollection(&project, &material));
    QCOMPARE(project.presetCollection(QStringLiteral("material"))->description(), &material);
    // Type names are matched with case, so 'Material' does not find the collection of 'material'.
    const RaisedError raised = raisedBy([&] { project.presetCollection("Material"); });
    QCOMPARE(raised.className, QStringLiteral("ErrorDoesNotExist"));
    QCOMPARE(raised.message, QStringLiteral("preset collection of type 'Material' does not exist"));
    QCOMPARE(project.presetCollections()->itemTagFor(project.presetCollections()->item(0)),
             QStringLiteral("material_list"));
}

// Each row gives the steps, the number of collections after them, the number once everything is
// undone, and the expected error message, empty when nothing is raised.
void TestGProject::oneCollectionPerType_data()
{
    QTest::addColumn<CollectionListSteps>("steps");
    QTest::addColumn<int>("collections");
    QTest::addColumn<int>("collectionsAfterUndo");
    QTest::addColumn<QString>("error");

    const QString exists = QStringLiteral("preset collection of type 'material' already exists");
    QTest::newRow("immediate, present one holds a preset")
        << CollectionListSteps([](GProject &p, PropertyDescriptionPreset *type) {
               p.presetCollections()->appendWithoutUndo(collectionWithPreset(p, type));
               // The refused append leaves the second collection with its caller, and the
               // unique_ptr frees it while the exception unwinds.
               const std::unique_ptr<PropertyPresetCollection> second(
                   new PropertyPresetCollection(&p, type));
               p.presetCollections()->appendWithoutUndo(second.get());
           })
        << 1 << 1 << exists;
    QTest::newRow("undoable, present one holds a preset")
        << CollectionListSteps([](GProject &p, PropertyDescriptionPreset *type) {
               p.presetCollections()->appendWithoutUndo(collectionWithPreset(p, type));
               const std::unique_ptr<PropertyPresetCollection> second(
                   new PropertyPresetCollection(&p, type));
               p.presetCollections()->appendElement(second.get(), "add");
           })
        << 1 << 1 << exists;
    QTest::newRow("the same collection again")
        << CollectionListSteps([](GProject &p, PropertyDescriptionPreset *type) {
               // The list owns the collection by the time it is offered again. Although it is
               // empty it must not be replaced by itself, and the refusal must not free it.
               auto *collection = new PropertyPresetCollection(&p, type);
               p.presetCollections()->appendWithoutUndo(collection);
               p.presetCollections()->appendWithoutUndo(collection);
           })
        << 1 << 1 << exists;
    QTest::newRow("an empty one is replaced, also for undo")
        << CollectionListSteps([](GProject &p, PropertyDescriptionPreset *type) {
               // The empty collection gives way to the new one, so the count stays at 1. Undo
               // removes the new one without bringing the empty one back, which gives 0.
               p.presetCollections()->appendWithoutUndo(new PropertyPresetCollection(&p, type));
               p.presetCollections()->appendElement(collectionWithPreset(p, type), "add");
           })
        << 1 << 0 << QString();
    QTest::newRow("other appends check only the class")
        << CollectionListSteps([](GProject &p, PropertyDescriptionPreset *type) {
               // append() does not apply the rule for types, so the count reaches 2. Undo takes
               // out only the second collection, as the first was added without undo.
               p.presetCollections()->appendWithoutUndo(collectionWithPreset(p, type));
               p.presetCollections()->append(collectionWithPreset(p, type), "add");
           })
        << 2 << 1 << QString();
}

void TestGProject::oneCollectionPerType()
{
    QFETCH(CollectionListSteps, steps);
    QFETCH(int, collections);
    QFETCH(int, collectionsAfterUndo);
    QFETCH(QString, error);
    PropertyDescriptionPreset material(QStringLiteral("material"), QString());
    GProject project;
    const RaisedError raised = raisedBy([&] { steps(project, &material); });
    QCOMPARE(raised.message, error);
    QCOMPARE(project.presetCollections()->count(), collections);
    project.undoStack()->setIndex(0);
    QCOMPARE(project.presetCollections()->count(), collectionsAfterUndo);
}

// When the inner block ends, the stack holds one done command, the change of 'a', and one undone
// command, the append. Destroying the project must neither undo the first nor notify, so the total
// stays at the 1 counted for the undo. Counter and descriptions live outside the block to outlast
// the project.
void TestGProject::destructionRunsNoCommand()
{
    const DescriptionList list({"int:a", "reference:r"});
    NotificationCounter counter;
    {
        GProject project(list.descriptions());
        auto *a = project.propertyAs<PropertyInt>(QStringLiteral("a"));
        a->setValue(5, QStringLiteral("a"));
        auto *collections = project.presetCollections();
        collections->append(new PropertyPresetCollection(&project, list.material()), "add");
        counter.watch(a);
        counter.watch(collections);
        project.undoStack()->undo();
        QCOMPARE(counter.count(collections), 1);
    }
    QCOMPARE(counter.total(), 1);
}

VELTRANE_TEST_GUILESS_MAIN(TestGProject)
#include "tst_gproject.moc"
