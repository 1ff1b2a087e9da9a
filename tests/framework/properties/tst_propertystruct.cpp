/*
 * Checks how a PropertyStructDynamic builds its children from a list of descriptions, looks them
 * up by name, takes further ones and compares itself with other properties. The table-driven tests
 * pair a _data function, which fills rows, with a function of the same name that QtTest runs once
 * per row; expected outcomes travel in the rows as plain values or as std::function objects.
 * Failures are observed through raisedBy, whose result is compared by class name and message.
 * Where descriptions are used, their DescriptionList is a local declared before the structures
 * built from it, so that it is destroyed after them.
 */
#include "descriptionlist.h"
#include "gproject.h"
#include "propertybool.h"
#include "propertycolor.h"
#include "propertydouble.h"
#include "propertyenum.h"
#include "propertyfilename.h"
#include "propertyint.h"
#include "propertypointf.h"
#include "propertypreset.h"
#include "propertyreference.h"
#include "propertysizef.h"
#include "propertystring.h"
#include "propertystructdynamic.h"
#include "propertytestsupport.h"
#include "propertyunsignedint.h"
#include "propertyunsignedlonglong.h"
#include "propertyvector3d.h"
#include "testmain.h"

#include <typeinfo>

namespace {

using ChildCheck = std::function<bool(Property *)>;

// Builds a check that passes when the child is a P, or derived from it, and its value equals the
// given one. The value is captured by copy, since the check runs after the data function that made
// it has returned. A null child or one of another class gives a null cast and therefore false
// instead of a crash.
template<typename P> ChildCheck holds(const typename P::ValueType &value)
{
    return [value](Property *child) {
        auto *typed = dynamic_cast<P *>(child);
        return typed && typed->value() == value;
    };
}

} // namespace

// Lets QtTest columns carry the std::function inside a QVariant. The macro specialises a template
// of Qt's and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ChildCheck)

class TestPropertyStruct : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buildsChildrenInDescriptionOrder_data();
    void buildsChildrenInDescriptionOrder();
    void childMatchesItsDescription_data();
    void childMatchesItsDescription();
    void lookupsAreExactAndTyped();
    void addPropertyLeavesARefusedPropertyToTheCaller();
    void valueEqualsComparesClassAndChildren_data();
    void valueEqualsComparesClassAndChildren();
};

void TestPropertyStruct::buildsChildrenInDescriptionOrder_data()
{
    QTest::addColumn<QStringList>("descriptions");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("errorClass");
    QTest::addColumn<QString>("error");

    QTest::newRow("none") << QStringList() << QStringList() << QString() << QString();
    QTest::newRow("description order, not name order")
        << QStringList {"int:b", "double:a"} << QStringList {"b", "a"} << QString() << QString();
    QTest::newRow("names differing in case")
        << QStringList {"int:a", "int:A"} << QStringList {"a", "A"} << QString() << QString();
    // The third description repeats the first name, so two valid descriptions, one of them a
    // reference, precede the failure. The 21 in the message is the length of
    // PropertyStructDynamic: the expected text holds the type_info name as the Itanium C++ ABI
    // encodes it, and it changes if the class is renamed.
    QTest::newRow("a name twice")
        << QStringList {"int:a", "reference:r", "string:a"} << QStringList() << "ErrorAlreadyExists"
        << "property 'a' already exists in struct '21PropertyStructDynamic'";
    QTest::newRow("a preset description third")
        << QStringList {"enum:x", "reference:y", "preset:", "double:z"} << QStringList() << "Error"
        << "PropertyStruct may not contain a preset property";
}

// A failing construction leaves nothing behind: the leak check of the
// sanitizer fails the test otherwise.
void TestPropertyStruct::buildsChildrenInDescriptionOrder()
{
    QFETCH(QStringList, descriptions);
    QFETCH(QStringList, names);
    QFETCH(QString, errorClass);
    QFETCH(QString, error);

    const DescriptionList list(descriptions);
    GProject project;
    std::unique_ptr<PropertyStructDynamic> structure;
    // The constructor runs inside the callable so that raisedBy can see what it throws. In that
    // case reset is never entered and structure stays null, which is why rows with an expected
    // error return before the pointer is used.
    const RaisedError raised = raisedBy(
        [&] { structure.reset(new PropertyStructDynamic(&project, list.descriptions())); });
    QCOMPARE(raised.className, errorClass);
    QCOMPARE(raised.message, error);
    if (!errorClass.isEmpty())
        return;
    QCOMPARE(structure->propertyNames(), names);
    QStringList walked;
    // Ties three views of a child together: its name finds the same object again, its parent is
    // this structure and its owner is the project given to the constructor. A failing QCOMPARE in
    // here leaves just the lambda, not the test function. The names are gathered because a walk
    // that visited nothing would otherwise pass unnoticed.
    structure->forEachProperty([&](const QString &name, Property *child) {
        walked << name;
        QCOMPARE(child, structure->property(name));
        QCOMPARE(child->parent(), structure.get());
        QCOMPARE(child->owner(), &project);
    });
    QCOMPARE(walked, names);
}

