/*
 * Checks a registry that maps string keys to constructors or ready-made objects and hands out
 * shared pointers for them. Each test, apart from the two on type names and the process-wide
 * instance, builds a local registry, registers under a key and resolves it with a requested type
 * and an argument. A small class hierarchy counts its live objects in one static counter, so a
 * test can tell how many exist. That counter has to be back at zero when a test function returns,
 * which is checked after each one.
 */
#include "dependencyregistry.h"
#include "testmain.h"

namespace {

// Counts the live objects of the hierarchy, to see who deletes them.
class Service
{
public:
    // Copies would bypass this increment yet still run the decrementing destructor, so the tests
    // handle services through pointers.
    explicit Service(const QString &name) : m_name(name) { ++alive; }
    virtual ~Service() { --alive; }
    virtual QString kind() const { return QStringLiteral("Service"); }
    QString name() const { return m_name; }

    static int alive;

private:
    QString m_name;
};

int Service::alive = 0;

class SpecialService : public Service
{
public:
    explicit SpecialService(const QString &name) : Service(name) { }
    QString kind() const override { return QStringLiteral("SpecialService"); }
};

class OtherService : public Service
{
public:
    explicit OtherService(const QString &name) : Service(name) { }
    QString kind() const override { return QStringLiteral("OtherService"); }
};

// Takes an int where its siblings take a QString, which lets a test tell argument types apart. The
// number becomes the name, so 7 gives "7".
class NumberedService : public Service
{
public:
    explicit NumberedService(int number) : Service(QString::number(number)) { }
};

// Has the same constructor argument as Service but no common base, so a lookup for it can fail on
// the requested type alone.
class Unrelated
{
public:
    explicit Unrelated(const QString &) { }
    virtual ~Unrelated() = default;
};

} // namespace

// Declared outside the unnamed namespace, because the demangled name would otherwise carry that
// namespace as a prefix and not equal "UrlProvider".
class UrlProvider
{
};

class TestDependencyRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void unknownKeyResolvesToNull();
    void constructorBuildsNewObjects();
    void mismatchingTypesResolveToNull();
    void secondRegistrationReplacesTheFirst();
    void instanceIsShared();
    void objectsOutliveTheRegistry();
    void demangledTypeName_data();
    void demangledTypeName();
    void instanceIsProcessWide();
};

// Qt Test calls this after each test function and data row, when the locals are already destroyed.
// A service still counted here was leaked by the test or by its registry.
void TestDependencyRegistry::cleanup()
{
    QCOMPARE(Service::alive, 0);
}

void TestDependencyRegistry::unknownKeyResolvesToNull()
{
    const DependencyRegistry registry;
    QVERIFY(registry.resolve<Service>(QStringLiteral("missing"), QString()).isNull());
    QVERIFY(registry.resolve<Service>(QString(), QString()).isNull());
}

void TestDependencyRegistry::constructorBuildsNewObjects()
{
    DependencyRegistry registry;
    registry.registerConstructor<Service, SpecialService, QString>(QStringLiteral("service"));

    const QSharedPointer<Service> first
        = registry.resolve<Service>(QStringLiteral("service"), QStringLiteral("one"));
    const QSharedPointer<Service> second
        = registry.resolve<Service>(QStringLiteral("service"), QStringLiteral("two"));
    QVERIFY(first);
    QVERIFY(second);
    QVERIFY(first != second);
    QCOMPARE(first->kind(), QStringLiteral("SpecialService"));
    QCOMPARE(first->name(), QStringLiteral("one"));
    QCOMPARE(second->name(), QStringLiteral("two"));
    // Both objects are still held above, so exactly 2 also shows that resolving built no extra
    // ones.
    QCOMPARE(Service::alive, 2);
}

void TestDependencyRegistry::mismatchingTypesResolveToNull()
{
    DependencyRegistry registry;
    registry.registerConstructor<Service, SpecialService, QString>(QStringLiteral("service"));
    registry.registerConstructor<Service, NumberedService, int>(QStringLiteral("numbered"));

    QVERIFY(registry.resolve<Unrelated>(QStringLiteral("service"), QString()).isNull());
    // SpecialService is the class that gets built, but the key was registered for Service, and the
    // requested type has to be the registered one.
    QVERIFY(registry.resolve<SpecialService>(QStringLiteral("service"), QString()).isNull());
    // The literal 7 is passed as int while the constructor was registered for QString. The next
    // line tries the reverse mismatch.
    QVERIFY(registry.resolve<Service>(QStringLiteral("service"), 7).isNull());
    QVERIFY(registry.resolve<Service>(QStringLiteral("numbered"), QString()).isNull());
    QCOMPARE(registry.resolve<Service>(QStringLiteral("numbered"), 7)->name(), QStringLiteral("7"));
    // The refused lookups built nothing, and the one numbered service died with its temporary
    // pointer at the end of the statement above.
    QCOMPARE(Service::alive, 0);
}

