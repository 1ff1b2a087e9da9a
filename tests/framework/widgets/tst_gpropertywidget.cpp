/*
 * Tests how a widget is bound to a property of another object. Binding passes the current value to
 * a slot of the widget, the property's notify signal passes on later changes, and
 * writeBoundProperty stores a value back. Probe records what its slots receive, so tests compare
 * the whole history and not just the last value. PropertyHolder offers properties with and without
 * a notify signal, and LogCapture collects the report made when a property cannot be followed. The
 * table in boundTypes_data feeds four of the tests.
 */
#include "boundobjects.h"
#include "glineedit.h"
#include "gpropertywidget.h"
#include "logcapture.h"
#include "testmain.h"

#include <memory>

namespace {

// Has to match the channel the binding code logs to. With a wrong name nothing would be captured,
// and the tests that expect no report would pass without checking anything.
const QString bindingChannel = QStringLiteral("connectPropertyToSlot");

// A bound widget in miniature: binds for one value type and records what
// reaches its slots.
class Probe : public QObject, public GPropertyWidget
{
    Q_OBJECT

public:
    explicit Probe(int type) : type(type) { }

    void bindToProperty(QObject *object, const char *propertyName, bool storeOnly) override
    {
        // The template argument must be known at compile time, so the type id from the test table
        // is mapped to it here.
        switch (type) {
        case QMetaType::Int:
            setPropertyTarget<int>(object, propertyName, this, "take(int)", storeOnly);
            break;
        case QMetaType::UInt:
            // This slot is not called take, so the table also covers a slot with another name.
            setPropertyTarget<uint>(object, propertyName, this, "setUnsignedValue(uint)",
                                    storeOnly);
            break;
        case QMetaType::Bool:
            setPropertyTarget<bool>(object, propertyName, this, "take(bool)", storeOnly);
            break;
        case QMetaType::Double:
            setPropertyTarget<double>(object, propertyName, this, "take(double)", storeOnly);
            break;
        case QMetaType::QString:
            // Slots are looked up by their normalised signature, in which Qt drops const and the
            // reference: take(const QString &) is found as take(QString).
            setPropertyTarget<QString>(object, propertyName, this, "take(QString)", storeOnly);
            break;
        case QMetaType::QSize:
            setPropertyTarget<QSize>(object, propertyName, this, "take(QSize)", storeOnly);
            break;
        // The id of GFileName is obtained at run time and cannot be a case label, so it is handled
        // as the default.
        default:
            setPropertyTarget<GFileName>(object, propertyName, this, "take(GFileName)", storeOnly);
        }
    }

    const int type;
    // In the order of arrival, one entry per slot call.
    QVariantList received;

public Q_SLOTS:
    void take(int value) { received.append(value); }
    void setUnsignedValue(uint value) { received.append(value); }
    void take(bool value) { received.append(value); }
    void take(double value) { received.append(value); }
    void take(const QString &value) { received.append(value); }
    void take(const QSize &value) { received.append(value); }
    // QVariant has no constructor for this type, so it needs fromValue.
    void take(const GFileName &value) { received.append(QVariant::fromValue(value)); }
};

// A row of the table over the bound types.
struct BindingCase
{
    // Meta type id of the value type, which picks the branch in Probe::bindToProperty.
    int type;
    QByteArray property;
    QVariant initial;
    QVariant changed;

    // The property of the same type without a notify signal.
    QByteArray plainProperty() const { return QByteArray(property).replace("Value", "Plain"); }
};

// QFETCH reads the current row of the running test, so this works only in tests whose table has
// these four columns.
BindingCase currentCase()
{
    QFETCH(int, type);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, initial);
    QFETCH(QVariant, changed);
    return {type, property, initial, changed};
}

// A probe bound to a holder whose property starts at the case's initial value.
struct Binding
{
    Binding(const BindingCase &bound, const QByteArray &property, bool storeOnly)
        : probe(bound.type)
    {
        // Set before binding, so that the first value the probe receives is the initial one.
        holder.setProperty(property, bound.initial);
        probe.bindToProperty(&holder, property.constData(), storeOnly);
    }

    // Declared before the probe and so destroyed after it: the bound object outlives the binding.
    PropertyHolder holder;
    Probe probe;
};

} // namespace

class TestGPropertyWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test does not run slots ending in _data as tests, so this one only serves the forwarding
    // slots below. Those are needed because a table is looked up by the name of its test.
    void boundTypes_data();
    void notifySignalUpdatesTheWidget_data() { boundTypes_data(); }
    void notifySignalUpdatesTheWidget();
    void propertyWithoutNotifyShowsOnceAndIsReported_data() { boundTypes_data(); }
    void propertyWithoutNotifyShowsOnceAndIsReported();
    void storeOnlyWritesWithoutShowing_data() { boundTypes_data(); }
    void storeOnlyWritesWithoutShowing();
    void destroyedObjectTakesNoWrites_data() { boundTypes_data(); }
    void destroyedObjectTakesNoWrites();

    void valuesOfOtherTypesAreConvertedAndNotFollowed_data();
    void valuesOfOtherTypesAreConvertedAndNotFollowed();
    void unknownSlotReceivesNothing();
    void bindingTwiceFollowsOnce();
    void nullObjectClearsTheTarget();

    void rebindingDropsTheOldObjectsNotifications_data();
    void rebindingDropsTheOldObjectsNotifications();
};

void TestGPropertyWidget::boundTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("initial");
    QTest::addColumn<QVariant>("changed");

    // The initial values in this table all differ from the default of their type, so a slot called
    // with a default value would be noticed.
    QTest::newRow("int") << int(QMetaType::Int) << QByteArray("intValue") << QVariant(-7)
                         << QVariant(12);
    // 4000000000 is above the largest int, 2147483647, so a detour through int would spoil it.
    QTest::newRow("uint") << int(QMetaType::UInt) << QByteArray("uintValue") << QVariant(7u)
                          << QVariant(4000000000u);
    QTest::newRow("bool") << int(QMetaType::Bool) << QByteArray("boolValue") << QVariant(true)
                          << QVariant(false);
    QTest::newRow("double") << int(QMetaType::Double) << QByteArray("doubleValue") << QVariant(0.25)
                            << QVariant(-3.5);
    // The change is to a null string: an emptied text has to be passed on like any other.
    QTest::newRow("QString") << int(QMetaType::QString) << QByteArray("textValue")
                             << QVariant(QStringLiteral("first")) << QVariant(QString());
    QTest::newRow("QSize") << int(QMetaType::QSize) << QByteArray("sizeValue")
                           << QVariant(QSize(3, 4)) << QVariant(QSize(16, 9));
    QTest::newRow("GFileName") << qMetaTypeId<GFileName>() << QByteArray("fileNameValue")
                               << QVariant::fromValue(GFileName(QStringLiteral("/a/b.png")))
                               << QVariant::fromValue(GFileName(QStringLiteral("/c")));
}

void TestGPropertyWidget::notifySignalUpdatesTheWidget()
{
    const BindingCase bound = currentCase();
    LogCapture log;
    QVERIFY(log.start());
    Binding f(bound, bound.property, false);
    // Binding by itself delivers the current value, exactly once.
    QCOMPARE(f.probe.received, QVariantList({bound.initial}));

    f.holder.setProperty(bound.property, bound.changed);
    // The notify signal adds one entry for the change and does not repeat the first value.
    QCOMPARE(f.probe.received, QVariantList({bound.initial, bound.changed}));
    QCOMPARE(log.takeCriticalTexts(bindingChannel), QStringList());
}

void TestGPropertyWidget::propertyWithoutNotifyShowsOnceAndIsReported()
{
    const BindingCase bound = currentCase();
    // "intValue" becomes "intPlain" here: same type, but nothing announces its changes.
    const QByteArray plain = bound.plainProperty();
    LogCapture log;
    QVERIFY(log.start());
    Binding f(bound, plain, false);
    QCOMPARE(f.probe.received, QVariantList({bound.initial}));

    const QStringList records = log.takeCriticalTexts(bindingChannel);
    // The value is shown in spite of the missing signal, but the binding is reported once. The
    // checks below fix the start and end of the text and require the property's name in it.
    QCOMPARE(records.size(), 1);
    QVERIFY2(records.first().startsWith(QLatin1String("connection to property")),
             qPrintable(records.first()));
    QVERIFY2(records.first().contains(QString::fromLatin1(plain)), qPrintable(records.first()));
    QVERIFY2(records.first().endsWith(QLatin1String("failed.")), qPrintable(records.first()));

    f.holder.setProperty(plain, bound.changed);
    // The holder has the new value, but nothing told the probe.
    QCOMPARE(f.probe.received, QVariantList({bound.initial}));
}

