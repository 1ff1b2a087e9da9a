/*
 * Runs UpdaterDialog against a loopback web server and checks what it shows, which links it opens
 * and what its buttons store and announce. A test writes a small feed with offerRelease(), builds
 * a dialog on it, lets the dialog fetch the notes from the server, and then inspects the browser,
 * label and buttons found by object name. The server, feed, URL recorder and in-memory settings
 * are shared by the tests, so init() clears what one test may leave to the next. Routes stay in
 * place for the whole run, whether set once at the start, in a data function or in a test.
 */
#include "gsettings.h"
#include "hostilemarkup.h"
#include "loopbackserver.h"
#include "offerablerelease.h"
#include "outsidetext.h"
#include "testmain.h"
#include "updatefeed.h"
#include "updaterdialog.h"
#include "urlrecorder.h"

#include <QDesktopServices>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// Taller than any stand-in picture, so a loaded one is told apart.
constexpr int pictureHeight = 300;
} // namespace

// The offer of a release: its notes from the loopback server, the links in
// them, and what each button stores and announces.
class TestUpdaterDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls these slots by name: initTestCase() first, then for each test its _data
    // function once, and init() before every row. Data functions may therefore use what
    // initTestCase() made, such as m_picture, and routes they set serve all their rows.
    void initTestCase();
    void init();
    void cleanupTestCase();
    void releaseNotes_data();
    void releaseNotes();
    void hostileNotesShowInTheDialog_data();
    void hostileNotesShowInTheDialog();
    void notesNotShownWholeOfferTheWholeNotes_data();
    void notesNotShownWholeOfferTheWholeNotes();
    void aLongNotesAddressIsShownWithinItsCap();
    void onlyWebLinksLeave_data();
    void onlyWebLinksLeave();
    void notesLoadOnlyTheProgramsResources_data();
    void notesLoadOnlyTheProgramsResources();
    void notesDocumentLoadsNoOutsidePicture_data();
    void notesDocumentLoadsNoOutsidePicture();
    void versionFromTheFeedIsText();
    void skipTwiceStoresOnce();
    void installAnnouncesTheRelease();
    void remindAndCloseStoreNothing();

private:
    // A feed whose release has the notes at the address.
    void offerRelease(const QString &releaseNotesLink);
    // Shows the dialog until its browser shows the text.
    void showNotes(UpdaterDialog *dialog, const QString &shown);

    LoopbackServer m_server;
    // The address callback returns an empty URL because these tests fill the feed straight from
    // XML with parseXML().
    UpdateFeed m_feed {[](bool) { return QUrl(); }};
    UrlRecorder m_recorder;
    QTemporaryDir m_folder;
    // A picture the notes could name by its path.
    QString m_picture;
    // Schemes whose links go to the recorder instead of the desktop. A scheme used in a link row
    // belongs here too, otherwise a link wrongly let through would reach a real application and
    // leave no trace in m_recorder.
    const QStringList m_schemes {QStringLiteral("http"),   QStringLiteral("https"),
                                 QStringLiteral("file"),   QStringLiteral("javascript"),
                                 QStringLiteral("mailto"), QStringLiteral("veltrane")};
};

