/*
 * Checks a link's scheme and required parts before passing it to the desktop.
 */
#include "safeurlopener.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QUrl>

namespace {
Q_LOGGING_CATEGORY(linkLog, "veltrane.widgets.links")
} // namespace

namespace SafeUrlOpener {

bool isOpenable(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A mail address has no host; its path holds the recipient, so a bare "mailto:" is refused.
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
        && !url.host().isEmpty();
}

bool open(const QString &link)
{
    // Strict parsing makes a malformed link invalid instead of repairing it.
    return open(QUrl(link, QUrl::StrictMode));
}

bool open(const QUrl &url)
{
    if (!isOpenable(url)) {
        qCWarning(linkLog) << "Refused to open link" << url.toString(QUrl::RemoveUserInfo);
        return false;
    }
    return QDesktopServices::openUrl(url);
}

} // namespace SafeUrlOpener
