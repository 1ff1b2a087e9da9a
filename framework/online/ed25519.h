#pragma once

#include <QByteArray>
#include <QString>

// Ed25519 signatures (pure Ed25519, no pre-hashing, no context) over whole
// messages. Keys and signatures travel as Base64 text; characters outside
// the Base64 alphabet, line breaks included, are skipped when decoding.
// Private keys are the 64-byte expanded secret: SHA-512 of the seed with its
// first half clamped. Decoded secrets are wiped before these functions return.

// True when the signature is valid for the message and the key. Raises Error
// "Public key has invalid length" unless the key decodes to 32 bytes and
// "Signature has invalid length" unless the signature decodes to 64 bytes.
bool verifyEd25519Signature(const QByteArray &message, const QString &publicKey,
                            const QString &signature);

// Fills both texts with a new key pair seeded from the system's random
// device. Raises Error when no seed can be read.
void createEd25519KeyPair(QString &publicKey, QString &privateKey);

// The key pair of a 32-byte seed. Raises Error "Seed has invalid length"
// for any other length.
void ed25519KeyPairFromSeed(const QByteArray &seed, QString &publicKey, QString &privateKey);

// The Base64 text of the message's 64-byte signature. Raises Error on a
// public key other than 32 bytes or a private key other than 64 bytes.
QString signEd25519(const QByteArray &message, const QString &publicKey, const QString &privateKey);