void TestUpdaterDialog::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Veltrane"));
    // The installed version must be lower than the offered 2.2.0, and installAnnouncesTheRelease()
    // expects it word for word in the dialog's text.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1.0"));
    // Comes before the first GSettings object, which init() creates, so that the skipped versions
    // are not written to the settings of whoever runs the tests.
    GSettingsBase::setInMemoryMode(true);
    for (const QString &scheme : m_schemes)
        QDesktopServices::setUrlHandler(scheme, &m_recorder, "record");
    // The server is started before its configuration is taken. That configuration becomes the
    // process default, so requests the dialogs make later accept the Https listener's certificate
    // without the dialog knowing about the test.
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    QSslConfiguration::setDefaultConfiguration(m_server.trustingConfiguration());
    m_server.setRoute(QStringLiteral("/html"),
                      {200, {}, "<h1>Veltrane 2.2</h1><p>Faster <b>saving</b>.</p>", 0, false});
    m_server.setRoute(QStringLiteral("/plain"),
                      {200, {}, "Faster saving & <fewer> crashes", 0, false});
    m_server.setRoute(QStringLiteral("/missing"), {404, {}, "<h1>Not Found</h1>", 0, false});
    m_server.setRoute(QStringLiteral("/broken"), {500, {}, "<h1>Server Error</h1>", 0, false});
    // Redirects to itself, so following it never arrives at any notes.
    m_server.setRoute(QStringLiteral("/loop"), LoopbackResponse::redirect("/loop"));
    // Under the body cap; written anew, the tables are gone.
    const QByteArray deep = QByteArray("<table><tr><td>").repeated(20000) + "deep"
        + QByteArray("</td></tr></table>").repeated(20000);
    m_server.setRoute(QStringLiteral("/nested"), {200, {}, deep, 0, false});
    // Tags in capitals and with attributes are tags as any other.
    const QByteArray spelled = QByteArray("<TABLE border=1><TR><TD>").repeated(20000) + "deep"
        + QByteArray("</td></tr></table>").repeated(20000);
    // One level of this spelling opens with 24 bytes and closes with 18, so 20,000 levels and the
    // word "deep" make 840,004 bytes. The plain spelling above opens with 15 bytes and makes
    // 660,004. Raising the depth brings both nearer to the body cap.
    m_server.setRoute(QStringLiteral("/nested-spelled"), {200, {}, spelled, 0, false});
    QVERIFY(m_folder.isValid());
    // The file must really exist and be readable, or the tests that expect no picture from it
    // would pass merely because there is nothing to load.
    m_picture = m_folder.filePath(QStringLiteral("picture.png"));
    QImage picture(4, pictureHeight, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(m_picture));
}

void TestUpdaterDialog::init()
{
    // Tests compare the recorder's whole list and the first request on the server, so leftovers of
    // an earlier row would be taken for this one's. The skipped versions are removed for the same
    // reason, since a test ends with the list it stored.
    m_recorder.urls.clear();
    m_server.clearRequests();
    GSettings().remove(QStringLiteral("updater/skippedversions"));
    // The default offer has no notes address, so in tests that put their own HTML into the browser
    // no reply arrives later to replace it.
    offerRelease(QString());
}

