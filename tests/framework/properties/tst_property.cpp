/*
 * Checks what single properties promise: when setting a value counts as a change, how values of
 * each type compare, which visitor operation a class calls, which enum elements are accepted and
 * what the errors say. The tables store functions instead of properties, so that one test body
 * serves many classes and each property is built and destroyed inside the running test. Factories
 * and small type-erased closures supply these functions. Two rules of comparison are kept apart
 * throughout: the property's own rule, which may be tolerant, and an exact one used to see what is
 * really stored.
 */
#include "bulkoperationscope.h"
#include "gcircle.h"
#include "gpolygonf.h"
#include "gproject.h"
#include "gundostack.h"
#include "propertybool.h"
#include "propertycolor.h"
#include "propertydescriptionenum.h"
#include "propertydescriptionint.h"
#include "propertydescriptionpreset.h"
#include "propertydescriptionreference.h"
#include "propertydouble.h"
#include "propertyenum.h"
#include "propertyfilename.h"
#include "propertyint.h"
#include "propertylistt.h"
#include "propertypointf.h"
#include "propertypresetcollection.h"
#include "propertyreference.h"
#include "propertysizef.h"
#include "propertystring.h"
#include "propertytestsupport.h"
#include "propertyunsignedint.h"
#include "propertyunsignedlonglong.h"
#include "propertyvector3d.h"
#include "testmain.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

// A NaN is unequal to itself under ==, so tests for it need a rule of their own.
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Exact sameness for checking what a property holds: fuzzy-equal values are
// told apart, and a NaN is the NaN it was set to.
template<typename T> bool identical(const T &a, const T &b)
{
    return a == b;
}

