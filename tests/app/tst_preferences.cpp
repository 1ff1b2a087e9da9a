/*
 * Drives a real Preferences dialog through its widgets, found by object name, and then reads back
 * what reached the settings store and the loopback server. The server and the metrics address are
 * set up once. Before each test the stored keys are removed, consent is switched on, a new metrics
 * client is started and the folder dialog is replaced by a runner that records the request and
 * returns a prepared answer. A test therefore puts its values in the store, or its answer in
 * m_folderAnswer, before it opens the dialog or clicks, and checks the store after.
 */
#include "gcolorbutton.h"
#include "gfiledialog.h"
#include "globalsettings.h"
#include "gsettings.h"
#include "loopbackserver.h"
#include "metrics.h"
#include "preferences.h"
#include "testmain.h"
#include "trackingagreement.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSslConfiguration>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

#include <functional>

namespace {

using Closing = std::function<void(Preferences &)>;

// Not empty, so that the client made in init() has an id to report with; the tests for a build
// that sends nothing use an empty id or no client.
const QString testTrackingId = QStringLiteral("12345678");
const QString gridColor1Key = QStringLiteral("gridColor1");
const QString gridColor2Key = QStringLiteral("gridColor2");
const QString customExporterPathKey = QStringLiteral("customExporterPath");

// Looks up by class and object name together, so a widget that keeps its name but changes its
// class is not found either. Callers use the result directly, and the warning is what tells which
// name was asked for.
template<typename Widget> Widget *child(const Preferences &dialog, const char *name)
{
    auto *widget = dialog.findChild<Widget *>(QLatin1String(name));
    if (!widget)
        qWarning("no widget %s", name);
    return widget;
}

// Reads through a new GlobalSettings each time, not through an object the dialog holds. An invalid
// result means the key is absent, which the tests tell apart from a stored false or a stored empty
// string.
QVariant stored(const QString &key)
{
    return GlobalSettings().value(key);
}

// The consent records ("opt") the server received.
QStringList consentRecords(const LoopbackServer &server)
{
    QStringList records;
    for (const LoopbackRequest &request : server.requests()) {
        // A body that is not a JSON object gives an empty object here, so it is passed over just
        // like a record without "opt". Other statistics posted to the server thus don't disturb
        // the comparison.
        const QJsonObject record = QJsonDocument::fromJson(request.body).object();
        if (record.contains(QStringLiteral("opt")))
            records << record.value(QStringLiteral("opt")).toString();
    }
    return records;
}

} // namespace

// Lets a Closing be the type of a test data column; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Closing)

// The preferences dialog against the real settings store and a statistics
// client that posts to a loopback server: when each value is stored, the
// grid colours that only "Ok" stores, the folder dialog, the consent text
// and the form's names and order.
class TestPreferences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void gridColoursWaitForOk_data();
    void gridColoursWaitForOk();
    void gridColoursShowTheStoredOrDefaultColour_data();
    void gridColoursShowTheStoredOrDefaultColour();
    void updateOptionsAreStoredWhenClicked_data();
    void updateOptionsAreStoredWhenClicked();
    void optOutIsStoredAndReportedAtOnce();
    void buildThatSendsNothingTakesNoConsent_data();
    void buildThatSendsNothingTakesNoConsent();
    void customExporterPathIsStoredAtEveryChange();
    void chosenFolderIsShownAndStored();
    void cancelledFolderDialogChangesNothing();
    void consentTextNamesWhatIsSentAndTheIdentifier();
    void formKeepsItsNamesTextsAndOrder();
    void secondOpeningShowsTheValuesOfTheFirst();

private:
    LoopbackServer m_server;
    // Filled by the runner set in init(), one entry for each time the dialog under test asks for a
    // folder.
    QList<GFileDialog::Request> m_folderRequests;
    // Without a value it stands for a cancelled dialog, which is the state init() leaves it in.
    std::optional<QStringList> m_folderAnswer;
};

