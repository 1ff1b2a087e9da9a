#include "refusedreply.h"

#include <QMetaObject>

RefusedReply::RefusedReply(QNetworkAccessManager::Operation operation,
                           const QNetworkRequest &request, const QString &reason, QObject *parent)
    : QNetworkReply(parent)
{
    setOperation(operation);
    setRequest(request);
    setUrl(request.url());
    setError(QNetworkReply::ProtocolUnknownError, reason);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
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
