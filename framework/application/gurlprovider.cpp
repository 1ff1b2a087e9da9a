/*
 * Builds the URLs that the application opens or calls. Builders for the web service collect query
 * items through addItem(), then hand a base and a path to serviceUrl(), which yields an empty URL
 * when the base is empty. Most of the pages for users go through redirectUrl(), which names the
 * target in a query item instead of the path. The exporter of the active document window is added
 * where the caller gives none, so such URLs depend on the window active at the time of the call.
 * The legal documents are local files and carry no query.
 */
#include "gurlprovider.h"

#include "dependencyregistry.h"
#include "gapplication.h"
#include "gapplicationaddons.h"
#include "gmainwindow.h"
#include "gserviceaddresses.h"
#include "systeminquiry.h"
#include "translationmanager.h"

#include <QCoreApplication>
#include <QUrlQuery>

namespace {

// QUrlQuery reads its input as partly encoded: a "%20" in a name would arrive
// as a blank and a "+" as a blank on most servers. Encoding every key and
// value first makes each arrive as written; an empty value keeps its "=".
void addItem(QUrlQuery &query, const QString &key, const QString &value)
{
    const QString encodedValue = QString::fromLatin1(QUrl::toPercentEncoding(value));
    // QUrlQuery tells a null value from an empty one: a null value would give "exporter", the
    // non-null empty string gives "exporter=".
    query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(key)),
                       encodedValue.isEmpty() ? QStringLiteral("") : encodedValue);
}

QUrl withQuery(const QString &address, const QUrlQuery &query)
{
    QUrl url(address, QUrl::TolerantMode);
    // Replaces a query already present in the address rather than adding to it.
    url.setQuery(query);
    return url;
}

// An address on the maker's service, or an empty one when the build names no
// service, so that nothing is ever sent to a made-up host.
QUrl serviceUrl(const QString &base, const QString &path, const QUrlQuery &query)
{
    if (base.isEmpty())
        return QUrl();
    // The path brings the leading "/", and the configured bases end without one, so the two join
    // with a single slash.
    return withQuery(base + path, query);
}

QString currentLanguage()
{
    // Read anew for each URL, so an address built after a language change carries the new
    // language.
    return TranslationManager::instance()->language();
}

QString installedDocument(const QString &name)
{
    return GApplicationAddons::dataDirectory().absoluteFilePath(QStringLiteral("documents/")
                                                                + name);
}

QMap<QString, QString> exporterExtras(const QString &exporter)
{
    QMap<QString, QString> extras;
    // An empty exporter makes this fall back on the active window; with no exporter there either,
    // the map stays empty.
    addExporterParameter(extras, exporter);
    return extras;
}

} // namespace

void addCommonUrlParameters(const GUrlProvider *provider, QUrlQuery &query)
{
    addItem(query, QStringLiteral("p"), provider->applicationName());
    addItem(query, QStringLiteral("utm_source"), provider->applicationName());
    addItem(query, QStringLiteral("lang"), currentLanguage());
}

void addExporterParameter(QMap<QString, QString> &extras, const QString &exporter)
{
    QString name = exporter;
    // Without a name, the active document's exporter speaks for the user.
    if (name.isEmpty()) {
        // There may be no active document window, and a window's exporter name may itself be
        // empty; both leave the name empty.
        if (const GMainWindow *window = GApplication::activeMainWindow())
            name = window->exporterName();
    }
    // Without a name the key is left out altogether, unlike in newsUrl(), which sends it empty.
    if (!name.isEmpty())
        extras.insert(QStringLiteral("exporter"), name);
}

GUrlProvider::GUrlProvider(const QString &name) : m_name(name) { }

GUrlProvider::~GUrlProvider() = default;

QString GUrlProvider::registryKey()
{
    return QStringLiteral("GApplication::UrlProvider");
}

QSharedPointer<GUrlProvider> GUrlProvider::create(const QString &applicationName)
{
    // The application name is the constructor argument handed to the registered class, so the key
    // and the QString argument type must both match the registration.
    QSharedPointer<GUrlProvider> provider
        = DependencyRegistry::instance()->resolve<GUrlProvider, QString>(registryKey(),
                                                                         applicationName);
    if (!provider)
        provider.reset(new GUrlProvider(applicationName));
    return provider;
}

QUrl GUrlProvider::redirectUrl(const QString &target, const QMap<QString, QString> &extras) const
{
    QUrlQuery query;
    addItem(query, QStringLiteral("s"), target);
    addCommonUrlParameters(this, query);
    // QMap iterates in key order, whatever the order of insertion. Sharing with an exporter "x" to
    // a service "y" thus gives s=share, p, utm_source, lang, exporter=x, service=y.
    for (auto extra = extras.cbegin(); extra != extras.cend(); ++extra)
        addItem(query, extra.key(), extra.value());
    return serviceUrl(apiBaseUrl(), QStringLiteral("/api/redirect"), query);
}

