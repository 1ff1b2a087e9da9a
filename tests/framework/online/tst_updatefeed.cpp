/*
 * Tests UpdateFeed from two sides: documents handed straight to parseXML(), and checks that
 * check() sends to a loopback server over HTTP and HTTPS. item() and feed() build the documents,
 * and feedFor() a feed object whose address leads to the server. Results are read from the
 * updateAvailable signal, from the messages a presenter collects in place of boxes, and from the
 * log. The test object keeps server, messages, log and beta flags for all tests, so init() clears
 * what they gathered before each data row. Replies arrive through the event loop, hence the QTRY
 * macros after check().
 */
#include "gsettings.h"
#include "logcapture.h"
#include "loopbackserver.h"
#include "onlinemessagebox.h"
#include "testmain.h"
#include "updatefeed.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>

namespace {

// Becomes the application's version in initTestCase(). A feed without anything newer makes
// latestVersion() report this one.
const QString runningVersion = QStringLiteral("2.1.0");

// One release; a null text leaves its attribute or element out.
QByteArray item(const char *version, const char *url = "https://downloads.test/veltrane.flatpak",
                const char *signature = "c2lnbmF0dXJl", const char *notes = "https://notes.test/")
{
    // The texts go in unescaped. A row can therefore pass a character reference such as &#9; for
    // the parser to resolve, while a stray quote or angle bracket would break the document.
    QByteArray enclosure = "<enclosure length=\"10\" type=\"application/octet-stream\"";
    if (version)
        enclosure += QByteArray(" sparkle:version=\"") + version + '"';
    if (url)
        enclosure += QByteArray(" url=\"") + url + '"';
    if (signature)
        enclosure += QByteArray(" sparkle:edSignature=\"") + signature + '"';
    enclosure += "/>";
    QByteArray text = "<item><title>Release</title>";
    if (notes)
        text += QByteArray("<sparkle:releaseNotesLink>") + notes + "</sparkle:releaseNotesLink>";
    return text + enclosure + "</item>";
}

QByteArray feed(const QByteArray &items)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"https://veltrane.test/xml/updates\">\n"
           "  <channel>\n    <title>Veltrane</title>\n    "
        + items + "\n  </channel>\n</rss>\n";
}

// What a message box would have shown: "kind|text|informative text".
QString messageText(OnlineMessageBox::Kind kind, const QString &text, const QString &informative)
{
    // The three texts are filled in by one arg() call, so a percent sign inside a message is not
    // taken for another placeholder.
    return QStringLiteral("%1|%2|%3")
        .arg(kind == OnlineMessageBox::Critical ? QStringLiteral("critical")
                                                : QStringLiteral("information"),
             text, informative);
}

// The answer to any document that does not parse. fetch() also expects it for failed replies that
// carry no refusal text of their own.
const QString noXml
    = QStringLiteral("critical|Update check failed|Can't read app cast feed. (No XML)");

} // namespace

// The update check as the user and the web service see it: the feed walk,
// every failure, and the request on the wire against the loopback server.
class TestUpdateFeed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void parseXML_data();
    void parseXML();
    void failureBeforeTheChannelKeepsTheRelease();
    void unreadableFeedIsLoggedCutShort_data();
    void unreadableFeedIsLoggedCutShort();
    void feedsFromOutside_data();
    void feedsFromOutside();
    void hostileFeedFromTheServer();
    void requestAsTheServerSeesIt();
    void noAddressSendsNothing();
    void fetch_data();
    void fetch();
    void replyNamingARedirectFails();

private:
    // Builds a feed whose checks go to the path on the listener.
    UpdateFeed *feedFor(LoopbackServer::Listener listener, const QString &path);

    LoopbackServer m_server;
    QStringList m_messages;
    LogCapture m_log;
    QList<bool> m_betaFlags;
};

void TestUpdateFeed::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Veltrane"));
    QCoreApplication::setApplicationVersion(runningVersion);
    GSettingsBase::setInMemoryMode(true);
    // The presenter captures this object, so cleanupTestCase() takes it out again before the
    // object is destroyed.
    OnlineMessageBox::setPresenter(
        [this](OnlineMessageBox::Kind kind, const QString &text, const QString &informative) {
            m_messages << messageText(kind, text, informative);
        });
    QVERIFY(m_log.start());
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    // Requests made from here on trust the server's own certificates. The UntrustedHttps listener
    // is still expected to fail.
    QSslConfiguration::setDefaultConfiguration(m_server.trustingConfiguration());
}

