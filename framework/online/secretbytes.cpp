/*
 * Keeps key bytes in one buffer and wipes that buffer, and the temporary encoded arrays of both
 * conversions, before their memory is given back.
 */
#include "secretbytes.h"

#include <QString>

#include <sodium.h>

SecretBytes::SecretBytes(int size) : m_bytes(size, '\0') { }

SecretBytes SecretBytes::fromBase64(const QString &text)
{
    QByteArray latin1 = text.toLatin1();
    SecretBytes secret;
    secret.m_bytes = QByteArray::fromBase64(latin1);
    sodium_memzero(latin1.data(), size_t(latin1.size()));
    return secret;
}

SecretBytes::~SecretBytes()
{
    wipe();
}

SecretBytes::SecretBytes(SecretBytes &&other) noexcept : m_bytes(std::move(other.m_bytes)) { }

QString SecretBytes::toBase64() const
{
    QByteArray encoded = m_bytes.toBase64();
    const QString text = QString::fromLatin1(encoded);
    sodium_memzero(encoded.data(), size_t(encoded.size()));
    return text;
}

void SecretBytes::wipe()
{
    // data() detaches from a shared array first, so a second holder of the bytes would keep them
    // unwiped.
    if (!m_bytes.isEmpty())
        sodium_memzero(m_bytes.data(), size_t(m_bytes.size()));
}
