/*
 * Checks how property descriptions dispatch to a visitor, keep their texts and defaults, and own
 * or list what is added to them. The dispatch test builds one description per data row through a
 * factory and lets a recording visitor note which overload ran and on which object. The preset
 * tests look at ownership, lookup by name and order, with a subclass that reports its own deletion
 * through a counter. The enum tests look at where the default element stands in the list and what
 * a lookup by name returns. Failing calls go through raisedBy(), whose result gives the class name
 * and message of the error.
 */
#include "propertydescriptionbool.h"
#include "propertydescriptioncolor.h"
#include "propertydescriptiondouble.h"
#include "propertydescriptionenum.h"
#include "propertydescriptionfilename.h"
#include "propertydescriptionint.h"
#include "propertydescriptionpointf.h"
#include "propertydescriptionpreset.h"
#include "propertydescriptionreference.h"
#include "propertydescriptionsizef.h"
#include "propertydescriptionstring.h"
#include "propertydescriptionunsignedint.h"
#include "propertydescriptionunsignedlonglong.h"
#include "propertydescriptionvector3d.h"
#include "propertydescriptionvisitor.h"
#include "propertytestsupport.h"
#include "testmain.h"

#include <memory>

namespace {

using DescriptionFactory = std::function<PropertyDescription *()>;

// Records the kind whose operation accept() called.
class RecordingVisitor : public PropertyDescriptionVisitor
{
public:
    // A list instead of one string, so that a second call from accept() shows up as an extra entry
    // and a missing call as an empty list.
    QStringList calls;
    // Kept as the base type because the test compares it with the base pointer that the factory
    // returned.
    PropertyDescription *visited = nullptr;

    // Each overload passes a fixed text that must match the "kind" column of the data function
    // letter for letter. Overload resolution alone picks the text, so an accept() that passes the
    // wrong static type is caught.
    void visit(PropertyDescriptionInt *d) override { record("Int", d); }
    void visit(PropertyDescriptionUnsignedInt *d) override { record("UnsignedInt", d); }
    void visit(PropertyDescriptionUnsignedLongLong *d) override { record("UnsignedLongLong", d); }
    void visit(PropertyDescriptionDouble *d) override { record("Double", d); }
    void visit(PropertyDescriptionString *d) override { record("String", d); }
    void visit(PropertyDescriptionBool *d) override { record("Bool", d); }
    void visit(PropertyDescriptionEnum *d) override { record("Enum", d); }
    void visit(PropertyDescriptionReference *d) override { record("Reference", d); }
    void visit(PropertyDescriptionFilename *d) override { record("Filename", d); }
    void visit(PropertyDescriptionPreset *d) override { record("Preset", d); }
    void visit(PropertyDescriptionPointF *d) override { record("PointF", d); }
    void visit(PropertyDescriptionSizeF *d) override { record("SizeF", d); }
    void visit(PropertyDescriptionVector3D *d) override { record("Vector3D", d); }
    void visit(PropertyDescriptionColor *d) override { record("Color", d); }

private:
    void record(const char *kind, PropertyDescription *description)
    {
        calls << QLatin1String(kind);
        visited = description;
    }
};

// Counts its own destruction, to show who deletes a description.
class CountedDescription : public PropertyDescriptionInt
{
public:
    // The name also serves as label. The counter is only borrowed and has to outlive the object,
    // because the destructor writes through the pointer.
    CountedDescription(const QString &name, int *destroyed)
        : PropertyDescriptionInt(name, name, QString(), 0), m_destroyed(destroyed)
    {
    }
    // The override compiles only with a virtual base destructor, which is also what makes a delete
    // through a base pointer reach this count.
    ~CountedDescription() override { ++*m_destroyed; }

private:
    int *m_destroyed;
};

// Keeps the order of elements() and repeats duplicates, so callers can check position and number
// of entries at once.
QStringList elementNames(const PropertyDescriptionEnum &description)
{
    QStringList names;
    for (const PropertyEnumElement &element : description.elements())
        names << element.name();
    return names;
}

} // namespace