void TestUpdateFeed::init()
{
    m_messages.clear();
    m_server.clearRequests();
    m_betaFlags.clear();
    // Taking the log empties it, so a later take() returns only what the current row wrote.
    m_log.take();
    GSettings settings;
    // parseXML() stores a list of skipped versions per row, which would silence releases in the
    // rows after it.
    settings.remove(QStringLiteral("updater/skippedversions"));
    settings.setEnableBetaUpdates(false);
}

void TestUpdateFeed::cleanupTestCase()
{
    OnlineMessageBox::setPresenter({});
}

UpdateFeed *TestUpdateFeed::feedFor(LoopbackServer::Listener listener, const QString &path)
{
    const QUrl address = m_server.url(listener, path, QStringLiteral("v=2.1.0&o=linux"));
    // The callback notes each beta flag it is asked with and returns the same address whatever the
    // flag. It writes to a member of this object, which therefore has to outlive the feed.
    auto *updateFeed = new UpdateFeed(
        [this, address](bool beta) {
            m_betaFlags << beta;
            return address;
        },
        this);
    return updateFeed;
}

void TestUpdateFeed::parseXML_data()
{
    // An empty message means that no box may appear. The last four columns are what the feed
    // object reports after the walk: the winning release, or the running version and three empty
    // texts when nothing is newer.
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("interactive");
    QTest::addColumn<QStringList>("skipped");
    QTest::addColumn<bool>("announced");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("notes");

    const QString noUpdates = QStringLiteral(
        "information|No new updates available|There are no new updates available for Veltrane");
    const QString url = QStringLiteral("https://downloads.test/veltrane.flatpak");
    const QString signature = QStringLiteral("c2lnbmF0dXJl");
    const QString notes = QStringLiteral("https://notes.test/");
    // Older, equal, and equal with a number left out: 2.1 counts as 2.1.0, so none of the three is
    // an update.
    const QByteArray older = item("2.0.9") + item("2.1.0") + item("2.1");

    QTest::newRow("nothing newer, interactive")
        << feed(older) << true << QStringList() << false << noUpdates << runningVersion << ""
        << ""
        << "";
    QTest::newRow("nothing newer, silent")
        << feed(older) << false << QStringList() << false << "" << runningVersion << ""
        << ""
        << "";
    // Numbers are compared as numbers: 10 is above 9 and 2, although as text "2.10" would sort
    // before both "2.2" and "2.9". The winner's address, signature and notes must come from the
    // same item.
    QTest::newRow("newest in the middle")
        << feed(item("2.2", "https://d.test/a") + item("2.10", "https://d.test/b", "Yg==", "n:b")
                + item("2.9", "https://d.test/c"))
        << false << QStringList() << true << ""
        << "2.10"
        << "https://d.test/b"
        << "Yg=="
        << "n:b";
    // A later release has to be greater, not just equal, to take the place of an earlier one. The
    // third item also starts with a "v", a form that is refused further down.
    QTest::newRow("equal newest, first wins")
        << feed(item("3.0", "https://d.test/first", "Zmlyc3Q=", "n:first")
                + item("3.0", "https://d.test/second") + item("v3.00", "https://d.test/third"))
        << true << QStringList() << true << ""
        << "3.0"
        << "https://d.test/first"
        << "Zmlyc3Q="
        << "n:first";
    // Missing details do not keep a release from being announced; they are reported as empty
    // texts.
    QTest::newRow("newer without url, signature and notes")
        << feed(item("2.2", nullptr, nullptr, nullptr)) << false << QStringList() << true << ""
        << "2.2"
        << ""
        << ""
        << "";
    // A check the user asked for ignores the list of skipped versions.
    QTest::newRow("skipped version, interactive")
        << feed(item("2.2")) << true << QStringList {"2.1.9", "2.2"} << true << ""
        << "2.2" << url << signature << notes;
    // Skipping holds back only the signal. The feed object still takes over the version and the
    // details of the release.
    QTest::newRow("skipped version, silent")
        << feed(item("2.2")) << false << QStringList {"2.2"} << false << ""
        << "2.2" << url << signature << notes;
    // The list is compared as text: 2.2.0 equals 2.2 as a version, yet it does not skip it.
    QTest::newRow("skipped list compares exactly")
        << feed(item("2.2")) << false << QStringList {"2.2.0", "v2.2"} << true << ""
        << "2.2" << url << signature << notes;
    // The name of an element that follows an item is not looked at: the enclosure in "entry"
    // counts, and its 4.0 wins.
    QTest::newRow("another element after an item is read like one")
        << feed(item("2.0") + "<entry><enclosure sparkle:version=\"4.0\" url=\"u:entry\"/></entry>")
        << false << QStringList() << true << ""
        << "4.0"
        << "u:entry"
        << ""
        << "";
    // The walk stops at the first comment between items, so 5.0 is not seen and 2.2 stays the
    // newest.
    QTest::newRow("comment ends the walk")
        << feed(item("2.2") + "<!-- older ones -->" + item("5.0")) << false << QStringList() << true
        << ""
        << "2.2" << url << signature << notes;
    // The same stop with only an older release before it: 5.0 stays unseen, and the user is told
    // there is nothing new.
    QTest::newRow("processing instruction ends the walk")
        << feed(item("2.0") + "<?marker?>" + item("5.0")) << true << QStringList() << false
        << noUpdates << runningVersion << ""
        << ""
        << "";
    QTest::newRow("enclosure without version never wins")
        << feed(item(nullptr) + "<item><enclosure url=\"u:none\"/></item>") << true << QStringList()
        << false << noUpdates << runningVersion << ""
        << ""
        << "";
    // Only a version of the expected form is offered, whatever its digits.
    const QByteArray marks = "9" + QString(100000, QChar(0x0301)).toUtf8();
    // U+202E is the right-to-left override, which makes the text after it display in reverse.
    const QByteArray override = QStringLiteral("\u202E9.0").toUtf8();
    // Twenty-one numbers, where a row below still accepts five.
    const QByteArray long_ = "9" + QByteArray(".0").repeated(20);
    // A suffix of three million letters, where a row below still accepts sixteen characters.
    const QByteArray letters = "9" + QByteArray(3000000, 'a');
    // Each of these would beat 2.1.5 if its 9 or its ten-digit number counted. The expected 2.1.5
    // shows that a refused version costs only its own item and not the whole feed.
    for (const QByteArray &hostile :
         {marks, override, long_, letters, QByteArray("v9.0"), QByteArray("9.0 "),
          QByteArray("9..0"), QByteArray("1234567890.0")}) {
        // Only the first 12 bytes go into the row's name, since some of these versions are
        // hundreds of thousands of bytes long or more.
        QTest::addRow("not of the form: %s", hostile.left(12).constData())
            << feed(item("2.1.5") + item(hostile.constData())) << true << QStringList() << true
            << ""
            << "2.1.5" << url << signature << notes;
    }
    // Nor a release whose addresses or signature are not of their form.
    const QByteArray longAddress = "https://d.test/" + QByteArray(2048 - 15, 'a');
    // One letter under 100,000 combining accents: it displays as a single character but is far
    // longer than the bound.
    const QByteArray markedAddress = "https://d.test/a" + QString(100000, QChar(0x0301)).toUtf8();
    const QByteArray turnedAddress = QStringLiteral("https://d.test/\u202Eexe.png").toUtf8();
    const QByteArray spacedAddress = "https://d.test/a b";
    // The tab is written as a character reference because XML turns a literal tab in an attribute
    // into a space, which would repeat the row before it.
    const QByteArray tabbedAddress = "https://d.test/a&#9;b";
    const QByteArray longSignature = QByteArray(88, 'A');
    // One row of the table below. When offered is true, 2.2 must win with the values given here;
    // when it is false, 2.1.5 must win with the defaults of item().
    struct Release
    {
        const char *name;
        QByteArray url;
        QByteArray signature;
        QByteArray notes;
        bool offered;
    };
    const QByteArray plainUrl = "https://d.test/ok";
    const QByteArray plainNotes = "https://notes.test/ok";
    for (const Release &release :
         {Release {"address at the bound", longAddress, "Yg==", plainNotes, true},
          Release {"address past it", longAddress + "a", "Yg==", plainNotes, false},
          Release {"address of a letter under marks", markedAddress, "Yg==", plainNotes, false},
          Release {"notes past the bound", plainUrl, "Yg==", longAddress + "a", false},
          Release {"address turned around", turnedAddress, "Yg==", plainNotes, false},
          Release {"notes turned around", plainUrl, "Yg==", turnedAddress, false},
          Release {"address with a space", spacedAddress, "Yg==", plainNotes, false},
          Release {"address with a tab", tabbedAddress, "Yg==", plainNotes, false},
          Release {"notes with a line break", plainUrl, "Yg==", "https://n.test/a\nb", false},
          Release {"notes between blanks", plainUrl, "Yg==", "\n  " + plainNotes + "\n", true},
          Release {"signature at the bound", plainUrl, longSignature, plainNotes, true},
          Release {"signature past it", plainUrl, longSignature + "A", plainNotes, false},
          Release {"signature not Base64", plainUrl, "c2ln bmF0dXJl", plainNotes, false}}) {
        // Both items are newer than 2.1.0, so each row ends in an announcement, and only the
        // version tells whether 2.2 was accepted.
        const QByteArray items = item("2.1.5") + item("2.2", release.url.constData(),
                                                      release.signature.constData(),
                                                      release.notes.constData());
        if (release.offered)
            QTest::addRow("%s", release.name)
                << feed(items) << true << QStringList() << true << ""
                << "2.2" << QString::fromUtf8(release.url).trimmed()
                << QString::fromUtf8(release.signature)
                << QString::fromUtf8(release.notes).trimmed();
        else
            QTest::addRow("%s", release.name) << feed(items) << true << QStringList() << true
                                              << ""
                                              << "2.1.5" << url << signature << notes;
    }
    QTest::newRow("a short suffix is of the form")
        << feed(item("2.3.0-beta1", "https://d.test/beta")) << false << QStringList() << true << ""
        << "2.3.0-beta1"
        << "https://d.test/beta" << signature << notes;
    // The numbers are 2, 1, 0, 0 and 1, and the suffix "rc123456789abcde" has 2 + 9 + 5 = 16
    // characters. The release is newer because its fifth number is 1, where the running version
    // has none.
    QTest::newRow("five numbers and a suffix of sixteen")
        << feed(item("2.1.0.0.1rc123456789abcde", "https://d.test/rc")) << false << QStringList()
        << true << ""
        << "2.1.0.0.1rc123456789abcde"
        << "https://d.test/rc" << signature << notes;
    // The prefix "s" is bound to the same namespace that feed() binds to "sparkle", yet the
    // version is not found: the attribute is looked up by its written name and not by its
    // namespace.
    QTest::newRow("prefix is matched literally")
        << QByteArray("<rss xmlns:s=\"https://veltrane.test/xml/updates\"><channel>"
                      "<item><enclosure s:version=\"9.0\" url=\"u:other\"/></item>"
                      "</channel></rss>")
        << true << QStringList() << false << noUpdates << runningVersion << ""
        << ""
        << "";
    // The counterpart: "sparkle" is declared nowhere, and the attribute is read all the same.
    QTest::newRow("undeclared prefix is read")
        << QByteArray("<rss><channel>" + item("2.3") + "</channel></rss>") << false << QStringList()
        << true << ""
        << "2.3" << url << signature << notes;
    // On a feed object that has read nothing before, a failure leaves even the version empty. The
    // running version is set only once a channel is found.
    QTest::newRow("not XML, interactive")
        << QByteArray("<rss><channel>") << true << QStringList() << false << noXml << ""
        << ""
        << ""
        << "";
    // A check the user did not ask for fails without a box.
    QTest::newRow("empty, silent") << QByteArray() << false << QStringList() << false << ""
                                   << ""
                                   << ""
                                   << ""
                                   << "";
    QTest::newRow("not RSS") << QByteArray("<feed><channel/></feed>") << true << QStringList()
                             << false
                             << "critical|Update check failed|Can't read app cast feed. (Not RSS)"
                             << ""
                             << ""
                             << ""
                             << "";
    // The document parses and its root is rss, but without a channel the item is not considered.
    QTest::newRow("no channel, interactive")
        << QByteArray("<rss><item/></rss>") << true << QStringList() << false
        << "critical|Update check failed|Can't read app cast feed. (No channel found)"
        << ""
        << ""
        << ""
        << "";
    QTest::newRow("no channel, silent")
        << QByteArray("<rss/>") << false << QStringList() << false << ""
        << ""
        << ""
        << ""
        << "";
}