void TestPreferences::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    // This is the default for the whole process, so code that sets no TLS configuration of its own
    // accepts the server's certificate.
    QSslConfiguration::setDefaultConfiguration(m_server.trustingConfiguration());
    m_server.setRoute(QStringLiteral("/p"), LoopbackResponse());
    // Has to come after start(), as the address is that of the running server, and before init()
    // creates the first client.
    Metrics::setAnalyticsUrlOverride(m_server.url(LoopbackServer::Https, QStringLiteral("/p")));
    // The update options need a web site to check.
    qputenv("VELTRANE_WEB_BASE_URL", "https://www.veltrane.test");
}

void TestPreferences::init()
{
    // The store outlives a single test, so the keys are removed here instead of being taken as
    // absent. Several tests check that a key stays missing until something writes it.
    GlobalSettings settings;
    for (const QString &key :
         {gridColor1Key, gridColor2Key, customExporterPathKey, QStringLiteral("autoUpdatesEnabled"),
          QStringLiteral("enableBetaUpdates")})
        settings.remove(key);
    // Set again for each test because the opt-out test leaves it off, and before the client is
    // created, so that the client starts with consent given.
    settings.setSendStatisticsEnabled(true);
    Metrics::initialize(testTrackingId);
    Metrics::instance()->startSending();
    // Comes after the client has started, so that requests already received, from this start or
    // from an earlier test, are not counted.
    m_server.clearRequests();
    m_folderRequests.clear();
    m_folderAnswer.reset();
    // The runner answers at once, without a window. It captures this test object, so cleanup()
    // takes it away again.
    GFileDialog::setRunner([this](const GFileDialog::Request &request) {
        m_folderRequests << request;
        return m_folderAnswer;
    });
}

void TestPreferences::cleanup()
{
    GFileDialog::setRunner({});
    Metrics::destroyInstance();
}

void TestPreferences::cleanupTestCase()
{
    Metrics::setAnalyticsUrlOverride(QUrl());
}

// "close" is the way the dialog is closed; "kept" says whether the colours from before the dialog
// must survive it.
void TestPreferences::gridColoursWaitForOk_data()
{
    QTest::addColumn<Closing>("close");
    QTest::addColumn<bool>("kept");

    QTest::newRow("Ok stores") << Closing([](Preferences &dialog) {
        QTest::mouseClick(child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
    }) << false;
    // The key goes to the line edit, not to the button: a line edit passes Return on, and QDialog
    // then clicks its default button.
    QTest::newRow("Enter acts as Ok") << Closing([](Preferences &dialog) {
        QTest::keyClick(child<QLineEdit>(dialog, "customExporterLineEdit"), Qt::Key_Return);
    }) << false;
    QTest::newRow("Escape keeps") << Closing([](Preferences &dialog) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }) << true;
    QTest::newRow("close button keeps")
        << Closing([](Preferences &dialog) { dialog.close(); }) << true;
}

void TestPreferences::gridColoursWaitForOk()
{
    QFETCH(Closing, close);
    QFETCH(bool, kept);

    // Only the first colour is stored beforehand. The rows that discard changes thereby cover both
    // cases: an old value that must stay and a missing key that must stay missing.
    GlobalSettings().setValue(gridColor1Key, 0xff102030u);
    Preferences dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    child<GColorButton>(dialog, "gridColor1")->setColor(QColor(0x40, 0x50, 0x60));
    // The alpha of 0x10 must not reach the store: the value expected after "Ok" is 0xff708090,
    // fully opaque.
    child<GColorButton>(dialog, "gridColor2")->setColor(QColor(0x70, 0x80, 0x90, 0x10));
    child<QLineEdit>(dialog, "customExporterLineEdit")->setFocus();
    close(dialog);
    QVERIFY(!dialog.isVisible());

    if (!kept) {
        // The result after "Ok" is 0, the value of QDialog::Rejected, so the stored colours are
        // what shows that "Ok" took effect.
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(stored(gridColor1Key).toUInt(), 0xff405060u);
        QCOMPARE(stored(gridColor2Key).toUInt(), 0xff708090u);
    } else {
        QCOMPARE(stored(gridColor1Key).toUInt(), 0xff102030u);
        QVERIFY(!stored(gridColor2Key).isValid());
    }
}

