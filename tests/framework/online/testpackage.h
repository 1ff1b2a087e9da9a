#pragma once

#include <QByteArray>
#include <QString>

// An update package signed with a labelled test key (a fixed seed, never a
// real key), and the matching public key and signature texts.
struct TestPackage
{
    TestPackage();

    // Another key pair's public key, so that the package's signature fails.
    static QString otherPublicKey();

    QByteArray bytes;
    QString publicKey;
    QString signature;
};