// When an ordinary function and the template match equally well, C++ picks the function. Doubles
// and the geometric types therefore use the overloads that follow, and the remaining types fall
// back on their own ==.
bool identical(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// The == of QPointF is fuzzy. Comparing the coordinates as plain doubles shows whether 1 + 1e-13
// has replaced a stored 1.
bool identical(const QPointF &a, const QPointF &b)
{
    return a.x() == b.x() && a.y() == b.y();
}

bool identical(const QSizeF &a, const QSizeF &b)
{
    return a.width() == b.width() && a.height() == b.height();
}

bool identical(const QRectF &a, const QRectF &b)
{
    return identical(a.topLeft(), b.topLeft()) && identical(a.size(), b.size());
}

bool identical(const GCircle &a, const GCircle &b)
{
    return identical(a.center, b.center) && a.radius == b.radius;
}

bool identical(const GPolygonF &a, const GPolygonF &b)
{
    // The sizes are compared first, which keeps at(i) within range for both polygons.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (!identical(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

// One property with a start value and the value it is set to, type-erased so
// that one table covers every value type.
struct ValueChange
{
    // The caller owns the created property. It is given the project so that its changes reach that
    // project's undo stack.
    std::function<Property *(GProject *)> create;
    std::function<void(Property *)> setNewValue;
    // The two checks use exact comparison, so a value within tolerance of the expected one does
    // not pass for it.
    std::function<bool(Property *)> holdsStartValue;
    std::function<bool(Property *)> holdsNewValue;
};

// Ties the class P into four closures, after which the table no longer needs to know it. The
// caller has to name P, because it cannot be deduced from ValueType, and in return may pass braced
// lists as values. Everything is captured by copy, since the closures run after the call has
// returned.
template<typename P>
ValueChange changeOf(const typename P::ValueType &start, const typename P::ValueType &next)
{
    using T = typename P::ValueType;
    // Builds one check for each expected value; it is called for the start value and for the new
    // one. The static_cast relies on getting the property that this row's create function made.
    auto holds = [](const T &expected) {
        return [expected](Property *property) {
            return identical(static_cast<P *>(property)->value(), expected);
        };
    };
    // The closures are listed in the order of the fields of ValueChange, which aggregate
    // initialisation depends on.
    return {[start](GProject *project) -> Property * { return new P(project, start); },
            [next](Property *property) {
                static_cast<P *>(property)->setValue(next, QStringLiteral("change"));
            },
            holds(start), holds(next)};
}

using PropertyFactory = std::function<Property *()>;

// Records which of its operations accept() called, and with what.
class RecordingVisitor : public PropertyVisitor
{
public:
    QStringList calls;
    // The property of the latest call; it is not owned by the visitor.
    Property *visited = nullptr;

    // Every overload records a fixed name, so the list shows which overload accept() chose and not
    // the dynamic class of the property. A PropertyStructDynamic, for instance, appears as
    // PropertyStruct.
    void visit(PropertyBool *property) override { record("PropertyBool", property); }
    void visit(PropertyString *property) override { record("PropertyString", property); }
    void visit(PropertyInt *property) override { record("PropertyInt", property); }
    void visit(PropertyUnsignedInt *property) override { record("PropertyUnsignedInt", property); }
    void visit(PropertyUnsignedLongLong *property) override
    {
        record("PropertyUnsignedLongLong", property);
    }
    void visit(PropertyDouble *property) override { record("PropertyDouble", property); }
    void visit(PropertyPointF *property) override { record("PropertyPointF", property); }
    void visit(PropertySizeF *property) override { record("PropertySizeF", property); }
    void visit(PropertyVector3D *property) override { record("PropertyVector3D", property); }
    void visit(PropertyColor *property) override { record("PropertyColor", property); }
    void visit(PropertyEnum *property) override { record("PropertyEnum", property); }
    void visit(PropertyFilename *property) override { record("PropertyFilename", property); }
    void visit(PropertyList *property) override { record("PropertyList", property); }
    void visit(PropertyReference *property) override { record("PropertyReference", property); }
    void visit(PropertyStruct *property) override { record("PropertyStruct", property); }
    void visit(PropertyPresetCollection *property) override
    {
        record("PropertyPresetCollection", property);
    }
    void visit(PropertyPreset *property) override { record("PropertyPreset", property); }
    void visit(GProject *property) override { record("GProject", property); }

private:
    void record(const char *operation, Property *property)
    {
        // Calls are appended and not overwritten, so a second call would show up as a second
        // entry.
        calls << QLatin1String(operation);
        visited = property;
    }
};

// One row per leaf class and the plain list, with the visitor operation it
// calls.
struct LeafFactory
{
    // Both strings are literals in the table and so stay valid as long as the program runs.
    const char *row;
    const char *operation;
    PropertyFactory create;
};

QList<LeafFactory> leafFactories()
{
    // Each call of a factory returns a new property without an owner, which the tests put into a
    // unique_ptr at once.
    return {
        {"bool", "PropertyBool", [] { return new PropertyBool(nullptr, true); }},
        {"string", "PropertyString", [] { return new PropertyString(nullptr, "a"); }},
        {"int", "PropertyInt", [] { return new PropertyInt(nullptr, 1); }},
        {"unsigned int", "PropertyUnsignedInt",
         [] { return new PropertyUnsignedInt(nullptr, 1); }},
        {"unsigned long long", "PropertyUnsignedLongLong",
         [] { return new PropertyUnsignedLongLong(nullptr, 1); }},
        {"double", "PropertyDouble", [] { return new PropertyDouble(nullptr, 1); }},
        {"point", "PropertyPointF", [] { return new PropertyPointF(nullptr, {}); }},
        {"size", "PropertySizeF", [] { return new PropertySizeF(nullptr, {}); }},
        {"vector", "PropertyVector3D", [] { return new PropertyVector3D(nullptr, {}); }},
        {"colour", "PropertyColor", [] { return new PropertyColor(nullptr, {}); }},
        {"file name", "PropertyFilename",
         [] { return new PropertyFilename(nullptr, GFileName()); }},
        {"list", "PropertyList",
         [] { return new PropertyList(nullptr, true, QStringLiteral("item")); }},
    };
}

// A preset type and a reference to it that live as long as the process, for
// the tables that build containers of every class.
PropertyDescriptionPreset *materialType()
{
    // Built on the first call and not at program start.
    static PropertyDescriptionPreset material(QStringLiteral("material"), QString());
    return &material;
}

PropertyDescriptionReference *materialReference()
{
    // The initialiser calls materialType(), so the preset type is complete before the reference to
    // it. Static objects are destroyed in reverse order, so the type also outlives the reference.
    static PropertyDescriptionReference reference(materialType(), QStringLiteral("material"),
                                                  QStringLiteral("Material"), QString());
    return &reference;
}

// One row per container class, with the visitor operation it calls.
QList<QPair<const char *, std::function<Property *()>>> containerFactories()
{
    // The string serves both as row name and as expected operation. PropertyStructDynamic has no
    // operation of its own and is expected to land on that of PropertyStruct.
    return {
        {"PropertyStruct", [] { return new PropertyStructDynamic(nullptr, {}); }},
        {"PropertyPreset", [] { return new PropertyPreset(nullptr, materialType()); }},
        {"PropertyPresetCollection",
         [] { return new PropertyPresetCollection(nullptr, materialType()); }},
        {"GProject", [] { return new GProject; }},
        {"PropertyReference", [] { return new PropertyReference(nullptr, materialReference()); }},
    };
}

// The caller owns the result. Its elements have the texts 'B' and 'A' and the names 'b' and 'a';
// the difference in case lets a test tell a lookup by name from one by text.
PropertyDescriptionEnum *newModeDescription()
{
    auto *description = new PropertyDescriptionEnum(QStringLiteral("mode"), QStringLiteral("Mode"),
                                                    QString(), PropertyEnumElement("B", "b"));
    description->addElement(QStringLiteral("A"), QStringLiteral("a"));
    return description;
}

// "text/name/number" or "text/name"; the number defaults to -1.
PropertyEnumElement elementFrom(const QString &text)
{
    // value() gives an empty string for a missing part, while at(2) is read only if there is a
    // third one. "A/a/7" becomes text 'A', name 'a', number 7; "T/" becomes text 'T' with an empty
    // name and the number -1.
    const QStringList parts = text.split(QLatin1Char('/'));
    return PropertyEnumElement(parts.value(0), parts.value(1),
                               parts.size() > 2 ? parts.at(2).toInt() : -1);
}

} // namespace

Q_DECLARE_METATYPE(ValueChange)
Q_DECLARE_METATYPE(PropertyFactory)
Q_DECLARE_METATYPE(std::function<void()>)

class TestProperty : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Must stay the first test: it builds the process's first properties.
    void idsCountFromZeroAcrossClasses();
    void setValueRecordsOnlyRealChanges_data();
    void setValueRecordsOnlyRealChanges();
    void valueEqualsComparesByTypeRules_data();
    void valueEqualsComparesByTypeRules();
    void everyKeyIsEmpty_data();
    void everyKeyIsEmpty();
    void acceptCallsTheOperationOfItsClass_data();
    void acceptCallsTheOperationOfItsClass();
    void enumElementIgnoresTheNumber();
    void enumAcceptsOnlyListedElements_data();
    void enumAcceptsOnlyListedElements();
    void errorsCarryTypeAndMessage_data();
    void errorsCarryTypeAndMessage();
};

