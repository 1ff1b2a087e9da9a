#include "dependencyregistry.h"
#include "gurlprovider.h"
#include "testmain.h"

namespace {

class AppProvider : public GUrlProvider
{
public:
    explicit AppProvider(const QString &name) : GUrlProvider(name) { ++alive; }
    ~AppProvider() override { --alive; }

    static int alive;
};

int AppProvider::alive = 0;

} // namespace

class TestGUrlProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void fallsBackToTheFrameworkClass();
    void buildsTheRegisteredSubclass();
    void ignoresARecordOfAnotherKind();
    void sharesARegisteredInstance();
};

void TestGUrlProvider::cleanup()
{
    DependencyRegistry::instance()->registerInstance<GUrlProvider>(GUrlProvider::registryKey(), {});
    QCOMPARE(AppProvider::alive, 0);
}

void TestGUrlProvider::fallsBackToTheFrameworkClass()
{
    const QSharedPointer<GUrlProvider> provider = GUrlProvider::create(QStringLiteral("Veltrane"));
    QVERIFY(provider);
    QCOMPARE(typeid(*provider), typeid(GUrlProvider));
    QCOMPARE(provider->applicationName(), QStringLiteral("Veltrane"));
}

void TestGUrlProvider::buildsTheRegisteredSubclass()
{
    QCOMPARE(GUrlProvider::registryKey(), QStringLiteral("GApplication::UrlProvider"));
    DependencyRegistry::instance()->registerConstructor<GUrlProvider, AppProvider, QString>(
        QStringLiteral("GApplication::UrlProvider"));
    QSharedPointer<GUrlProvider> provider = GUrlProvider::create(QStringLiteral("Veltrane"));
    QVERIFY(provider.dynamicCast<AppProvider>());
    QCOMPARE(provider->applicationName(), QStringLiteral("Veltrane"));
    QCOMPARE(AppProvider::alive, 1);
    provider.reset();
    QCOMPARE(AppProvider::alive, 0);
}

void TestGUrlProvider::ignoresARecordOfAnotherKind()
{
    DependencyRegistry::instance()->registerConstructor<GUrlProvider, AppProvider, QByteArray>(
        GUrlProvider::registryKey());
    const QSharedPointer<GUrlProvider> provider = GUrlProvider::create(QStringLiteral("Veltrane"));
    QCOMPARE(typeid(*provider), typeid(GUrlProvider));
}

void TestGUrlProvider::sharesARegisteredInstance()
{
    const QSharedPointer<GUrlProvider> shared(new AppProvider(QStringLiteral("Shared")));
    DependencyRegistry::instance()->registerInstance(GUrlProvider::registryKey(), shared);
    QCOMPARE(GUrlProvider::create(QStringLiteral("Veltrane")), shared);
}

VELTRANE_TEST_GUILESS_MAIN(TestGUrlProvider)
#include "tst_gurlprovider.moc"
