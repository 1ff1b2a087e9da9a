#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <functional>

// The reply a service holds for a request that may be sent again while
// nothing of it can have reached the server: each attempt is a reply of the
// network stack, and this one shows the current attempt's headers,
// attributes, body, progress and end as its own. An attempt taken over
// drops the one before unheard, and the manager of each attempt goes with
// it.
class ResendableReply : public QNetworkReply
{
    Q_OBJECT

public:
    // Asked when an attempt fails on the way to its proxy, unless the reply
    // was aborted: true when it has taken a new attempt in its place, and
    // the failure goes unheard.
    using Resend = std::function<bool(ResendableReply *)>;

    ResendableReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
                    const QByteArray &body, Resend resend, QObject *parent);
    ~ResendableReply() override;

    // Sends the request through the manager, which goes with the attempt;
    // the attempt before is aborted unheard.
    void resendThrough(QNetworkAccessManager *manager);
    // Attempts sent so far.
    int attempts() const { return m_attempts; }
    // Lets the current attempt follow the redirect it announced, once.
    void allowRedirect();

    void abort() override;
    void close() override;
    void setReadBufferSize(qint64 size) override;
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    void dropAttempt();
    void takeMetaData();
    void attemptFinished();

    const QByteArray m_body;
    const Resend m_resend;
    QPointer<QNetworkReply> m_attempt;
    int m_attempts = 0;
    bool m_aborted = false;
};