void TestDependencyRegistry::secondRegistrationReplacesTheFirst()
{
    DependencyRegistry registry;
    registry.registerConstructor<Service, SpecialService, QString>(QStringLiteral("service"));
    registry.registerConstructor<Service, OtherService, QString>(QStringLiteral("service"));
    QCOMPARE(registry.resolve<Service>(QStringLiteral("service"), QString())->kind(),
             QStringLiteral("OtherService"));

    // An instance also displaces a constructor under the same key. Had OtherService still been
    // built from QString(), its name would be empty and not "shared".
    registry.registerInstance<Service>(QStringLiteral("service"),
                                       QSharedPointer<Service>(new SpecialService("shared")));
    QCOMPARE(registry.resolve<Service>(QStringLiteral("service"), QString())->name(),
             QStringLiteral("shared"));
}

void TestDependencyRegistry::instanceIsShared()
{
    DependencyRegistry registry;
    const QSharedPointer<Service> shared(new OtherService("shared"));
    registry.registerInstance<Service>(QStringLiteral("service"), shared);

    QCOMPARE(registry.resolve<Service>(QStringLiteral("service"), QString()), shared);
    // The argument has no influence on a stored instance: 42 yields the same pointer as a QString
    // does. The requested type still counts, as the next line shows.
    QCOMPARE(registry.resolve<Service>(QStringLiteral("service"), 42), shared);
    QVERIFY(registry.resolve<Unrelated>(QStringLiteral("service"), QString()).isNull());

    registry.registerInstance<Service>(QStringLiteral("empty"), QSharedPointer<Service>());
    QVERIFY(registry.resolve<Service>(QStringLiteral("empty"), QString()).isNull());
}

void TestDependencyRegistry::objectsOutliveTheRegistry()
{
    // Declared outside the inner block so that these two pointers remain after the registry is
    // destroyed.
    QSharedPointer<Service> built;
    QSharedPointer<Service> shared;
    {
        DependencyRegistry registry;
        registry.registerConstructor<Service, SpecialService, QString>(QStringLiteral("built"));
        registry.registerInstance<Service>(QStringLiteral("shared"),
                                           QSharedPointer<Service>(new OtherService("s")));
        built = registry.resolve<Service>(QStringLiteral("built"), QStringLiteral("b"));
        shared = registry.resolve<Service>(QStringLiteral("shared"), QString());
    }
    QCOMPARE(Service::alive, 2);
    QCOMPARE(built->name(), QStringLiteral("b"));
    QCOMPARE(shared->name(), QStringLiteral("s"));
    // These are the last references, so the count drops from 2 to 0 here if nothing else kept a
    // share.
    built.reset();
    shared.reset();
    QCOMPARE(Service::alive, 0);
}

void TestDependencyRegistry::demangledTypeName_data()
{
    QTest::addColumn<QByteArray>("mangled");
    QTest::addColumn<QString>("name");

    QTest::newRow("class") << QByteArray(typeid(UrlProvider).name()) << "UrlProvider";
    QTest::newRow("template") << QByteArray(typeid(QList<int>).name()) << "QList<int>";
    QTest::newRow("builtin") << QByteArray("i") << "int";
    // Text that cannot be demangled gives an empty string, not the input handed back.
    QTest::newRow("no mangled name") << QByteArray("not a type!") << "";
    QTest::newRow("empty") << QByteArray("") << "";
}

void TestDependencyRegistry::demangledTypeName()
{
    QFETCH(QByteArray, mangled);
    QFETCH(QString, name);
    // The leading :: is required, since inside the class the plain name finds this test slot and
    // not the free function.
    QCOMPARE(::demangledTypeName(mangled.constData()), name);
}

void TestDependencyRegistry::instanceIsProcessWide()
{
    // Nothing is registered here, as entries in the shared registry would outlast this test.
    DependencyRegistry *registry = DependencyRegistry::instance();
    QVERIFY(registry);
    QCOMPARE(DependencyRegistry::instance(), registry);
}

VELTRANE_TEST_GUILESS_MAIN(TestDependencyRegistry)
#include "tst_dependencyregistry.moc"
