#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>

class QNetworkProxy;
class QTcpSocket;

// One connection of the received-bytes relay: the SOCKS5 greeting, sign-in
// and connect request from the network stack, then the bytes in both
// directions. What the server sends is read only as fast as the network
// stack takes it and counted whole, whatever the client sends between: a
// connection carries one request, so nothing the server provokes starts the
// count again. Past the limit it is announced, then both sides are closed.
// A connection that has not signed in within signInMilliseconds is closed.
// Lives on the relay's thread, as a child of its listener, and deletes
// itself when the network stack hangs up.
class RelayedConnection : public QObject
{
    Q_OBJECT

public:
    static constexpr int signInMilliseconds = 3000;

    // Asked once the password is right, with the user name the client
    // signed in under: false refuses the sign-in.
    using SignInCheck = std::function<bool(RelayedConnection *, const QString &user)>;

    // Only a client that signs in with the password, under a user the check
    // admits, is relayed.
    RelayedConnection(QTcpSocket *client, const QByteArray &password, SignInCheck check,
                      const std::atomic<qint64> *limit, QObject *parent);

    bool hasSignedIn() const { return m_signedIn; }
    // True once the client has sent anything, read by the relay or not.
    bool hasSpoken() const;
    // Closes both sides at once.
    void drop();

Q_SIGNALS:
    // The user the connection signed in under.
    void limitPassed(const QString &user);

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
    const SignInCheck m_check;
    const std::atomic<qint64> *m_limit;
    QTimer m_signInDeadline;
    State m_state = Greeting;
    bool m_signedIn = false;
    QByteArray m_pending;
    QString m_user;
    QString m_host;
    quint16 m_port = 0;
    qint64 m_received = 0;
};