// Ids come from one counter shared by all property classes, so an int, a list and a string get 0,
// 1 and 2. Qt Test runs the slots in the order of declaration and calls a data function just
// before its test, so the factories of the later tests have not built anything yet.
void TestProperty::idsCountFromZeroAcrossClasses()
{
    PropertyInt first(nullptr, 0);
    PropertyListT<PropertyInt> second(nullptr, false, QStringLiteral("item"));
    PropertyString third(nullptr, QString());
    QCOMPARE(first.id(), 0);
    QCOMPARE(second.id(), 1);
    QCOMPARE(third.id(), 2);
}

// The flag says whether setting the second value over the first must put a command on the stack.
// Each type brings its own rule of equality, and the rows sit close to the limits of those rules.
void TestProperty::setValueRecordsOnlyRealChanges_data()
{
    QTest::addColumn<ValueChange>("change");
    QTest::addColumn<bool>("recorded");

    QTest::newRow("int, same") << changeOf<PropertyInt>(5, 5) << false;
    QTest::newRow("int, other") << changeOf<PropertyInt>(5, 6) << true;
    QTest::newRow("bool") << changeOf<PropertyBool>(false, true) << true;
    QTest::newRow("unsigned int, same") << changeOf<PropertyUnsignedInt>(7u, 7u) << false;
    // The values differ only in bit 63, so a comparison or a store that kept just the lower 32
    // bits would miss the change.
    QTest::newRow("unsigned long long, top bit")
        << changeOf<PropertyUnsignedLongLong>(1ull, 1ull | (1ull << 63)) << true;
    QTest::newRow("double, same") << changeOf<PropertyDouble>(0.1, 0.1) << false;
    // NaN is unequal to NaN, so setting it again is recorded as a change.
    QTest::newRow("double, NaN over NaN")
        << changeOf<PropertyDouble>(notANumber, notANumber) << true;
    // Plain doubles are compared exactly. Neighbouring doubles at 1.0 are about 2.2e-16 apart, so
    // 1.0 + 1e-15 is a different value.
    QTest::newRow("double, tiny difference") << changeOf<PropertyDouble>(1.0, 1.0 + 1e-15) << true;
    QTest::newRow("string, same") << changeOf<PropertyString>("abc", "abc") << false;
    QTest::newRow("string, case") << changeOf<PropertyString>("abc", "aBc") << true;
    QTest::newRow("file name, same")
        << changeOf<PropertyFilename>(GFileName("/a/b.png"), GFileName("/a/b.png")) << false;
    QTest::newRow("file name, other")
        << changeOf<PropertyFilename>(GFileName("/a/b.png"), GFileName("/a/B.png")) << true;
    // Points are compared with a tolerance: at 1, a difference of 1e-13 is no change, while the
    // 1e-9 of the next row is one.
    QTest::newRow("point, within tolerance")
        << changeOf<PropertyPointF>(QPointF(1, 0), QPointF(1 + 1e-13, 0)) << false;
    QTest::newRow("point, beyond tolerance")
        << changeOf<PropertyPointF>(QPointF(1, 0), QPointF(1.000000001, 0)) << true;
    // A purely relative tolerance would shrink to nothing at 0 and report every tiny offset. The
    // limit here must lie between the 1e-13 of this row, which is no change, and the 2e-12 of the
    // next.
    QTest::newRow("point, next to zero")
        << changeOf<PropertyPointF>(QPointF(0, 0), QPointF(1e-13, 0)) << false;
    QTest::newRow("point, 2e-12 from zero")
        << changeOf<PropertyPointF>(QPointF(0, 0), QPointF(2e-12, 0)) << true;
    QTest::newRow("size, next to zero")
        << changeOf<PropertySizeF>(QSizeF(0, 1), QSizeF(1e-13, 1)) << false;
    QTest::newRow("size, other") << changeOf<PropertySizeF>(QSizeF(2, 1), QSizeF(2, 1.5)) << true;
    QTest::newRow("rect, next to zero")
        << changeOf<ValueProperty<QRectF>>(QRectF(0, 0, 1, 1), QRectF(1e-13, 0, 1, 1)) << false;
    QTest::newRow("rect, other") << changeOf<ValueProperty<QRectF>>(QRectF(0, 0, 1, 1),
                                                                    QRectF(0, 0, 1, 2))
                                 << true;
    // Vectors have no tolerance. The float 1e-13f is far above the smallest float, so it does not
    // collapse to 0 and counts as a change.
    QTest::newRow("vector, exact")
        << changeOf<PropertyVector3D>(QVector3D(0, 0, 0), QVector3D(0, 0, 1e-13f)) << true;
    QTest::newRow("vector, same") << changeOf<PropertyVector3D>(QVector3D(1, 2, 3),
                                                                QVector3D(1, 2, 3))
                                  << false;
    QTest::newRow("colour, same rgb")
        << changeOf<PropertyColor>(QColor(Qt::red), QColor(255, 0, 0)) << false;
    // QColor also compares the colour model, so the same red given as HSV differs from the one
    // given as RGB.
    QTest::newRow("colour, same colour in hsv")
        << changeOf<PropertyColor>(QColor(Qt::red), QColor::fromHsv(0, 255, 255)) << true;
    QTest::newRow("circle, centre within tolerance") << changeOf<ValueProperty<GCircle>>(
        GCircle(QPointF(1, 2), 3), GCircle(QPointF(1 + 1e-13, 2), 3))
                                                     << false;
    // Only the centre of a circle is tolerant. Neighbouring doubles at 3 are about 4.4e-16 apart,
    // so a radius larger by 4e-15 is a real difference.
    QTest::newRow("circle, radius exact") << changeOf<ValueProperty<GCircle>>(
        GCircle(QPointF(1, 2), 3), GCircle(QPointF(1, 2), 3 + 4e-15))
                                          << true;
    QTest::newRow("polygon, within tolerance") << changeOf<ValueProperty<GPolygonF>>(
        GPolygonF(QVector<QPointF> {QPointF(0, 0), QPointF(1, 0)}),
        GPolygonF(QVector<QPointF> {QPointF(1e-13, 0), QPointF(1, 0)}))
                                               << false;
    // The tolerance applies point by point; a different number of points is a change whatever the
    // points are.
    QTest::newRow("polygon, one point more") << changeOf<ValueProperty<GPolygonF>>(
        GPolygonF(QVector<QPointF> {QPointF(0, 0), QPointF(1, 0)}),
        GPolygonF(QVector<QPointF> {QPointF(0, 0), QPointF(1, 0), QPointF()}))
                                             << true;
    // Elements are equal when text and name agree. The exact check falls back on the same ==, so
    // which number is kept is left to enumAcceptsOnlyListedElements().
    QTest::newRow("enum element, number only") << changeOf<ValueProperty<PropertyEnumElement>>(
        PropertyEnumElement("A", "a", 1), PropertyEnumElement("A", "a", 2))
                                               << false;
    QTest::newRow("strings, same")
        << changeOf<ValueProperty<QList<QString>>>({"a", "b"}, {"a", "b"}) << false;
    // Lists are compared position by position, so the same strings in another order are a change.
    QTest::newRow("strings, order")
        << changeOf<ValueProperty<QList<QString>>>({"a", "b"}, {"b", "a"}) << true;
    QTest::newRow("ints, same") << changeOf<ValueProperty<QList<int>>>({1, 2}, {1, 2}) << false;
    QTest::newRow("ints, shorter") << changeOf<ValueProperty<QList<int>>>({1, 2}, {1}) << true;
}

