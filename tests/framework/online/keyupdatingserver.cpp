/*
 * Streams an oversized HTTP answer over one TLS connection and mixes key update requests into it.
 * start() binds the listener on the caller's thread, then hands all further work to serve() on
 * m_thread, which accepts, shakes hands, reads the request and writes. Callers follow the progress
 * through the atomics m_sent, m_keyUpdates and m_ended. start() is for one call per object, and
 * the certificates must live until the destructor has joined the thread.
 */
#include "keyupdatingserver.h"

#include "testcertificates.h"

#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr int chunkSize = 64 * 1024;
constexpr int chunksPerKeyUpdate = 2;
// What a blocked read or write waits at most, so that the thread always ends.
constexpr int waitSeconds = 10;

// The release function is part of the type, so each handle is freed by its matching OpenSSL call
// on every return path.
template<typename T, void (*release)(T *)>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(release), release>>;

Owned<BIO, BIO_free_all> pemBuffer(const QByteArray &pem)
{
    // The BIO reads the caller's bytes in place, without a copy, so pem must outlive it. In
    // serve() both temporaries last until the PEM call has returned.
    return Owned<BIO, BIO_free_all>(BIO_new_mem_buf(pem.constData(), pem.size()));
}

} // namespace

KeyUpdatingServer::KeyUpdatingServer(const TestCertificates &certificates, qint64 stopAfter)
    : m_certificates(certificates), m_stopAfter(stopAfter)
{
}

KeyUpdatingServer::~KeyUpdatingServer()
{
    // serve() uses the listener, so it is closed only after the join.
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

bool KeyUpdatingServer::start()
{
    // A write to a client that is gone fails instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 in the zeroed address lets the system pick a free port, which getsockname() then
    // reads back.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::listen(m_listener, 1) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        m_error = QStringLiteral("cannot listen on 127.0.0.1");
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] {
        serve();
        m_ended = true;
    });
    return true;
}

void KeyUpdatingServer::serve()
{
    pollfd waiting {m_listener, POLLIN, 0};
    if (::poll(&waiting, 1, waitSeconds * 1000) != 1)
        return;
    const int client = ::accept(m_listener, nullptr, nullptr);
    if (client < 0)
        return;
    const timeval wait {waitSeconds, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait));

    Owned<SSL_CTX, SSL_CTX_free> context(SSL_CTX_new(TLS_server_method()));
    // Key updates exist only from TLS 1.3 on, so an older protocol must not be negotiated.
    SSL_CTX_set_min_proto_version(context.get(), TLS1_3_VERSION);
    Owned<X509, X509_free> certificate(PEM_read_bio_X509(
        pemBuffer(m_certificates.serverCertificate().toPem()).get(), nullptr, nullptr, nullptr));
    Owned<EVP_PKEY, EVP_PKEY_free> key(PEM_read_bio_PrivateKey(
        pemBuffer(m_certificates.serverKey().toPem()).get(), nullptr, nullptr, nullptr));
    if (!certificate || !key || SSL_CTX_use_certificate(context.get(), certificate.get()) != 1
        || SSL_CTX_use_PrivateKey(context.get(), key.get()) != 1) {
        ::close(client);
        return;
    }
    Owned<SSL, SSL_free> tls(SSL_new(context.get()));
    // SSL_free() leaves a descriptor set this way open, hence the close() of its own at the end.
    SSL_set_fd(tls.get(), client);

    QByteArray request;
    char buffer[4096];
    bool answering = SSL_accept(tls.get()) == 1;
    while (answering && !request.contains("\r\n\r\n")) {
        const int read = SSL_read(tls.get(), buffer, sizeof(buffer));
        answering = read > 0;
        if (answering)
            request.append(buffer, read);
    }
    const QByteArray head = "HTTP/1.1 401 Unauthorized\r\n"
                            "WWW-Authenticate: Basic realm=\"updates\"\r\n"
                            "Content-Length: 1099511627776\r\n\r\n";
    answering = answering && SSL_write(tls.get(), head.constData(), head.size()) == head.size();
    const QByteArray chunk(chunkSize, ' ');
    // Only whole chunks are sent, so the total can pass the limit: with m_stopAfter at 100000 two
    // chunks go out, 131072 bytes, and the second brings the first key update.
    for (int chunks = 1; answering && m_sent < m_stopAfter; ++chunks) {
        answering = SSL_write(tls.get(), chunk.constData(), chunkSize) == chunkSize;
        if (!answering)
            break;
        m_sent += chunkSize;
        // Sent at once, as the client's answer is wanted now.
        if (chunks % chunksPerKeyUpdate == 0
            && SSL_key_update(tls.get(), SSL_KEY_UPDATE_REQUESTED) == 1
            && SSL_do_handshake(tls.get()) == 1)
            ++m_keyUpdates;
    }
    ::close(client);
}