// Lets the std::function travel through a QTest data column. It has to stand at global scope and
// before the first addColumn() or QFETCH that uses the type.
Q_DECLARE_METATYPE(DescriptionFactory)

class TestPropertyDescription : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once per row, so
    // the two must be renamed together.
    void acceptCallsTheOperationOfItsKind_data();
    void acceptCallsTheOperationOfItsKind();
    void textsAndDefaults();
    void presetOwnsItsMembersByCaseSensitiveName();
    void presetKeepsAdditionOrder();
    void enumListsItsNamedDefaultFirst_data();
    void enumListsItsNamedDefaultFirst();
    void enumDefaultChangesOnlyToListedNames();
};

// Rows hold factories, not objects, so a description exists only while its own row runs and has
// one clear owner. The explicit DescriptionFactory around each lambda is needed because the
// streamed type must be the column type; a bare lambda has a type of its own.
void TestPropertyDescription::acceptCallsTheOperationOfItsKind_data()
{
    QTest::addColumn<DescriptionFactory>("create");
    QTest::addColumn<QString>("kind");

    QTest::newRow("int") << DescriptionFactory([] {
        return new PropertyDescriptionInt("n", "N", "", 1);
    }) << "Int";
    QTest::newRow("unsigned int") << DescriptionFactory([] {
        return new PropertyDescriptionUnsignedInt("n", "N", "", 1u);
    }) << "UnsignedInt";
    QTest::newRow("unsigned long long") << DescriptionFactory([] {
        return new PropertyDescriptionUnsignedLongLong("n", "N", "", 1ull);
    }) << "UnsignedLongLong";
    QTest::newRow("double") << DescriptionFactory([] {
        return new PropertyDescriptionDouble("n", "N", "", 1.5);
    }) << "Double";
    QTest::newRow("string") << DescriptionFactory([] {
        return new PropertyDescriptionString("n", "N", "", "text");
    }) << "String";
    QTest::newRow("bool") << DescriptionFactory([] {
        return new PropertyDescriptionBool("n", "N", "", true);
    }) << "Bool";
    QTest::newRow("enum") << DescriptionFactory([] {
        return new PropertyDescriptionEnum("n", "N", "", PropertyEnumElement());
    }) << "Enum";
    QTest::newRow("reference") << DescriptionFactory([] {
        return new PropertyDescriptionReference(nullptr, "n", "N", "");
    }) << "Reference";
    QTest::newRow("file name") << DescriptionFactory([] {
        return new PropertyDescriptionFilename("n", "N", "", GFileName("a.png"));
    }) << "Filename";
    // A preset takes a type name and a tool tip, but no name or label, hence the shorter argument
    // list.
    QTest::newRow("preset") << DescriptionFactory([] {
        return new PropertyDescriptionPreset("shape", "");
    }) << "Preset";
    QTest::newRow("point") << DescriptionFactory([] {
        return new PropertyDescriptionPointF("n", "N", "", {}, {}, {}, 2);
    }) << "PointF";
    QTest::newRow("size") << DescriptionFactory([] {
        return new PropertyDescriptionSizeF("n", "N", "", {});
    }) << "SizeF";
    QTest::newRow("vector") << DescriptionFactory([] {
        return new PropertyDescriptionVector3D("n", "N", "", {});
    }) << "Vector3D";
    QTest::newRow("colour") << DescriptionFactory([] {
        return new PropertyDescriptionColor("n", "N", "", Qt::red);
    }) << "Color";
}

void TestPropertyDescription::acceptCallsTheOperationOfItsKind()
{
    QFETCH(DescriptionFactory, create);
    QFETCH(QString, kind);
    // The factory returns a plain new object; the unique_ptr deletes it even when a QCOMPARE below
    // fails and returns early.
    const std::unique_ptr<PropertyDescription> description(create());
    RecordingVisitor visitor;
    description->accept(&visitor);
    // Compares with a one-element list, so both the kind and the single call are checked.
    QCOMPARE(visitor.calls, QStringList(kind));
    QCOMPARE(visitor.visited, description.get());
}