void TestPreferences::gridColoursShowTheStoredOrDefaultColour_data()
{
    QTest::addColumn<QVariant>("stored1");
    QTest::addColumn<QVariant>("stored2");
    QTest::addColumn<QRgb>("shown1");
    QTest::addColumn<QRgb>("shown2");

    // An invalid QVariant means that the key is left out, so this row shows the defaults: white
    // and the grey 0xc4c4c4.
    QTest::newRow("nothing stored")
        << QVariant() << QVariant() << QRgb(0xffffffff) << QRgb(0xffc4c4c4);
    QTest::newRow("stored colours")
        << QVariant(0xff000000u) << QVariant(0xff123456u) << QRgb(0xff000000) << QRgb(0xff123456);
    // The stored 0x00abcdef is shown as 0xffabcdef: the upper byte is replaced by full opacity,
    // whether it was 0 or 0x7f.
    QTest::newRow("alpha is ignored")
        << QVariant(0x00abcdefu) << QVariant(0x7f010203u) << QRgb(0xffabcdef) << QRgb(0xff010203);
}

void TestPreferences::gridColoursShowTheStoredOrDefaultColour()
{
    QFETCH(QVariant, stored1);
    QFETCH(QVariant, stored2);

    GlobalSettings settings;
    if (stored1.isValid())
        settings.setValue(gridColor1Key, stored1);
    if (stored2.isValid())
        settings.setValue(gridColor2Key, stored2);
    // The dialog is never shown, so the colours have to be loaded by the time its constructor
    // returns.
    const Preferences dialog(nullptr);
    QTEST(child<GColorButton>(dialog, "gridColor1")->color().rgba(), "shown1");
    QTEST(child<GColorButton>(dialog, "gridColor2")->color().rgba(), "shown2");
}

void TestPreferences::updateOptionsAreStoredWhenClicked_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("byDefault");

    QTest::newRow("automatic checks") << "autoUpdatesCheckBox"
                                      << "autoUpdatesEnabled" << true;
    QTest::newRow("beta updates") << "includeBetaUpdatesCheckBox"
                                  << "enableBetaUpdates" << false;
}

void TestPreferences::updateOptionsAreStoredWhenClicked()
{
    QFETCH(QString, box);
    QFETCH(QString, key);
    QFETCH(bool, byDefault);

    Preferences dialog(nullptr);
    dialog.show();
    auto *checkBox = child<QCheckBox>(dialog, box.toLatin1().constData());
    QCOMPARE(checkBox->isChecked(), byDefault);
    // Opening the dialog shows the default but must not write it; the key appears with the first
    // click.
    QVERIFY(!stored(key).isValid());

    checkBox->click();
    QCOMPARE(stored(key).toBool(), !byDefault);
    checkBox->click();
    QCOMPARE(stored(key).toBool(), byDefault);
    // Escape comes after both clicks to show that closing this way does not take back an option
    // stored by a click.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(stored(key).toBool(), byDefault);
}

void TestPreferences::optOutIsStoredAndReportedAtOnce()
{
    Preferences dialog(nullptr);
    dialog.show();
    auto *box = child<QCheckBox>(dialog, "sendStatisticsCheckBox");
    QVERIFY(box->isChecked());

    box->click();
    QVERIFY(!GSettings().sendStatisticsEnabled());
    QVERIFY(!Metrics::instance()->isEnabled());
    // The record travels over a real connection and arrives some time after the click, so this
    // waits for it, while the two checks above must hold at once.
    QTRY_COMPARE(consentRecords(m_server), QStringList {"out"});

    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!GSettings().sendStatisticsEnabled());
    // Still one "out": closing the dialog neither restores the consent nor reports the choice a
    // second time.
    QCOMPARE(consentRecords(m_server), QStringList {"out"});
}

