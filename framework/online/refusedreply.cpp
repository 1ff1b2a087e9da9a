/*
 * Builds a network reply that is already failed and finished when its constructor returns, and
 * emits its signals later from the event loop. The caller can thus connect to the reply before
 * they arrive.
 */
#include "refusedreply.h"

#include <QMetaObject>

RefusedReply::RefusedReply(QNetworkAccessManager::Operation operation,
                           const QNetworkRequest &request, const QString &reason, QObject *parent)
    : QNetworkReply(parent)
{
    setOperation(operation);
    setRequest(request);
    setUrl(request.url());
    // Opening clears the error's text.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    setError(QNetworkReply::ProtocolUnknownError, reason);
    setFinished(true);
    QMetaObject::invokeMethod(
        this,
        [this] {
            Q_EMIT errorOccurred(error());
            Q_EMIT finished();
        },
        Qt::QueuedConnection);
}

qint64 RefusedReply::readData(char *, qint64)
{
    return -1;
}
