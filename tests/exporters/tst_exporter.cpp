/*
 * Checks what an Exporter answers about itself: default values, bitfield parameters, file
 * extension, summary and fitting targets. Its objects come from ExporterLoader, which reads small
 * descriptions that load() writes below one temporary folder. initTestCase() loads one exporter
 * with parameters in all four groups, and the lookup and QVariant tests share it; the other tests
 * load their own.
 */
#include "exporter.h"
#include "exporterfolder.h"
#include "exporterloader.h"
#include "testmain.h"

#include <QTemporaryDir>
#include <memory>

using ExporterFolder::description;

class TestExporter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void defaultLookups_data();
    void defaultLookups();
    void bitfieldParameters();
    void bitfieldParametersIgnoreGlobalOnes();
    void dottedFileExtension_data();
    void dottedFileExtension();
    void summary_data();
    void summary();
    void travelsThroughQVariant();
    // The one rule by which both the window and the command line decide
    // that a target fits an exporter.
    void fitsTarget_data();
    void fitsTarget();

private:
    std::unique_ptr<Exporter> load(const QString &xml);

    // Declared before m_parameters and therefore destroyed after it.
    QTemporaryDir m_dir;
    // Loaded once in initTestCase() and only read afterwards, so the order of the tests does not
    // matter.
    std::unique_ptr<Exporter> m_parameters;
};

namespace {
// Both texts go in through one arg() call, so a percent sign in the name is not taken for a place
// to fill.
QString parameter(const QString &name, const QString &defaultValue)
{
    return QStringLiteral("<parameter><name>%1</name><type>string</type><default>%2</default>"
                          "</parameter>")
            .arg(name, defaultValue);
}

QString bitfield(const QString &name)
{
    return QStringLiteral("<parameter><name>%1</name><type>bitfield</type><size>8</size>"
                          "</parameter>")
            .arg(name);
}
} // namespace

std::unique_ptr<Exporter> TestExporter::load(const QString &xml)
{
    // The counter gives each call its own folder, exporter1, exporter2 and so on, so no
    // description overwrites an earlier one.
    static int count = 0;
    const QString folder = QStringLiteral("exporter%1").arg(++count);
    return ExporterLoader().load(ExporterFolder::write(m_dir.path(), folder, xml));
}

void TestExporter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The name "shared" stands in three groups, each time with the group's name as its default, so
    // a lookup in the wrong group returns a visibly wrong text. "mask" is in the collision group
    // alone.
    m_parameters = load(description(
            "<global>" + parameter("shared", "global") + "</global>"
            "<body>" + parameter("shared", "body") + "</body>"
            "<fixture>" + parameter("shared", "fixture") + "</fixture>"
            "<collision>" + parameter("mask", "collision") + "</collision>"));
}

void TestExporter::defaultLookups_data()
{
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("global") << "global" << "shared" << QVariant("global");
    QTest::newRow("body") << "body" << "shared" << QVariant("body");
    QTest::newRow("fixture") << "fixture" << "shared" << QVariant("fixture");
    // Collision parameters belong to the fixture scope, so the fixture lookup finds them although
    // they stand in a section of their own.
    QTest::newRow("fixture finds the collision group") << "fixture" << "mask"
                                                       << QVariant("collision");
    QTest::newRow("unknown name") << "global" << "missing" << QVariant();
    QTest::newRow("names are case-sensitive") << "body" << "Shared" << QVariant();
    // A lookup does not fall back to another scope: "mask" exists, but not for bodies.
    QTest::newRow("scopes are separate") << "body" << "mask" << QVariant();
}

void TestExporter::defaultLookups()
{
    QFETCH(QString, scope);
    QFETCH(QString, name);
    QFETCH(QVariant, expected);

    QVariant actual;
    if (scope == QLatin1String("global"))
        actual = m_parameters->globalDefaultValue(name);
    else if (scope == QLatin1String("body"))
        actual = m_parameters->bodyDefaultValue(name);
    else
        actual = m_parameters->fixtureDefaultValue(name);
    // Compared apart from the value, so that a missing parameter cannot pass for one with an empty
    // default.
    QCOMPARE(actual.isValid(), expected.isValid());
    QCOMPARE(actual, expected);
}

void TestExporter::bitfieldParameters()
{
    // The groups are written in reverse of the expected order. The string parameter named
    // "bitfield" checks that the type decides and not the name.
    const auto exporter = load(description(
            "<collision>" + bitfield("c") + "</collision>"
            "<fixture>" + bitfield("f") + parameter("bitfield", "") + "</fixture>"
            "<body>" + bitfield("b1") + parameter("x", "") + bitfield("b2") + "</body>"
            "<global>" + bitfield("g") + "</global>"));

    QStringList names;
    for (const GenericParameter *parameter : exporter->bitfieldParameters())
        names.append(parameter->name());
    // Body comes first, then fixture, then collision, each in document order. The global "g" is
    // left out.
    QCOMPARE(names, QStringList({"b1", "b2", "f", "c"}));
}