void TestUpdateFeed::parseXML()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, interactive);
    QFETCH(QStringList, skipped);
    QFETCH(bool, announced);
    QFETCH(QString, message);
    QFETCH(QString, version);
    QFETCH(QString, url);
    QFETCH(QString, signature);
    QFETCH(QString, notes);

    // Stored even when empty, so that each row states its own list.
    GSettings().setValue(QStringLiteral("updater/skippedversions"), skipped);
    // No address callback is needed, since parseXML() is called directly and nothing is sent.
    UpdateFeed updateFeed({});
    QSignalSpy announcements(&updateFeed, &UpdateFeed::updateAvailable);
    updateFeed.parseXML(document, interactive);

    QCOMPARE(announcements.size(), announced ? 1 : 0);
    // The signal hands on whether the user had asked for the check.
    if (announced)
        QCOMPARE(announcements.constFirst().constFirst().toBool(), interactive);
    QCOMPARE(m_messages, message.isEmpty() ? QStringList() : QStringList {message});
    QCOMPARE(updateFeed.latestVersion(), version);
    QCOMPARE(updateFeed.downloadUrl(), url);
    QCOMPARE(updateFeed.downloadSignature(), signature);
    QCOMPARE(updateFeed.releaseNotesLink(), notes);
}

void TestUpdateFeed::failureBeforeTheChannelKeepsTheRelease()
{
    UpdateFeed updateFeed({});
    // A release is read first, so that there is something for the failures to overwrite.
    updateFeed.parseXML(feed(item("2.5", "u:kept", "a2VwdA==", "n:kept")), false);
    // One document for each way to fail before the channel: it does not parse, its root is not
    // rss, or it has no channel.
    for (const QByteArray &broken :
         {QByteArray("not xml"), QByteArray("<feed/>"), QByteArray("<rss/>")}) {
        updateFeed.parseXML(broken, true);
        QCOMPARE(updateFeed.latestVersion(), QStringLiteral("2.5"));
        QCOMPARE(updateFeed.downloadUrl(), QStringLiteral("u:kept"));
        QCOMPARE(updateFeed.downloadSignature(), QStringLiteral("a2VwdA=="));
        QCOMPARE(updateFeed.releaseNotesLink(), QStringLiteral("n:kept"));
    }

    // A readable feed does replace the kept release, even when it offers nothing newer: the
    // version falls back to the running one and the details are cleared.
    updateFeed.parseXML(feed(item("1.0", "u:old")), false);
    QCOMPARE(updateFeed.latestVersion(), runningVersion);
    QVERIFY(updateFeed.downloadUrl().isEmpty());
    QVERIFY(updateFeed.downloadSignature().isEmpty());
    QVERIFY(updateFeed.releaseNotesLink().isEmpty());
}