void TestPreferences::buildThatSendsNothingTakesNoConsent_data()
{
    QTest::addColumn<bool>("client");

    QTest::newRow("a client without tracking id, as by default") << true;
    QTest::newRow("no client") << false;
}

// The consent stays stored; the box shows what is sent, which is nothing.
void TestPreferences::buildThatSendsNothingTakesNoConsent()
{
    QFETCH(bool, client);

    // init() has already made a client with a tracking id; it must go before the dialog is built,
    // so that the dialog meets the client of this row or none.
    Metrics::destroyInstance();
    if (client)
        Metrics::initialize(QString());
    Preferences dialog(nullptr);
    dialog.show();
    auto *box = child<QCheckBox>(dialog, "sendStatisticsCheckBox");
    QVERIFY(!box->isEnabled());
    QVERIFY(!box->isChecked());
    QCOMPARE(box->toolTip(), QStringLiteral("This build sends no usage statistics"));

    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(!box->isChecked());
    // The unchecked box must not be written back as a refusal: the consent set in init() is still
    // there after the dialog was opened and clicked.
    QVERIFY(GSettings().sendStatisticsEnabled());
    if (client)
        QVERIFY(Metrics::instance()->isEnabled());
}

void TestPreferences::customExporterPathIsStoredAtEveryChange()
{
    GlobalSettings().setValue(customExporterPathKey, QStringLiteral("/opt/exporters"));
    Preferences dialog(nullptr);
    dialog.show();
    auto *edit = child<QLineEdit>(dialog, "customExporterLineEdit");
    QCOMPARE(edit->text(), QStringLiteral("/opt/exporters"));

    edit->setFocus();
    // The cursor stands at the end of the loaded text, so the typed "/x" turns "/opt/exporters"
    // into "/opt/exporters/x".
    QTest::keyClicks(edit, QStringLiteral("/x"));
    QCOMPARE(stored(customExporterPathKey).toString(), QStringLiteral("/opt/exporters/x"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(stored(customExporterPathKey).toString(), QString());
    // An emptied field is stored as an empty string, and the key is not removed; the comparison
    // above would pass in both cases.
    QVERIFY(stored(customExporterPathKey).isValid());
}

void TestPreferences::chosenFolderIsShownAndStored()
{
    const QString folder = QStringLiteral("/srv/my exporters");
    // Must be set before the click, as the runner returns it while the click is still being
    // handled.
    m_folderAnswer = QStringList {folder};
    GlobalSettings().setValue(customExporterPathKey, QStringLiteral("/opt/exporters"));
    Preferences dialog(nullptr);
    dialog.show();
    QTest::mouseClick(child<QToolButton>(dialog, "customExporterButton"), Qt::LeftButton);

    QCOMPARE(m_folderRequests.size(), 1);
    const GFileDialog::Request request = m_folderRequests.constFirst();
    QCOMPARE(request.kind, GFileDialog::Kind::ExistingDirectory);
    QCOMPARE(request.parent, &dialog);
    QCOMPARE(request.caption, QStringLiteral("Select custom exporter base directory"));
    QCOMPARE(request.directory, QStringLiteral("/opt/exporters"));
    QVERIFY(request.options.testFlag(QFileDialog::ShowDirsOnly));
    QCOMPARE(child<QLineEdit>(dialog, "customExporterLineEdit")->text(), folder);
    QCOMPARE(stored(customExporterPathKey).toString(), folder);
}

void TestPreferences::cancelledFolderDialogChangesNothing()
{
    GlobalSettings().setValue(customExporterPathKey, QStringLiteral("/opt/exporters"));
    Preferences dialog(nullptr);
    dialog.show();
    // m_folderAnswer was left without a value, so the runner answers as if the user had cancelled;
    // the request is still recorded.
    QTest::mouseClick(child<QToolButton>(dialog, "customExporterButton"), Qt::LeftButton);

    QCOMPARE(m_folderRequests.size(), 1);
    QCOMPARE(child<QLineEdit>(dialog, "customExporterLineEdit")->text(),
             QStringLiteral("/opt/exporters"));
    QCOMPARE(stored(customExporterPathKey).toString(), QStringLiteral("/opt/exporters"));
}

void TestPreferences::consentTextNamesWhatIsSentAndTheIdentifier()
{
    const QString userId = GSettings().statisticsUUID();
    QCOMPARE(userId.size(), 32);
    const Preferences dialog(nullptr);
    const QString label = child<QLabel>(dialog, "trackingDescriptionLabel")->text();
    QCOMPARE(child<QCheckBox>(dialog, "sendStatisticsCheckBox")->toolTip(), label);

    QTextDocument shown;
    // Turns the label's markup into the text a user reads, so that tags can't split or hide the
    // words searched for. The link is looked for in the raw label instead, since plain text drops
    // its target.
    shown.setHtml(label);
    const QString plain = shown.toPlainText();
    QVERIFY(plain.startsWith(QStringLiteral("Please help us to improve Veltrane!")));
    QVERIFY2(!plain.contains(QStringLiteral("Do not track")), qPrintable(plain));
    QCOMPARE(plain.count(userId), 1);
    for (const QString &item : TrackingAgreement::carriedItems(userId))
        QVERIFY2(plain.contains(item), qPrintable(item));
    QVERIFY(label.contains(QStringLiteral("<a href=\"https://")));
    QVERIFY(plain.contains(QStringLiteral("Please check our privacy policy for details.")));
}

void TestPreferences::formKeepsItsNamesTextsAndOrder()
{
    Preferences dialog(nullptr);
    QCOMPARE(dialog.objectName(), QStringLiteral("Preferences"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Preferences"));
    auto *tabs = child<QTabWidget>(dialog, "tabWidget");
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Settings"));
    // The doubled ampersand is shown as a single one; alone it would mark a keyboard shortcut.
    QCOMPARE(tabs->tabText(1), QStringLiteral("Updates && Privacy"));
    auto *ok = child<QPushButton>(dialog, "okButton");
    QCOMPARE(ok->text(), QStringLiteral("Ok"));
    // The button is made the default explicitly, which is what lets Enter act as "Ok" although
    // autoDefault is off.
    QVERIFY(ok->isDefault());
    QVERIFY(!ok->autoDefault());
    QCOMPARE(child<QCheckBox>(dialog, "sendStatisticsCheckBox")->text(),
             QStringLiteral("Enable data collection"));

    const QStringList order {"tabWidget",
                             "gridColor1",
                             "gridColor2",
                             "customExporterLineEdit",
                             "customExporterButton",
                             "autoUpdatesCheckBox",
                             "includeBetaUpdatesCheckBox",
                             "sendStatisticsCheckBox",
                             "okButton"};
    // The focus chain is a ring that also holds widgets not listed above, such as inner parts of
    // the tabs. The walk starts at the tab widget, notes each listed name the first time it is met
    // and stops when it is back at the start.
    QStringList chain;
    QWidget *widget = tabs;
    do {
        if (order.contains(widget->objectName()) && !chain.contains(widget->objectName()))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != tabs);
    QCOMPARE(chain, order);
}

void TestPreferences::secondOpeningShowsTheValuesOfTheFirst()
{
    {
        // The inner block destroys the first dialog before the second is built, so the values can
        // only come from the store. The beta option is written by its click, the colour by "Ok".
        Preferences first(nullptr);
        first.show();
        child<QCheckBox>(first, "includeBetaUpdatesCheckBox")->click();
        child<GColorButton>(first, "gridColor2")->setColor(Qt::red);
        child<QPushButton>(first, "okButton")->click();
    }
    const Preferences second(nullptr);
    QVERIFY(child<QCheckBox>(second, "includeBetaUpdatesCheckBox")->isChecked());
    QCOMPARE(child<GColorButton>(second, "gridColor2")->color(), QColor(Qt::red));
}

VELTRANE_TEST_WIDGETS_MAIN(TestPreferences)
#include "tst_preferences.moc"