// Follows one change through setting, undo and redo. Stack and notifications must agree: a refused
// change leaves no command and no notification, and a recorded one notifies once for each of the
// three steps.
void TestProperty::setValueRecordsOnlyRealChanges()
{
    QFETCH(ValueChange, change);
    QFETCH(bool, recorded);

    GProject project;
    GUndoStack *stack = project.undoStack();
    // The property is owned here and is declared after the project, so it is destroyed before it.
    std::unique_ptr<Property> property(change.create(&project));
    NotificationCounter counter;
    counter.watch(property.get());

    change.setNewValue(property.get());
    QCOMPARE(stack->count(), recorded ? 1 : 0);
    QCOMPARE(stack->index(), recorded ? 1 : 0);
    QCOMPARE(counter.total(), recorded ? 1 : 0);
    if (!recorded) {
        // For a value within tolerance this shows that the old value was kept exactly and not
        // quietly replaced by the new one.
        QVERIFY(change.holdsStartValue(property.get()));
        return;
    }
    QVERIFY(change.holdsNewValue(property.get()));
    QCOMPARE(stack->text(0), QStringLiteral("change"));

    stack->undo();
    QVERIFY(change.holdsStartValue(property.get()));
    QCOMPARE(counter.total(), 2);
    stack->redo();
    QVERIFY(change.holdsNewValue(property.get()));
    QCOMPARE(counter.total(), 3);
}

