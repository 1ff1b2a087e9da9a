#include "testpackage.h"

#include "ed25519.h"

namespace {

QString publicKeyOfSeed(char fill, QString *privateKey = nullptr)
{
    QString publicKey;
    QString secret;
    ed25519KeyPairFromSeed(QByteArray(32, fill), publicKey, secret);
    if (privateKey)
        *privateKey = secret;
    return publicKey;
}

} // namespace

TestPackage::TestPackage()
{
    // Larger than one read buffer, and with every byte value, so that a
    // truncated or re-encoded save shows.
    for (int index = 0; index < 200 * 1024; ++index)
        bytes.append(char(index * 7 % 256));
    QString privateKey;
    publicKey = publicKeyOfSeed('\x5a', &privateKey);
    signature = signEd25519(bytes, publicKey, privateKey);
}

QString TestPackage::otherPublicKey()
{
    return publicKeyOfSeed('\x33');
}
