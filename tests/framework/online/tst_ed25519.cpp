/*
 * Checks Ed25519 key derivation, signing and verification against the published RFC 8032 vectors,
 * against libsodium's own functions and with damaged or wrongly sized input. Keys and signatures
 * travel as Base64 text, seeds and messages as raw bytes, so the tests convert between the two.
 * They also keep two kinds of failure apart: input of the right length that does not match makes
 * verification return false, while a key, signature or seed of the wrong length raises an Error.
 */
#include "ed25519.h"
#include "error.h"
#include "testmain.h"
#include "updatesigningkey.h"

#include <functional>

#include <sodium.h>

namespace {

// The vectors are written in hex, while the functions under test take and return Base64.
QString base64(const QByteArray &hex)
{
    return QString::fromLatin1(QByteArray::fromHex(hex).toBase64());
}

// The message of the Error that the call raises, or "no error".
QString raisedMessage(const std::function<void()> &call)
{
    // Catches Error alone; an exception of another type leaves this function and fails the test.
    try {
        call();
    } catch (const Error &error) {
        return error.message();
    }
    return QStringLiteral("no error");
}

// Base64 text broken into lines of 16 characters with stray blanks.
QString wrapped(const QString &text)
{
    QString result;
    // mid() returns what is left at the end, so the 44 characters of a public key become lines of
    // 16, 16 and 12.
    for (int i = 0; i < text.size(); i += 16)
        result += text.mid(i, 16) + QStringLiteral(" \r\n");
    return result;
}

} // namespace

// The three signature functions against RFC 8032 and against damaged input.
class TestEd25519 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rfcVectors_data();
    void rfcVectors();
    void matchesLibsodiumOwnKeysAndSignatures();
    void damagedInputFailsVerification_data();
    void damagedInputFailsVerification();
    void wrongLengthsRaise_data();
    void wrongLengthsRaise();
    void base64WithLineBreaksDecodesTheSame();
    void newKeyPairsSignAndVerify();
    void builtInKeyIsEmptyOrAKey();
};

void TestEd25519::rfcVectors_data()
{
    QTest::addColumn<QByteArray>("seed");
    QTest::addColumn<QByteArray>("publicKey");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("signature");

    QTest::newRow("test 1, empty message")
        << QByteArray("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60")
        << QByteArray("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a")
        << QByteArray()
        << QByteArray("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a3"
                      "3bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b");
    QTest::newRow("test 2, one byte")
        << QByteArray("4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb")
        << QByteArray("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c")
        << QByteArray("72")
        << QByteArray("92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15"
                      "996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");
    QTest::newRow("test 3, two bytes")
        << QByteArray("c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7")
        << QByteArray("fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025")
        << QByteArray("af82")
        << QByteArray("6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16"
                      "f290ae67f760984dc6594a7c15e9716ed28dc027beceea1ec40a");
}

void TestEd25519::rfcVectors()
{
    QFETCH(QByteArray, seed);
    QFETCH(QByteArray, publicKey);
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, signature);
    const QByteArray messageBytes = QByteArray::fromHex(message);

    QString derivedPublic;
    QString derivedPrivate;
    ed25519KeyPairFromSeed(QByteArray::fromHex(seed), derivedPublic, derivedPrivate);
    QCOMPARE(derivedPublic, base64(publicKey));
    // 88 Base64 characters are 64 bytes, so the private key is not simply the 32-byte seed.
    QCOMPARE(derivedPrivate.size(), 88);

    // Ed25519 signatures contain no randomness, so the result can be compared with the vector byte
    // for byte.
    QCOMPARE(signEd25519(messageBytes, derivedPublic, derivedPrivate), base64(signature));
    // Verifies with the key and signature of the vector, not the derived ones, so that a mistake
    // shared by signing and verifying cannot cancel itself out.
    QVERIFY(verifyEd25519Signature(messageBytes, base64(publicKey), base64(signature)));
}