void TestUpdateFeed::unreadableFeedIsLoggedCutShort_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("interactive");
    QTest::addColumn<QString>("logged");

    QTest::newRow("empty") << QByteArray() << true
                           << QStringLiteral("Update check failed, can't parse XML: \"\"");
    QTest::newRow("short") << QByteArray("<html>") << true
                           << QStringLiteral("Update check failed, can't parse XML: \"<html>\"");
    // Only the first 256 bytes are logged, followed by the full size: 256 + 5000 = 5256. Shorter
    // bodies are logged whole and without a size.
    QTest::newRow("large") << (QByteArray(256, 'a') + QByteArray(5000, 'z')) << true
                           << QStringLiteral(
                                  "Update check failed, can't parse XML: \"%1\" ... 5256 bytes")
                                  .arg(QString(256, QLatin1Char('a')));
    // An empty expectation stands for no log entry at all.
    QTest::newRow("silent") << QByteArray("<html>") << false << QString();
}

void TestUpdateFeed::unreadableFeedIsLoggedCutShort()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, interactive);
    QFETCH(QString, logged);

    UpdateFeed updateFeed({});
    updateFeed.parseXML(body, interactive);
    const QString log = m_log.take();
    if (logged.isEmpty()) {
        QVERIFY2(log.isEmpty(), qPrintable(log));
        return;
    }
    // Only the end is compared, which leaves room for whatever the log puts in front of a message.
    QVERIFY2(log.trimmed().endsWith(logged), qPrintable(log));
    // The letter z occurs only after byte 256 of the large body, so finding one would mean that
    // the cut came too late.
    QVERIFY(!log.contains(QLatin1Char('z')));
}

