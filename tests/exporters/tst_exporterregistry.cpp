/*
 * Writes small exporter folders into a temporary directory, has an ExporterRegistry load them, and
 * checks which exporters it offers afterwards and what it prints to standard error. Each test
 * starts from the fresh directory and registry that init() makes, so exporters from one test don't
 * reach the next. The loadFolder() tests work on these folders alone, while the loadAll() tests
 * also depend on the shipped exporters and on the customExporterPath setting. That setting lives
 * outside the registry, so it has to be written before loadAll() and is removed in cleanup().
 */
#include "error.h"
#include "exporter.h"
#include "exporterfolder.h"
#include "exporterregistry.h"
#include "globalsettings.h"
#include "standarderrorcapture.h"
#include "testmain.h"

#include <QTemporaryDir>
#include <memory>

using ExporterFolder::description;

namespace {
// The name goes into the XML unescaped, so it must not hold characters such as < or &.
QString named(const QString &name, const QString &elements = QString())
{
    return description("<name>" + name + "</name>" + elements);
}
} // namespace

class TestExporterRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void findsByNameAndAlias_data();
    void findsByNameAndAlias();
    void unknownNamesRaise_data();
    void unknownNamesRaise();
    void sharedAliasGoesToTheFirstName();
    void brokenFolderStopsTheLoadingOfThatFolder();
    void failureNamesTheFolderUpToTheFirstDot();
    void exporterWithAParameterNamedLikeTheDocumentsOwnIsNotOffered();
    void hiddenFoldersAndFilesAreSkipped();
    void missingFolderLoadsNothing();
    void laterDefinitionReplacesTheEarlierOne();

    void loadAllFindsTheShippedExporters_data();
    void loadAllFindsTheShippedExporters();
    void customExportersWinOverInstalledOnes();
    void missingCustomFolderAddsNothing();
    void metaTypesAreRegistered();

private:
    QString path(const QString &name) const { return m_dir->path() + QLatin1Char('/') + name; }

    // Replaced before every test function and every data row; the old directory is deleted with
    // its QTemporaryDir, so path("e") starts out absent each time.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ExporterRegistry> m_registry;
};

void TestExporterRegistry::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_registry = std::make_unique<ExporterRegistry>();
}

void TestExporterRegistry::cleanup()
{
    // Qt Test runs this after a failed test too, so a custom path can't leak into the next
    // loadAll().
    GlobalSettings().remove(QStringLiteral("customExporterPath"));
}

void TestExporterRegistry::findsByNameAndAlias_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("name") << "box2d" << "box2d";
    QTest::newRow("alias") << "old-box2d" << "box2d";
    // The alias list below is "old-box2d, b2", so the text after the comma is " b2" with its
    // blank, and that exact text is looked up here.
    QTest::newRow("alias with a blank") << " b2" << "box2d";
    // Neither folder has an empty name; the lookup must still give "plain", which has no alias
    // list, and not "box2d", which has one.
    QTest::newRow("empty name finds an exporter without aliases") << "" << "plain";
}

void TestExporterRegistry::findsByNameAndAlias()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);

    ExporterFolder::write(path("e"), "a", named("box2d", "<aliases>old-box2d, b2</aliases>"));
    ExporterFolder::write(path("e"), "b", named("plain"));
    m_registry->loadFolder(path("e"));

    // Aliases don't count as exporters: box2d brings two of them, yet the size is 2.
    QCOMPARE(m_registry->exporters().size(), 2);
    QCOMPARE(m_registry->find(name)->name(), expected);
}

void TestExporterRegistry::unknownNamesRaise_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("unknown") << "chipmunk";
    QTest::newRow("name in another case") << "Box2D";
    QTest::newRow("alias in another case") << "OLD";
}

void TestExporterRegistry::unknownNamesRaise()
{
    QFETCH(QString, name);

    ExporterFolder::write(path("e"), "a", named("box2d", "<aliases>old</aliases>"));
    m_registry->loadFolder(path("e"));
    try {
        m_registry->find(name);
        // Reached when find() returns instead of throwing; QFAIL records the failure and leaves
        // the function.
        QFAIL("no error raised");
    } catch (const ErrorDoesNotExist &error) {
        QCOMPARE(error.toString(),
                 "File was created using unknown exporter " + name
                         + ". Please install this exporter.");
    }
}

void TestExporterRegistry::sharedAliasGoesToTheFirstName()
{
    // Loaded as z, m, a: the answer must not depend on that order nor on the hash's.
    ExporterFolder::write(path("e"), "1", named("z", "<aliases>shared</aliases>"));
    // No blank follows the comma, so the second alias is the same text "shared" that the other two
    // folders use.
    ExporterFolder::write(path("e"), "2", named("m", "<aliases>x,shared</aliases>"));
    ExporterFolder::write(path("e"), "3", named("a", "<aliases>shared</aliases>"));
    m_registry->loadFolder(path("e"));

    // Of the names a, m and z the alphabetically first wins, although its folder "3" was loaded
    // last.
    QCOMPARE(m_registry->find("shared")->name(), QStringLiteral("a"));
    // Losing "shared" to another exporter doesn't cost m its other alias.
    QCOMPARE(m_registry->find("x")->name(), QStringLiteral("m"));
}

