/*
 * Checks where an activated link ends up: a registered text triggers its action, an accepted web
 * or mail address goes to the desktop, and the remaining rows do neither. Before the first test
 * the listed schemes are routed to one shared recorder, so opening an address leaves a record
 * instead of starting a browser. Each row then activates one link on a fresh dispatcher and
 * compares both the trigger count and the recorded addresses.
 */
#include "glinkdispatcher.h"
#include "testmain.h"
#include "urlrecorder.h"

#include <QAction>
#include <QDesktopServices>
#include <QSignalSpy>


class TestGLinkDispatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void linkActivated_data();
    void linkActivated();
    void remappedLinkTriggersTheNewAction();

private:
    UrlRecorder m_recorder;
};

namespace {

// Holds refused schemes next to accepted ones: should the dispatcher pass on a "file" or "smb"
// link, it would land in the recorder and fail the row rather than reach the desktop.
const QStringList recordedSchemes
    = {"http", "https", "mailto", "file", "javascript", "ftp", "data", "veltrane", "smb"};

} // namespace

void TestGLinkDispatcher::initTestCase()
{
    for (const QString &scheme : recordedSchemes)
        QDesktopServices::setUrlHandler(scheme, &m_recorder, "record");
}

void TestGLinkDispatcher::cleanupTestCase()
{
    // The handlers are process-wide and point at a member of this object, so they are taken back
    // before it goes away.
    for (const QString &scheme : recordedSchemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void TestGLinkDispatcher::linkActivated_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("triggers");
    QTest::addColumn<QString>("opened");

    QTest::newRow("registered text") << "#publish" << true << QString();
    QTest::newRow("registered text in other case") << "#Publish" << false << QString();
    QTest::newRow("https") << "https://www.example.test/help?topic=a" << false
                           << "https://www.example.test/help?topic=a";
    QTest::newRow("http") << "http://example.test/" << false << "http://example.test/";
    // QUrl lowercases scheme and host, so the recorded address differs from the link that was
    // activated.
    QTest::newRow("scheme in capitals")
        << "HTTPS://Example.test/x" << false << "https://example.test/x";
    QTest::newRow("mailto") << "mailto:support@example.test" << false
                            << "mailto:support@example.test";
    QTest::newRow("file") << "file:///etc/passwd" << false << QString();
    QTest::newRow("javascript") << "javascript:alert(1)" << false << QString();
    QTest::newRow("ftp") << "ftp://example.test/x" << false << QString();
    QTest::newRow("data") << "data:text/html,<b>x</b>" << false << QString();
    QTest::newRow("custom handler") << "veltrane://open?file=x" << false << QString();
    QTest::newRow("network share") << "smb://host/share" << false << QString();
    QTest::newRow("not strict") << "https://example.test/a b" << false << QString();
    QTest::newRow("no host") << "https:/x" << false << QString();
    QTest::newRow("empty mailto") << "mailto:" << false << QString();
    QTest::newRow("empty") << "" << false << QString();
}

void TestGLinkDispatcher::linkActivated()
{
    QFETCH(QString, link);
    QFETCH(bool, triggers);
    QFETCH(QString, opened);
    QAction action(nullptr);
    GLinkDispatcher dispatcher;
    dispatcher.registerLink(QStringLiteral("#publish"), &action);
    QSignalSpy triggered(&action, &QAction::triggered);
    // The recorder outlives the rows; an address left from the previous one would be counted here.
    m_recorder.urls.clear();

    dispatcher.linkActivated(link);

    QCOMPARE(triggered.count(), triggers ? 1 : 0);
    // A null opened stands for "nothing may be opened" and becomes an empty list; QStringList
    // {opened} would expect one empty entry instead.
    QCOMPARE(m_recorder.opened(), opened.isNull() ? QStringList() : QStringList {opened});
}

void TestGLinkDispatcher::remappedLinkTriggersTheNewAction()
{
    QAction first(nullptr);
    QAction second(nullptr);
    GLinkDispatcher dispatcher;
    dispatcher.registerLink(QStringLiteral("#go"), &first);
    dispatcher.registerLink(QStringLiteral("#go"), &second);
    QSignalSpy firstTriggered(&first, &QAction::triggered);
    QSignalSpy secondTriggered(&second, &QAction::triggered);
    dispatcher.linkActivated(QStringLiteral("#go"));
    QCOMPARE(firstTriggered.count(), 0);
    QCOMPARE(secondTriggered.count(), 1);
}

VELTRANE_TEST_WIDGETS_MAIN(TestGLinkDispatcher)
#include "tst_glinkdispatcher.moc"
