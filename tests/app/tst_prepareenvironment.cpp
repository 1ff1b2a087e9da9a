/*
 * Calls prepareEnvironment() once, then sends one Qt message for each row and looks for it in a
 * log file of that row's own. The log server is a shared instance: it is pointed at the file
 * before the message and taken off it before the file is read.
 */
#include "glogserver.h"
#include "prepareenvironment.h"
#include "testmain.h"

#include <QFile>
#include <QTemporaryDir>

// The start-up settings of the log, seen through a log file: which of Qt's
// messages reach it once the environment is prepared.
class TestPrepareEnvironment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void qtMessagesAfterStartUp_data();
    void qtMessagesAfterStartUp();

private:
    QTemporaryDir m_dir;
};

void TestPrepareEnvironment::initTestCase()
{
    QVERIFY(m_dir.isValid());
    prepareEnvironment();
}

void TestPrepareEnvironment::cleanupTestCase()
{
    // Puts Qt's own message handler back, so that later messages no longer pass through the one in
    // force during the tests.
    qInstallMessageHandler(nullptr);
    GLogServer::instance()->setLogFile(QString());
}

void TestPrepareEnvironment::qtMessagesAfterStartUp_data()
{
    QTest::addColumn<bool>("debug");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("written");

    QTest::newRow("libpng's sRGB profile warning")
        << false << "libpng warning: iCCP: known incorrect sRGB profile" << false;
    QTest::newRow("the same with a trailing blank")
        << false << "libpng warning: iCCP: known incorrect sRGB profile " << false;
    QTest::newRow("another libpng warning")
        << false << "libpng warning: iCCP: profile 'icc': 0h: PCS illuminant is not D50" << true;
    QTest::newRow("a warning") << false << "disk almost full" << true;
    QTest::newRow("a debug message") << true << "details" << false;
}

void TestPrepareEnvironment::qtMessagesAfterStartUp()
{
    QFETCH(bool, debug);
    QFETCH(QString, message);
    QFETCH(bool, written);

    const QString logFile = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    GLogServer::instance()->setLogFile(logFile);
    if (debug)
        qDebug("%s", qPrintable(message));
    else
        qWarning("%s", qPrintable(message));
    GLogServer::instance()->setLogFile(QString());

    QFile file(logFile);
    // The file has to exist even where the message is held back; otherwise a missing file would
    // look like a filtered message.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    // Searches without the trailing blank, so the row that has one can't pass merely because the
    // log trimmed it.
    QCOMPARE(log.contains(message.trimmed()), written);
}

VELTRANE_TEST_GUILESS_MAIN(TestPrepareEnvironment)
#include "tst_prepareenvironment.moc"