void TestGPropertyWidget::storeOnlyWritesWithoutShowing()
{
    const BindingCase bound = currentCase();
    LogCapture log;
    QVERIFY(log.start());
    Binding f(bound, bound.property, true);
    // The target is set even though no value was shown.
    QCOMPARE(f.probe.boundObject(), &f.holder);

    // The property does have a notify signal, yet the write does not come back to the probe, and
    // the absent connection is not reported as a failure.
    f.probe.writeBoundProperty(bound.changed);
    QCOMPARE(f.holder.property(bound.property), bound.changed);
    QCOMPARE(f.probe.received, QVariantList());
    QCOMPARE(log.takeCriticalTexts(bindingChannel), QStringList());
}

void TestGPropertyWidget::destroyedObjectTakesNoWrites()
{
    const BindingCase bound = currentCase();
    auto holder = std::make_unique<PropertyHolder>();
    Probe probe(bound.type);
    probe.bindToProperty(holder.get(), bound.property.constData(), false);
    // Destroys the object while it is still bound. The binding must notice this itself, as nobody
    // unbinds the probe.
    holder.reset();

    QCOMPARE(probe.boundObject(), nullptr);
    probe.writeBoundProperty(bound.changed);
    // The one entry is the value shown on binding; the write after the destruction added none.
    QCOMPARE(probe.received.size(), 1);
}

void TestGPropertyWidget::valuesOfOtherTypesAreConvertedAndNotFollowed_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("shown");

    QTest::newRow("int as text") << int(QMetaType::QString) << QByteArray("intValue")
                                 << QVariant(42) << QVariant(QStringLiteral("42"));
    QTest::newRow("text as path") << qMetaTypeId<GFileName>() << QByteArray("textValue")
                                  << QVariant(QStringLiteral("/tmp/x"))
                                  << QVariant::fromValue(GFileName("/tmp/x"));
    QTest::newRow("path as text") << int(QMetaType::QString) << QByteArray("fileNameValue")
                                  << QVariant::fromValue(GFileName("/tmp/y"))
                                  << QVariant(QStringLiteral("/tmp/y"));
    // A QSize has no conversion to int, so the slot receives the default value 0.
    QTest::newRow("size as int") << int(QMetaType::Int) << QByteArray("sizeValue")
                                 << QVariant(QSize(1, 2)) << QVariant(0);
    // An invalid stored value marks a property that the holder does not have. Reading it gives an
    // invalid variant, which also ends up as the default.
    QTest::newRow("missing int") << int(QMetaType::Int) << QByteArray("missing") << QVariant()
                                 << QVariant(0);
    QTest::newRow("missing path") << qMetaTypeId<GFileName>() << QByteArray("missing") << QVariant()
                                  << QVariant::fromValue(GFileName());
}

void TestGPropertyWidget::valuesOfOtherTypesAreConvertedAndNotFollowed()
{
    QFETCH(int, type);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, shown);

    LogCapture log;
    QVERIFY(log.start());
    PropertyHolder holder;
    if (stored.isValid())
        holder.setProperty(property, stored);
    Probe probe(type);
    probe.bindToProperty(&holder, property.constData(), false);

    QCOMPARE(probe.received, QVariantList({shown}));
    // The value was converted and shown, but the property cannot be followed, which gives one
    // report.
    QCOMPARE(log.takeCriticalTexts(bindingChannel).size(), 1);
    if (stored.isValid()) {
        holder.setProperty(property, QVariant());
        // The attempt to change the property adds no entry to the one from binding.
        QCOMPARE(probe.received.size(), 1);
    }
}