void TestExporterRegistry::brokenFolderStopsTheLoadingOfThatFolder()
{
    ExporterFolder::write(path("e"), "alpha", named("alpha"));
    // A folder without an exporter.xml, so reading it fails. Its capital B also tests the order:
    // alpha is expected to load and gamma not, which needs Beta to sort between them regardless of
    // case. In plain character order Beta would come first and alpha would be lost as well.
    QDir().mkpath(path("e/Beta"));
    ExporterFolder::write(path("e"), "gamma", named("gamma"));
    ExporterFolder::write(path("f"), "delta", named("delta"));

    StandardErrorCapture capture;
    m_registry->loadFolder(path("e"));
    // The failure ends the loading of "e" but must leave the registry usable for another folder,
    // so delta is still expected.
    m_registry->loadFolder(path("f"));

    QCOMPARE(capture.text(), "Failed to load exporter 'Beta':\u21B5Can't read " + path("e/Beta")
                                     + "/exporter.xml\n");
    QStringList names = m_registry->exporters().keys();
    // The keys come in no order the test can rely on, so they are sorted before the comparison.
    names.sort();
    QCOMPARE(names, QStringList({"alpha", "delta"}));
}

void TestExporterRegistry::failureNamesTheFolderUpToTheFirstDot()
{
    // The name has two dots, so cutting at the first gives "box2d" and cutting at the last would
    // give "box2d.v2". The empty element lacks a yAxisDirection, which makes the load fail.
    ExporterFolder::write(path("e"), "box2d.v2.1", "<exporter/>");

    StandardErrorCapture capture;
    m_registry->loadFolder(path("e"));

    // The value before the full stop is empty because the element is absent. Only the start is
    // compared, which leaves the rest of the message free.
    QVERIFY2(capture.text().startsWith("Failed to load exporter 'box2d':\u21B5yAxisDirection: ."),
             qPrintable(capture.text()));
}

void TestExporterRegistry::exporterWithAParameterNamedLikeTheDocumentsOwnIsNotOffered()
{
    ExporterFolder::write(path("e"), "a", named("a"));
    ExporterFolder::write(path("e"), "b", named("b", "<body><parameter><name>anchorPointAbs</name>"
                                                      "<type>float</type></parameter></body>"));

    StandardErrorCapture capture;
    m_registry->loadFolder(path("e"));

    QCOMPARE(capture.text(), "Failed to load exporter 'b':\u21B5" + path("e/b")
                                     + ": parameter \"anchorPointAbs\" of the body section has a "
                                       "name every body keeps for its own value\n");
    QCOMPARE(m_registry->exporters().keys(), QStringList({"a"}));
    // A rejected exporter is looked up like one that was never defined: find() raises and returns
    // no half-loaded object.
    QVERIFY_EXCEPTION_THROWN(m_registry->find("b"), ErrorDoesNotExist);
}

