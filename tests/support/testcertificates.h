#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

// Throw-away test keys and certificates, made with the openssl tool when the
// object is built and gone with it: a certificate authority, a server
// certificate for 127.0.0.1 that it signed, and a self-signed certificate
// for 127.0.0.1 that nothing trusts. Nothing here is ever a real key.
class TestCertificates
{
public:
    TestCertificates();

    bool isValid() const { return m_error.isEmpty(); }
    // Why the certificates could not be made.
    QString errorString() const { return m_error; }

    QSslCertificate authority() const { return m_authority; }
    QSslCertificate serverCertificate() const { return m_serverCertificate; }
    QSslKey serverKey() const { return m_serverKey; }
    QSslCertificate untrustedCertificate() const { return m_untrustedCertificate; }
    QSslKey untrustedKey() const { return m_untrustedKey; }

private:
    // Runs openssl with the arguments in the temporary folder; false and the
    // error set when it fails.
    bool openssl(const QStringList &arguments);
    bool writeFile(const QString &name, const QByteArray &content);
    QByteArray readFile(const QString &name);
    bool generate();

    QTemporaryDir m_folder;
    QString m_error;
    QSslCertificate m_authority;
    QSslCertificate m_serverCertificate;
    QSslKey m_serverKey;
    QSslCertificate m_untrustedCertificate;
    QSslKey m_untrustedKey;
};
