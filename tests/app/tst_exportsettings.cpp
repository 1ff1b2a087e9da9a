/*
 * Tests the export settings panel, with its exporter list and loader download link, against a
 * registry filled once from five small exporter descriptions written to a temporary folder. Each
 * test gets a fresh panel and a fresh document, which stay apart until the test calls setModel().
 * The tests then drive the exporter box by key or by its activated signal and compare three
 * things: the document's exporter name, the link text, and the number of exporterChanged signals.
 * Signal counts depend on when the spy is made, because a new panel also announces its first
 * exporter from a timer.
 */
#include "elementlistmodel.h"
#include "exporter.h"
#include "exporterfolder.h"
#include "exporterregistry.h"
#include "exportsettings.h"
#include "gcombobox.h"
#include "hostiletexts.h"
#include "madevalues.h"
#include "modalanswer.h"
#include "paneltestsupport.h"
#include "testmain.h"
#include "urlprovider.h"
#include "urlrecorder.h"

#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QUrlQuery>

using namespace PanelTestSupport;

class TestExportSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void loaderAddressCarriesExporter_data();
    void loaderAddressCarriesExporter();
    void listsByDisplayNameThenName();
    void linkFilledByTheTimerAndOpenedThroughDesktop();
    void newDocumentTakesFirstExporter();
    void choosingExporterIsNoUndoStep();
    void unknownExporterIsNamedAndKept();
    void unknownExporterNamesShowWithinTheCap();
    void documentDestroyedWhileShownIsForgotten();

private:
    QString linkText(const QString &exporterName) const;
    // Looked up by object name at each call, because init() replaces the panel and a kept pointer
    // would go stale.
    GComboBox *combo() const
    {
        return m_settings->findChild<GComboBox *>(QStringLiteral("exporterComboBox"));
    }
    QLabel *downloadLabel() const
    {
        return m_settings->findChild<QLabel *>(QStringLiteral("downloadLabel"));
    }

    // A member, so that the folder lasts as long as the test object and not just initTestCase().
    QTemporaryDir m_exporters;
    PanelFixture m_fixture;
    std::unique_ptr<ExportSettings> m_settings;
    std::unique_ptr<ElementListModel> m_document;
};

void TestExportSettings::initTestCase()
{
    QVERIFY(m_exporters.isValid());
    // The service's address is a build setting, empty in a plain build.
    qputenv("VELTRANE_API_BASE_URL", "https://api.veltrane.test");
    // Written out of order on purpose: two share the display name "Same", with s2 before s1, and
    // "Zeta" has a capital, so that a listing in load order, by name alone or without regard to
    // case would show.
    const QList<QPair<QString, QString>> exporters {
        {"b", "beta"}, {"z", "Zeta"}, {"a", "alpha"}, {"s2", "Same"}, {"s1", "Same"}};
    for (const auto &exporter : exporters) {
        ExporterFolder::write(m_exporters.path(), exporter.first,
                              ExporterFolder::description(
                                  QStringLiteral("<name>%1</name><displayName>%2</displayName>")
                                      .arg(exporter.first, exporter.second)));
    }
    ExporterRegistry::instance()->loadFolder(m_exporters.path());
    // Equal sizes mean that no description was refused and that the registry held nothing else,
    // which the tests of the list's exact contents rely on.
    QCOMPARE(ExporterRegistry::instance()->exporters().size(), exporters.size());
}

void TestExportSettings::init()
{
    // Made after the registry is loaded. No event loop has run when the test body starts, so the
    // panel's timer is still pending there.
    m_settings = std::make_unique<ExportSettings>(nullptr);
    m_document = std::make_unique<ElementListModel>();
}

void TestExportSettings::cleanup()
{
    // The panel goes before the document it may still show. Left to the destructor, members would
    // go in reverse order, the document first.
    m_settings.reset();
    m_document.reset();
    m_fixture.dropDocument();
}

// The label's whole text once filled. Its single quotes and missing trailing space set it apart
// from the unfilled text, which has double quotes and a literal %1.
QString TestExportSettings::linkText(const QString &exporterName) const
{
    const QUrl url
        = UrlProvider(QCoreApplication::applicationName()).loaderDownloadUrl(exporterName);
    return QStringLiteral("<a href='%1'>Download loader code</a>")
        .arg(url.toString(QUrl::FullyEncoded));
}

