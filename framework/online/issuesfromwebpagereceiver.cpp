/*
 * Fetches the help-item feed and turns the reply into a list of plain items. requestItems
 * remembers the reply it started, and replyFinished passes on the body of that reply alone.
 * deliver then parses the body, drops items that do not apply, lets the hook change the rest and
 * emits updateHelpItems. A failed request or a body that is not JSON ends without that signal.
 */
#include "issuesfromwebpagereceiver.h"

#include "gapplicationaddons.h"
#include "glogstream.h"
#include "gurlprovider.h"
#include "helpitemfeed.h"
#include "ihelpitemlisthook.h"
#include "loggedbody.h"
#include "onlineaccess.h"
#include "splittesttable.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

const char logChannel[] = "IssuesFromWebpageReceiver";

} // namespace

IssuesFromWebpageReceiver::IssuesFromWebpageReceiver() : m_access(new OnlineAccess(this))
{
    connect(m_access, &OnlineAccess::finished, this, &IssuesFromWebpageReceiver::replyFinished);
}

void IssuesFromWebpageReceiver::requestItems(const QString &exporter, int api)
{
    const auto *addons = dynamic_cast<GApplicationAddons *>(QCoreApplication::instance());
    if (!addons || !addons->urlProvider())
        return;
    QNetworkRequest request(addons->urlProvider()->newsUrl(exporter, api));
    request.setRawHeader("User-Agent", "sheetloom");
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    // Overwriting the pointer does not abort an earlier request; that one runs to its end and is
    // then turned away in replyFinished.
    m_currentReply = m_access->get(request);
}

void IssuesFromWebpageReceiver::replyFinished(QNetworkReply *reply)
{
    // Comes before the test below so that overtaken replies are freed too; the object stays usable
    // until control returns to the event loop.
    reply->deleteLater();
    if (reply != m_currentReply)
        return;
    m_currentReply = nullptr;
    const QString failure = OnlineAccess::failure(reply);
    if (!failure.isEmpty()) {
        if (GApplicationAddons::isUnitTest()) {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            G_WARNING(logChannel)
                << QStringLiteral("connection error: %1 (%2)").arg(failure).arg(status);
        }
        return;
    }
    deliver(OnlineAccess::body(reply));
}

void IssuesFromWebpageReceiver::deliver(const QByteArray &body)
{
    const HelpItemFeed::Parsed parsed = HelpItemFeed::parse(body);
    if (!parsed.isJson) {
        GLogStream stream(GLogServer::Warning, logChannel);
        stream << "JSON parser error:" << parsed.errorString;
        appendBodyHead(stream, body);
        return;
    }
    bool wellFormed = true;
    QList<GConditionalHelpItem> items = HelpItemFeed::read(parsed.document, &wellFormed);
    // Only logged: the signal still goes out, with whatever items read returned.
    if (!wellFormed)
        G_WARNING(logChannel) << "expected object or empty list";
    // Backwards, so that a removal does not shift the items still to be tested.
    for (int i = items.size() - 1; i >= 0; --i) {
        if (!items.at(i).isApplicable())
            items.removeAt(i);
    }
    if (m_itemListHook)
        m_itemListHook->processItems(items);
    QList<GHelpItem> plainItems;
    for (const GConditionalHelpItem &item : qAsConst(items)) {
        // Runs after the hook, so an item the hook took out is not looked up here.
        if (item.isFromSplitTest())
            splitTestTreatment(item.id(), false);
        plainItems << item;
    }
    Q_EMIT updateHelpItems(QStringLiteral("server feed"), plainItems);
}
