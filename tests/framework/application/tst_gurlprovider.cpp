/*
 * Checks the addresses the application forms for its services and local documents, the environment
 * variables that replace the service bases, and how the registry picks the provider object.
 * initTestCase() fixes the inputs that end up in an address: bases, version, language, operating
 * system and data folder. The rows then compare complete addresses as written out by hand.
 * Environment and registry are process-wide, so a test that changes a base restores it before its
 * checks can return early, and cleanup() withdraws what was registered.
 */
#include "countedurlprovider.h"
#include "dependencyregistry.h"
#include "filetools.h"
#include "gapplicationaddons.h"
#include "gserviceaddresses.h"
#include "gurlprovider.h"
#include "systeminquirylinux.h"
#include "testmain.h"
#include "translationmanager.h"

#include <QTemporaryDir>

#include <functional>

namespace {

using Builder = std::function<QUrl(const GUrlProvider &)>;

const char apiBase[] = "https://api.example.test";
const char webBase[] = "https://www.example.test";
const char homePage[] = "https://example.test/start";

} // namespace

// Lets a Builder be stored in a test data column and fetched again; the macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Builder)

class TestGUrlProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void addresses_data();
    void addresses();
    void overrides_data();
    void overrides();
    void withoutAServiceNoServiceAddressIsFormed();
    void licenseAgreementFollowsTheLanguage_data();
    void licenseAgreementFollowsTheLanguage();

    void fallsBackToTheFrameworkClass();
    void buildsTheRegisteredSubclass();
    void ignoresARecordOfAnotherKind();
    void sharesARegisteredInstance();

private:
    // Holds both the reported system files and the data folder, so it must last as long as the
    // tests that read from them.
    QTemporaryDir m_dir;
};

// Fixed bases through the overrides, the language pt-BR as chosen at
// start-up, a machine that reports Debian 12 and version 1.2.3.
void TestGUrlProvider::initTestCase()
{
    qputenv("VELTRANE_API_BASE_URL", apiBase);
    // The trailing slash is deliberate: the expected addresses have a single slash after the host,
    // so it has to be dropped when the path is added.
    qputenv("VELTRANE_WEB_BASE_URL", QByteArray(webBase) + "/");
    qputenv("VELTRANE_HOME_PAGE_URL", homePage);
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    // Set with a hyphen, yet expected as pt_BR with an underscore in the queries and in the name
    // of the license file.
    TranslationManager::instance()->setLanguage(QStringLiteral("pt-BR"));
    FileTools::writeFile(m_dir.filePath(QStringLiteral("etc/os-release")),
                         "ID=debian\nVERSION_ID=\"12\"\n", false);
    // The folder takes the place of the file system root, so etc/os-release below it is read and
    // VERSION_ID arrives as "ov=12" in the update check.
    SystemInquiry::setInstance(new SystemInquiryLinux(m_dir.path()));
    GApplicationAddons::setDataDirectory(m_dir.filePath(QStringLiteral("share")));
}

void TestGUrlProvider::cleanup()
{
    // A null instance under the key counts as no registration: fallsBackToTheFrameworkClass() runs
    // after earlier cleanups and still gets the framework class.
    DependencyRegistry::instance()->registerInstance<GUrlProvider>(GUrlProvider::registryKey(), {});
    // Checked after the registry has let go of its instance; a count above 0 means that a provider
    // of this test is still held somewhere.
    QCOMPARE(CountedUrlProvider::alive, 0);
}

void TestGUrlProvider::fallsBackToTheFrameworkClass()
{
    const QSharedPointer<GUrlProvider> provider = GUrlProvider::create(QStringLiteral("Veltrane"));
    QVERIFY(provider);
    // typeid compares the exact class of the object, so a subclass would fail here where a cast to
    // GUrlProvider would succeed.
    QCOMPARE(typeid(*provider), typeid(GUrlProvider));
    QCOMPARE(provider->applicationName(), QStringLiteral("Veltrane"));
}