void TestExporter::bitfieldParametersIgnoreGlobalOnes()
{
    const auto exporter = load(description("<global>" + bitfield("g") + "</global>"));
    QVERIFY(exporter->bitfieldParameters().isEmpty());
}

void TestExporter::dottedFileExtension_data()
{
    QTest::addColumn<QString>("elements");
    QTest::addColumn<QString>("expected");

    QTest::newRow("json") << "<fileExtension>json</fileExtension>" << ".json";
    // Without an extension the result is the dot alone and not an empty string.
    QTest::newRow("none") << "" << ".";
}

void TestExporter::dottedFileExtension()
{
    QFETCH(QString, elements);
    QFETCH(QString, expected);

    QCOMPARE(load(description(elements))->dottedFileExtension(), expected);
}

void TestExporter::summary_data()
{
    QTest::addColumn<QString>("elements");
    QTest::addColumn<QString>("expected");

    QTest::newRow("up, anchor point") << "" << "yaxis: up origin: Anchor";
    QTest::newRow("down, fixed origin")
            << "<yAxisDirection>down</yAxisDirection>"
               "<origin><type>fixed</type><relX>0.5</relX><relY>0.25</relY></origin>"
            << "yaxis: down origin: (0.5,0.25)";
    // 0.1 is stored as a float and widened to double, which is why the summary shows
    // 0.10000000149011612. The absent relY counts as 0.
    QTest::newRow("fixed origin of a widened float")
            << "<origin><type>fixed</type><relX>0.1</relX></origin>"
            << "yaxis: up origin: (0.10000000149011612,0)";
    // The given relX of 0.5 must not show up, since the point has a meaning for a fixed origin
    // only.
    QTest::newRow("anchor point ignores the origin's point")
            << "<yAxisDirection>down</yAxisDirection>"
               "<origin><type>anchorpoint</type><relX>0.5</relX></origin>"
            << "yaxis: down origin: Anchor";
}

void TestExporter::summary()
{
    QFETCH(QString, elements);
    QFETCH(QString, expected);

    QCOMPARE(load(description(elements))->summary(), expected);
}

void TestExporter::travelsThroughQVariant()
{
    // The variant carries only the pointer; m_parameters still owns the exporter, which has to
    // outlive the variant.
    const QVariant exporter = QVariant::fromValue(m_parameters.get());
    QCOMPARE(exporter.value<Exporter *>(), m_parameters.get());
    const QVariant parameters = QVariant::fromValue(m_parameters->globalParameters());
    QCOMPARE(parameters.value<QList<GenericParameter *>>(), m_parameters->globalParameters());
}

void TestExporter::fitsTarget_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("multiFile");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("fits");

    QTest::newRow("extension as written") << "json" << false << "out.json" << true;
    // The comparison is case-sensitive, needs the dot and looks at the end of the name only, as
    // this row and the two after it show.
    QTest::newRow("extension in capitals") << "json" << false << "out.JSON" << false;
    QTest::newRow("extension without its dot") << "json" << false << "outjson" << false;
    QTest::newRow("extension inside the name") << "json" << false << "out.json.sh" << false;
    QTest::newRow("no target") << "json" << false << "" << false;
    // An exporter without an extension takes any name, but an empty target is refused in this case
    // too.
    QTest::newRow("no extension, any name") << "" << false << "out" << true;
    QTest::newRow("no extension, no target") << "" << false << "" << false;
    // With several files the target is a folder that has to exist already; the extension plays no
    // part.
    QTest::newRow("multi-file, existing folder") << "json" << true << "DIR" << true;
    QTest::newRow("multi-file, missing folder") << "json" << true << "DIR/missing" << false;
    // Nothing creates out.json, so the path names no existing folder, although it would do for a
    // single file.
    QTest::newRow("multi-file, file name") << "json" << true << "DIR/out.json" << false;
}

void TestExporter::fitsTarget()
{
    QFETCH(QString, extension);
    QFETCH(bool, multiFile);
    QFETCH(QString, target);
    QFETCH(bool, fits);

    const std::unique_ptr<Exporter> exporter = load(description(
        QStringLiteral("<fileExtension>%1</fileExtension><multiFileMode>%2</multiFileMode>")
            .arg(extension, multiFile ? QStringLiteral("yes") : QStringLiteral("no"))));
    // The temporary path is known only at run time, so the rows write DIR for it. Targets without
    // DIR stay as they are.
    target.replace(QStringLiteral("DIR"), m_dir.path());

    QCOMPARE(exporter->fitsTarget(target), fits);
}

VELTRANE_TEST_GUILESS_MAIN(TestExporter)
#include "tst_exporter.moc"