void TestUpdaterDialog::cleanupTestCase()
{
    // Takes back every handler set in initTestCase(); both loops run over m_schemes, so a scheme
    // added there is covered in both places.
    for (const QString &scheme : m_schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void TestUpdaterDialog::offerRelease(const QString &releaseNotesLink)
{
    // Replaces the feed's release with version 2.2.0, whose download address and signature
    // installAnnouncesTheRelease() expects back unchanged. The notes address goes into the XML
    // without escaping, so it must not contain an ampersand or an angle bracket; a query with one
    // parameter, as in the long address test, is fine.
    m_feed.parseXML("<rss><channel><item><sparkle:releaseNotesLink>" + releaseNotesLink.toUtf8()
                        + "</sparkle:releaseNotesLink><enclosure sparkle:version=\"2.2.0\" "
                          "url=\"https://downloads.test/veltrane-2.2.0.flatpak\" "
                          "sparkle:edSignature=\"c2lnbmF0dXJl\"/></item></channel></rss>",
                    false);
    // A failed check in a helper marks the test as failed but returns only from the helper; the
    // calling test runs on.
    QCOMPARE(m_feed.latestVersion(), QStringLiteral("2.2.0"));
}

void TestUpdaterDialog::releaseNotes_data()
{
    // Each row names the listener, the path on it and the exact plain text expected, with
    // paragraphs parted by a newline. An empty text means that nothing of the reply may show:
    // error pages, an endless redirect and an untrusted server must not pass for release notes.
    QTest::addColumn<int>("listener");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");

    QTest::newRow("html") << int(LoopbackServer::Https) << QStringLiteral("/html")
                          << QStringLiteral("Veltrane 2.2\nFaster saving.");
    // The ampersand and the bracketed word must come through as typed. Read as HTML, "<fewer>"
    // would be an unknown tag and vanish from the text.
    QTest::newRow("plain text") << int(LoopbackServer::Http) << QStringLiteral("/plain")
                                << QStringLiteral("Faster saving & <fewer> crashes");
    QTest::newRow("404 page") << int(LoopbackServer::Https) << QStringLiteral("/missing")
                              << QString();
    QTest::newRow("500 page") << int(LoopbackServer::Https) << QStringLiteral("/broken")
                              << QString();
    QTest::newRow("tables nested twenty thousand deep")
        << int(LoopbackServer::Https) << QStringLiteral("/nested") << QStringLiteral("deep");
    QTest::newRow("tables spelled otherwise, nested twenty thousand deep")
        << int(LoopbackServer::Https) << QStringLiteral("/nested-spelled")
        << QStringLiteral("deep");
    // The length is given because a literal taken as a C string would end at the NUL. It counts 13
    // bytes for the first paragraph, 1 for the NUL and 12 for the second, 26 in all, and has to be
    // changed along with the text.
    m_server.setRoute(QStringLiteral("/nul"),
                      {200, {}, QByteArray("<p>before</p>\0<p>after</p>", 26), 0, false});
    QTest::newRow("a NUL byte between paragraphs")
        << int(LoopbackServer::Https) << QStringLiteral("/nul") << QStringLiteral("before\nafter");
    QTest::newRow("redirect loop")
        << int(LoopbackServer::Https) << QStringLiteral("/loop") << QString();
    QTest::newRow("untrusted certificate")
        << int(LoopbackServer::UntrustedHttps) << QStringLiteral("/html") << QString();
}

void TestUpdaterDialog::releaseNotes()
{
    QFETCH(int, listener);
    QFETCH(QString, path);
    QFETCH(QString, shown);

    // The address must be in the feed before the dialog is built, because the dialog asks for the
    // notes without being shown.
    offerRelease(m_server.url(LoopbackServer::Listener(listener), path).toString());
    UpdaterDialog dialog(&m_feed);
    auto *manager = dialog.findChild<QNetworkAccessManager *>();
    QVERIFY(manager);
    // The spy is set up after the constructor has started the request, yet misses nothing: the
    // reply finishes through the event loop, which first runs in the wait below. That wait matters
    // for rows expecting an empty browser, which could otherwise pass before any answer came.
    QSignalSpy replies(manager, &QNetworkAccessManager::finished);
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, 20000);

    const auto *browser = dialog.findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
    QTRY_COMPARE(browser->toPlainText(), shown);
    // The untrusted row uses the same path but expects no text, so the path alone does not tell
    // whether there is formatting to look for.
    if (path == QLatin1String("/html") && !shown.isEmpty())
        QVERIFY(browser->toHtml().contains(QLatin1String("font-weight:")));
    // A client that refuses the certificate breaks off the handshake before sending a request, so
    // that row has none to check. In the other rows only the first request is compared, since the
    // redirect loop can add more, and a redirect may change the method.
    if (listener != LoopbackServer::UntrustedHttps) {
        QVERIFY(!m_server.requests().isEmpty());
        QCOMPARE(m_server.requests().constFirst().method, QByteArray("POST"));
    }
}

void TestUpdaterDialog::showNotes(UpdaterDialog *dialog, const QString &shown)
{
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const auto *browser = dialog->findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
    // Zero-width spaces, which let long words wrap, are taken out of the text before comparing, so
    // the expected text can be written without them. It needs only to occur somewhere, which lets
    // callers pass just the notice they wait for.
    QTRY_VERIFY_WITH_TIMEOUT(browser->toPlainText().remove(QChar(0x200B)).contains(shown), 20000);
    // Laid out whole and painted.
    QVERIFY(browser->document()->size().height() > 0);
    // Grabbing renders the whole dialog into a pixmap at once, so a document that lays out but
    // cannot be painted is caught here and not after the test.
    QVERIFY(!dialog->grab().isNull());
}

// Markup that froze the editor or was refused: it shows its text, and the
// dialog lays out and paints.
void TestUpdaterDialog::hostileNotesShowInTheDialog_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");

    const QVector<MarkupCase> cases = hostileMarkup();
    for (int index = 0; index < cases.size(); ++index) {
        const QString path = QStringLiteral("/hostile-%1").arg(index);
        // The index keeps the paths apart, so each case has its own route and all of them can be
        // set before the first row runs.
        m_server.setRoute(path, {200, {}, cases.at(index).markup.toUtf8(), 0, false});
        QTest::newRow(cases.at(index).name) << path << cases.at(index).shown;
    }
}

void TestUpdaterDialog::hostileNotesShowInTheDialog()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);

    offerRelease(m_server.url(LoopbackServer::Https, path).toString());
    UpdaterDialog dialog(&m_feed);
    showNotes(&dialog, shown);
}