QUrl GUrlProvider::homePageUrl() const
{
    QUrlQuery query;
    addItem(query, QStringLiteral("lang"), currentLanguage());
    // The home page has an address of its own and is not built on webBaseUrl(), so a subclass that
    // overrides the base must override this too if the home page is to move with it.
    return withQuery(GServiceAddresses::homePageUrl(), query);
}

QUrl GUrlProvider::downloadUrl() const
{
    return redirectUrl(QStringLiteral("download"), {});
}

QUrl GUrlProvider::feedbackUrl() const
{
    QUrlQuery query;
    addCommonUrlParameters(this, query);
    return serviceUrl(apiBaseUrl(), QStringLiteral("/api/feedback"), query);
}

QUrl GUrlProvider::updateCheckUrl(bool beta) const
{
    // The common items are not added here: the application name stands in the path instead, and
    // "p" and "utm_source" are not sent.
    QUrlQuery query;
    addItem(query, QStringLiteral("v"), QCoreApplication::applicationVersion());
    addItem(query, QStringLiteral("b"), beta ? QStringLiteral("yes") : QStringLiteral("no"));
    addItem(query, QStringLiteral("o"), QStringLiteral("linux"));
    addItem(query, QStringLiteral("ov"), SystemInquiry::instance()->osVersion());
    addItem(query, QStringLiteral("lang"), currentLanguage());
    // The one builder on the web base rather than the API base. The name "Demo" gives
    // "/releases/demo/updatecheck.php". It does not pass through addItem(), so it must hold no "?"
    // or "#", which would end the path early.
    return serviceUrl(webBaseUrl(),
                      QStringLiteral("/releases/%1/updatecheck.php")
                          .arg(applicationName().toLower()),
                      query);
}

QUrl GUrlProvider::documentationUrl() const
{
    return redirectUrl(QStringLiteral("documentation"), exporterExtras(QString()));
}

QUrl GUrlProvider::supportUrl() const
{
    return redirectUrl(QStringLiteral("support"), exporterExtras(QString()));
}

QUrl GUrlProvider::tutorialsUrl(bool gettingStarted, const QString &exporter) const
{
    // A given exporter wins over that of the active document, so tutorials can be offered for an
    // exporter that no open window uses.
    return redirectUrl(gettingStarted ? QStringLiteral("getting-started")
                                      : QStringLiteral("tutorials"),
                       exporterExtras(exporter));
}

QUrl GUrlProvider::shareUrl(const QString &service) const
{
    QMap<QString, QString> extras = exporterExtras(QString());
    extras.insert(QStringLiteral("service"), service);
    return redirectUrl(QStringLiteral("share"), extras);
}

QUrl GUrlProvider::newsUrl(const QString &exporter, int apiLevel) const
{
    QUrlQuery query;
    addItem(query, QStringLiteral("version"), QCoreApplication::applicationVersion());
    // Taken as given, with no fallback on the active document, so the caller decides which
    // exporter the news is for.
    addItem(query, QStringLiteral("exporter"), exporter);
    addItem(query, QStringLiteral("lang"), currentLanguage());
    addItem(query, QStringLiteral("api"), QString::number(apiLevel));
    return serviceUrl(apiBaseUrl(),
                      QStringLiteral("/api/%1/news").arg(applicationName().toLower()), query);
}

QUrl GUrlProvider::licenseAgreementUrl() const
{
    // The lookup gets the full path of the plain document and picks the file for the interface
    // language; fromLocalFile() then turns the path into a file URL.
    return QUrl::fromLocalFile(TranslationManager::instance()->localizedFileName(
        installedDocument(QStringLiteral("LicenseAgreement.html"))));
}

QUrl GUrlProvider::acknowledgementsUrl() const
{
    // No language variant is looked up for this one.
    return QUrl::fromLocalFile(installedDocument(QStringLiteral("Acknowledgements.html")));
}

QString GUrlProvider::webBaseUrl() const
{
    return GServiceAddresses::webBaseUrl();
}

QString GUrlProvider::apiBaseUrl() const
{
    return GServiceAddresses::apiBaseUrl();
}

QString GUrlProvider::webSiteMissingReason() const
{
    // Asks the virtual webBaseUrl(), the same source updateCheckUrl() uses, so a subclass that
    // supplies a base also clears the reason. An empty result is what makes
    // GServiceAction::require() enable a command.
    return webBaseUrl().isEmpty()
        ? QCoreApplication::translate("GUrlProvider", "This build has no web site address")
        : QString();
}

QString GUrlProvider::webApiMissingReason() const
{
    // Mirrors the test in serviceUrl(): whenever this gives a reason, the builders based on
    // apiBaseUrl() return an empty URL.
    return apiBaseUrl().isEmpty()
        ? QCoreApplication::translate("GUrlProvider", "This build has no web API address")
        : QString();
}