// Each cell is a function that builds its properties, compares them and lets them go, so no
// property exists until its row runs.
void TestProperty::valueEqualsComparesByTypeRules_data()
{
    QTest::addColumn<Comparison>("comparison");
    QTest::addColumn<bool>("equal");

    QTest::newRow("int and int") << Comparison([] {
        PropertyInt a(nullptr, 7), b(nullptr, 7);
        return a.valueEquals(b);
    }) << true;
    // Both hold 7, but properties of different classes are not equal here, and no conversion is
    // tried.
    QTest::newRow("int and unsigned int") << Comparison([] {
        PropertyInt a(nullptr, 7);
        PropertyUnsignedInt b(nullptr, 7);
        return a.valueEquals(b);
    }) << false;
    QTest::newRow("NaN and NaN") << Comparison([] {
        PropertyDouble a(nullptr, notANumber), b(nullptr, notANumber);
        return a.valueEquals(b);
    }) << false;
    // Even the same object is unequal to itself when it holds NaN, so valueEquals() must not take
    // a shortcut for identical addresses.
    QTest::newRow("NaN and itself") << Comparison([] {
        PropertyDouble a(nullptr, notANumber);
        return a.valueEquals(a);
    }) << false;
    // The tolerance that keeps setValue() from recording a change holds in this comparison as
    // well.
    QTest::newRow("points within tolerance") << Comparison([] {
        PropertyPointF a(nullptr, QPointF(1, 0)), b(nullptr, QPointF(1 + 1e-13, 0));
        return a.valueEquals(b);
    }) << true;
    QTest::newRow("vectors differing by 1e-13") << Comparison([] {
        PropertyVector3D a(nullptr, QVector3D()), b(nullptr, QVector3D(0, 0, 1e-13f));
        return a.valueEquals(b);
    }) << false;
    QTest::newRow("strings differing in case") << Comparison([] {
        PropertyString a(nullptr, "x"), b(nullptr, "X");
        return a.valueEquals(b);
    }) << false;
    // The path is the same, but the classes differ, and that decides.
    QTest::newRow("string and file name of one path") << Comparison([] {
        PropertyString a(nullptr, "/a");
        PropertyFilename b(nullptr, GFileName("/a"));
        return a.valueEquals(b);
    }) << false;
    QTest::newRow("int and list") << Comparison([] {
        PropertyInt a(nullptr, 0);
        PropertyList b(nullptr, false, "item");
        return a.valueEquals(b);
    }) << false;
    QTest::newRow("enum elements differing in number") << Comparison([] {
        ValueProperty<PropertyEnumElement> a(nullptr, PropertyEnumElement("A", "a", 1));
        ValueProperty<PropertyEnumElement> b(nullptr, PropertyEnumElement("A", "a", 2));
        return a.valueEquals(b);
    }) << true;
    QTest::newRow("int lists in other order") << Comparison([] {
        ValueProperty<QList<int>> a(nullptr, {1, 2}), b(nullptr, {2, 1});
        return a.valueEquals(b);
    }) << false;
}