// Notes past the limits end with a line saying so; notes with nothing to
// show say why. Both offer the notes' own address.
void TestUpdaterDialog::notesNotShownWholeOfferTheWholeNotes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("notice");

    // Literals streamed into a row become QString, which suits the path and notice columns. The
    // body column needs an explicit QByteArray, or its type would not match.
    QTest::newRow("a word of a million letters")
        << "/word" << QByteArray(1000000, 'w')
        << "The release notes were shortened here. Read them whole at";
    // Names of at most four letters, all different, so that the tag fits the
    // input read: base 26 with the digits spelled q to z.
    QByteArray attributes = "<p>before</p><p";
    // Base 26 gives the digits 0 to 9 and a to p; moving 0 to 9 onto q to z makes each name
    // letters only and keeps all of them different. The last index, 179999, is a671 in base 26 and
    // becomes "awxr". Four digits reach up to 456,975, so no name is longer, and with the spaces
    // between them the names take 881,722 bytes.
    for (int index = 0; index < 180000; ++index) {
        attributes += ' ';
        for (const char digit : QByteArray::number(index, 26))
            attributes += digit >= '0' && digit <= '9' ? char('q' + digit - '0') : digit;
    }
    QTest::newRow("180,000 attribute names on one tag")
        << "/attributes" << attributes + ">after</p>"
        << "The release notes were shortened here. Read them whole at";
    QTest::newRow("only a script and a picture without text")
        << "/nothing" << QByteArray("<script>alert(1)</script><img src='a.png'>")
        << "The release notes hold no text that can be shown here. Read them at";
}

void TestUpdaterDialog::notesNotShownWholeOfferTheWholeNotes()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QString, notice);

    m_server.setRoute(path, {200, {}, body, 0, false});
    const QString address = m_server.url(LoopbackServer::Https, path).toString();
    offerRelease(address);
    UpdaterDialog dialog(&m_feed);
    showNotes(&dialog, notice);
    auto *browser = dialog.findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
    // The text is compared as it stands, zero-width spaces included, so a short address must be
    // shown without any inserted characters.
    QVERIFY(browser->toPlainText().endsWith(notice + QLatin1Char(' ') + address));

    QTextCursor onAddress(browser->document());
    // The end of the document lies behind the address's last letter. One step left puts the cursor
    // before that letter and so inside the link.
    onAddress.movePosition(QTextCursor::End);
    onAddress.movePosition(QTextCursor::Left);
    browser->ensureCursorVisible();
    browser->setTextCursor(onAddress);
    browser->ensureCursorVisible();
    // cursorRect() answers in viewport coordinates, so it is asked only after scrolling; a point
    // taken earlier would miss the link once the view had moved. anchorAt() and the click on the
    // viewport use the same coordinates.
    const QPoint onLink = browser->cursorRect(onAddress).center();
    QCOMPARE(browser->anchorAt(onLink), address);
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
    // Comparing the whole list also shows that one click opened the address once.
    QCOMPARE(m_recorder.urls, QList<QUrl> {QUrl(address)});
}

// The address after the notice comes from the feed: a million letters of it
// froze the window, and the feed now passes such a release over. The longest
// it offers shows within its cap, and cut short it is no link.
void TestUpdaterDialog::aLongNotesAddressIsShownWithinItsCap()
{
    const QString path = QStringLiteral("/nothing-at-a-long-address");
    m_server.setRoute(path, {200, {}, "<script>alert(1)</script>", 0, false});
    // The room left for padding is the longest address the feed offers, less the length of this
    // one with an empty "q=". If that took 70 characters, longestAddress minus 70 letters would
    // follow, and the whole comes out at exactly the limit, whatever host and port the server has.
    const int letters
        = longestAddress - m_server.url(LoopbackServer::Https, path, "q=").toString().size();
    const QString address
        = m_server.url(LoopbackServer::Https, path, "q=" + QString(letters, QLatin1Char('a')))
              .toString();
    QCOMPARE(address.size(), longestAddress);
    // Keeps the test meaningful: if the display cap were raised to the feed's limit, nothing would
    // be cut and the checks below would no longer apply.
    QVERIFY(address.size() > OutsideText::address.characters);
    offerRelease(address);
    UpdaterDialog dialog(&m_feed);
    const QString notice
        = QStringLiteral("The release notes hold no text that can be shown here. Read them at");
    showNotes(&dialog, notice);
    auto *browser = dialog.findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
    const QString shown = browser->toPlainText().remove(OutsideText::breakOpportunity);
    QVERIFY(shown.startsWith(notice + QLatin1Char(' ') + address.left(100)));
    QVERIFY(shown.endsWith(OutsideText::cutMark));
    // Measured without the break opportunities removed above. Beyond the notice and the capped
    // address there is room for two characters, one of them the space between the two.
    QVERIFY(shown.size() <= notice.size() + 2 + OutsideText::address.characters);
    // Looks at every fragment of every block, because a link could sit on any part of the text. A
    // shortened address would lead somewhere other than the notes.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto at = block.begin(); !at.atEnd(); ++at)
            QVERIFY(!at.fragment().charFormat().isAnchor());
    }
}