void TestGUrlProvider::buildsTheRegisteredSubclass()
{
    // Pins the key as literal text, since the registration below uses the same literal and must be
    // found by create().
    QCOMPARE(GUrlProvider::registryKey(), QStringLiteral("GApplication::UrlProvider"));
    DependencyRegistry::instance()->registerConstructor<GUrlProvider, CountedUrlProvider, QString>(
        QStringLiteral("GApplication::UrlProvider"));
    QSharedPointer<GUrlProvider> provider = GUrlProvider::create(QStringLiteral("Veltrane"));
    QVERIFY(provider.dynamicCast<CountedUrlProvider>());
    QCOMPARE(provider->applicationName(), QStringLiteral("Veltrane"));
    // One object from one call. Once the returned pointer is reset the count is back to 0, so the
    // registry keeps no reference to what it builds.
    QCOMPARE(CountedUrlProvider::alive, 1);
    provider.reset();
    QCOMPARE(CountedUrlProvider::alive, 0);
}

void TestGUrlProvider::ignoresARecordOfAnotherKind()
{
    // Registered for a QByteArray argument while create() passes a QString name, as
    // buildsTheRegisteredSubclass() shows; the record must be passed over without an error.
    DependencyRegistry::instance()
        ->registerConstructor<GUrlProvider, CountedUrlProvider, QByteArray>(
            GUrlProvider::registryKey());
    const QSharedPointer<GUrlProvider> provider = GUrlProvider::create(QStringLiteral("Veltrane"));
    QCOMPARE(typeid(*provider), typeid(GUrlProvider));
}

void TestGUrlProvider::sharesARegisteredInstance()
{
    const QSharedPointer<GUrlProvider> shared(new CountedUrlProvider(QStringLiteral("Shared")));
    DependencyRegistry::instance()->registerInstance(GUrlProvider::registryKey(), shared);
    // Compares the pointers: create() hands out the registered object itself, and the name passed
    // to it plays no part.
    QCOMPARE(GUrlProvider::create(QStringLiteral("Veltrane")), shared);
}

