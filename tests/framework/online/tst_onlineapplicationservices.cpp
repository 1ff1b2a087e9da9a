/*
 * Checks which requests reach the web server when the framework application launches with its
 * online services, once with automatic updates on and once with them off. The same executable
 * plays two parts: main() runs the Qt Test class, or, when the first argument is --child,
 * runChild(), which launches the application and exits. The test hands the child its addresses by
 * arguments and environment, waits for it to end, and then reads the server's list of requests.
 */
#include "gsettings.h"
#include "loopbackserver.h"
#include "metrics.h"
#include "onlineapplicationservices.h"
#include "testapplication.h"
#include "testmain.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSslCertificate>
#include <QTemporaryDir>

// The framework application's launch with the real online services, against
// the test's own server: the application runs as a child process, since its
// addresses are fixed when it starts.
class TestOnlineApplicationServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void networkTasksAfterTheLaunch_data();
    void networkTasksAfterTheLaunch();
};

namespace {

// --child <autoUpdates 0|1> <analytics address> <authority file> <marker address>
int runChild(int argc, char **argv)
{
    OnlineApplicationServices::install();
    TestApplication application(argc, argv);
    // Index 0 is the program and 1 is --child, so the values start at 2.
    const QStringList arguments = QCoreApplication::arguments();
    // These authorities replace the system's in the default configuration, so this has to come
    // before the first request is made.
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.setCaCertificates(QSslCertificate::fromPath(arguments.value(4)));
    QSslConfiguration::setDefaultConfiguration(trusting);
    GSettings settings;
    settings.setAutoUpdatesEnabled(arguments.value(2) == "1");
    // On in both rows, so the record at /p is expected whatever the update setting is.
    settings.setSendStatisticsEnabled(true);
    Metrics::setAnalyticsUrlOverride(QUrl(arguments.value(3)));
    Metrics::initialize(QStringLiteral("12345678"));
    application.launchAsync();
    application.launchAsyncNetworkTasks();
    Metrics::instance()->waitForPendingReplies();
    // Sent after the usage records came back: whatever the launch asked of
    // the server has reached it by the time this arrives.
    QNetworkAccessManager network;
    QEventLoop loop;
    QNetworkReply *marker = network.get(QNetworkRequest(QUrl(arguments.value(5))));
    // The reply finishes through the event loop, so connecting after get() misses nothing. A
    // failed request emits finished as well and ends the loop; the parent then notices the absent
    // marker.
    QObject::connect(marker, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    delete marker;
    Metrics::destroyInstance();
    return 0;
}

} // namespace

void TestOnlineApplicationServices::networkTasksAfterTheLaunch_data()
{
    QTest::addColumn<bool>("autoUpdates");
    QTest::newRow("automatic updates on") << true;
    QTest::newRow("automatic updates off: the usage records still go") << false;
}

void TestOnlineApplicationServices::networkTasksAfterTheLaunch()
{
    QFETCH(bool, autoUpdates);
    LoopbackServer server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QTemporaryDir folder;
    const QString authority = folder.filePath("authority.pem");
    QFile file(authority);
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (const QSslCertificate &certificate : server.trustingConfiguration().caCertificates())
        file.write(certificate.toPem());
    // Closing flushes the certificates to disk before the child reads them.
    file.close();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString webBase = server.url(LoopbackServer::Https, QString()).toString();
    while (webBase.endsWith('/'))
        webBase.chop(1);
    // The child copies its environment at start, so the variable must be set before that.
    environment.insert("VELTRANE_WEB_BASE_URL", webBase);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {"--child", autoUpdates ? "1" : "0",
                 server.url(LoopbackServer::Https, "/p").toString(), authority,
                 server.url(LoopbackServer::Https, "/marker").toString()});
    // A child that could not start is NotRunning too; with no requests recorded, the path checks
    // below fail then.
    QTRY_VERIFY_WITH_TIMEOUT(child.state() == QProcess::NotRunning, 120000);
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);

    QStringList paths;
    for (const LoopbackRequest &request : server.requests())
        paths << request.path;
    QVERIFY2(paths.contains("/p"), qPrintable(paths.join(' ')));
    QVERIFY2(paths.contains("/marker"), qPrintable(paths.join(' ')));
    const bool updateAsked = std::any_of(paths.cbegin(), paths.cend(), [](const QString &path) {
        return path.endsWith("/updatecheck.php");
    });
    QCOMPARE(updateAsked, autoUpdates);
}

int main(int argc, char *argv[])
{
    isolateTestEnvironment();
    // Decided before QCoreApplication is built, because runChild() creates its own and a process
    // may hold only one.
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QCoreApplication application(argc, argv);
    TestOnlineApplicationServices test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_onlineapplicationservices.moc"