void TestUpdaterDialog::onlyWebLinksLeave_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opened");

    // Only the two web schemes may open. The others could start a local program, run script or
    // open a file, and the notes that carry them come from outside.
    QTest::newRow("https") << QStringLiteral("https://www.veltrane.test/news") << true;
    QTest::newRow("http") << QStringLiteral("http://www.veltrane.test/news") << true;
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
    QTest::newRow("mail") << QStringLiteral("mailto:someone@veltrane.test") << false;
    QTest::newRow("custom scheme") << QStringLiteral("veltrane://open?file=/tmp/x") << false;
    QTest::newRow("relative") << QStringLiteral("notes.html") << false;
}

void TestUpdaterDialog::onlyWebLinksLeave()
{
    QFETCH(QString, link);
    QFETCH(bool, opened);

    UpdaterDialog dialog(&m_feed);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *browser = dialog.findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
    browser->setHtml(
        QStringLiteral("<p><a href=\"%1\">more news</a></p>").arg(link.toHtmlEscaped()));
    const QString before = browser->toHtml();
    QTextCursor insideLink(browser->document());
    // Position 3 lies between "mor" and "e" of the link's text, away from its edges, so the point
    // computed from it hits the link. The anchorAt() check confirms this; without it, a click that
    // missed would look like a refused link.
    insideLink.setPosition(3);
    const QPoint onLink = browser->cursorRect(insideLink).center();
    QCOMPARE(browser->anchorAt(onLink), link);
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, onLink);

    QCOMPARE(m_recorder.urls, opened ? QList<QUrl> {QUrl(link)} : QList<QUrl>());
    // The browser itself never follows a link.
    QCOMPARE(browser->toHtml(), before);
    // A browser that had navigated would have a source set; the HTML given by setHtml() leaves it
    // empty.
    QVERIFY(browser->source().isEmpty());
}

// Notes from the web naming a local file, a device or a relative path get
// nothing; a picture of the program's own would still show.
void TestUpdaterDialog::notesLoadOnlyTheProgramsResources_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QUrl>("resource");
    QTest::addColumn<bool>("loaded");

    QTest::newRow("picture by path")
        << int(QTextDocument::ImageResource) << QUrl(m_picture) << false;
    QTest::newRow("picture by file URL")
        << int(QTextDocument::ImageResource) << QUrl::fromLocalFile(m_picture) << false;
    QTest::newRow("relative path")
        << int(QTextDocument::ImageResource) << QUrl(QStringLiteral("picture.png")) << false;
    QTest::newRow("style sheet by path")
        << int(QTextDocument::StyleSheetResource) << QUrl(m_picture) << false;
    // Reading this device never reaches an end, so a loader that tried it would hang instead of
    // failing.
    QTest::newRow("device") << int(QTextDocument::ImageResource)
                            << QUrl(QStringLiteral("/dev/zero")) << false;
    // The one row that must load: without it, a browser refusing everything would pass. The file
    // has to be among the resources built into the test.
    QTest::newRow("program's own")
        << int(QTextDocument::HtmlResource) << QUrl(QStringLiteral("qrc:/tracking.html")) << true;
}

void TestUpdaterDialog::notesLoadOnlyTheProgramsResources()
{
    QFETCH(int, type);
    QFETCH(QUrl, resource);
    QFETCH(bool, loaded);

    UpdaterDialog dialog(&m_feed);
    auto *browser = dialog.findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
    // Makes the relative name "picture.png" resolvable. Without the search path that row would
    // find no file and pass even if the browser did read relative paths.
    browser->setSearchPaths({m_folder.path()});
    QCOMPARE(browser->loadResource(type, resource).isValid(), loaded);
}