void TestProperty::valueEqualsComparesByTypeRules()
{
    QFETCH(Comparison, comparison);
    QFETCH(bool, equal);
    QCOMPARE(comparison(), equal);
}

void TestProperty::everyKeyIsEmpty_data()
{
    QTest::addColumn<PropertyFactory>("create");

    for (const LeafFactory &leaf : leafFactories())
        QTest::newRow(leaf.row) << leaf.create;
}

// These classes do not sort by their value: the key is empty even for a string holding "a". An
// empty key comes before any other key but not before another empty one, which keeps the ordering
// strict.
void TestProperty::everyKeyIsEmpty()
{
    QFETCH(PropertyFactory, create);
    const std::unique_ptr<Property> property(create());
    QCOMPARE(property->key(), QString());
    QVERIFY(!property->keyLessThan(QString()));
    QVERIFY(property->keyLessThan(QStringLiteral("a")));
    // A reference would be expected not to be comparable. The leaf rows contain none, so the
    // expected value is true in each of them.
    QCOMPARE(property->isValueComparable(), !dynamic_cast<PropertyReference *>(property.get()));
}

void TestProperty::acceptCallsTheOperationOfItsClass_data()
{
    QTest::addColumn<PropertyFactory>("create");
    QTest::addColumn<QString>("operation");

    for (const LeafFactory &leaf : leafFactories())
        QTest::newRow(leaf.row) << leaf.create << QString::fromLatin1(leaf.operation);
    // The template has no visitor operation of its own, so a typed list must arrive as a plain
    // PropertyList.
    QTest::newRow("typed list") << PropertyFactory([] {
        return new PropertyListT<PropertyInt>(nullptr, false, QStringLiteral("item"));
    }) << "PropertyList";
    for (const auto &container : containerFactories()) {
        QTest::newRow(container.first)
            << PropertyFactory(container.second) << QString::fromLatin1(container.first);
    }
}

void TestProperty::acceptCallsTheOperationOfItsClass()
{
    QFETCH(PropertyFactory, create);
    QFETCH(QString, operation);
    const std::unique_ptr<Property> property(create());
    RecordingVisitor visitor;
    property->accept(&visitor);
    // Exactly one entry is expected. A container therefore calls only its own operation and leaves
    // it to the visitor to go on to the children; a GProject already has one child, its list of
    // collections.
    QCOMPARE(visitor.calls, QStringList(operation));
    QCOMPARE(visitor.visited, property.get());
}

void TestProperty::enumElementIgnoresTheNumber()
{
    const PropertyEnumElement empty;
    QCOMPARE(empty.text(), QString());
    QCOMPARE(empty.name(), QString());
    QCOMPARE(empty.number(), -1);
    QVERIFY(empty == PropertyEnumElement(QString(), QString()));
    QCOMPARE(PropertyEnumElement("A", "a").number(), -1);
    // The number is carried along but takes no part in equality; text and name both do, and with
    // case. A test that cares about the number has to compare it separately.
    QVERIFY(PropertyEnumElement("A", "a", 3) == PropertyEnumElement("A", "a", 4));
    QVERIFY(PropertyEnumElement("A", "a") != PropertyEnumElement("A", "b"));
    QVERIFY(PropertyEnumElement("A", "a") != PropertyEnumElement("a", "a"));

    PropertyEnumElement copy = PropertyEnumElement("T", "t", 5);
    QCOMPARE(copy.number(), 5);
}

