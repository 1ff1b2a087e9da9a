#pragma once

#include <QByteArray>

// A byte buffer for key material that is wiped when it goes. It owns its
// bytes alone: nothing hands out a shared copy that would outlive the wipe.
class SecretBytes
{
public:
    explicit SecretBytes(int size);
    // Decodes Base64 text; characters outside the alphabet are skipped.
    static SecretBytes fromBase64(const QString &text);
    ~SecretBytes();
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;
    SecretBytes(SecretBytes &&other) noexcept;

    int size() const { return m_bytes.size(); }
    unsigned char *data() { return reinterpret_cast<unsigned char *>(m_bytes.data()); }
    const unsigned char *data() const
    {
        return reinterpret_cast<const unsigned char *>(m_bytes.constData());
    }
    QString toBase64() const;

private:
    SecretBytes() = default;
    void wipe();

    QByteArray m_bytes;
};