// Made at test time: some of these are megabytes.
void TestUpdateFeed::feedsFromOutside_data()
{
    QTest::addColumn<QByteArray>("document");
    // Empty when the feed is read.
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("version");

    // Below the release, where nothing of the walk looks.
    const auto nested = [](int levels) {
        return feed(item("2.2") + QByteArray("<x>").repeated(levels)
                    + QByteArray("</x>").repeated(levels));
    };
    // Every attribute gets its own name, because a repeated name is an XML error and the tag would
    // be refused for that instead of for its size.
    QByteArray attributes;
    for (int index = 0; index < 200000; ++index)
        attributes += " a" + QByteArray::number(index) + "=\"\"";
    // The versions run from 2.2.0 to 2.2.4999, so the newest release is the last and the walk has
    // to reach it.
    QByteArray releases;
    for (int release = 0; release < 5000; ++release)
        releases += item(QByteArray("2.2." + QByteArray::number(release)).constData());
    // Entity b holds a thousand times the 1000 letters of a, which makes a million, and it is used
    // a thousand times: a billion characters out of a document of less than ten kilobytes.
    const QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \""
        + QByteArray(1000, 'a') + "\"><!ENTITY b \"" + QByteArray("&a;").repeated(1000)
        + "\">]><rss><channel>" + item("2.2") + "<x>" + QByteArray("&b;").repeated(1000)
        + "</x></channel></rss>";

    QTest::newRow("25,000 nested elements")
        << nested(25000) << "Elements nested deeper than 64" << QString();
    // rss and channel take two of the 64 levels, so 62 nested elements end exactly on the bound
    // and 63 go one past it.
    QTest::newRow("nested as deep as allowed") << nested(62) << QString() << "2.2";
    QTest::newRow("one level deeper") << nested(63) << "Elements nested deeper than 64" << QString();
    QTest::newRow("a tag with 200,000 attributes")
        << feed(item("2.2") + "<x" + attributes + "/>") << "A tag with more than 64 attributes"
        << QString();
    // The text alone fills the 4194304 bytes, and the markup around it takes the document past
    // them.
    QTest::newRow("larger than any reply")
        << feed(item("2.2") + "<x>" + QByteArray(4 * 1024 * 1024, 'x') + "</x>")
        << "Larger than 4194304 bytes" << QString();
    // The empty elements alone exceed the bound by one, before rss, channel and the item are
    // counted.
    QTest::newRow("200,001 elements")
        << feed(item("2.2") + QByteArray("<x/>").repeated(200001)) << "More than 200000 elements"
        << QString();
    // This is well-formed XML: an entity that stands for an element is refused by rule, with a
    // reason of its own.
    QTest::newRow("markup in an entity")
        << "<!DOCTYPE rss [<!ENTITY e \"<x/>\">]>" + feed(item("2.2") + "&e;")
        << "Markup inside an entity" << QString();
    // This one is reported like a document that does not parse, without a reason of its own.
    QTest::newRow("text an entity makes a gigabyte")
        << bomb << "No XML" << QString();
    // Four elements for each release make some 20,000, a tenth of the bound: a long but ordinary
    // feed still goes through.
    QTest::newRow("5,000 releases") << feed(releases) << QString() << "2.2.4999";
}