// libsodium derives keys and signs from the seed itself; the expanded-secret
// path must give the same bytes for any seed and message length.
void TestEd25519::matchesLibsodiumOwnKeysAndSignatures()
{
    // sodium_init() returns 1 when the library is already initialised and -1 on failure, so both 0
    // and 1 are fine.
    QVERIFY(sodium_init() >= 0);
    for (int round = 0; round < 64; ++round) {
        QByteArray seed(crypto_sign_SEEDBYTES, '\0');
        randombytes_buf(seed.data(), size_t(seed.size()));
        // Lengths run from 0 in the first round to 63 * 37 = 2331 bytes, so the empty message is
        // included.
        QByteArray message(round * 37, '\0');
        randombytes_buf(message.data(), size_t(message.size()));

        unsigned char expectedPublic[crypto_sign_PUBLICKEYBYTES];
        // libsodium's secret key is the seed followed by the public key. The layout differs from
        // the private key under test, so public keys and signatures are compared but not private
        // keys.
        unsigned char seedSecret[crypto_sign_SECRETKEYBYTES];
        crypto_sign_seed_keypair(expectedPublic, seedSecret,
                                 reinterpret_cast<const unsigned char *>(seed.constData()));
        unsigned char expectedSignature[crypto_sign_BYTES];
        // The null pointer stands for the signature length, which is not needed as it is fixed at
        // crypto_sign_BYTES.
        crypto_sign_detached(expectedSignature, nullptr,
                             reinterpret_cast<const unsigned char *>(message.constData()),
                             static_cast<unsigned long long>(message.size()), seedSecret);

        QString publicKey;
        QString privateKey;
        ed25519KeyPairFromSeed(seed, publicKey, privateKey);
        QCOMPARE(QByteArray::fromBase64(publicKey.toLatin1()),
                 QByteArray(reinterpret_cast<const char *>(expectedPublic), sizeof expectedPublic));
        QCOMPARE(QByteArray::fromBase64(signEd25519(message, publicKey, privateKey).toLatin1()),
                 QByteArray(reinterpret_cast<const char *>(expectedSignature),
                            sizeof expectedSignature));
    }
}

void TestEd25519::damagedInputFailsVerification_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<int>("byte");

    for (const char *part : {"message", "signature", "key"}) {
        // The first and last byte of a public key, and of the first half of a signature. The
        // 40-byte message is long enough for both.
        for (int byte : {0, 31}) {
            QTest::addRow("%s byte %d", part, byte) << QString::fromLatin1(part) << byte;
        }
    }
    // The last byte of the second half, which the loop does not reach.
    QTest::newRow("signature byte 63") << QStringLiteral("signature") << 63;
}

void TestEd25519::damagedInputFailsVerification()
{
    QFETCH(QString, part);
    QFETCH(int, byte);

    QString publicKey;
    QString privateKey;
    // A fixed seed gives the same key in every run.
    ed25519KeyPairFromSeed(QByteArray(32, '\x07'), publicKey, privateKey);
    QByteArray message(40, 'p');
    QByteArray signature
        = QByteArray::fromBase64(signEd25519(message, publicKey, privateKey).toLatin1());
    QByteArray key = QByteArray::fromBase64(publicKey.toLatin1());
    // The undamaged parts must pass first; otherwise the refusal below would prove nothing.
    QVERIFY(verifyEd25519Signature(message, publicKey, QString::fromLatin1(signature.toBase64())));

    // A reference, so the change below hits the variable itself and the other two parts stay
    // intact.
    QByteArray &damaged = part == QLatin1String("message") ? message
        : part == QLatin1String("key")                     ? key
                                                           : signature;
    // One bit changes in the decoded bytes and the length stays right. Verification must therefore
    // return false; an Error would fail the test.
    damaged[byte] = char(damaged.at(byte) ^ 0x01);
    QVERIFY(!verifyEd25519Signature(message, QString::fromLatin1(key.toBase64()),
                                    QString::fromLatin1(signature.toBase64())));
}

