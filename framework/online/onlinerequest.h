#pragma once

#include <QNetworkRequest>

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

// The network settings every online service shares. Qt 5 follows no
// redirect by default; ours are followed by the network stack, never from
// https to http and at most maximumRedirects hops, so a reply that still
// names a redirect target has failed.
namespace OnlineRequest {

constexpr int maximumRedirects = 10;

// Sets the redirect policy on a service's manager.
void configure(QNetworkAccessManager *manager);
// A request for the address with HTTP/2 off and the redirect limit.
QNetworkRequest create(const QUrl &address);
// False when the reply still names a redirect target or carries an HTTP
// status outside 200-299; a reply without status (not HTTP) passes.
bool hasSuccessStatus(const QNetworkReply *reply);

} // namespace OnlineRequest