// Refused as a broken feed: silent at launch, with the reason when the user
// asked, and the program alive either way.
void TestUpdateFeed::feedsFromOutside()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, refusal);
    QFETCH(QString, version);

    UpdateFeed updateFeed({});
    QSignalSpy announcements(&updateFeed, &UpdateFeed::updateAvailable);
    // The same feed object reads the document twice, first as the launch check and then as the
    // user's. The spy counts across both, so a readable feed ends with two signals.
    updateFeed.parseXML(document, false);
    QCOMPARE(announcements.size(), refusal.isEmpty() ? 1 : 0);
    QVERIFY(m_messages.isEmpty());
    updateFeed.parseXML(document, true);
    if (refusal.isEmpty()) {
        QCOMPARE(announcements.size(), 2);
        QCOMPARE(updateFeed.latestVersion(), version);
        QVERIFY(m_messages.isEmpty());
        return;
    }
    // Neither of the two readings of a refused document may announce the release that stands
    // before the offending part.
    QCOMPARE(announcements.size(), 0);
    QCOMPARE(m_messages,
             QStringList {QStringLiteral("critical|Update check failed|Can't read app cast feed. "
                                         "(%1)")
                              .arg(refusal)});
}

// The launch check and the menu's, with a feed that once overflowed the
// stack of the GUI thread; a good feed afterwards is still read.
void TestUpdateFeed::hostileFeedFromTheServer()
{
    const QByteArray deep = feed(item("2.2") + QByteArray("<x>").repeated(25000)
                                 + QByteArray("</x>").repeated(25000));
    m_server.setRoute(QStringLiteral("/deep-feed"), {200, {}, deep, 0, false});
    m_server.setRoute(QStringLiteral("/feed"), {200, {}, feed(item("2.2")), 0, false});
    // Each check asks the callback for an address once and uses up one path, in this order. A
    // fourth check would call takeFirst() on an empty list, which Qt does not allow.
    QStringList paths {QStringLiteral("/deep-feed"), QStringLiteral("/deep-feed"),
                       QStringLiteral("/feed")};
    UpdateFeed updateFeed(
        [this, &paths](bool) { return m_server.url(LoopbackServer::Http, paths.takeFirst()); });
    QSignalSpy announcements(&updateFeed, &UpdateFeed::updateAvailable);

    // The argument is true for the silent check at launch and false for the one from the menu.
    // Both fetch the deep feed, but only the second may show a box.
    updateFeed.check(true);
    updateFeed.check(false);
    QTRY_COMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.constFirst(),
             QStringLiteral("critical|Update check failed|Can't read app cast feed. "
                            "(Elements nested deeper than 64)"));
    updateFeed.check(false);
    QTRY_COMPARE(announcements.size(), 1);
    // Still the one message: the silent check did not add a late one, and the good feed caused
    // none.
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(updateFeed.latestVersion(), QStringLiteral("2.2"));
}

