#pragma once

#include <QNetworkReply>

// A reply that never went on the wire: it has failed with the given reason
// from the start and announces its end once the event loop runs, like a
// network failure, so its service needs no path of its own for it.
class RefusedReply : public QNetworkReply
{
    Q_OBJECT

public:
    RefusedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
                 const QString &reason, QObject *parent);

    void abort() override { }
    qint64 bytesAvailable() const override { return 0; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
};