void TestPropertyStruct::childMatchesItsDescription_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<ChildCheck>("check");

    QTest::newRow("int") << "int:v" << holds<PropertyInt>(-3);
    QTest::newRow("unsigned int") << "uint:v" << holds<PropertyUnsignedInt>(7u);
    // The largest value needs all 64 bits; a detour through a double, with its 53-bit mantissa,
    // would change it.
    QTest::newRow("unsigned long long, all bits")
        << "ull:v"
        << holds<PropertyUnsignedLongLong>(std::numeric_limits<unsigned long long>::max());
    QTest::newRow("double") << "double:v" << holds<PropertyDouble>(0.25);
    QTest::newRow("string") << "string:v" << holds<PropertyString>("text");
    QTest::newRow("bool") << "bool:v" << holds<PropertyBool>(true);
    QTest::newRow("file name") << "filename:v" << holds<PropertyFilename>(GFileName("a.png"));
    QTest::newRow("point") << "pointf:v" << holds<PropertyPointF>(QPointF(1, 2));
    QTest::newRow("size") << "sizef:v" << holds<PropertySizeF>(QSizeF(3, 4));
    QTest::newRow("vector") << "vector3d:v" << holds<PropertyVector3D>(QVector3D(1, 2, 3));
    QTest::newRow("colour") << "color:v" << holds<PropertyColor>(QColor(Qt::green));
    QTest::newRow("enum starts at the named default") << "enum:v" << ChildCheck([](Property *p) {
        auto *property = dynamic_cast<PropertyEnum *>(p);
        return property && property->value().name() == QLatin1String("two")
            && property->value().number() == 2 && property->description()->name() == "v";
    });
    // A fresh reference must already hold a preset that uses the reference's target description
    // and whose data has the one child density. The && chain tests the cast and the pointer before
    // following them.
    QTest::newRow("reference starts with a preset of its own")
        << "reference:v" << ChildCheck([](Property *p) {
               auto *property = dynamic_cast<PropertyReference *>(p);
               return property && property->value()
                   && property->value()->description() == property->description()->target()
                   && property->value()->data()->propertyNames() == QStringList {"density"};
           });
}

// Builds a structure from a single description and hands its child to the row's check. Each
// description in the rows names its child v, the name looked up here; with another name the check
// would be given null and fail.
void TestPropertyStruct::childMatchesItsDescription()
{
    QFETCH(QString, description);
    QFETCH(ChildCheck, check);
    const DescriptionList list({description});
    GProject project;
    PropertyStructDynamic structure(&project, list.descriptions());
    QVERIFY(check(structure.property(QStringLiteral("v"))));
}

void TestPropertyStruct::lookupsAreExactAndTyped()
{
    const DescriptionList list({"sizef:Size", "int:count"});
    GProject project;
    PropertyStructDynamic structure(&project, list.descriptions());
    // Differs from Size in the case of one letter. property answers an unknown name with null,
    // whereas propertyAs below raises an error for it.
    QCOMPARE(structure.property(QStringLiteral("size")), nullptr);
    QVERIFY(structure.propertyAs<PropertySizeF>(QStringLiteral("Size")));
    // The base class is accepted for an int child, so the type test asks for convertibility and
    // not for the exact class.
    QVERIFY(structure.propertyAs<Property>(QStringLiteral("count")));

    RaisedError raised = raisedBy([&] { structure.propertyAs<PropertyInt>("missing"); });
    QCOMPARE(raised.className, QStringLiteral("ErrorDoesNotExist"));
    QCOMPARE(raised.message, QStringLiteral("requested undefined property 'missing'"));
    raised = raisedBy([&] { structure.propertyAs<PropertyDouble>("count"); });
    QCOMPARE(raised.className, QStringLiteral("ErrorTypeConflict"));
    QCOMPARE(raised.message, QStringLiteral("requested property 'count' has wrong type"));
    QCOMPARE(structure.propertyNames(), (QStringList {"Size", "count"}));
}

