/*
 * Builds a set of short-lived test certificates by running the openssl command line tool and loads
 * the results into Qt's SSL types. The constructor does all the work: generate() writes an
 * extension file, runs openssl once per step in the temporary folder, and reads the finished PEM
 * files into the members that the getters return. A failing step stops the rest and leaves its
 * message in m_error, which isValid() tests, so callers check that before they use a certificate
 * or key.
 */
#include "testcertificates.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Shared by the three req calls, so that each makes a new P-256 key of its own. With -nodes the
// key file is written unencrypted, so openssl asks for no passphrase and QSslKey needs none to
// read it.
const QStringList ecKey
    = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

} // namespace

TestCertificates::TestCertificates()
{
    if (!m_folder.isValid())
        m_error = QStringLiteral("cannot create a temporary folder for the test certificates");
    else
        generate();
}

bool TestCertificates::generate()
{
    // Given to the signing step as a file, because x509 -req takes the extensions from -extfile. A
    // client checks the host it connected to against subjectAltName, so both the IP address and
    // localhost are listed.
    const QByteArray serverExtensions = "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                                        "basicConstraints=CA:FALSE\n"
                                        "keyUsage=digitalSignature\n"
                                        "extendedKeyUsage=serverAuth\n";
    // The && chain ends at the first failure, so m_error describes that step. The order matters:
    // signing server.pem needs server.ext, ca.pem, ca.key and server.csr from the calls before it.
    // The last certificate is self-signed and uses none of them.
    const bool made = writeFile(QStringLiteral("server.ext"), serverExtensions)
        && openssl(QStringList {QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
                   + QStringList {QStringLiteral("-keyout"), QStringLiteral("ca.key"),
                                  QStringLiteral("-out"), QStringLiteral("ca.pem"),
                                  QStringLiteral("-days"), QStringLiteral("2"),
                                  QStringLiteral("-subj"),
                                  QStringLiteral("/CN=Veltrane throw-away test CA")})
        && openssl(QStringList {QStringLiteral("req"), QStringLiteral("-new")} + ecKey
                   + QStringList {QStringLiteral("-keyout"), QStringLiteral("server.key"),
                                  QStringLiteral("-out"), QStringLiteral("server.csr"),
                                  QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")})
        && openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                    QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                    QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                    QStringLiteral("server.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                    QStringLiteral("-extfile"), QStringLiteral("server.ext")})
        && openssl(QStringList {QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
                   + QStringList {QStringLiteral("-keyout"), QStringLiteral("untrusted.key"),
                                  QStringLiteral("-out"), QStringLiteral("untrusted.pem"),
                                  QStringLiteral("-days"), QStringLiteral("2"),
                                  QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                                  QStringLiteral("-addext"),
                                  QStringLiteral("subjectAltName=IP:127.0.0.1")});
    if (!made)
        return false;

    // A file that cannot be opened reads as empty bytes, which give a null certificate or key; the
    // isNull() test below turns that into an error.
    m_authority = QSslCertificate(readFile(QStringLiteral("ca.pem")));
    m_serverCertificate = QSslCertificate(readFile(QStringLiteral("server.pem")));
    // QSslKey must be told the algorithm, and it has to match the one in ecKey, or the key comes
    // out null.
    m_serverKey = QSslKey(readFile(QStringLiteral("server.key")), QSsl::Ec);
    m_untrustedCertificate = QSslCertificate(readFile(QStringLiteral("untrusted.pem")));
    m_untrustedKey = QSslKey(readFile(QStringLiteral("untrusted.key")), QSsl::Ec);
    if (m_authority.isNull() || m_serverCertificate.isNull() || m_serverKey.isNull()
        || m_untrustedCertificate.isNull() || m_untrustedKey.isNull()) {
        m_error = QStringLiteral("openssl wrote certificates or keys that Qt cannot read");
        return false;
    }
    return true;
}

bool TestCertificates::openssl(const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (program.isEmpty()) {
        m_error = QStringLiteral("the openssl tool is missing (scripts/install-deps installs it)");
        return false;
    }
    QProcess process;
    // The arguments name files without a folder, so they resolve here.
    process.setWorkingDirectory(m_folder.path());
    process.start(program, arguments);
    // waitForFinished() also returns false when the process did not start or runs longer than 60
    // seconds. A crash is told apart by exitStatus(), since exitCode() means something only after
    // a normal exit.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        // Both texts go into one arg() call, so a percent sign in the arguments is not taken for a
        // place marker.
        m_error = QStringLiteral("openssl %1 failed: %2")
                      .arg(arguments.join(QLatin1Char(' ')),
                           QString::fromLocal8Bit(process.readAllStandardError()));
        return false;
    }
    return true;
}

bool TestCertificates::writeFile(const QString &name, const QByteArray &content)
{
    QFile file(m_folder.filePath(name));
    // write() returns the bytes taken or -1, so the comparison catches both a short write and an
    // error.
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size())
        return true;
    m_error = QStringLiteral("cannot write %1").arg(file.fileName());
    return false;
}

// Sets no error itself; generate() reports the null object that results.
QByteArray TestCertificates::readFile(const QString &name)
{
    QFile file(m_folder.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
