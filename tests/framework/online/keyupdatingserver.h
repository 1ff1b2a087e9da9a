#pragma once

#include <QString>

#include <atomic>
#include <thread>

class TestCertificates;

// A TLS 1.3 server on 127.0.0.1 for one connection, on a thread of its own:
// it answers the first request with a 401 whose announced body never ends,
// and asks the client to update its keys after every 128 KiB, so that the
// client sends while the body streams. It stops when the client goes, after
// stopAfter bytes of body, or after a silence of a few seconds.
class KeyUpdatingServer
{
public:
    KeyUpdatingServer(const TestCertificates &certificates, qint64 stopAfter);
    ~KeyUpdatingServer();
    KeyUpdatingServer(const KeyUpdatingServer &) = delete;
    KeyUpdatingServer &operator=(const KeyUpdatingServer &) = delete;

    // Listens and starts the thread; false with errorString() when that fails.
    bool start();
    QString errorString() const { return m_error; }
    quint16 port() const { return m_port; }

    qint64 sentBytes() const { return m_sent; }
    int keyUpdates() const { return m_keyUpdates; }
    bool hasEnded() const { return m_ended; }

private:
    void serve();

    const TestCertificates &m_certificates;
    const qint64 m_stopAfter;
    QString m_error;
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<qint64> m_sent {0};
    std::atomic<int> m_keyUpdates {0};
    std::atomic<bool> m_ended {false};
};
