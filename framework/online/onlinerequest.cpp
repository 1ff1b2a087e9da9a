#include "onlinerequest.h"

#include <QNetworkAccessManager>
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