// The expected texts and values differ within each object wherever a mix-up of constructor
// arguments would otherwise go unnoticed.
void TestPropertyDescription::textsAndDefaults()
{
    PropertyDescriptionDouble density(QStringLiteral("density"), QStringLiteral("Density"),
                                      QStringLiteral("Mass per area"), 1.0);
    QCOMPARE(density.name(), QStringLiteral("density"));
    QCOMPARE(density.label(), QStringLiteral("Density"));
    QCOMPARE(density.toolTip(), QStringLiteral("Mass per area"));
    QCOMPARE(density.defaultValue(), 1.0);
    density.setDefaultValue(2.5);
    QCOMPARE(density.defaultValue(), 2.5);

    // The arguments after the tool tip are default, minimum, maximum and decimals. The limits (0,
    // -1) and (1, 2) have unequal x and y, so exchanged coordinates or exchanged limits would
    // fail.
    const PropertyDescriptionPointF anchor(QStringLiteral("anchor"), QStringLiteral("Anchor"),
                                           QString(), QPointF(0.5, 0.5), QPointF(0, -1),
                                           QPointF(1, 2), 3);
    QCOMPARE(anchor.defaultValue(), QPointF(0.5, 0.5));
    QCOMPARE(anchor.minimum(), QPointF(0, -1));
    QCOMPARE(anchor.maximum(), QPointF(1, 2));
    QCOMPARE(anchor.decimals(), 3);

    // The first argument of a preset ends up in typeName(), while name() and label() stay empty.
    PropertyDescriptionPreset material(QStringLiteral("material"), QStringLiteral("A material"));
    QCOMPARE(material.name(), QString());
    QCOMPARE(material.label(), QString());
    QCOMPARE(material.toolTip(), QStringLiteral("A material"));
    QCOMPARE(material.typeName(), QStringLiteral("material"));

    // The reference points at the preset itself, as the address comparison shows, and has a name
    // of its own that merely equals the preset's type name here. The preset is declared first and
    // so outlives it.
    const PropertyDescriptionReference reference(&material, QStringLiteral("material"),
                                                 QStringLiteral("Material"), QString());
    QCOMPARE(reference.target(), &material);
    QCOMPARE(reference.name(), QStringLiteral("material"));
}

void TestPropertyDescription::presetOwnsItsMembersByCaseSensitiveName()
{
    // Declared outside the block because the destructors that run at its end still write to it.
    int destroyed = 0;
    {
        PropertyDescriptionPreset preset(QStringLiteral("shape"), QString());
        auto *lower = new CountedDescription(QStringLiteral("a"), &destroyed);
        auto *upper = new CountedDescription(QStringLiteral("A"), &destroyed);
        preset.add(lower);
        preset.add(upper);
        QCOMPARE(preset.description(QStringLiteral("a")), lower);
        QCOMPARE(preset.description(QStringLiteral("A")), upper);

        // The caller keeps ownership here because add() is expected to refuse the object. If the
        // preset took it all the same, it would be deleted twice.
        const std::unique_ptr<CountedDescription> again(
            new CountedDescription(QStringLiteral("a"), &destroyed));
        const RaisedError raised = raisedBy([&] { preset.add(again.get()); });
        QCOMPARE(raised.className, QStringLiteral("ErrorAlreadyExists"));
        QCOMPARE(preset.descriptions().count(), 2);
        // The refused add must not replace the member already stored under that name.
        QCOMPARE(preset.description(QStringLiteral("a")), lower);
        // Looking up a missing name raises an error instead of returning null.
        QCOMPARE(raisedBy([&] { preset.description(QStringLiteral("b")); }).className,
                 QStringLiteral("ErrorDoesNotExist"));
    }
    // The two members by the preset, the refused one by its caller.
    QCOMPARE(destroyed, 3);
}

