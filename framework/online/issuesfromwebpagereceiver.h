#pragma once

#include "ghelpitemprovider.h"

class IHelpItemListHook;
class OnlineAccess;
class QNetworkReply;

// Fetches the help-item feed from the URL provider's news address and
// publishes its applicable items under the category "server feed". Only the
// latest request counts: an earlier reply is dropped when it arrives.
class IssuesFromWebpageReceiver : public GHelpItemProvider
{
    Q_OBJECT

public:
    IssuesFromWebpageReceiver();

    void setItemListHook(IHelpItemListHook *hook) { m_itemListHook = hook; }
    // Sends nothing without a framework application.
    void requestItems(const QString &exporter, int api);

public Q_SLOTS:
    void replyFinished(QNetworkReply *reply);

private:
    void deliver(const QByteArray &body);

    OnlineAccess *m_access;
    IHelpItemListHook *m_itemListHook = nullptr;
    QNetworkReply *m_currentReply = nullptr;
};