void TestGPropertyWidget::unknownSlotReceivesNothing()
{
    // A probe for int values asked to bind a path slot it does not have.
    LogCapture log;
    QVERIFY(log.start());
    PropertyHolder holder;
    Probe probe(QMetaType::Int);
    // The slot takes a GFileName while the value type is int, so neither the current value nor
    // later ones can be delivered.
    probe.setPropertyTarget<int>(&holder, "intValue", &probe, "take(GFileName)", false);

    QCOMPARE(probe.received, QVariantList());
    QCOMPARE(log.takeCriticalTexts(bindingChannel).size(), 1);
    holder.setProperty("intValue", 5);
    QCOMPARE(probe.received, QVariantList());
    // Writing needs only the object and the property name, so it works although the slot could not
    // be connected.
    probe.writeBoundProperty(9);
    QCOMPARE(holder.property("intValue"), QVariant(9));
}

void TestGPropertyWidget::bindingTwiceFollowsOnce()
{
    PropertyHolder holder;
    Probe probe(QMetaType::Int);
    probe.bindToProperty(&holder, "intValue", false);
    probe.bindToProperty(&holder, "intValue", false);
    // Each binding shows the current value, here the default 0, even when the target stays the
    // same.
    QCOMPARE(probe.received, QVariantList({0, 0}));

    holder.setProperty("intValue", 3);
    // The second binding replaced the first connection. Had it added another, the list would end
    // in 3, 3.
    QCOMPARE(probe.received, QVariantList({0, 0, 3}));
}

void TestGPropertyWidget::nullObjectClearsTheTarget()
{
    LogCapture log;
    QVERIFY(log.start());
    PropertyHolder holder;
    Probe probe(QMetaType::Int);
    probe.bindToProperty(&holder, "intValue", false);
    // A null object unbinds, whatever property name comes with it.
    probe.bindToProperty(nullptr, "intValue", false);

    QCOMPARE(probe.boundObject(), nullptr);
    QCOMPARE(probe.boundPropertyName(), nullptr);
    holder.setProperty("intValue", 4);
    // Goes nowhere: the property keeps the 4 that was set directly.
    probe.writeBoundProperty(6);
    // The single 0 comes from the first binding, so unbinding shows no value and the later 4 does
    // not arrive.
    QCOMPARE(probe.received, QVariantList({0}));
    QCOMPARE(holder.property("intValue"), QVariant(4));
    // Unbinding is not reported as a failed connection.
    QCOMPARE(log.takeCriticalTexts(bindingChannel), QStringList());
}

void TestGPropertyWidget::rebindingDropsTheOldObjectsNotifications_data()
{
    QTest::addColumn<bool>("storeOnly");
    QTest::newRow("following") << false;
    QTest::newRow("store only") << true;
}

void TestGPropertyWidget::rebindingDropsTheOldObjectsNotifications()
{
    QFETCH(bool, storeOnly);

    PropertyHolder a;
    PropertyHolder b;
    a.setProperty("textValue", QStringLiteral("from a"));
    b.setProperty("textValue", QStringLiteral("from b"));
    // A real line edit takes the place of the probe, because the test needs typed input that is
    // written back to the property.
    GLineEdit edit(nullptr);
    edit.bindToProperty(&a, "textValue", false);
    QCOMPARE(edit.text(), QStringLiteral("from a"));

    edit.bindToProperty(&b, "textValue", storeOnly);
    // Read from the edit since it depends on the row: a store-only binding passes no value to the
    // widget, so the text of b is not loaded.
    const QString shown = edit.text();
    a.setProperty("textValue", QStringLiteral("changed in a"));
    QCOMPARE(edit.text(), shown);
    // Rebinding alone must not write the text left from a into b.
    QCOMPARE(b.property("textValue").toString(), QStringLiteral("from b"));

    QTest::keyClick(&edit, Qt::Key_X);
    // The key is appended to the shown text and the whole text goes to b: "from b" becomes "from
    // bx".
    QCOMPARE(b.property("textValue").toString(), shown + QLatin1Char('x'));
    // The old object gets no writes any more, just as its changes no longer reach the edit.
    QCOMPARE(a.property("textValue").toString(), QStringLiteral("changed in a"));
}

VELTRANE_TEST_WIDGETS_MAIN(TestGPropertyWidget)
#include "tst_gpropertywidget.moc"
