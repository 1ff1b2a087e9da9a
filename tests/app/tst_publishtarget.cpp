/*
 * Writes a small exporter description into a temporary folder for each row, loads it back with
 * ExporterLoader and asks PublishTarget::fits whether a target path suits it. The extension and
 * the multi-file flag of the row go into that description, so the rule is tested on an exporter
 * read from disk.
 */
#include "exporter.h"
#include "exporterfolder.h"
#include "exporterloader.h"
#include "publishtarget.h"
#include "testmain.h"

#include <QTemporaryDir>
#include <memory>

// The one rule by which both the window and the command line decide that a
// target fits an exporter.
class TestPublishTarget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fits_data();
    void fits();
};

void TestPublishTarget::fits_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("multiFile");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("fits");

    QTest::newRow("extension as written") << "json" << false << "out.json" << true;
    QTest::newRow("extension in capitals") << "json" << false << "out.JSON" << false;
    QTest::newRow("extension without its dot") << "json" << false << "outjson" << false;
    QTest::newRow("extension inside the name") << "json" << false << "out.json.sh" << false;
    QTest::newRow("no target") << "json" << false << "" << false;
    // With no extension to match, a name of whatever form passes, but the empty target of the next
    // row is still refused.
    QTest::newRow("no extension, any name") << "" << false << "out" << true;
    QTest::newRow("no extension, no target") << "" << false << "" << false;
    QTest::newRow("multi-file, existing folder") << "json" << true << "DIR" << true;
    QTest::newRow("multi-file, missing folder") << "json" << true << "DIR/missing" << false;
    QTest::newRow("multi-file, file name") << "json" << true << "DIR/out.json" << false;
}

void TestPublishTarget::fits()
{
    QFETCH(QString, extension);
    QFETCH(bool, multiFile);
    QFETCH(QString, target);
    QFETCH(bool, fits);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = ExporterFolder::write(
        dir.path(), QStringLiteral("exporter"),
        ExporterFolder::description(
            QStringLiteral("<fileExtension>%1</fileExtension><multiFileMode>%2</multiFileMode>")
                .arg(extension, multiFile ? QStringLiteral("yes") : QStringLiteral("no"))));
    const std::unique_ptr<Exporter> exporter = ExporterLoader().load(folder);
    // The rows are built before the temporary folder exists, so DIR stands in for its path.
    // "DIR/missing" becomes a path inside it that nothing creates, and a target without DIR stays
    // as it is.
    target.replace(QStringLiteral("DIR"), dir.path());

    QCOMPARE(PublishTarget::fits(exporter.get(), target), fits);
}

VELTRANE_TEST_GUILESS_MAIN(TestPublishTarget)
#include "tst_publishtarget.moc"
