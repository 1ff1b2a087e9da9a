/*
 * Asks the configured address for the feed of releases, parses the answer away from the GUI thread
 * and looks for the newest release that may be offered. A check runs from check() through
 * replyFinished() to takeFeed(), which fills the members describing the release and then emits
 * updateAvailable(). Whether the user asked for the check goes along all the way: a silent one
 * shows no message and passes over skipped versions. parseXML() enters the same path with bytes at
 * hand and parses them on the calling thread.
 */
#include "updatefeed.h"

#include "compareversions.h"
#include "glogstream.h"
#include "gsettings.h"
#include "loggedbody.h"
#include "offerablerelease.h"
#include "onlineaccess.h"
#include "onlinemessagebox.h"
#include "taskthreads.h"
#include "xmlbounds.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Kept on the request and not in a member, so that a silent and an interactive check under way
// together each keep their own mode.
const QNetworkRequest::Attribute interactiveAttribute
    = QNetworkRequest::Attribute(QNetworkRequest::User + 1);

// The received bytes as the log shows them: the head in quotes, and the
// whole length when the head is not all.
void logUnreadableFeed(const QByteArray &data)
{
    GLogStream stream(GLogServer::Warning, "UpdateFeed::parseXML");
    stream << "Update check failed, can't parse XML:";
    appendBodyHead(stream, data);
}

// A reply that failed, still names a redirect target or carries no success
// status is never read as a feed.
QString replyFailure(const QNetworkReply *reply)
{
    const QString failure = OnlineAccess::failure(reply);
    if (!failure.isEmpty())
        return failure;
    if (OnlineAccess::hasSuccessStatus(reply))
        return QString();
    // Asked before the status is named, since a redirect carries no success status either. What is
    // left reads like "HTTP status 404", or 0 where the reply has no status at all.
    if (reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid())
        return QStringLiteral("redirect not followed");
    return QStringLiteral("HTTP status %1")
        .arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
}

// Feeds list a few elements for each release, a few levels deep; a feed is
// never larger than the network access lets a reply be.
constexpr XmlBounds feedBounds {4 * 1024 * 1024, 64, 200000, 64};

// Runs on any thread; the document is handed over whole.
XmlBounds::Parsed readFeed(const QByteArray &data)
{
    return feedBounds.parse(data);
}

// Never destroyed, so that quitting waits for no parse; where the system
// starts no thread, a feed, bounded by feedBounds, is parsed on the GUI thread.
TaskThreads &feedThreads()
{
    static TaskThreads *const threads = new TaskThreads(1);
    return *threads;
}

QString capitalized(QString text)
{
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

} // namespace

UpdateFeed::UpdateFeed(UpdateCheckUrl updateCheckUrl, QObject *parent)
    : QObject(parent), m_updateCheckUrl(std::move(updateCheckUrl)), m_access(new OnlineAccess(this))
{
    connect(m_access, &OnlineAccess::finished, this, &UpdateFeed::replyFinished);
}

void UpdateFeed::check(bool silent)
{
    // Read anew for each check, so a changed setting holds from the next one on.
    const bool beta = GSettings().enableBetaUpdates();
    const QUrl address = m_updateCheckUrl ? m_updateCheckUrl(beta) : QUrl();
    if (address.isEmpty()) {
        if (!silent)
            OnlineMessageBox::show(OnlineMessageBox::Critical, tr("Update check failed"),
                                   tr("No update address is configured."));
        return;
    }
    QNetworkRequest request(address);
    request.setAttribute(interactiveAttribute, !silent);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
    m_access->post(request, QByteArray());
}

void UpdateFeed::replyFinished(QNetworkReply *reply)
{
    // The deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    const bool interactive = reply->request().attribute(interactiveAttribute).toBool();
    const QString failure = replyFailure(reply);
    if (failure.isEmpty()) {
        const QByteArray data = OnlineAccess::body(reply);
        auto *reading = new QFutureWatcher<XmlBounds::Parsed>(this);
        // Connected before the future is set, as a parse that ends quickly could otherwise finish
        // unheard. The watcher is a child of this object: when the feed goes first, the result is
        // not delivered. The bytes are captured along for the log.
        connect(reading, &QFutureWatcherBase::finished, this, [this, reading, data, interactive] {
            reading->deleteLater();
            takeFeed(reading->result(), data, interactive);
        });
        reading->setFuture(feedThreads().run<XmlBounds::Parsed>([data] { return readFeed(data); }));
        return;
    }
    if (interactive) {
        // A limit names itself; the network's own failures read as the
        // unreadable feed they leave.
        const QString refusal = OnlineAccess::refusal(reply);
        reportFailure(interactive,
                      refusal.isEmpty() ? tr("Can't read app cast feed. (No XML)")
                                        : tr("Can't read app cast feed. (%1)").arg(refusal));
        // Only the log gets this text, which is why replyFailure() leaves its own strings
        // untranslated.
        G_WARNING("UpdateFeed::replyFinished") << "Update check failed:" << failure;
    }
}

