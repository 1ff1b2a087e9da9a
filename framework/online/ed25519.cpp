/*
 * Verifies and creates Ed25519 signatures and derives key pairs with libsodium, passing keys and
 * signatures as Base64 text. Verification uses the library's ready call, while signing is
 * assembled from scalar and point operations because the private key is the expanded secret, not
 * the seed-based form the library's signing call takes. Both ways of making a key pair meet in
 * keyPairFromSeed(). The public functions initialise the library before using its primitives and
 * check lengths before passing raw pointers on.
 */
#include "ed25519.h"

#include "error.h"
#include "secretbytes.h"

#include <QCoreApplication>
#include <QFile>
#include <QPair>

#include <algorithm>
#include <initializer_list>

#include <sodium.h>

namespace {

constexpr int publicKeyLength = crypto_sign_PUBLICKEYBYTES;
constexpr int signatureLength = crypto_sign_BYTES;
constexpr int seedLength = crypto_sign_SEEDBYTES;
constexpr int expandedSecretLength = crypto_hash_sha512_BYTES;
constexpr int scalarLength = crypto_core_ed25519_SCALARBYTES;

// sodium_init() returns 1 when it has already run, so repeated calls are fine and only a negative
// result is a failure.
void initialiseSodium()
{
    if (sodium_init() < 0)
        throw Error(QCoreApplication::translate("Ed25519",
                                                "Failed to initialise the cryptography library."),
                    QString(), -1);
}

// Decoding skips foreign characters instead of failing, so callers have to check the length of the
// result.
QByteArray decodedBase64(const QString &text)
{
    return QByteArray::fromBase64(text.toLatin1());
}

// The library reads a fixed number of bytes from keys and signatures without being told their
// size; a shorter array would be read past its end. The message is marked for translation by the
// caller and translated here.
void requireLength(const QByteArray &bytes, int length, const char *message)
{
    if (bytes.size() != length)
        throw Error(QCoreApplication::translate("Ed25519", message), QString(), -1);
}

// The scalar of a 64-byte SHA-512 digest reduced modulo the group order.
void reduceDigest(unsigned char *scalar, unsigned char *digest)
{
    crypto_core_ed25519_scalar_reduce(scalar, digest);
    // The digest may stem from a secret, so it is wiped; the caller's buffer is unusable
    // afterwards.
    sodium_memzero(digest, crypto_hash_sha512_BYTES);
}

// SHA-512 of the concatenated parts, reduced to a scalar.
void hashToScalar(unsigned char *scalar,
                  std::initializer_list<QPair<const unsigned char *, size_t>> parts)
{
    crypto_hash_sha512_state state;
    crypto_hash_sha512_init(&state);
    // The parts enter one running hash, so no joined copy is made; their order is part of the
    // result.
    for (const auto &part : parts)
        crypto_hash_sha512_update(&state, part.first, part.second);
    unsigned char digest[crypto_hash_sha512_BYTES];
    crypto_hash_sha512_final(&state, digest);
    // The state may have absorbed the secret prefix.
    sodium_memzero(&state, sizeof state);
    reduceDigest(scalar, digest);
}

// The secret scalar a of an expanded secret, reduced so the point functions
// accept it; a * B is unchanged because B has the group order.
void secretScalar(unsigned char *scalar, const SecretBytes &expandedSecret)
{
    // The reduction reads 64 bytes, little-endian. With the upper 32 left at zero, the number is
    // just the first half of the secret.
    unsigned char wide[crypto_hash_sha512_BYTES] = {};
    std::copy(expandedSecret.data(), expandedSecret.data() + scalarLength, wide);
    reduceDigest(scalar, wide);
}

// RFC 8032 5.1.5: the expanded secret is SHA-512 of the seed with its first
// half clamped; the public key is that half's scalar times the base point.
void keyPairFromSeed(const unsigned char *seed, QString &publicKey, QString &privateKey)
{
    // Clamped on the stack: through the byte array's pointer the optimiser
    // cannot see the buffer's size and warns of an overflow.
    unsigned char digest[expandedSecretLength];
    crypto_hash_sha512(digest, seed, seedLength);
    // Clamping: 248 clears the low three bits, making the scalar a multiple of 8; 127 clears the
    // top bit and 64 sets the one below. A first byte of 0xFF becomes 0xF8, a last byte of 0x80
    // becomes 0x40.
    digest[0] &= 248;
    digest[31] &= 127;
    digest[31] |= 64;
    SecretBytes expanded(expandedSecretLength);
    std::copy(digest, digest + expandedSecretLength, expanded.data());
    sodium_memzero(digest, sizeof digest);

    unsigned char scalar[scalarLength];
    secretScalar(scalar, expanded);
    unsigned char point[publicKeyLength];
    // The variant without clamping is required: clamping the reduced scalar again would change it
    // and give another public key.
    const int failed = crypto_scalarmult_ed25519_base_noclamp(point, scalar);
    // Wiped before the result is tested, so the failing path leaves no scalar behind either.
    sodium_memzero(scalar, sizeof scalar);
    if (failed != 0)
        throw Error(QCoreApplication::translate("Ed25519", "Failed to derive the public key."),
                    QString(), -1);
    // Both texts are assigned only after the derivation succeeded.
    publicKey = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(point), publicKeyLength).toBase64());
    privateKey = expanded.toBase64();
}

} // namespace

