/*
 * Builds the address of the loader download by handing the exporter's name to the base class's
 * redirectUrl.
 */
#include "urlprovider.h"

UrlProvider::UrlProvider(const QString &name) : GUrlProvider(name) { }

UrlProvider::~UrlProvider() = default;

QUrl UrlProvider::loaderDownloadUrl(const QString &exporterName) const
{
    QMap<QString, QString> extras;
    extras.insert(QStringLiteral("exporter"), exporterName);
    return redirectUrl(QStringLiteral("get-loader"), extras);
}
