#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>

class QNetworkProxy;
class QTcpSocket;

// One connection of the received-bytes relay: the SOCKS5 greeting, sign-in
// and connect request from the network stack, then the bytes in both
// directions. What the server sends is read only as fast as the network
// stack takes it and counted from the last sending on; past the limit it is
// announced, then both sides are closed. Lives on the relay's thread, as a
// child of its listener, and deletes itself when the network stack hangs
// up.
class RelayedConnection : public QObject
{
    Q_OBJECT

public:
    // Only a client that signs in with the password is relayed.
    RelayedConnection(QTcpSocket *client, const QByteArray &password,
                      const std::atomic<qint64> *limit, QObject *parent);

Q_SIGNALS:
    void limitPassed(const QString &host, quint16 port);

private:
    enum State { Greeting, SigningIn, Request, Connecting, Relaying, Refused };

    void readClient();
    void readGreeting();
    void readSignIn();
    void readRequest();
    QNetworkProxy upstreamProxy() const;
    void upstreamConnected();
    void upstreamFailed();
    void refuse(char status);
    // Sends the answer, then closes the connection.
    void hangUp(const QByteArray &answer);
    void pump();
    void end();

    QTcpSocket *m_client;
    QTcpSocket *m_upstream;
    const QByteArray m_password;
    const std::atomic<qint64> *m_limit;
    State m_state = Greeting;
    QByteArray m_pending;
    QString m_host;
    quint16 m_port = 0;
    qint64 m_received = 0;
};
