/*
 * Runs real download dialogs against a local HTTP and HTTPS server and compares what is left
 * afterwards: the dialog's result, the files in the downloads folder and the texts of the message
 * boxes. The routes shared by the tests are set up once, while folder, messages and request log
 * are reset before each test row. Most tests go through run(), which shows a dialog and waits
 * until it closes; those that must act on an open dialog build their own. Message boxes are handed
 * to a callback that records them, so no test waits for a click.
 */
#include "downloaddialog.h"
#include "filesizelimit.h"
#include "loopbackserver.h"
#include "onlineaccess.h"
#include "onlinemessagebox.h"
#include "testmain.h"
#include "testpackage.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QStandardPaths>

namespace {

// The last part of this path is also the file name that a successful download is expected to have.
const QString packagePath = QStringLiteral("/pkg/veltrane-2.2.flatpak");

// init() deletes whatever folder this returns, with its contents, so it must resolve to a place
// meant for the tests.
QString downloadsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

// A file that cannot be opened reads as empty, so a missing download fails the comparison with the
// package bytes.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names in the downloads folder, sorted.
QStringList savedNames()
{
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be
    // noticed. A folder that does not exist gives an empty list.
    return QDir(downloadsFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// Downloads against the loopback server: what is saved, under which name,
// and what the user is told when the network, the signature or the disk
// fails.
class TestDownloadDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void download_data();
    void download();
    void signature_data();
    void signature();
    void refusedNameSendsNothing_data();
    void refusedNameSendsNothing();
    void existingFilesAreKept();
    void failedSaveIsReported();
    void packageOverTheFileSizeLimitIsReportedWithTheReason();
    void abortMidBody();
    void refusedDownloadClosesItsConnectionBeforeTheBox();
    void progressCountsAboveTwoGiB_data();
    void progressCountsAboveTwoGiB();

private:
    // The boxes go to m_messages as "kind|text|informative text".
    void recordMessages();

    struct Outcome
    {
        // Neither QDialog::Rejected (0) nor QDialog::Accepted (1), so a dialog that did not close
        // in time fails either comparison.
        int result = -1;
        // One entry for each downloadFinished signal, so a missing or repeated announcement shows
        // up.
        QStringList finishedPaths;
    };
    // Runs one dialog until it closes.
    Outcome run(const QString &downloadUrl, const QString &publicKey, const QString &signature);
    QString url(LoopbackServer::Listener listener, const QString &path,
                const QString &query = QString()) const
    {
        return m_server.url(listener, path, query).toString();
    }

    // Routes stay for the whole run; init() clears the request log but not the routes.
    LoopbackServer m_server;
    TestPackage m_package;
    QStringList m_messages;
};

void TestDownloadDialog::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Veltrane"));
    recordMessages();
    // Started before the routes are set, as two of the redirects below embed addresses of its
    // listeners.
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    // The default configuration applies to connections made from here on, so the dialog accepts
    // the loopback certificate without being told about the test.
    QSslConfiguration::setDefaultConfiguration(m_server.trustingConfiguration());

    m_server.setRoute(packagePath, {200, {}, m_package.bytes, 0, false});
    // The redirecting addresses end in .deb and their target in .flatpak, so the saved name tells
    // which of the two it was taken from.
    m_server.setRoute(QStringLiteral("/relative/veltrane-2.2.deb"),
                      LoopbackResponse::redirect("../pkg/veltrane-2.2.flatpak"));
    m_server.setRoute(QStringLiteral("/absolute/veltrane-2.2.deb"),
                      LoopbackResponse::redirect(url(LoopbackServer::Https, packagePath).toUtf8()));
    // Redirects to itself, so the download can end only through a limit on redirects.
    m_server.setRoute(QStringLiteral("/loop/veltrane-2.2.deb"),
                      LoopbackResponse::redirect("/loop/veltrane-2.2.deb"));
    m_server.setRoute(QStringLiteral("/insecure/veltrane-2.2.deb"),
                      LoopbackResponse::redirect(url(LoopbackServer::Http, packagePath).toUtf8()));
    QByteArray tampered = m_package.bytes;
    // Flips the lowest bit of one byte, for example 0x41 to 0x40. The length stays the same, so
    // the signature check is what has to notice. The package must be longer than 4096 bytes for
    // this.
    tampered[4096] = char(tampered[4096] ^ 0x01);
    m_server.setRoute(QStringLiteral("/tampered/veltrane-2.2.deb"), {200, {}, tampered, 0, false});
    // Late enough that the reply's progress signal, which comes at most every
    // 150 ms after the request, is not held back.
    m_server.setRoute(QStringLiteral("/stall/veltrane-2.2.deb"),
                      {200, {}, m_package.bytes, 400, false, 8 * 1024});
}

// Installs the recording callback. It is called once at the start and again after a test that put
// its own callback in place.
void TestDownloadDialog::recordMessages()
{
    OnlineMessageBox::setPresenter(
        [this](OnlineMessageBox::Kind kind, const QString &text, const QString &informative) {
            m_messages << (kind == OnlineMessageBox::Critical ? QStringLiteral("critical|")
                                                              : QStringLiteral("information|"))
                    + text + QLatin1Char('|') + informative;
        });
}

// Gives each test row an empty downloads folder and empty logs.
void TestDownloadDialog::init()
{
    m_messages.clear();
    m_server.clearRequests();
    QDir(downloadsFolder()).removeRecursively();
    // failedSaveIsReported() leaves a plain file where the folder belongs. removeRecursively()
    // does not remove that, and mkpath() would then fail.
    QFile::remove(downloadsFolder());
    QVERIFY(QDir().mkpath(downloadsFolder()));
}

void TestDownloadDialog::cleanupTestCase()
{
    // The callback holds a pointer to this object, so it is dropped before the object goes away.
    OnlineMessageBox::setPresenter({});
}

TestDownloadDialog::Outcome TestDownloadDialog::run(const QString &downloadUrl,
                                                    const QString &publicKey,
                                                    const QString &signature)
{
    DownloadDialog dialog(downloadUrl, publicKey, signature);
    // Both spies are connected before show(), so a dialog that closes right away is still counted.
    QSignalSpy finished(&dialog, &QDialog::finished);
    QSignalSpy downloaded(&dialog, &DownloadDialog::downloadFinished);
    dialog.show();
    Outcome outcome;
    // After 20 seconds without a result the outcome is returned with -1, and the dialog is
    // destroyed on the way out.
    if (!QTest::qWaitFor([&] { return !finished.isEmpty(); }, 20000))
        return outcome;
    outcome.result = finished.constFirst().constFirst().toInt();
    for (const QList<QVariant> &arguments : qAsConst(downloaded))
        outcome.finishedPaths << arguments.constFirst().toString();
    return outcome;
}

void TestDownloadDialog::download_data()
{
    // An empty savedName marks a row that must fail; message is then the start of the expected box
    // text. Rows that succeed leave message empty, as no box may appear.
    QTest::addColumn<QString>("downloadUrl");
    QTest::addColumn<QString>("savedName");
    QTest::addColumn<QString>("message");

    // Just the beginning of the text: in several rows the reason after the last bar is left open,
    // and download() only asks that there is one.
    const QString failed = QStringLiteral("critical|Download failed|");
    QTest::newRow("https") << url(LoopbackServer::Https, packagePath)
                           << QStringLiteral("veltrane-2.2.flatpak") << QString();
    QTest::newRow("http") << url(LoopbackServer::Http, packagePath)
                          << QStringLiteral("veltrane-2.2.flatpak") << QString();
    // The query contains a name of its own, which must not find its way into the file name.
    QTest::newRow("query left out of the name")
        << url(LoopbackServer::Https, packagePath, QStringLiteral("arch=x86_64&name=evil"))
        << QStringLiteral("veltrane-2.2.flatpak") << QString();
    QTest::newRow("relative redirect keeps the first name")
        << url(LoopbackServer::Https, QStringLiteral("/relative/veltrane-2.2.deb"))
        << QStringLiteral("veltrane-2.2.deb") << QString();
    // Starts on plain http and is sent on to https, which is allowed; the "https to http" row
    // tries the opposite direction.
    QTest::newRow("absolute redirect")
        << url(LoopbackServer::Http, QStringLiteral("/absolute/veltrane-2.2.deb"))
        << QStringLiteral("veltrane-2.2.deb") << QString();
    QTest::newRow("redirect loop")
        << url(LoopbackServer::Https, QStringLiteral("/loop/veltrane-2.2.deb")) << QString()
        << failed + QStringLiteral("Too many redirects");
    QTest::newRow("https to http")
        << url(LoopbackServer::Https, QStringLiteral("/insecure/veltrane-2.2.deb")) << QString()
        << failed;
    // No route is set for this path.
    QTest::newRow("404") << url(LoopbackServer::Https, QStringLiteral("/missing/veltrane-2.2.deb"))
                         << QString() << failed;
    QTest::newRow("untrusted certificate")
        << url(LoopbackServer::UntrustedHttps, packagePath) << QString() << failed;
    // The transfer itself succeeds here, so the box reports a failed verification and not a failed
    // download.
    QTest::newRow("one byte changed")
        << url(LoopbackServer::Https, QStringLiteral("/tampered/veltrane-2.2.deb")) << QString()
        << QStringLiteral("critical|Failed to verify download|Please try again later.");
}

void TestDownloadDialog::download()
{
    QFETCH(QString, downloadUrl);
    QFETCH(QString, savedName);
    QFETCH(QString, message);

    const Outcome outcome = run(downloadUrl, m_package.publicKey, m_package.signature);
    // The failing rows: dialog rejected, nothing announced, no file left, not even a partial one,
    // and exactly one box.
    if (savedName.isEmpty()) {
        QCOMPARE(outcome.result, int(QDialog::Rejected));
        QCOMPARE(outcome.finishedPaths, QStringList());
        QCOMPARE(savedNames(), QStringList());
        // Waits, since the box may come after the dialog has closed.
        QTRY_COMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.constFirst().startsWith(message), qPrintable(m_messages.constFirst()));
        // A text that ends in the bar would be a box without a reason.
        QVERIFY(!m_messages.constFirst().endsWith(QLatin1Char('|')));
    } else {
        const QString path = QDir(downloadsFolder()).filePath(savedName);
        // Compared first, so that an unexpected box shows its text in the test output.
        QCOMPARE(m_messages, QStringList());
        QCOMPARE(outcome.result, int(QDialog::Accepted));
        QCOMPARE(outcome.finishedPaths, QStringList {path});
        QCOMPARE(savedNames(), QStringList {savedName});
        QVERIFY(readFile(path) == m_package.bytes);
    }
    // Nothing ever reaches the plain listener from an https download.
    if (downloadUrl.startsWith(QLatin1String("https:"))) {
        // This also covers redirects: had the "https to http" row followed its redirect, an
        // insecure request would be in the log.
        for (const LoopbackRequest &request : m_server.requests())
            QVERIFY(request.secure);
    }
}