// The values are set one after the other until one raises. The remaining columns give the number
// of commands, the element held at the end and the error message, empty when every value is
// accepted.
void TestProperty::enumAcceptsOnlyListedElements_data()
{
    QTest::addColumn<QStringList>("elements");
    QTest::addColumn<QString>("defaultElement");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("commands");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("error");

    const QStringList ab {"B/b", "A/a"};
    // The listed element has the number -1. Looking it up ignores the number, and the property
    // then holds the element as it was passed, with 7.
    QTest::newRow("listed element, number kept")
        << ab << "B/b" << QStringList {"A/a/7"} << 1 << "A/a/7" << QString();
    // The second value equals the one held, so nothing is recorded and the number stays 7 and does
    // not become 9.
    QTest::newRow("number alone changes nothing")
        << ab << "B/b" << QStringList {"A/a/7", "A/a/9"} << 1 << "A/a/7" << QString();
    QTest::newRow("element held already")
        << ab << "B/b" << QStringList {"B/b"} << 0 << "B/b" << QString();
    // The name 'a' is listed, but with the text 'A'. Both must match, and the message shows the
    // name first and the text in brackets.
    QTest::newRow("listed name with other text") << ab << "B/b" << QStringList {"X/a"} << 0 << "B/b"
                                                 << "a (X) is not an element of enum mode";
    // The error does not take back the change before it: one command stays and 'A/a' is still
    // held.
    QTest::newRow("refused after an accepted change")
        << ab << "B/b" << QStringList {"A/a", "Z/z"} << 1 << "A/a"
        << "z (Z) is not an element of enum mode";
    // The property already holds this default, yet setting it raises. The list of elements must
    // thus be consulted before the comparison with the held value, which would otherwise end the
    // call quietly.
    QTest::newRow("no elements at all") << QStringList() << "T/" << QStringList {"T/"} << 0 << "T/"
                                        << " (T) is not an element of enum mode";
    QTest::newRow("held value not listed")
        << QStringList {"A/a"} << "T/" << QStringList {"T/"} << 0 << "T/"
        << " (T) is not an element of enum mode";
}

void TestProperty::enumAcceptsOnlyListedElements()
{
    QFETCH(QStringList, elements);
    QFETCH(QString, defaultElement);
    QFETCH(QStringList, values);
    QFETCH(int, commands);
    QFETCH(QString, held);
    QFETCH(QString, error);

    // The description is declared before the property that points to it and so outlives it.
    PropertyDescriptionEnum description(QStringLiteral("mode"), QStringLiteral("Mode"), QString(),
                                        elementFrom(defaultElement));
    // A named default is listed already.
    for (const QString &element : elements) {
        if (element != defaultElement)
            description.addElement(elementFrom(element));
    }
    GProject project;
    PropertyEnum property(&project, &description);
    QCOMPARE(property.description(), &description);

    // An error leaves the loop, so the values after it are not tried.
    const RaisedError raised = raisedBy([&] {
        for (const QString &value : values)
            property.setValue(elementFrom(value), QStringLiteral("pick"));
    });
    QCOMPARE(raised.message, error);
    QCOMPARE(raised.className, error.isEmpty() ? QString() : QStringLiteral("ErrorTypeConflict"));
    QCOMPARE(project.undoStack()->count(), commands);
    const PropertyEnumElement expected = elementFrom(held);
    // The fields are compared one by one, since == would overlook a wrong number.
    QCOMPARE(property.value().text(), expected.text());
    QCOMPARE(property.value().name(), expected.name());
    QCOMPARE(property.value().number(), expected.number());
}