void TestExporterRegistry::hiddenFoldersAndFilesAreSkipped()
{
    // Also creates "e" itself, which the file opened next needs, since QFile creates no
    // directories.
    QDir().mkpath(path("e/.hidden"));
    QFile file(path("e/a-file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Sorts after ".hidden" and "a-file". Had either been taken for a broken exporter, loading
    // would have stopped before z.
    ExporterFolder::write(path("e"), "z", named("z"));

    StandardErrorCapture capture;
    m_registry->loadFolder(path("e"));

    QCOMPARE(capture.text(), QString());
    QCOMPARE(m_registry->exporters().keys(), QStringList({"z"}));
}

void TestExporterRegistry::missingFolderLoadsNothing()
{
    StandardErrorCapture capture;
    m_registry->loadFolder(path("missing"));
    QCOMPARE(capture.text(), QString());
    QVERIFY(m_registry->exporters().isEmpty());
}

void TestExporterRegistry::laterDefinitionReplacesTheEarlierOne()
{
    ExporterFolder::write(path("e"), "x", named("x", "<version>1</version>"));
    ExporterFolder::write(path("f"), "x", named("x", "<version>2</version>"));
    m_registry->loadFolder(path("e"));
    // Held across the second load, so the registry must keep the replaced exporter alive; if it
    // deleted it, the last check would read freed memory.
    const Exporter *first = m_registry->find("x");
    m_registry->loadFolder(path("f"));

    QCOMPARE(m_registry->exporters().size(), 1);
    QCOMPARE(m_registry->find("x")->version(), QStringLiteral("2"));
    // Documents may still point to the replaced one.
    QCOMPARE(first->version(), QStringLiteral("1"));
}

void TestExporterRegistry::loadAllFindsTheShippedExporters_data()
{
    QTest::addColumn<QString>("name");
    // The enums travel as int, which Qt's test tables know without a metatype declaration; the
    // getters are cast the same way below.
    QTest::addColumn<int>("engine");
    QTest::addColumn<int>("yAxis");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("multiFile");
    QTest::addColumn<int>("collisionBits");

    QTest::newRow("Box2D") << "box2d-json" << int(EngineBox2D) << int(YAxisUp)
                           << int(OrientationCounterClockwise) << false << 16;
    QTest::newRow("Chipmunk") << "chipmunk-json" << int(EngineChipmunk) << int(YAxisUp)
                              << int(OrientationCounterClockwise) << false << 32;
    QTest::newRow("generic") << "generic-json" << int(EngineGeneric) << int(YAxisDown)
                             << int(OrientationNone) << false << 16;
    QTest::newRow("generic, one file per body")
            << "generic-json-multi" << int(EngineGeneric) << int(YAxisDown)
            << int(OrientationNone) << true << 16;
}

void TestExporterRegistry::loadAllFindsTheShippedExporters()
{
    QFETCH(QString, name);
    QFETCH(int, engine);
    QFETCH(int, yAxis);
    QFETCH(int, orientation);
    QFETCH(bool, multiFile);
    QFETCH(int, collisionBits);

    StandardErrorCapture capture;
    m_registry->loadAll();
    // A shipped exporter that fails to load would be reported here, before the count below turns
    // out wrong.
    QCOMPARE(capture.text(), QString());

    // One for each data row, so a newly shipped exporter needs a row and a new count, here and in
    // missingCustomFolderAddsNothing().
    QCOMPARE(m_registry->exporters().size(), 4);
    const Exporter *exporter = m_registry->find(name);
    QCOMPARE(exporter->name(), name);
    QCOMPARE(QFileInfo(exporter->folder()).fileName(), name);
    QVERIFY(QFileInfo(exporter->folder() + '/' + exporter->templateFileName()).isFile());
    QCOMPARE(exporter->dottedFileExtension(), QStringLiteral(".json"));
    QCOMPARE(int(exporter->physicsEngineType()), engine);
    QCOMPARE(int(exporter->yAxisDirection()), yAxis);
    QCOMPARE(int(exporter->polygonOrientation()), orientation);
    QCOMPARE(int(exporter->originType()), int(OriginAnchorPoint));
    QCOMPARE(exporter->multiFileMode(), multiFile);
    QVERIFY(exporter->supportsCircles());
    QCOMPARE(exporter->defaultAnchorPointRel(), QPointF(0.5, 0.5));
    // Has to come before first(), which needs a list that isn't empty; a failed comparison leaves
    // the function.
    QCOMPARE(exporter->bitfieldParameters().size(), 1);
    QCOMPARE(exporter->bitfieldParameters().first()->size(), collisionBits);
}

void TestExporterRegistry::customExportersWinOverInstalledOnes()
{
    // Takes the name of a shipped exporter but sits in a folder called "mine", so it is the name
    // in the XML that decides what gets replaced.
    ExporterFolder::write(path("custom"), "mine", named("generic-json", "<version>mine</version>"));
    ExporterFolder::write(path("custom"), "other", named("other"));
    GlobalSettings().setValue(QStringLiteral("customExporterPath"), path("custom"));

    m_registry->loadAll();

    // Four shipped ones plus "other"; "generic-json" replaces its namesake and adds nothing.
    QCOMPARE(m_registry->exporters().size(), 5);
    QCOMPARE(m_registry->find("generic-json")->version(), QStringLiteral("mine"));
    QCOMPARE(m_registry->find("other")->name(), QStringLiteral("other"));
}

void TestExporterRegistry::missingCustomFolderAddsNothing()
{
    GlobalSettings().setValue(QStringLiteral("customExporterPath"), path("missing"));

    StandardErrorCapture capture;
    m_registry->loadAll();

    QCOMPARE(capture.text(), QString());
    QCOMPARE(m_registry->exporters().size(), 4);
}

void TestExporterRegistry::metaTypesAreRegistered()
{
    // The lookup by text succeeds only for a type registered under exactly this spelling, and this
    // test registers none itself.
    QVERIFY(QMetaType::type("Exporter*") != QMetaType::UnknownType);
    QVERIFY(QMetaType::type("QList<GenericParameter*>") != QMetaType::UnknownType);
    QCOMPARE(ExporterRegistry::instance(), ExporterRegistry::instance());
}

VELTRANE_TEST_GUILESS_MAIN(TestExporterRegistry)
#include "tst_exporterregistry.moc"