void TestDownloadDialog::signature_data()
{
    QTest::addColumn<QString>("publicKey");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<bool>("saved");

    // A package of its own, while the server sends the bytes of m_package. The "valid" row
    // therefore relies on every TestPackage having the same bytes and a matching key and
    // signature.
    const TestPackage package;
    QString wrapped = package.signature;
    // The later position goes first, so that 30 still counts from the original text. The 88
    // characters end up in lines of 30, 30 and 28.
    wrapped.insert(60, QLatin1Char('\n')).insert(30, QStringLiteral("\r\n"));
    QString flipped = package.signature;
    // Swaps in another letter of the Base64 alphabet, with B for the case that an A is already
    // there. The text stays decodable and of the same length.
    flipped[10] = flipped.at(10) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');

    QTest::newRow("valid") << package.publicKey << package.signature << true;
    QTest::newRow("signature with line breaks") << package.publicKey << wrapped << true;
    QTest::newRow("signature changed") << package.publicKey << flipped << false;
    QTest::newRow("other key") << TestPackage::otherPublicKey() << package.signature << false;
    QTest::newRow("empty signature") << package.publicKey << QString() << false;
    // 80 Base64 characters hold 60 bytes, four fewer than a signature has.
    QTest::newRow("short signature") << package.publicKey << package.signature.left(80) << false;
    QTest::newRow("empty key") << QString() << package.signature << false;
    QTest::newRow("long key") << package.publicKey + QStringLiteral("AAAA") << package.signature
                              << false;
    // Neither character belongs to the Base64 alphabet, so there is nothing to decode.
    QTest::newRow("not Base64") << QStringLiteral("%%%%") << QStringLiteral("!!!!") << false;
}

