#pragma once

#include "onlinelimits.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QNetworkReply;

// Holds one running reply within its limits and keeps its body: the body is
// taken out of the reply as it arrives and checked against the cap each
// time; a silence timeout and an overall deadline from the moment the
// request was sent stop a reply that drags. A reply past a limit is aborted
// at once, which also closes its connection, and its body is dropped. The
// network stack announces nothing before a hop's headers are whole, so a
// silence then is named as headers that did not complete. Easy
// to get wrong: the abort reports the failure at once, so the reason is set
// before it, for reason() to find from the reply's error handlers on. Lives
// as a child of its reply.
class ReplyLimits : public QObject
{
    Q_OBJECT

public:
    ReplyLimits(QNetworkReply *reply, const OnlineLimits &limits);

    // Holds from now on; the deadline still counts from the sending.
    void setLimits(const OnlineLimits &limits);
    // Logs the reason with the reply's address, drops the body and aborts
    // the reply where it still runs; the first reason stays.
    void refuse(const QString &reason);
    // Refuses the reply as over the cap while it runs: its connection
    // received more than the cap allows, announced or not.
    void refuseTooLarge();

    // The limits holding the reply; null for a reply they never held.
    static ReplyLimits *of(const QNetworkReply *reply);
    // Why the reply was refused; empty when it was not.
    static QString reason(const QNetworkReply *reply);
    // The whole body as it arrived, the bytes still in the reply checked
    // too; empty for an aborted reply. A reply the limits never held is read
    // as it is.
    static QByteArray body(QNetworkReply *reply);

private:
    void takeArrived();
    void checkSize(qint64 announcedOrKept);
    QString tooLarge() const;
    void restartSilence();

    QNetworkReply *m_reply;
    OnlineLimits m_limits;
    QByteArray m_body;
    QString m_reason;
    bool m_headersComplete = false;
    QElapsedTimer m_sent;
    QTimer m_silence;
    QTimer m_deadline;
};