// Checks who owns a property when addProperty fails. kept is allocated with new and handed over,
// while refused lives on the stack: had the structure adopted it in spite of the error, it would
// be destroyed twice. Its parent must therefore still be null and the first property must still be
// in place.
void TestPropertyStruct::addPropertyLeavesARefusedPropertyToTheCaller()
{
    PropertyStructDynamic structure(nullptr, {});
    PropertyInt *kept = new PropertyInt(nullptr, 1);
    QCOMPARE(structure.addProperty(QStringLiteral("a"), kept), kept);
    PropertyInt refused(nullptr, 2);
    const RaisedError raised = raisedBy([&] { structure.addProperty("a", &refused); });
    QCOMPARE(raised.className, QStringLiteral("ErrorAlreadyExists"));
    QCOMPARE(refused.parent(), nullptr);
    QCOMPARE(structure.property(QStringLiteral("a")), kept);
    QCOMPARE(structure.propertyNames(), QStringList {"a"});
}

void TestPropertyStruct::valueEqualsComparesClassAndChildren_data()
{
    QTest::addColumn<Comparison>("comparison");
    QTest::addColumn<bool>("equal");

    QTest::newRow("two empty structures") << Comparison([] {
        PropertyStructDynamic a(nullptr, {}), b(nullptr, {});
        return a.valueEquals(b);
    }) << true;
    QTest::newRow("same children, other order") << Comparison([] {
        const DescriptionList ab({"int:a", "string:b"}), ba({"string:b", "int:a"});
        PropertyStructDynamic a(nullptr, ab.descriptions()), b(nullptr, ba.descriptions());
        return a.valueEquals(b) && b.valueEquals(a);
    }) << true;
    // The int child starts at -3 in both structures, as the rows for single descriptions show, and
    // the one in b is then set to 9. The static_cast relies on an int description producing a
    // PropertyInt.
    QTest::newRow("one value differs") << Comparison([] {
        const DescriptionList list({"int:a", "string:b"});
        PropertyStructDynamic a(nullptr, list.descriptions()), b(nullptr, list.descriptions());
        static_cast<PropertyInt *>(b.property("a"))->setValueWithoutUndo(9);
        return a.valueEquals(b);
    }) << false;
    QTest::newRow("same length, other names") << Comparison([] {
        const DescriptionList one({"int:a"}), other({"int:b"});
        PropertyStructDynamic a(nullptr, one.descriptions()), b(nullptr, other.descriptions());
        return a.valueEquals(b);
    }) << false;
    // Joining the two directions with || makes the row expect false from both of them.
    QTest::newRow("plain structure and preset") << Comparison([] {
        PropertyStructDynamic plain(nullptr, {});
        plain.addProperty("name", new PropertyString(nullptr, QString()));
        plain.addProperty("data", new PropertyStructDynamic(nullptr, {}));
        PropertyPreset preset(nullptr, nullptr);
        return plain.valueEquals(preset) || preset.valueEquals(plain);
    }) << false;
    // Even compared with itself, a structure with a reference child is unequal, so callers cannot
    // use valueEquals as an identity test or expect it to be reflexive.
    QTest::newRow("holding a reference, with itself") << Comparison([] {
        const DescriptionList list({"reference:r"});
        GProject project;
        PropertyStructDynamic a(&project, list.descriptions());
        return a.valueEquals(a);
    }) << false;
    QTest::newRow("structure and int") << Comparison([] {
        PropertyStructDynamic a(nullptr, {});
        PropertyInt b(nullptr, 0);
        return a.valueEquals(b);
    }) << false;
}

// The comparison builds its structures when it is called here, so they live and die inside the
// test function and not in the data function.
void TestPropertyStruct::valueEqualsComparesClassAndChildren()
{
    QFETCH(Comparison, comparison);
    QFETCH(bool, equal);
    QCOMPARE(comparison(), equal);
}

VELTRANE_TEST_GUILESS_MAIN(TestPropertyStruct)
#include "tst_propertystruct.moc"