// A key or signature of any wrong length is a failed check in the dialog,
// never an exception that leaves it open.
void TestDownloadDialog::signature()
{
    QFETCH(QString, publicKey);
    QFETCH(QString, signature);
    QFETCH(bool, saved);

    // The same bytes are downloaded in each row; what varies is the key and signature given to the
    // dialog.
    const Outcome outcome = run(url(LoopbackServer::Https, packagePath), publicKey, signature);
    QCOMPARE(outcome.result, int(saved ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(savedNames(),
             saved ? QStringList {QStringLiteral("veltrane-2.2.flatpak")} : QStringList());
    // The full text is compared, and it is the same for every kind of bad key or signature.
    QCOMPARE(m_messages,
             saved ? QStringList()
                   : QStringList {QStringLiteral(
                       "critical|Failed to verify download|Please try again later. If the problem "
                       "persists, please contact support@veltrane.org.")});
}

// Addresses whose last part, once percent-decoded, is no acceptable file name.
void TestDownloadDialog::refusedNameSendsNothing_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("empty") << QStringLiteral("/pkg/");
    QTest::newRow("dot") << QStringLiteral("/pkg/.");
    QTest::newRow("dot dot") << QStringLiteral("/pkg/..");
    // Decodes to "..", the parent folder.
    QTest::newRow("encoded dot dot") << QStringLiteral("/pkg/%2E%2E");
    // Decodes to "x/..", so a check of the still encoded text would miss the "..".
    QTest::newRow("encoded slash to dot dot") << QStringLiteral("/pkg/x%2F..");
    // Command line tools would read a name like this as an option.
    QTest::newRow("leading dash") << QStringLiteral("/pkg/-y.deb");
    QTest::newRow("newline") << QStringLiteral("/pkg/a%0Ab.deb");
    // Decodes to an escape character followed by "[31m", which switches a terminal to red text.
    QTest::newRow("escape") << QStringLiteral("/pkg/a%1B%5B31mb.deb");
    // The three bytes are U+202E in UTF-8. Text after it is displayed backwards, so this .flatpak
    // would appear as "akaptalf.deb".
    QTest::newRow("right-to-left override") << QStringLiteral("/pkg/a%E2%80%AEbed.flatpak");
}

void TestDownloadDialog::refusedNameSendsNothing()
{
    QFETCH(QString, path);

    // The path is appended as text, so that its escapes and dots reach the dialog as written.
    const QString downloadUrl = url(LoopbackServer::Https, QString()) + path;
    const Outcome outcome = run(downloadUrl, m_package.publicKey, m_package.signature);
    QCOMPARE(outcome.result, int(QDialog::Rejected));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.constFirst().startsWith(QStringLiteral("critical|Failed to save update|")),
             qPrintable(m_messages.constFirst()));
    // The name is judged before anything is sent: not even a refused request may reach the server.
    QCOMPARE(m_server.requests().size(), 0);
    QCOMPARE(savedNames(), QStringList());
}