void TestPropertyDescription::presetKeepsAdditionOrder()
{
    PropertyDescriptionPreset preset(QStringLiteral("shape"), QString());
    QVERIFY(preset.descriptions().isEmpty());
    QStringList names;
    // The names are in neither ascending nor descending order, so a preset that sorted them could
    // not pass.
    for (const char *name : {"zeta", "alpha", "mid"}) {
        // The preset takes ownership, so nothing is deleted here.
        preset.add(new PropertyDescriptionInt(QString::fromLatin1(name), QString(), QString(), 0));
        names << QString::fromLatin1(name);
    }
    QStringList listed;
    for (const PropertyDescription *description : preset.descriptions())
        listed << description->name();
    QCOMPARE(listed, names);
}

void TestPropertyDescription::enumListsItsNamedDefaultFirst_data()
{
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("names");

    // With an empty default name and nothing added, the list stays empty although the enum still
    // has a default value.
    QTest::newRow("unnamed default is not listed") << QString() << QStringList() << QStringList();
    // The default "b" is listed first and the added "a" and "b" follow, which gives b, a, b:
    // adding a name equal to the default does not merge the two.
    QTest::newRow("named default listed first")
        << "b" << QStringList {"a", "b"} << QStringList {"b", "a", "b"};
    QTest::newRow("no duplicates check")
        << "x" << QStringList {"x", "x"} << QStringList {"x", "x", "x"};
}

void TestPropertyDescription::enumListsItsNamedDefaultFirst()
{
    QFETCH(QString, defaultName);
    QFETCH(QStringList, added);
    QFETCH(QStringList, names);

    PropertyDescriptionEnum description(
        QStringLiteral("kind"), QStringLiteral("Kind"), QString(),
        PropertyEnumElement(QStringLiteral("Default"), defaultName, 4));
    // Added elements get the upper-case name as text and their index as number. An added "b" at
    // index 1 is thus B/1, clearly different from the default with text "Default" and number 4.
    for (int i = 0; i < added.count(); ++i)
        description.addElement(PropertyEnumElement(added.at(i).toUpper(), added.at(i), i));
    QCOMPARE(elementNames(description), names);
    // Holds for the unlisted default too: being absent from elements() does not affect
    // defaultValue().
    QCOMPARE(description.defaultValue().number(), 4);
    // Without names there is no first one to look up, so this row checks instead that the unlisted
    // default cannot be found by its empty name, and stops.
    if (names.isEmpty()) {
        QCOMPARE(raisedBy([&] { description.element(QString()); }).className,
                 QStringLiteral("ErrorDoesNotExist"));
        return;
    }
    // The first element of a name wins: the default when it is named so.
    const PropertyEnumElement found = description.element(names.first());
    QCOMPARE(found.text(), QStringLiteral("Default"));
    QCOMPARE(found.number(), 4);
}

void TestPropertyDescription::enumDefaultChangesOnlyToListedNames()
{
    PropertyDescriptionEnum description(
        QStringLiteral("kind"), QStringLiteral("Kind"), QString(),
        PropertyEnumElement(QStringLiteral("B"), QStringLiteral("b")));
    description.addElement(QStringLiteral("A"), QStringLiteral("a"));
    // The default "b" is listed first, so last() is the "a" just added; without an explicit number
    // it gets -1.
    QCOMPARE(description.elements().last().number(), -1);

    // The text "A" was given only to the listed element, so finding it in the default shows that
    // the whole element was taken over, not just the name.
    description.setDefaultValueByName(QStringLiteral("a"));
    QCOMPARE(description.defaultValue().text(), QStringLiteral("A"));
    QCOMPARE(raisedBy([&] { description.setDefaultValueByName(QStringLiteral("c")); }).message,
             QStringLiteral("Enumeration type 'kind' does not have 'c' element"));
    // The failed call for "c" must leave the earlier choice "a" in place.
    QCOMPARE(description.defaultValue().name(), QStringLiteral("a"));

    // Setting an element directly does not list it: "n" is missing, and "b" keeps its first place
    // from construction.
    description.setDefaultValue(PropertyEnumElement(QStringLiteral("N"), QStringLiteral("n")));
    QCOMPARE(elementNames(description), (QStringList {"b", "a"}));
}

// The moc output is included after this because the Q_OBJECT class is defined in this source file
// and must be complete before it.
VELTRANE_TEST_GUILESS_MAIN(TestPropertyDescription)
#include "tst_propertydescription.moc"