void UpdateFeed::parseXML(const QByteArray &data, bool interactiveMode)
{
    takeFeed(readFeed(data), data, interactiveMode);
}

void UpdateFeed::takeFeed(const XmlBounds::Parsed &parsed, const QByteArray &data,
                          bool interactiveMode)
{
    const XmlBounds::Refusal &refusal = parsed.refusal;
    // A feed past a bound is named by its reason, while one that is not well-formed is logged with
    // the head of its bytes, so the two are told apart before the document is touched.
    if (refusal.fault != XmlBounds::None && refusal.fault != XmlBounds::NotWellFormed) {
        reportFailure(interactiveMode,
                      tr("Can't read app cast feed. (%1)").arg(capitalized(refusal.reason)));
        if (interactiveMode)
            G_WARNING("UpdateFeed::parseXML") << "Update check failed:" << refusal.reason;
        return;
    }
    if (refusal.fault == XmlBounds::NotWellFormed) {
        reportFailure(interactiveMode, tr("Can't read app cast feed. (No XML)"));
        if (interactiveMode)
            logUnreadableFeed(data);
        return;
    }
    const QDomDocument &document = parsed.document;
    const QDomNode rss = document.namedItem(QStringLiteral("rss"));
    if (rss.isNull()) {
        reportFailure(interactiveMode, tr("Can't read app cast feed. (Not RSS)"));
        return;
    }
    const QDomNode channel = rss.namedItem(QStringLiteral("channel"));
    if (channel.isNull()) {
        reportFailure(interactiveMode, tr("Can't read app cast feed. (No channel found)"));
        return;
    }

    const QString runningVersion = QCoreApplication::applicationVersion();
    // Starting at the running version lets the walk take only what is newer, and each release
    // taken raises the mark. Running 1.2.0 with items 1.3.0, 1.5.0 and 1.4.0, it takes the first
    // two and passes over the last. A feed refused above leaves the results of an earlier check as
    // they were.
    m_latestVersion = runningVersion;
    m_downloadUrl.clear();
    m_releaseNotesLink.clear();
    m_downloadSignature.clear();
    // A node other than an element (a comment, an instruction) ends the walk.
    for (QDomNode item = channel.firstChildElement(QStringLiteral("item")); item.isElement();
         item = item.nextSibling()) {
        // Siblings of other names are walked too; without an enclosure the element is null and its
        // attributes read as empty strings.
        const QDomElement enclosure = item.namedItem(QStringLiteral("enclosure")).toElement();
        const QString version = enclosure.attribute(QStringLiteral("sparkle:version"));
        if (!isOfferableVersion(version) || compareVersions(version, m_latestVersion) != 1)
            continue;
        const QString notes = item.namedItem(QStringLiteral("sparkle:releaseNotesLink"))
                                  .toElement()
                                  .text()
                                  .trimmed();
        const QString url = enclosure.attribute(QStringLiteral("url")).trimmed();
        const QString signature = enclosure.attribute(QStringLiteral("sparkle:edSignature"));
        // Checked before any member is set, so that the four always describe one release. If 1.5.0
        // fails here, a 1.3.0 taken earlier stays the offer and a later 1.4.0 can still replace
        // it.
        if (!isOfferableAddress(notes) || !isOfferableAddress(url)
            || !isOfferableSignature(signature))
            continue;
        m_latestVersion = version;
        m_releaseNotesLink = notes;
        m_downloadUrl = url;
        m_downloadSignature = signature;
    }

    // Still equal only when the walk took no release.
    if (m_latestVersion == runningVersion) {
        if (interactiveMode)
            OnlineMessageBox::show(OnlineMessageBox::Information, tr("No new updates available"),
                                   tr("There are no new updates available for %1")
                                       .arg(QGuiApplication::applicationDisplayName()));
        return;
    }
    // A version the user chose to skip is held back from silent checks alone; asking for a check
    // offers it again.
    if (!interactiveMode && GSettings().skippedVersions().contains(m_latestVersion))
        return;
    // The signal carries the mode only, so the members must be complete by now.
    Q_EMIT updateAvailable(interactiveMode);
}

// Silent checks end here without a message; callers that also write to the log test the mode
// themselves.
void UpdateFeed::reportFailure(bool interactiveMode, const QString &informativeText)
{
    if (interactiveMode)
        OnlineMessageBox::show(OnlineMessageBox::Critical, tr("Update check failed"),
                               informativeText);
}