// Besides the browser, its document and the text layout must not read a
// picture from its path either.
void TestUpdaterDialog::notesDocumentLoadsNoOutsidePicture_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("path") << m_picture;
    QTest::newRow("file URL") << QUrl::fromLocalFile(m_picture).toString();
}

void TestUpdaterDialog::notesDocumentLoadsNoOutsidePicture()
{
    QFETCH(QString, source);

    UpdaterDialog dialog(&m_feed);
    auto *browser = dialog.findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
    browser->setHtml(QStringLiteral("<p>Faster saving</p><img src='%1'>").arg(source));
    const QVariant picture
        = browser->document()->resource(QTextDocument::ImageResource, QUrl(source));
    QVERIFY(qvariant_cast<QImage>(picture).height() < pictureHeight);
}

void TestUpdaterDialog::versionFromTheFeedIsText()
{
    UpdaterDialog dialog(&m_feed);
    const auto *detail = dialog.findChild<QLabel *>(QStringLiteral("detailLabel"));
    QVERIFY(detail->text().contains(QLatin1String("2.2.0")));
    // A label left to guess its format would render markup found in the version. With plain text
    // fixed, whatever the feed says appears as characters.
    QCOMPARE(detail->textFormat(), Qt::PlainText);
}

void TestUpdaterDialog::skipTwiceStoresOnce()
{
    // The second round builds a new dialog on the same feed and skips the same version again; the
    // stored list must still hold it once. The dialogs here live on the stack, so they must not be
    // set to delete themselves on closing.
    for (int round = 0; round < 2; ++round) {
        UpdaterDialog dialog(&m_feed);
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("skipVersionButton")),
                          Qt::LeftButton);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.constFirst().constFirst().toInt(), int(QDialog::Rejected));
    }
    QCOMPARE(GSettings().skippedVersions(), QStringList {QStringLiteral("2.2.0")});
}

void TestUpdaterDialog::installAnnouncesTheRelease()
{
    UpdaterDialog dialog(&m_feed);
    // A later check must not change the open dialog.
    m_feed.parseXML("<rss><channel><item><enclosure sparkle:version=\"3.0\" url=\"https://x/y\" "
                    "sparkle:edSignature=\"other\"/></item></channel></rss>",
                    false);
    QSignalSpy install(&dialog, &UpdaterDialog::installUpdateClicked);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("detailLabel"))->text(),
             QStringLiteral("Veltrane 2.2.0 is now available - you have 2.1.0. Would you like to "
                            "download it now?"));
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("installUpdateButton")),
                      Qt::LeftButton);
    QCOMPARE(install.size(), 1);
    // The signal carries the download address first and the signature second, both as the feed
    // spelled them, so what is installed is the release the user was shown.
    QCOMPARE(install.constFirst(),
             (QList<QVariant> {QStringLiteral("https://downloads.test/veltrane-2.2.0.flatpak"),
                               QStringLiteral("c2lnbmF0dXJl")}));
    QCOMPARE(finished.constFirst().constFirst().toInt(), int(QDialog::Accepted));
    QCOMPARE(GSettings().skippedVersions(), QStringList());
}

void TestUpdaterDialog::remindAndCloseStoreNothing()
{
    UpdaterDialog remind(&m_feed);
    QSignalSpy remindInstall(&remind, &UpdaterDialog::installUpdateClicked);
    remind.show();
    QTest::mouseClick(remind.findChild<QPushButton *>(QStringLiteral("remindMeLaterButton")),
                      Qt::LeftButton);
    QCOMPARE(remind.result(), int(QDialog::Rejected));
    // A dialog that has not finished also reports Rejected, so the result alone would not show
    // that the click did anything; being hidden does.
    QVERIFY(!remind.isVisible());

    UpdaterDialog closed(&m_feed);
    QSignalSpy closedInstall(&closed, &UpdaterDialog::installUpdateClicked);
    closed.show();
    QVERIFY(closed.close());
    QCOMPARE(closed.result(), int(QDialog::Rejected));

    // Neither way out may ask for an install or mark the version as skipped, so that the same
    // release can be offered again.
    QCOMPARE(remindInstall.size() + closedInstall.size(), 0);
    QCOMPARE(GSettings().skippedVersions(), QStringList());
}

// The test class is declared in a .cpp file, so the include after this line must stay: it brings
// in the meta-object code through which Qt Test finds the slots.
VELTRANE_TEST_WIDGETS_MAIN(TestUpdaterDialog)
#include "tst_updaterdialog.moc"