void TestUpdateFeed::requestAsTheServerSeesIt()
{
    m_server.setRoute(
        QStringLiteral("/releases/veltrane/updatecheck.php"),
        {200, {{"Content-Type", "application/rss+xml"}}, feed(item("2.2")), 0, false});
    // Set before the check, because the setting is passed to the address callback, where
    // m_betaFlags records it.
    GSettings().setEnableBetaUpdates(true);
    UpdateFeed *updateFeed
        = feedFor(LoopbackServer::Https, QStringLiteral("/releases/veltrane/updatecheck.php"));
    QSignalSpy announcements(updateFeed, &UpdateFeed::updateAvailable);

    updateFeed->check(false);
    QTRY_COMPARE(announcements.size(), 1);
    // check() takes true for silent and the signal carries true for interactive, so the two values
    // are opposites.
    QCOMPARE(announcements.constFirst().constFirst().toBool(), true);
    QCOMPARE(m_betaFlags, QList<bool> {true});
    QCOMPARE(m_server.requests().size(), 1);
    const LoopbackRequest request = m_server.requests().constFirst();
    // A POST without a body: the version travels in the query of the address that feedFor()
    // supplies.
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QStringLiteral("/releases/veltrane/updatecheck.php"));
    QCOMPARE(request.query.queryItemValue(QStringLiteral("v")), runningVersion);
    QCOMPARE(request.header("Content-Type"), QByteArray("text/xml"));
    QVERIFY(request.body.isEmpty());
    QVERIFY(m_messages.isEmpty());

    updateFeed->check(true);
    QTRY_COMPARE(announcements.size(), 2);
    QCOMPARE(announcements.at(1).constFirst().toBool(), false);
}

void TestUpdateFeed::noAddressSendsNothing()
{
    m_server.setRoute(QStringLiteral("/feed"), {200, {}, feed(item("2.2")), 0, false});
    UpdateFeed unconfigured([](bool) { return QUrl(); });
    QSignalSpy announcements(&unconfigured, &UpdateFeed::updateAvailable);
    // The silent check must stay quiet even about a missing address, so only the second call
    // leaves a message.
    unconfigured.check(true);
    unconfigured.check(false);
    // Compared without waiting: the message is there as soon as check() returns, since no reply is
    // involved.
    QCOMPARE(m_messages,
             QStringList {
                 QStringLiteral("critical|Update check failed|No update address is configured.")});

    // A configured check sent afterwards is the first request the server sees.
    UpdateFeed *configured = feedFor(LoopbackServer::Http, QStringLiteral("/feed"));
    QSignalSpy configuredAnnouncements(configured, &UpdateFeed::updateAvailable);
    configured->check(true);
    QTRY_COMPARE(configuredAnnouncements.size(), 1);
    QCOMPARE(m_server.requests().size(), 1);
    QCOMPARE(announcements.size(), 0);
}

void TestUpdateFeed::fetch_data()
{
    QTest::addColumn<int>("listener");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("announced");
    // Why the check failed, when the network policy refused the reply.
    QTest::addColumn<QString>("refusal");

    // The error replies below carry this newer release too. If a body were read in spite of its
    // status, the row would fail with an announcement.
    const QByteArray newer = feed(item("2.2"));
    m_server.setRoute(QStringLiteral("/feed"), {200, {}, newer, 0, false});
    m_server.setRoute(QStringLiteral("/missing-feed"), {404, {}, newer, 0, false});
    m_server.setRoute(QStringLiteral("/failing-feed"), {500, {}, newer, 0, false});
    // Status 300 names a target but is not expected to be followed, nor may its own body be read.
    m_server.setRoute(QStringLiteral("/multiple-choices"),
                      {300, {{"Location", "/feed"}}, newer, 0, false});
    m_server.setRoute(QStringLiteral("/relative"), LoopbackResponse::redirect("/feed"));
    m_server.setRoute(
        QStringLiteral("/absolute"),
        LoopbackResponse::redirect(
            m_server.url(LoopbackServer::Https, QStringLiteral("/feed")).toEncoded(), 307));
    // The path redirects to itself, so only a limit on redirects ends the check.
    m_server.setRoute(QStringLiteral("/loop"), LoopbackResponse::redirect("/loop"));
    m_server.setRoute(QStringLiteral("/to-http"),
                      LoopbackResponse::redirect(
                          m_server.url(LoopbackServer::Http, QStringLiteral("/feed")).toEncoded()));
    // /hop-n goes on to /hop-(n-1); /hop-0 is the feed.
    m_server.setRoute(QStringLiteral("/hop-0"), {200, {}, newer, 0, false});
    // A check of /hop-10 is redirected ten times before it gets the feed, which is still allowed;
    // /hop-11 needs an eleventh and fails.
    for (int hop = 1; hop <= 11; ++hop)
        m_server.setRoute(QStringLiteral("/hop-%1").arg(hop),
                          LoopbackResponse::redirect("/hop-" + QByteArray::number(hop - 1)));

    QTest::newRow("http") << int(LoopbackServer::Http) << "/feed" << true << QString();
    QTest::newRow("https") << int(LoopbackServer::Https) << "/feed" << true << QString();
    QTest::newRow("untrusted certificate")
        << int(LoopbackServer::UntrustedHttps) << "/feed" << false << QString();
    QTest::newRow("404 with a feed body")
        << int(LoopbackServer::Http) << "/missing-feed" << false << QString();
    QTest::newRow("500 with a feed body")
        << int(LoopbackServer::Https) << "/failing-feed" << false << QString();
    QTest::newRow("300 naming a target")
        << int(LoopbackServer::Http) << "/multiple-choices" << false << QString();
    QTest::newRow("relative redirect")
        << int(LoopbackServer::Https) << "/relative" << true << QString();
    QTest::newRow("absolute redirect")
        << int(LoopbackServer::Https) << "/absolute" << true << QString();
    QTest::newRow("redirect loop") << int(LoopbackServer::Http) << "/loop" << false << QString();
    // Leaving HTTPS for HTTP is refused with a message that names both addresses: the first with
    // the query that feedFor() added, the target without one, as the redirect gave it.
    QTest::newRow("https to http")
        << int(LoopbackServer::Https) << "/to-http" << false
        << QStringLiteral("Refused the redirect from \"%1\" to \"%2\"")
               .arg(m_server
                        .url(LoopbackServer::Https, QStringLiteral("/to-http"),
                             QStringLiteral("v=2.1.0&o=linux"))
                        .toString(),
                    m_server.url(LoopbackServer::Http, QStringLiteral("/feed")).toString());
    QTest::newRow("10 hops") << int(LoopbackServer::Http) << "/hop-10" << true << QString();
    QTest::newRow("11 hops") << int(LoopbackServer::Http) << "/hop-11" << false << QString();
}

