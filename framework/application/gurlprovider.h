#pragma once

#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QUrl>

class QUrlQuery;

// The framework's one source of the web addresses the application opens or
// calls, and of the two local legal documents. Every web address carries the
// interface language; the builders call webBaseUrl, apiBaseUrl and
// redirectUrl virtually, so overriding one of them moves every address built
// on it. An application replaces the class by registering a subclass's
// constructor in the dependency registry under registryKey(); it is deleted
// through the virtual destructor when the last shared pointer goes.
class GUrlProvider
{
public:
    explicit GUrlProvider(const QString &name);
    virtual ~GUrlProvider();

    // The key under which the application registers its subclass.
    static QString registryKey();
    // The registered provider built or shared for the application name, or a
    // plain GUrlProvider when nothing suitable is registered.
    static QSharedPointer<GUrlProvider> create(const QString &applicationName);

    QString applicationName() const { return m_name; }

    // The redirect page for target: "s", the common items, then the extras
    // in ascending key order.
    virtual QUrl redirectUrl(const QString &target, const QMap<QString, QString> &extras) const;
    virtual QUrl homePageUrl() const;
    virtual QUrl downloadUrl() const;
    virtual QUrl feedbackUrl() const;
    virtual QUrl updateCheckUrl(bool beta) const;
    virtual QUrl documentationUrl() const;
    virtual QUrl supportUrl() const;
    virtual QUrl tutorialsUrl(bool gettingStarted, const QString &exporter) const;
    virtual QUrl shareUrl(const QString &service) const;
    // The exporter item is sent even when empty.
    virtual QUrl newsUrl(const QString &exporter, int apiLevel) const;
    // The language-specific variant when it is installed.
    virtual QUrl licenseAgreementUrl() const;
    virtual QUrl acknowledgementsUrl() const;
    virtual QString webBaseUrl() const;
    virtual QString apiBaseUrl() const;

    // Why this build cannot reach the web site (the update feed) or the web
    // API (redirect pages, feedback, help items); empty when it can.
    QString webSiteMissingReason() const;
    QString webApiMissingReason() const;

private:
    QString m_name;
};

// Appends "p" and "utm_source" (both the application name) and "lang".
void addCommonUrlParameters(const GUrlProvider *provider, QUrlQuery &query);
// Sets extras["exporter"] to the exporter, or without one to the active
// document window's exporter when it has one.
void addExporterParameter(QMap<QString, QString> &extras, const QString &exporter);