// With the plain name and "(1)" both taken, the download has to go on to "(2)", placed before the
// suffix.
void TestDownloadDialog::existingFilesAreKept()
{
    const QDir folder(downloadsFolder());
    for (const QString &name :
         {QStringLiteral("veltrane-2.2.flatpak"), QStringLiteral("veltrane-2.2 (1).flatpak")}) {
        // The file object ends with each turn of the loop, which writes out and closes the file
        // before the dialog looks at the folder.
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }

    const Outcome outcome
        = run(url(LoopbackServer::Https, packagePath), m_package.publicKey, m_package.signature);
    const QString path = folder.filePath(QStringLiteral("veltrane-2.2 (2).flatpak"));
    QCOMPARE(outcome.finishedPaths, QStringList {path});
    QVERIFY(readFile(path) == m_package.bytes);
    // The old contents prove that neither file was overwritten or replaced.
    QCOMPARE(readFile(folder.filePath(QStringLiteral("veltrane-2.2.flatpak"))), QByteArray("kept"));
    QCOMPARE(readFile(folder.filePath(QStringLiteral("veltrane-2.2 (1).flatpak"))),
             QByteArray("kept"));
}

// A downloads folder that cannot be made (a file stands in its place) is
// reported and never announced as a saved update.
void TestDownloadDialog::failedSaveIsReported()
{
    // init() has just made the folder; it has to go before a file can take its name.
    QVERIFY(QDir(downloadsFolder()).removeRecursively());
    QFile blocker(downloadsFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const Outcome outcome
        = run(url(LoopbackServer::Https, packagePath), m_package.publicKey, m_package.signature);
    QCOMPARE(outcome.result, int(QDialog::Rejected));
    QCOMPARE(outcome.finishedPaths, QStringList());
    // The path in the text is the folder, not the package file. "Not a directory" is the system's
    // wording for ENOTDIR.
    QCOMPARE(m_messages,
             QStringList {QStringLiteral("critical|Failed to save update|Failed to "
                                         "write update to %1: Not a directory")
                              .arg(downloadsFolder())});
}

// The save stops half way through the package: nothing is left in the
// downloads folder, and the box says why.
void TestDownloadDialog::packageOverTheFileSizeLimitIsReportedWithTheReason()
{
    // Declared outside the block so that the outcome outlives the limit, which is confined to the
    // download; the checks run without it.
    Outcome outcome;
    {
        const FileSizeLimit limit(m_package.bytes.size() / 2);
        outcome = run(url(LoopbackServer::Https, packagePath), m_package.publicKey,
                      m_package.signature);
    }
    QCOMPARE(outcome.result, int(QDialog::Rejected));
    QCOMPARE(outcome.finishedPaths, QStringList());
    // Unlike the text for an unusable folder, this one names the package file. "File too large" is
    // the system's wording for EFBIG.
    QCOMPARE(
        m_messages,
        QStringList {
            QStringLiteral("critical|Failed to save update|Failed to "
                           "write update to %1: File too large")
                .arg(QDir(downloadsFolder()).filePath(QStringLiteral("veltrane-2.2.flatpak")))});
    QCOMPARE(savedNames(), QStringList());
}

// Aborts while part of the body has arrived and the rest is still held back by the server.
void TestDownloadDialog::abortMidBody()
{
    DownloadDialog dialog(url(LoopbackServer::Https, QStringLiteral("/stall/veltrane-2.2.deb")),
                          m_package.publicKey, m_package.signature);
    QSignalSpy finished(&dialog, &QDialog::finished);
    QSignalSpy downloaded(&dialog, &DownloadDialog::downloadFinished);
    dialog.show();
    auto *progressBar = dialog.findChild<QProgressBar *>(QStringLiteral("progressBar"));
    QVERIFY(progressBar);
    // The bar counts in KiB, so a value of 1 means that at least 1024 bytes are in and the abort
    // falls inside the body.
    QTRY_VERIFY(progressBar->value() >= 1);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("progressLabel"))->text().isEmpty(), false);

    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("abortButton")),
                      Qt::LeftButton);
    // Checked without waiting: the click itself must close the dialog. The box may follow later,
    // hence the waiting comparison for the messages.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.constFirst().constFirst().toInt(), int(QDialog::Rejected));
    QTRY_COMPARE(m_messages,
                 QStringList {QStringLiteral("critical|Download failed|Operation canceled")});
    // The saved-file report is queued: deliver what was posted before looking.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(downloaded.size(), 0);
    QCOMPARE(savedNames(), QStringList());
}