void TestProperty::errorsCarryTypeAndMessage_data()
{
    QTest::addColumn<std::function<void()>>("action");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("message");

    // Expected by four rows: another class, a null pointer and an empty shared pointer for
    // append(), and another class for appendWithoutUndo(). All must fail in the same check and
    // give the same text.
    const QString wrongType
        = QStringLiteral("cannot add property to list (expected item tag 'preset'): wrong type");
    QTest::newRow("enum value not listed") << std::function<void()>([] {
        const std::unique_ptr<PropertyDescriptionEnum> description(newModeDescription());
        PropertyEnum property(nullptr, description.get());
        property.setValue(PropertyEnumElement("X", "a"), QString());
    }) << "ErrorTypeConflict"
                                           << "a (X) is not an element of enum mode";
    QTest::newRow("append of another class") << std::function<void()>([] {
        PropertyListT<PropertyBool> list(nullptr, false, QStringLiteral("preset"));
        // The list does not take over an item it refuses, so the unique_ptr still has to free it.
        const std::unique_ptr<PropertyInt> item(new PropertyInt(nullptr, 1));
        list.append(item.get(), QString());
    }) << "ErrorTypeConflict" << wrongType;
    QTest::newRow("append of null") << std::function<void()>([] {
        PropertyListT<PropertyBool> list(nullptr, false, QStringLiteral("preset"));
        // The cast selects the overload for raw pointers. Null fails like an object of the wrong
        // class and must not be dereferenced on the way.
        list.append(static_cast<Property *>(nullptr), QString());
    }) << "ErrorTypeConflict" << wrongType;
    QTest::newRow("append of an empty pointer") << std::function<void()>([] {
        PropertyListT<PropertyBool> list(nullptr, false, QStringLiteral("preset"));
        list.append(QSharedPointer<Property>(), QString());
    }) << "ErrorTypeConflict" << wrongType;
    QTest::newRow("immediate append of another class") << std::function<void()>([] {
        PropertyListT<PropertyBool> list(nullptr, false, QStringLiteral("preset"));
        list.appendWithoutUndo(QSharedPointer<Property>(new PropertyInt(nullptr, 1)));
    }) << "ErrorTypeConflict" << wrongType;
    QTest::newRow("element of another class")
        << std::function<void()>([] {
               // setItemsWithoutUndo() takes items of any class, so the int at index 3 gets into a
               // list of bools. The mismatch is reported only when element(3) asks for it with its
               // type.
               PropertyListT<PropertyBool> list(nullptr, false, QStringLiteral("item"));
               PropertyList::Items items;
               for (int i = 0; i < 3; ++i)
                   items << QSharedPointer<Property>(new PropertyBool(nullptr, true));
               items << QSharedPointer<Property>(new PropertyInt(nullptr, 1));
               list.setItemsWithoutUndo(items);
               list.element(3);
           })
        << "ErrorTypeConflict"
        << "element at index 3 in list (expected item tag 'item') has wrong type";
    // The first description passes to the preset, while the refused second one stays with its
    // unique_ptr. The equal name is enough for the refusal, although the last arguments, 0 and 1,
    // differ.
    QTest::newRow("preset member added twice") << std::function<void()>([] {
        PropertyDescriptionPreset preset(QStringLiteral("shape"), QString());
        preset.add(new PropertyDescriptionInt("a", "A", QString(), 0));
        const std::unique_ptr<PropertyDescriptionInt> again(
            new PropertyDescriptionInt("a", "A", QString(), 1));
        preset.add(again.get());
    }) << "ErrorAlreadyExists"
                                               << "property 'a' already exists in preset 'shape'";
    QTest::newRow("preset member missing") << std::function<void()>([] {
        PropertyDescriptionPreset preset(QStringLiteral("shape"), QString());
        preset.description(QStringLiteral("b"));
    }) << "ErrorDoesNotExist"
                                           << "property 'b' does not exist in preset 'shape'";
    QTest::newRow("enum element missing") << std::function<void()>([] {
        const std::unique_ptr<PropertyDescriptionEnum> description(newModeDescription());
        description->element(QStringLiteral("z"));
    }) << "ErrorDoesNotExist"
                                          << "Enumeration type 'mode' does not have 'z' element";
    // The lookup goes by name and with case. 'B' is only the text of the element named 'b', so it
    // is not found.
    QTest::newRow("enum default missing") << std::function<void()>([] {
        const std::unique_ptr<PropertyDescriptionEnum> description(newModeDescription());
        description->setDefaultValueByName(QStringLiteral("B"));
    }) << "ErrorDoesNotExist"
                                          << "Enumeration type 'mode' does not have 'B' element";
    QTest::newRow("cancel of a nested scope")
        << std::function<void()>([] {
               // The exception destroys the inner scope, then the outer one, then the project.
               // This order matters, because both scopes work on the project's stack. Here a bulk
               // scope lies in a plain one; the next row turns that round.
               GProject project;
               BulkOperationScope outer(project.undoStack(), QStringLiteral("outer"), false);
               BulkOperationScope inner(project.undoStack(), QStringLiteral("inner"), true);
               inner.cancel();
           })
        << "Error"
        << "cancel() of a bulk operation nested in another open undo macro is not possible: the "
           "enclosing macro keeps its changes";
    QTest::newRow("discardIfEmpty of a nested scope")
        << std::function<void()>([] {
               GProject project;
               BulkOperationScope outer(project.undoStack(), QStringLiteral("outer"), true);
               BulkOperationScope inner(project.undoStack(), QStringLiteral("inner"), false);
               inner.discardIfEmpty();
           })
        << "Error"
        << "discardIfEmpty() of a bulk operation nested in another open undo macro is not "
           "possible: the enclosing macro keeps its changes";
}

// Class and message are compared in full, so any change in the wording of an error has to be made
// in the table as well.
void TestProperty::errorsCarryTypeAndMessage()
{
    QFETCH(std::function<void()>, action);
    QFETCH(QString, className);
    QFETCH(QString, message);
    const RaisedError raised = raisedBy(action);
    QCOMPARE(raised.className, className);
    QCOMPARE(raised.message, message);
}

VELTRANE_TEST_GUILESS_MAIN(TestProperty)
#include "tst_property.moc"