void TestUpdateFeed::fetch()
{
    QFETCH(int, listener);
    QFETCH(QString, path);
    QFETCH(bool, announced);
    QFETCH(QString, refusal);

    UpdateFeed *updateFeed = feedFor(LoopbackServer::Listener(listener), path);
    QSignalSpy announcements(updateFeed, &UpdateFeed::updateAvailable);
    updateFeed->check(false);
    // Waits for whichever comes first, a signal or a message. The comparisons after it tell
    // whether it was the expected one.
    QTRY_VERIFY(announcements.size() + m_messages.size() > 0);
    QCOMPARE(announcements.size(), announced ? 1 : 0);
    const QString failed = refusal.isEmpty()
        ? noXml
        : QStringLiteral("critical|Update check failed|Can't read app cast feed. (%1)")
              .arg(refusal);
    // The check is interactive, so a failure must show exactly one box, and an announcement none.
    QCOMPARE(m_messages, announced ? QStringList() : QStringList {failed});
    // A failed reply leaves a log line with a colon after "failed", unlike the comma in the line
    // for a body that does not parse.
    if (!announced)
        QVERIFY(m_log.take().contains(QStringLiteral("Update check failed:")));
}

void TestUpdateFeed::replyNamingARedirectFails()
{
    LoopbackResponse redirect = LoopbackResponse::redirect("/feed");
    // The redirect carries a valid newer feed, so reading its body would show up as an
    // announcement.
    redirect.body = feed(item("2.2"));
    m_server.setRoute(QStringLiteral("/redirect-with-feed"), redirect);
    // A reply that a manager without redirect handling hands over as it came.
    QNetworkAccessManager manual;
    // With the manual policy Qt does not follow the redirect: the reply finishes at once and only
    // names its target.
    manual.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QNetworkRequest request(
        m_server.url(LoopbackServer::Http, QStringLiteral("/redirect-with-feed")));
    request.setAttribute(QNetworkRequest::Attribute(QNetworkRequest::User + 1), true);
    QNetworkReply *reply = manual.get(request);
    QTRY_VERIFY(reply->isFinished());
    QVERIFY(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid());
    // Such a reply is no error to Qt, so error() alone does not tell it from a good one.
    QCOMPARE(reply->error(), QNetworkReply::NoError);

    UpdateFeed updateFeed({});
    QSignalSpy announcements(&updateFeed, &UpdateFeed::updateAvailable);
    // Called directly with the finished reply, in place of a check that would have followed the
    // redirect.
    updateFeed.replyFinished(reply);
    QCOMPARE(announcements.size(), 0);
    QCOMPARE(m_messages, QStringList {noXml});
}

VELTRANE_TEST_GUILESS_MAIN(TestUpdateFeed)
#include "tst_updatefeed.moc"