void TestExportSettings::loaderAddressCarriesExporter_data()
{
    QTest::addColumn<QString>("exporter");
    QTest::newRow("named") << "box2d";
    QTest::newRow("empty") << "";
    // Put in unencoded, this value would split into exporter=a and a sixth item b=c, and the
    // comparison of the keys would fail.
    QTest::newRow("query characters") << "a&b=c";
    QTest::newRow("markup characters") << "x'><b>";
}

void TestExportSettings::loaderAddressCarriesExporter()
{
    QFETCH(QString, exporter);
    const QUrl url = UrlProvider(QStringLiteral("Veltrane")).loaderDownloadUrl(exporter);
    QVERIFY(url.path().endsWith(QStringLiteral("/api/redirect")));
    const QList<QPair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    QStringList keys;
    for (const auto &item : items)
        keys << item.first;
    // Compares order as well as presence, which makes the fixed indexes below valid. The empty row
    // still has to carry the exporter key.
    QCOMPARE(keys, (QStringList {"s", "p", "utm_source", "lang", "exporter"}));
    QCOMPARE(items.at(0).second, QStringLiteral("get-loader"));
    QCOMPARE(items.at(1).second, QStringLiteral("Veltrane"));
    QCOMPARE(items.at(4).second, exporter);
}

void TestExportSettings::listsByDisplayNameThenName()
{
    QStringList texts;
    QStringList names;
    for (int i = 0; i < combo()->count(); ++i) {
        texts << combo()->itemText(i);
        names << combo()->itemData(i).toString();
    }
    // Capitals sort before small letters, so "Zeta" precedes "alpha"; the two "Same" entries fall
    // back to their names, s1 before s2.
    QCOMPARE(texts, (QStringList {"Same", "Same", "Zeta", "alpha", "beta"}));
    QCOMPARE(names, (QStringList {"s1", "s2", "z", "a", "b"}));
}

void TestExportSettings::linkFilledByTheTimerAndOpenedThroughDesktop()
{
    QSignalSpy changed(m_settings.get(), &ExportSettings::exporterChanged);
    // Checked before anything runs the event loop; after the wait below the placeholder would be
    // gone.
    QCOMPARE(downloadLabel()->text(), QStringLiteral("<a href=\"%1\">Download loader code</a> "));
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<Exporter *>()->name(), QStringLiteral("s1"));
    QCOMPARE(downloadLabel()->text(), linkText(QStringLiteral("s1")));

    const UrlRecorder recorder({QStringLiteral("https"), QStringLiteral("http")});
    m_settings->resize(400, 80);
    m_settings->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_settings.get()));
    QLabel *label = downloadLabel();
    const int textWidth
        = label->fontMetrics().horizontalAdvance(QStringLiteral("Download loader code"));
    // The link is taken to end at the label's right edge, so half the text's width back from there
    // hits its middle: with a right edge of 390 and a text 120 wide, x is 330. The panel has to be
    // shown first, so that the label has its final size.
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier,
                      QPoint(label->contentsRect().right() - textWidth / 2, label->height() / 2));
    QTRY_COMPARE(recorder.urls.size(), 1);
    QCOMPARE(
        recorder.urls.first(),
        UrlProvider(QCoreApplication::applicationName()).loaderDownloadUrl(QStringLiteral("s1")));
}

void TestExportSettings::newDocumentTakesFirstExporter()
{
    QSignalSpy changed(m_settings.get(), &ExportSettings::exporterChanged);
    m_settings->setModel(m_document.get());
    QCOMPARE(m_document->exporterName(), QStringLiteral("s1"));
    // The test runs no event loop between making the spy and this check, so both signals are
    // counted without waiting for the timer.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(m_document->undoStack()->count(), 0);
    QVERIFY(!m_document->isModified());
}