void TestEd25519::wrongLengthsRaise_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("publicKey");
    // Holds the signature in the "verify" rows and the private key in the "sign" rows.
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("message");

    QString publicKey;
    QString privateKey;
    ed25519KeyPairFromSeed(QByteArray(32, '\x01'), publicKey, privateKey);
    const QString signature = signEd25519("text", publicKey, privateKey);
    // 31, 32 and 33 bytes all become 44 Base64 characters, so these two keys can be told from a
    // real one only by their decoded length.
    const QString shortKey = QString::fromLatin1(QByteArray(31, 'k').toBase64());
    const QString longKey = QString::fromLatin1(QByteArray(33, 'k').toBase64());
    const QString shortSignature = QString::fromLatin1(QByteArray(63, 's').toBase64());

    const QString keyLength = QStringLiteral("Public key has invalid length");
    const QString signatureLength = QStringLiteral("Signature has invalid length");
    const QString privateLength = QStringLiteral("Private key has invalid length");

    QTest::newRow("verify, empty key") << "verify" << QString() << signature << keyLength;
    QTest::newRow("verify, short key") << "verify" << shortKey << signature << keyLength;
    QTest::newRow("verify, long key") << "verify" << longKey << signature << keyLength;
    // Nothing in this text can be decoded, so it is reported as a wrong length like the empty key.
    QTest::newRow("verify, key not base64")
        << "verify" << QStringLiteral("!!!!") << signature << keyLength;
    QTest::newRow("verify, empty signature")
        << "verify" << publicKey << QString() << signatureLength;
    QTest::newRow("verify, short signature")
        << "verify" << publicKey << shortSignature << signatureLength;
    // A private key has 64 bytes, as a signature does, so it passes the length check and simply
    // does not verify.
    QTest::newRow("verify, private key as signature")
        << "verify" << publicKey << privateKey << "no error";
    QTest::newRow("sign, empty public key") << "sign" << QString() << privateKey << keyLength;
    QTest::newRow("sign, long public key") << "sign" << longKey << privateKey << keyLength;
    QTest::newRow("sign, empty private key") << "sign" << publicKey << QString() << privateLength;
    // Signing needs the 64-byte private key; the 32-byte seed it came from is refused.
    QTest::newRow("sign, seed as private key")
        << "sign" << publicKey << QString::fromLatin1(QByteArray(32, '\x01').toBase64())
        << privateLength;
    // The key columns are unused here, as the test passes its own seed of 31 bytes.
    QTest::newRow("seed too short")
        << "seed" << QString() << QString() << QStringLiteral("Seed has invalid length");
}

void TestEd25519::wrongLengthsRaise()
{
    QFETCH(QString, function);
    QFETCH(QString, publicKey);
    QFETCH(QString, secret);
    QFETCH(QString, message);

    const QString raised = raisedMessage([&] {
        if (function == QLatin1String("verify")) {
            // The returned value is ignored, since this test asks only whether an Error is raised
            // and with which message.
            verifyEd25519Signature("text", publicKey, secret);
        } else if (function == QLatin1String("sign")) {
            signEd25519("text", publicKey, secret);
        } else {
            QString ignoredPublic;
            QString ignoredPrivate;
            ed25519KeyPairFromSeed(QByteArray(31, 's'), ignoredPublic, ignoredPrivate);
        }
    });
    QCOMPARE(raised, message);
}

void TestEd25519::base64WithLineBreaksDecodesTheSame()
{
    QString publicKey;
    QString privateKey;
    ed25519KeyPairFromSeed(QByteArray(32, '\x42'), publicKey, privateKey);
    const QByteArray message = "a package";
    const QString signature = signEd25519(message, publicKey, privateKey);

    QVERIFY(verifyEd25519Signature(message, wrapped(publicKey), wrapped(signature)));
    // Signing gives the same output for the same input, so an equal signature shows that both
    // wrapped keys were decoded correctly.
    QCOMPARE(signEd25519(message, wrapped(publicKey), wrapped(privateKey)), signature);
}

void TestEd25519::newKeyPairsSignAndVerify()
{
    QString firstPublic;
    QString firstPrivate;
    createEd25519KeyPair(firstPublic, firstPrivate);
    QString secondPublic;
    QString secondPrivate;
    createEd25519KeyPair(secondPublic, secondPrivate);

    // 44 and 88 characters are the Base64 lengths of 32 and 64 bytes.
    QCOMPARE(firstPublic.size(), 44);
    QCOMPARE(firstPrivate.size(), 88);
    QVERIFY(firstPublic != secondPublic);

    const QByteArray message(5000, 'm');
    const QString signature = signEd25519(message, firstPublic, firstPrivate);
    QCOMPARE(signature.size(), 88);
    QVERIFY(verifyEd25519Signature(message, firstPublic, signature));
    // Key and signature are both well formed but do not belong together, so the answer is false
    // and not an Error.
    QVERIFY(!verifyEd25519Signature(message, secondPublic, signature));
}

void TestEd25519::builtInKeyIsEmptyOrAKey()
{
    const QString key = updateSigningPublicKey();
    // An empty key is accepted and ends the test as passed.
    if (key.isEmpty())
        return;
    QCOMPARE(key.size(), 44);
    // The text length alone is not enough, as 31 or 33 bytes also give 44 characters.
    QCOMPARE(QByteArray::fromBase64(key.toLatin1()).size(), 32);
}

VELTRANE_TEST_GUILESS_MAIN(TestEd25519)
#include "tst_ed25519.moc"
