/*
 * Chooses each web address between an environment variable and the value built in. An override
 * counts only when it passes isAcceptableOverride(); otherwise the built-in value stands. Nothing
 * is cached, so a changed variable takes effect at the next call. The support mail address has no
 * override.
 */
#include "gserviceaddresses.h"

#include "glogstream.h"

#include <QHostAddress>
#include <QUrl>

namespace {

QString withoutTrailingSlashes(QString address)
{
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QString configured(const char *variable, const QString &builtIn)
{
    // A variable set to nothing counts as unset, so it cannot blank out a built-in address.
    if (qEnvironmentVariableIsEmpty(variable))
        return builtIn;
    const QString text = qEnvironmentVariable(variable);
    // Strict parsing makes malformed text invalid instead of repairing it, so what is returned is
    // the text that was checked.
    if (GServiceAddresses::isAcceptableOverride(QUrl(text, QUrl::StrictMode)))
        return text;
    G_WARNING("GServiceAddresses")
        << QStringLiteral("Ignoring %1=%2: only an absolute https address "
                          "or an http address on the loopback host counts")
               .arg(QString::fromLatin1(variable), text);
    return builtIn;
}

bool isLoopbackHost(const QString &host)
{
    // No name is looked up: a host that is not an IP literal gives a null QHostAddress, which is
    // not loopback.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

} // namespace

QString GServiceAddresses::webBaseUrl()
{
    return withoutTrailingSlashes(
        configured("VELTRANE_WEB_BASE_URL", QStringLiteral(VELTRANE_DEFAULT_WEB_BASE_URL)));
}

QString GServiceAddresses::apiBaseUrl()
{
    return withoutTrailingSlashes(
        configured("VELTRANE_API_BASE_URL", QStringLiteral(VELTRANE_DEFAULT_API_BASE_URL)));
}

QString GServiceAddresses::homePageUrl()
{
    // Keeps a trailing slash, because this is a whole address and not a base for paths.
    return configured("VELTRANE_HOME_PAGE_URL", QStringLiteral(VELTRANE_DEFAULT_HOME_PAGE_URL));
}

QString GServiceAddresses::supportMailAddress()
{
    return QStringLiteral(VELTRANE_DEFAULT_SUPPORT_MAIL);
}

bool GServiceAddresses::isAcceptableOverride(const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() || !url.userInfo().isEmpty()
        || url.hasQuery() || url.hasFragment())
        return false;
    const QString scheme = url.scheme();
    return scheme == QLatin1String("https")
        || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}