// The box waits for the user, as a modal box runs the event loop until
// answered; the refused reply's connection is closed by then.
void TestDownloadDialog::refusedDownloadClosesItsConnectionBeforeTheBox()
{
    LoopbackResponse endless;
    endless.body = QByteArray(64 * 1024, 'e');
    // 2^40 bytes, 1 TiB, is far more than the test could receive, so the transfer must be ended by
    // the dialog's own limit.
    endless.streamedSize = qint64(1) << 40;
    m_server.setRoute(QStringLiteral("/endless/veltrane-2.2.deb"), endless);
    bool closedWhileShown = false;
    // Replaces the recording callback by one that stays "open" for up to five seconds while it
    // waits for the server to have no connection left. It records the text without the kind, so
    // the expected message below has no "critical|".
    OnlineMessageBox::setPresenter([this, &closedWhileShown](OnlineMessageBox::Kind,
                                                             const QString &text,
                                                             const QString &informative) {
        m_messages << text + QLatin1Char('|') + informative;
        closedWhileShown
            = QTest::qWaitFor([this] { return m_server.openConnections() == 0; }, 5000);
    });
    // Created after closedWhileShown and so destroyed before it. The callback that refers to this
    // local variable is replaced even when a check leaves the test early.
    const auto restore = qScopeGuard([this] { recordMessages(); });

    DownloadDialog dialog(url(LoopbackServer::Http, QStringLiteral("/endless/veltrane-2.2.deb")),
                          m_package.publicKey, m_package.signature);
    OnlineLimits limits = OnlineLimits::forDownloads();
    // 1 MiB, which the expected message repeats as "over 1.00 MiB". It is set before show(), so it
    // holds before the event loop delivers any data.
    limits.bodyCap = 1024 * 1024;
    dialog.findChild<OnlineAccess *>()->setLimits(limits);
    dialog.show();
    QTRY_COMPARE_WITH_TIMEOUT(
        m_messages, QStringList {QStringLiteral("Download failed|Reply too large: over 1.00 MiB")},
        20000);
    // The callback runs inside the wait above, and its own wait is over before that comparison
    // looks again, so the flag has its final value here.
    QVERIFY(closedWhileShown);
}