void TestExportSettings::choosingExporterIsNoUndoStep()
{
    m_document->setExporter(ExporterRegistry::instance()->find(QStringLiteral("a")));
    m_document->setExportFileName(madePath(QStringLiteral("out.json")));
    // Clears what the setup marked, so that the isModified() check below can't pass on the setup
    // alone.
    m_document->setModified(false);
    m_settings->setModel(m_document.get());
    QCOMPARE(combo()->currentText(), QStringLiteral("alpha"));
    QCOMPARE(downloadLabel()->text(), linkText(QStringLiteral("a")));

    QSignalSpy changed(m_settings.get(), &ExportSettings::exporterChanged);
    combo()->setFocus();
    // One step down the sorted list, from alpha at index 3 to beta at index 4.
    QTest::keyClick(combo(), Qt::Key_Down);
    QCOMPARE(m_document->exporterName(), QStringLiteral("b"));
    QCOMPARE(downloadLabel()->text(), linkText(QStringLiteral("b")));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_document->undoStack()->count(), 1);
    QVERIFY(m_document->isModified());
    // There is one step on the stack, yet undoing it leaves the exporter at b: the choice is no
    // part of that step.
    m_document->undoStack()->undo();
    QCOMPARE(m_document->exporterName(), QStringLiteral("b"));

    // Activating the entry that is already current still announces the exporter, so the count goes
    // from 1 to 2.
    Q_EMIT combo()->activated(combo()->currentIndex());
    QCOMPARE(changed.count(), 2);
}

void TestExportSettings::unknownExporterIsNamedAndKept()
{
    // Lets the timer finish first. Otherwise the link kept below would be the unfilled text, and a
    // late signal could be counted as coming from setModel().
    QTRY_VERIFY(downloadLabel()->text().contains(QStringLiteral("get-loader")));
    ExporterOptions options;
    options.name = QStringLiteral("gone");
    options.displayName = QStringLiteral("<b>Gone</b>");
    m_document->setExporter(m_fixture.loadExporter(options));
    const QString link = downloadLabel()->text();
    QString message;
    // Starts as the opposite of the expected format, so the comparison below only holds if the box
    // was really read.
    Qt::TextFormat format = Qt::RichText;
    // Has to be set up before setModel(), which opens the message box and would otherwise wait for
    // an answer.
    answerNextModal<QMessageBox>([&](QMessageBox *box) {
        message = box->text();
        format = box->textFormat();
        box->accept();
    });
    QSignalSpy changed(m_settings.get(), &ExportSettings::exporterChanged);
    m_settings->setModel(m_document.get());
    QCOMPARE(message,
             QStringLiteral("The exporter this file was created with <b>Gone</b> (gone) "
                            "is not available on this system!"));
    QCOMPARE(format, Qt::PlainText);
    // The panel neither announces nor stores a replacement: the box and the link stay on the first
    // exporter while the document keeps "gone".
    QCOMPARE(changed.count(), 0);
    QCOMPARE(combo()->currentText(), QStringLiteral("Same"));
    QCOMPARE(downloadLabel()->text(), link);
    QCOMPARE(m_document->exporterName(), QStringLiteral("gone"));
}

// The names come from the project's exporter description: the longest
// display name a description may give, turned around, shows within a
// message's cap.
void TestExportSettings::unknownExporterNamesShowWithinTheCap()
{
    ExporterOptions options;
    options.name = QStringLiteral("gone");
    // One less than the limit leaves room for the direction override put in front: with a limit of
    // 10, nine letters and one override make exactly 10.
    const QString letters(ExporterLoader::maximumDisplayNameLength - 1, QLatin1Char('g'));
    options.displayName = QStringLiteral("\u202E") + letters;
    m_document->setExporter(m_fixture.loadExporter(options));
    QString message;
    answerNextModal<QMessageBox>([&](QMessageBox *box) {
        message = box->text();
        box->accept();
    });
    m_settings->setModel(m_document.get());
    const QString fault = outsideTextFault(message, OutsideText::message);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // The letters follow "with " directly, so the override is not shown; the next check finds all
    // the letters, so the name is not cut short either.
    QVERIFY(message.startsWith(QStringLiteral("The exporter this file was created with gggg")));
    QVERIFY(message.contains(letters + QStringLiteral(" (gone)")));
}

// The document deleted while shown, with no other given first: a choice then
// only announces the exporter.
void TestExportSettings::documentDestroyedWhileShownIsForgotten()
{
    m_settings->setModel(m_document.get());
    m_document.reset();
    QSignalSpy announced(m_settings.get(), &ExportSettings::exporterChanged);

    // Emitting the signal doesn't move the box's current entry; the index passed, 1, stands for
    // s2, and that is the exporter expected.
    Q_EMIT combo()->activated(1);

    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.first().first().value<Exporter *>(),
             ExporterRegistry::instance()->find(combo()->itemData(1).toString()));
}

VELTRANE_TEST_WIDGETS_MAIN(TestExportSettings)

#include "tst_exportsettings.moc"