void TestGUrlProvider::addresses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Builder>("builder");
    QTest::addColumn<QString>("address");

    // Rows add their extra parameters after arg() has filled in %1, because escapes such as %2B in
    // the text would otherwise be taken for place markers.
    const QString redirect = QStringLiteral(
        "https://api.example.test/api/redirect?s=%1&p=Veltrane&utm_source=Veltrane&lang=pt_BR");
    const QString veltrane = QStringLiteral("Veltrane");
    // QMap sorts by key, so the parameters come out as alpha, zeta although zeta is given first.
    const QMap<QString, QString> zetaThenAlpha {{QStringLiteral("zeta"), QStringLiteral("z")},
                                                {QStringLiteral("alpha"), QStringLiteral("a")}};

    QTest::newRow("redirect without extras")
        << veltrane << Builder([](const GUrlProvider &p) { return p.redirectUrl("x", {}); })
        << redirect.arg("x");
    QTest::newRow("redirect extras in key order")
        << veltrane << Builder([zetaThenAlpha](const GUrlProvider &p) {
               return p.redirectUrl("x", zetaThenAlpha);
           })
        << redirect.arg("x") + "&alpha=a&zeta=z";
    // std::function also takes a pointer to a member function and calls it on the provider it is
    // given; builders that need arguments are wrapped in a lambda.
    QTest::newRow("download") << veltrane << Builder(&GUrlProvider::downloadUrl)
                              << redirect.arg("download");
    QTest::newRow("documentation")
        << veltrane << Builder(&GUrlProvider::documentationUrl) << redirect.arg("documentation");
    QTest::newRow("support") << veltrane << Builder(&GUrlProvider::supportUrl)
                             << redirect.arg("support");
    // An empty exporter adds no parameter here, unlike in the news address below, which keeps
    // "exporter=" without a value.
    QTest::newRow("tutorials") << veltrane << Builder([](const GUrlProvider &p) {
        return p.tutorialsUrl(false, {});
    }) << redirect.arg("tutorials");
    QTest::newRow("getting started with an exporter")
        << veltrane << Builder([](const GUrlProvider &p) { return p.tutorialsUrl(true, "Box2D"); })
        << redirect.arg("getting-started") + "&exporter=Box2D";
    // The separators of a query must not end the value early: "&" becomes %26, "=" %3D and "#"
    // %23. The "%" is encoded as well, so a literal "%20" arrives as %2520 and is not read as a
    // space.
    QTest::newRow("exporter arrives as written") << veltrane << Builder([](const GUrlProvider &p) {
        return p.tutorialsUrl(false, "C++ & co=1#%20");
    }) << redirect.arg("tutorials") + "&exporter=C%2B%2B%20%26%20co%3D1%23%2520";
    QTest::newRow("share") << veltrane
                           << Builder([](const GUrlProvider &p) { return p.shareUrl("mastodon"); })
                           << redirect.arg("share") + "&service=mastodon";
    QTest::newRow("feedback")
        << veltrane << Builder(&GUrlProvider::feedbackUrl)
        << "https://api.example.test/api/feedback?p=Veltrane&utm_source=Veltrane&lang=pt_BR";
    QTest::newRow("update check") << veltrane << Builder([](const GUrlProvider &p) {
        return p.updateCheckUrl(false);
    })
                                  << "https://www.example.test/releases/veltrane/updatecheck.php"
                                     "?v=1.2.3&b=no&o=linux&ov=12&lang=pt_BR";
    // The name is lowercased and its space encoded in the path, so "VelTrane Studio" becomes
    // "veltrane%20studio"; the beta flag turns "b=no" into "b=yes".
    QTest::newRow("beta update check")
        << "VelTrane Studio"
        << Builder([](const GUrlProvider &p) { return p.updateCheckUrl(true); })
        << "https://www.example.test/releases/veltrane%20studio/updatecheck.php"
           "?v=1.2.3&b=yes&o=linux&ov=12&lang=pt_BR";
    QTest::newRow("news without exporter")
        << veltrane << Builder([](const GUrlProvider &p) { return p.newsUrl({}, 3); })
        << "https://api.example.test/api/veltrane/news?version=1.2.3&exporter=&lang=pt_BR&api=3";
    QTest::newRow("capitals stay in the query")
        << "VelTrane Studio" << Builder(&GUrlProvider::feedbackUrl)
        << "https://api.example.test/api/feedback"
           "?p=VelTrane%20Studio&utm_source=VelTrane%20Studio&lang=pt_BR";
    // The override names the complete page, so only the language is added to it.
    QTest::newRow("home page") << veltrane << Builder(&GUrlProvider::homePageUrl)
                               << "https://example.test/start?lang=pt_BR";
    // Computed, not written out, because the temporary folder has a different name in each run.
    QTest::newRow("acknowledgements")
        << veltrane << Builder(&GUrlProvider::acknowledgementsUrl)
        << QUrl::fromLocalFile(m_dir.filePath("share/documents/Acknowledgements.html"))
               .toString(QUrl::FullyEncoded);
}

void TestGUrlProvider::addresses()
{
    QFETCH(QString, name);
    QFETCH(Builder, builder);
    QFETCH(QString, address);
    const GUrlProvider provider(name);
    // Fully encoded, so that escapes are compared as they are sent; the default form of toString()
    // would show %20 as a space.
    QCOMPARE(builder(provider).toString(QUrl::FullyEncoded), address);
}

// Only an https address, or http on the loopback host, replaces a built-in
// address; anything else leaves the built-in one.
void TestGUrlProvider::overrides_data()
{
    QTest::addColumn<QByteArray>("value");
    // A null string means that the value is refused and the built-in address stays.
    QTest::addColumn<QString>("used");

    QTest::newRow("https") << QByteArray("https://staging.example.test")
                           << "https://staging.example.test";
    // The path of the override is kept and just its final slash goes.
    QTest::newRow("https with a path and slash")
        << QByteArray("https://example.test/v2/") << "https://example.test/v2";
    QTest::newRow("http on 127.0.0.1")
        << QByteArray("http://127.0.0.1:8080") << "http://127.0.0.1:8080";
    // An IPv6 host needs its brackets, or the port could not be told from the address.
    QTest::newRow("http on ::1") << QByteArray("http://[::1]:8080") << "http://[::1]:8080";
    QTest::newRow("http on localhost")
        << QByteArray("http://localhost:99") << "http://localhost:99";
    QTest::newRow("http elsewhere") << QByteArray("http://example.test") << QString();
    // Begins like the loopback address but names another host, so the host has to be compared as a
    // whole.
    QTest::newRow("loopback look-alike")
        << QByteArray("http://127.0.0.1.example.test") << QString();
    QTest::newRow("other scheme") << QByteArray("ftp://127.0.0.1") << QString();
    QTest::newRow("file") << QByteArray("file:///etc") << QString();
    QTest::newRow("relative") << QByteArray("api.example.test") << QString();
    QTest::newRow("user information") << QByteArray("https://me:pw@example.test") << QString();
    QTest::newRow("query") << QByteArray("https://example.test?x=1") << QString();
    QTest::newRow("fragment") << QByteArray("https://example.test#x") << QString();
    QTest::newRow("not an address") << QByteArray("https://exa mple.test") << QString();
    QTest::newRow("empty counts as unset") << QByteArray("") << QString();
}