bool verifyEd25519Signature(const QByteArray &message, const QString &publicKey,
                            const QString &signature)
{
    initialiseSodium();
    const QByteArray key = decodedBase64(publicKey);
    requireLength(key, publicKeyLength,
                  QT_TRANSLATE_NOOP("Ed25519", "Public key has invalid length"));
    const QByteArray signatureBytes = decodedBase64(signature);
    requireLength(signatureBytes, signatureLength,
                  QT_TRANSLATE_NOOP("Ed25519", "Signature has invalid length"));
    // The library returns 0 for a valid signature. A mismatch is an ordinary false, whereas wrong
    // lengths have already raised Error.
    return crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char *>(signatureBytes.constData()),
               reinterpret_cast<const unsigned char *>(message.constData()),
               static_cast<unsigned long long>(message.size()),
               reinterpret_cast<const unsigned char *>(key.constData()))
        == 0;
}

void createEd25519KeyPair(QString &publicKey, QString &privateKey)
{
    QFile device(QStringLiteral("/dev/urandom"));
    SecretBytes seed(seedLength);
    // A short read counts as failure, so a partly filled seed is never used.
    if (!device.open(QIODevice::ReadOnly)
        || device.read(reinterpret_cast<char *>(seed.data()), seedLength) != seedLength)
        throw Error(QCoreApplication::translate("Ed25519", "Failed to create ED25529 seed."),
                    QString(), -1);
    initialiseSodium();
    keyPairFromSeed(seed.data(), publicKey, privateKey);
}

void ed25519KeyPairFromSeed(const QByteArray &seed, QString &publicKey, QString &privateKey)
{
    initialiseSodium();
    requireLength(seed, seedLength, QT_TRANSLATE_NOOP("Ed25519", "Seed has invalid length"));
    keyPairFromSeed(reinterpret_cast<const unsigned char *>(seed.constData()), publicKey,
                    privateKey);
}

// The public key enters the hash as given and is not compared with the private one; the two must
// belong together or the signature will not verify.
QString signEd25519(const QByteArray &message, const QString &publicKey, const QString &privateKey)
{
    initialiseSodium();
    const QByteArray key = decodedBase64(publicKey);
    requireLength(key, publicKeyLength,
                  QT_TRANSLATE_NOOP("Ed25519", "Public key has invalid length"));
    const SecretBytes expanded = SecretBytes::fromBase64(privateKey);
    if (expanded.size() != expandedSecretLength)
        throw Error(QCoreApplication::translate("Ed25519", "Private key has invalid length"),
                    QString(), -1);

    const auto *messageBytes = reinterpret_cast<const unsigned char *>(message.constData());
    const size_t messageSize = size_t(message.size());
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());

    // RFC 8032 5.1.6: r = H(prefix || M), R = rB, k = H(R || A || M), S = r + ka.
    unsigned char r[scalarLength];
    // The prefix is the second half of the expanded secret. No random input is used, so the same
    // key and message give the same signature.
    hashToScalar(
        r, {{expanded.data() + scalarLength, size_t(scalarLength)}, {messageBytes, messageSize}});
    unsigned char signature[signatureLength];
    // Writes R straight into the first 32 bytes of the signature, where the next hash reads it.
    if (crypto_scalarmult_ed25519_base_noclamp(signature, r) != 0) {
        sodium_memzero(r, sizeof r);
        throw Error(QCoreApplication::translate("Ed25519", "Failed to sign the message."),
                    QString(), -1);
    }
    unsigned char k[scalarLength];
    // k is built from public values alone, so it needs no wiping.
    hashToScalar(k,
                 {{signature, size_t(scalarLength)},
                  {keyBytes, size_t(publicKeyLength)},
                  {messageBytes, messageSize}});
    unsigned char a[scalarLength];
    secretScalar(a, expanded);
    unsigned char ka[scalarLength];
    crypto_core_ed25519_scalar_mul(ka, k, a);
    // S fills the last 32 bytes; the arithmetic is modulo the group order.
    crypto_core_ed25519_scalar_add(signature + scalarLength, r, ka);
    // Anyone holding r and the signature could compute the secret scalar.
    sodium_memzero(r, sizeof r);
    sodium_memzero(a, sizeof a);
    sodium_memzero(ka, sizeof ka);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(signature), signatureLength).toBase64());
}
