/*
 * Sets the shared redirect and protocol rules and judges a reply by them. The policy sits on the
 * manager and the hop limit on the request, so a service needs both configure and create.
 */
#include "onlinerequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

void OnlineRequest::configure(QNetworkAccessManager *manager)
{
    manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QNetworkRequest OnlineRequest::create(const QUrl &address)
{
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setMaximumRedirectsAllowed(maximumRedirects);
    return request;
}

bool OnlineRequest::hasSuccessStatus(const QNetworkReply *reply)
{
    if (reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid())
        return false;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A 204 passes here, a 304 fails.
    return !status.isValid() || (status.toInt() >= 200 && status.toInt() <= 299);
}