void TestGUrlProvider::overrides()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, used);
    // With the variable unset the call below returns the built-in address, which the refused rows
    // are compared with.
    qunsetenv("VELTRANE_API_BASE_URL");
    const QString builtIn = GServiceAddresses::apiBaseUrl();
    qputenv("VELTRANE_API_BASE_URL", value);
    const QString result = GServiceAddresses::apiBaseUrl();
    // Put back before the comparison, since a failing QCOMPARE returns at once and later tests
    // would run with this row's value.
    qputenv("VELTRANE_API_BASE_URL", apiBase);
    QCOMPARE(result, used.isNull() ? builtIn : used);
    // A build may have no built-in service at all, but one that it has must use https.
    QVERIFY(builtIn.isEmpty() || builtIn.startsWith(QLatin1String("https://")));
}

// The default build names no service: no address may point anywhere then.
void TestGUrlProvider::withoutAServiceNoServiceAddressIsFormed()
{
    // A scheme that overrides() shows to be refused, so the built-in address decides what is
    // formed.
    qputenv("VELTRANE_API_BASE_URL", "ftp://not-a-service.test");
    qputenv("VELTRANE_WEB_BASE_URL", "ftp://not-a-service.test");
    // Read while the refused values are in place; after they are restored the base would be set in
    // any build.
    const bool configured = !GServiceAddresses::apiBaseUrl().isEmpty();
    const GUrlProvider provider(QStringLiteral("Veltrane"));
    const QList<QUrl> addresses {provider.updateCheckUrl(false), provider.feedbackUrl(),
                                 provider.downloadUrl(), provider.newsUrl(QString(), 1)};
    // The addresses above are finished values, so the environment can be restored now, before
    // QSKIP or a failing check leaves the function.
    qputenv("VELTRANE_API_BASE_URL", apiBase);
    qputenv("VELTRANE_WEB_BASE_URL", QByteArray(webBase) + "/");
    if (configured)
        QSKIP("This build names a service");
    for (const QUrl &address : addresses)
        QVERIFY2(address.isEmpty(), qPrintable(address.toString()));
}

void TestGUrlProvider::licenseAgreementFollowsTheLanguage_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("shown");

    // With the hyphen variant installed as well, the one with the underscore must win over it and
    // over the plain file.
    QTest::newRow("language variant")
        << QStringList {"LicenseAgreement.html", "LicenseAgreement.pt_BR.html",
                        "LicenseAgreement.pt-BR.html"}
        << "LicenseAgreement.pt_BR.html";
    // A variant for another language is no substitute: with pt-BR chosen, the German file is
    // passed over for the plain one.
    QTest::newRow("no variant") << QStringList {"LicenseAgreement.html", "LicenseAgreement.de.html"}
                                << "LicenseAgreement.html";
}

void TestGUrlProvider::licenseAgreementFollowsTheLanguage()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, shown);
    QDir documents(m_dir.filePath(QStringLiteral("share/documents")));
    // Clears what the previous row installed: its pt_BR file would otherwise be found in the "no
    // variant" row. Writing the files below creates the folder again.
    documents.removeRecursively();
    for (const QString &name : installed)
        FileTools::writeFile(documents.filePath(name), "<html></html>", false);
    QCOMPARE(GUrlProvider(QStringLiteral("Veltrane")).licenseAgreementUrl(),
             QUrl::fromLocalFile(documents.filePath(shown)));
}

VELTRANE_TEST_GUILESS_MAIN(TestGUrlProvider)
#include "tst_gurlprovider.moc"