// Bytes go in, the bar is expected in whole KiB and the label in a readable unit. QProgressBar
// takes int values, so 2 GiB in bytes, 2147483648, would be one too many, while in KiB it is
// 2097152.
void TestDownloadDialog::progressCountsAboveTwoGiB_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("label");

    const qint64 gib = qint64(1) << 30;
    // 1536 bytes are 1.5 KiB: the bar rounds down to 1, the label keeps the fraction.
    QTest::newRow("small") << qint64(1536) << qint64(4096) << 1 << 4
                           << QStringLiteral("1.50 KiB / 4.00 KiB");
    QTest::newRow("above 2 GiB") << 2 * gib << 3 * gib << 2 * 1024 * 1024 << 3 * 1024 * 1024
                                 << QStringLiteral("2.00 GiB / 3.00 GiB");
    // Cut to 32 bits, 5 GiB would turn into 1 GiB, a plausible but wrong figure that the row
    // before could not reveal.
    QTest::newRow("above 4 GiB") << 5 * gib << 6 * gib << 5 * 1024 * 1024 << 6 * 1024 * 1024
                                 << QStringLiteral("5.00 GiB / 6.00 GiB");
}

// Calls downloadProgress() directly with made-up figures, so no gigabytes have to be transferred.
void TestDownloadDialog::progressCountsAboveTwoGiB()
{
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(int, value);
    QFETCH(int, maximum);
    QFETCH(QString, label);

    LoopbackResponse silent;
    // The server does not answer, so no real progress can overwrite the figures under test.
    silent.never = true;
    m_server.setRoute(QStringLiteral("/silent/veltrane.deb"), silent);
    DownloadDialog dialog(url(LoopbackServer::Http, QStringLiteral("/silent/veltrane.deb")),
                          m_package.publicKey, m_package.signature);
    // Fixes the decimal point as '.', whatever the locale of the machine is.
    dialog.setLocale(QLocale::c());
    dialog.downloadProgress(received, total);
    const auto *progressBar = dialog.findChild<QProgressBar *>(QStringLiteral("progressBar"));
    QCOMPARE(progressBar->maximum(), maximum);
    QCOMPARE(progressBar->value(), value);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("progressLabel"))->text(), label);
}

VELTRANE_TEST_WIDGETS_MAIN(TestDownloadDialog)
#include "tst_downloaddialog.moc"
