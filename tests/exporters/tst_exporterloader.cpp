/*
 * Checks what ExporterLoader refuses, mostly down to the exact message, and what the Exporter
 * holds after a successful load. init() gives each data row a new temporary folder, and load()
 * writes the XML to exporter/exporter.xml in it and loads that folder. Templates, links, a FIFO or
 * a folder in place of the description have to be put there before the load. A refusal arrives as
 * an Error, so the tests compare its text in a catch block. Where a table holds both kinds of
 * rows, an empty message marks a description that loads.
 */
#include "documentkeys.h"
#include "error.h"
#include "exporter.h"
#include "exporterfolder.h"
#include "exporterloader.h"
#include "guardedfifo.h"
#include "testmain.h"

#include <QTemporaryDir>
#include <memory>

using ExporterFolder::description;

class TestExporterLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void errors_data();
    void errors();
    void descriptionsFromOutside_data();
    void descriptionsFromOutside();
    void descriptionThatIsNoRegularFileIsNotOpened_data();
    void descriptionThatIsNoRegularFileIsNotOpened();
    void templateLinks_data();
    void templateLinks();
    void templateInsideTheFolderIsAccepted_data();
    void templateInsideTheFolderIsAccepted();
    void templateIncludingItselfLoads_data();
    void templateIncludingItselfLoads();

    void absentElementsGiveTheirDefaults();
    void generalElementsAreStoredUntrimmed();
    void firstElementOfANameCounts();
    void bools_data();
    void bools();
    void aliases_data();
    void aliases();
    void frame_data();
    void frame();
    void relativePointsAreWidenedFloats_data();
    void relativePointsAreWidenedFloats();

    void parameterValues_data();
    void parameterValues();
    void numbersPastTheirDefinitionAreRefused_data();
    void numbersPastTheirDefinitionAreRefused();
    void parameterTextsAreStored();
    void enumValues();
    void parameterGroups();
    void parameterNamesAreChecked_data();
    void parameterNamesAreChecked();
    void namesAreBounded_data();
    void namesAreBounded();

private:
    // Lets an Error pass through to the caller, so tests that expect a refusal wrap the call in
    // their own try block.
    std::unique_ptr<Exporter> load(const QString &xml);

    // Held by pointer so that init() can replace it: a QTemporaryDir removes its folder with all
    // files when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // A path only. The folder itself exists once load() or the test has created it.
    QString m_folder;
};

// Qt Test calls this before each data row as well, so a link or template made for one row is gone
// in the next.
void TestExporterLoader::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->path() + QStringLiteral("/exporter");
}

std::unique_ptr<Exporter> TestExporterLoader::load(const QString &xml)
{
    // A second call in the same row replaces the description, while other files in the folder
    // stay. Tests rely on this to place a template or link first.
    ExporterFolder::write(m_dir->path(), QStringLiteral("exporter"), xml);
    return ExporterLoader().load(m_folder);
}

void TestExporterLoader::errors_data()
{
    // %F stands for the path of the description file.
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("message");

    // The place %1 takes the type and further elements of the one parameter, so a row spells out
    // only what is at fault.
    const QString parameter = QStringLiteral("<fixture><parameter><name>density</name>%1"
                                             "</parameter></fixture>");
    // Messages about a parameter's type begin with the display name. Rows without this element
    // therefore expect nothing between "ExporterLoader" and the colon but a blank.
    const QString named = QStringLiteral("<displayName>My Exporter</displayName>");

    // A null string tells errors() to write no file at all. The "empty file" row passes "", which
    // is empty but not null, and so gets a file of zero bytes.
    QTest::newRow("no description") << QString() << "Can't read %F";
    // Column 28 is the end of the closing tag that does not match: <exporter> has 10 characters,
    // <name> 6, the x is 1 and </exporter> 11.
    QTest::newRow("not well-formed")
            << "<exporter><name>x</exporter>"
            << "Can't read %F: (1,28) Opening and ending tag mismatch. ";
    QTest::newRow("empty file") << "" << "Can't read %F: (1,0) Premature end of document. ";
    // The direction is given correctly, but under a root that is not "exporter" it is not seen.
    // The message is therefore the same as for an absent direction in the next row.
    QTest::newRow("root of another name hides every element")
            << "<exporters><yAxisDirection>up</yAxisDirection></exporters>"
            << "yAxisDirection: . Supported directions are: up, down. EngineFile: %F";
    QTest::newRow("y axis absent")
            << "<exporter><origin><type>fixed</type></origin></exporter>"
            << "yAxisDirection: . Supported directions are: up, down. EngineFile: %F";
    // Values are lower-cased before they are compared and the message shows the lower-cased form,
    // so "Sideways" appears as "sideways".
    QTest::newRow("y axis lower-cased in the message")
            << description("<yAxisDirection>Sideways</yAxisDirection>")
            << "yAxisDirection: sideways. Supported directions are: up, down. EngineFile: %F";
    // Values are not trimmed: " up" is no direction, and the two blanks after the colon are the
    // separator and the value's own.
    QTest::newRow("y axis with a blank")
            << description("<yAxisDirection> up</yAxisDirection>")
            << "yAxisDirection:  up. Supported directions are: up, down. EngineFile: %F";
    QTest::newRow("origin absent")
            << "<exporter><yAxisDirection>up</yAxisDirection></exporter>"
            << "origin: . Supported origin types are: anchorpoint, fixed. EngineFile: %F";
    QTest::newRow("origin type unknown")
            << description("<origin><type>Center</type></origin>")
            << "origin: center. Supported origin types are: anchorpoint, fixed. EngineFile: %F";
    QTest::newRow("engine absent")
            << "<exporter><yAxisDirection>up</yAxisDirection>"
               "<origin><type>anchorpoint</type></origin></exporter>"
            << "Phsics engine not supported: . Supported engines are: box2d, chipmunk, generic. "
               "EngineFile: %F";
    // Shows both rules at once: the capitals are lowered, but the leading blank still makes the
    // name unknown.
    QTest::newRow("engine with a blank")
            << description("<physicsEngine> Box2D</physicsEngine>")
            << "Phsics engine not supported:  box2d. Supported engines are: box2d, chipmunk, "
               "generic. EngineFile: %F";
    QTest::newRow("polygon orientation unknown")
            << description("<polygonOrientation>Left</polygonOrientation>")
            << "polygonOrientation: left. Supported directions are: cw, ccw. EngineFile: %F";
    QTest::newRow("polygon orientation with a blank")
            << description("<polygonOrientation>cw </polygonOrientation>")
            << "polygonOrientation: cw . Supported directions are: cw, ccw. EngineFile: %F";
    // Only whole words or digits count as a bool: "y" is refused although "yes" is accepted. The
    // text is shown lower-cased here as well.
    QTest::newRow("multiFileMode y")
            << description("<multiFileMode>Y</multiFileMode>")
            << "%F: Value for multiFileMode (y) must be true/false";
    // The message names the inner element, "enabled", and not the anchorPoint around it.
    QTest::newRow("anchor point enabled")
            << description("<anchorPoint><enabled>On</enabled></anchorPoint>")
            << "%F: Value for enabled (on) must be true/false";
    QTest::newRow("supportsCircles")
            << description("<supportsCircles>maybe</supportsCircles>")
            << "%F: Value for supportsCircles (maybe) must be true/false";
    QTest::newRow("bool parameter default")
            << description(parameter.arg("<type>bool</type><default>ja</default>"))
            << "%F: Value for default (ja) must be true/false";
    // The flag is read for integer types, so a bad value in it is refused just like a bad default
    // of a bool.
    QTest::newRow("integer parameter bitfield flag")
            << description(parameter.arg("<type>uint16</type><bitfield>x</bitfield>"))
            << "%F: Value for bitfield (x) must be true/false";
    // Unlike directions, engines and bools, a type is compared with its case: "Float" is not
    // "float", and the message quotes it as written.
    QTest::newRow("type in the wrong case")
            << description(named + parameter.arg("<type>Float</type>"))
            << "ExporterLoader My Exporter: Unsupported custom value type Float for density";
    // An empty type and an absent one give the same message, with nothing between the two blanks.
    QTest::newRow("type empty")
            << description(named + parameter.arg("<type></type>"))
            << "ExporterLoader My Exporter: Unsupported custom value type  for density";
    QTest::newRow("type absent in the collision group")
            << description(QStringLiteral("<collision><parameter><name>mask</name></parameter>"
                                          "</collision>"))
            << "ExporterLoader : Unsupported custom value type  for mask";
    // This row and the next two have more than one fault and pin down which is reported. Here the
    // direction, origin and engine are absent too, but the bool is refused first.
    QTest::newRow("bool fault before the y axis fault")
            << "<exporter><multiFileMode>2</multiFileMode></exporter>"
            << "%F: Value for multiFileMode (2) must be true/false";
    QTest::newRow("y axis fault before the origin fault")
            << "<exporter><yAxisDirection>left</yAxisDirection></exporter>"
            << "yAxisDirection: left. Supported directions are: up, down. EngineFile: %F";
    // The orientation comes after the parameter in the text and is wrong as well, yet the unknown
    // type "double" is what is reported.
    QTest::newRow("parameter fault before the orientation fault")
            << description(parameter.arg("<type>double</type>")
                           + "<polygonOrientation>x</polygonOrientation>")
            << "ExporterLoader : Unsupported custom value type double for density";
    QTest::newRow("template leaving the folder")
            << description("<template>../box2d.json</template>")
            << "%F: Template ../box2d.json must be a file inside the exporter's folder";
    // Going through sub does not help: sub/../../box2d.json resolves to ../box2d.json. The message
    // quotes the path as written and not as resolved.
    QTest::newRow("template leaving the folder after a detour")
            << description("<template>sub/../../box2d.json</template>")
            << "%F: Template sub/../../box2d.json must be a file inside the exporter's folder";
    // An absolute path is refused as such; the expected message is the same whether or not the
    // file exists.
    QTest::newRow("absolute template path")
            << description("<template>/etc/hostname</template>")
            << "%F: Template /etc/hostname must be a file inside the exporter's folder";
}

// Made at test time: some of these are megabytes.
void TestExporterLoader::descriptionsFromOutside_data()
{
    QTest::addColumn<QString>("xml");
    // Empty when the description loads.
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("parameters");

    // Builds depth: <exporter> is level 1, <description> level 2, and the x elements follow below.
    // 30 of them reach level 32, the deepest allowed, and 31 reach level 33.
    const auto nestedInDescription = [](int levels) {
        return description(QStringLiteral("<description>") + QStringLiteral("<x>").repeated(levels)
                           + QStringLiteral("</x>").repeated(levels)
                           + QStringLiteral("</description>"));
    };
    // Numbers the names p0, p1 and so on, because two parameters of one section with the same name
    // would be refused for that reason.
    const auto parameters = [](int count, const QString &body) {
        QString group = QStringLiteral("<fixture>");
        for (int index = 0; index < count; ++index)
            group += QStringLiteral("<parameter><name>p%1</name>%2</parameter>").arg(index).arg(body);
        return description(group + QStringLiteral("</fixture>"));
    };
    // The attributes have distinct names, since a repeated one would make the XML not well-formed
    // and give another error.
    QString attributes;
    for (int index = 0; index < 100000; ++index)
        attributes += QStringLiteral(" a%1=\"\"").arg(index);
    // Each item costs two elements, <value> and <name>, so one such list holds 4,000 elements
    // besides its own.
    QString enumValues = QStringLiteral("<type>enum</type><values>");
    for (int index = 0; index < 2000; ++index)
        enumValues += QStringLiteral("<value><name>v%1</name></value>").arg(index);
    enumValues += QStringLiteral("</values>");

    // 25,000 elements are over the element limit too, but the depth is what has to be reported.
    QTest::newRow("25,000 empty elements nested in the description")
        << nestedInDescription(25000) << "Can't read %F: elements nested deeper than 32" << 0;
    QTest::newRow("nested as deep as allowed") << nestedInDescription(30) << QString() << 0;
    QTest::newRow("one level deeper")
        << nestedInDescription(31) << "Can't read %F: elements nested deeper than 32" << 0;
    // The text alone fills the 1,048,576 bytes allowed, so the tags around it take the file past
    // the limit.
    QTest::newRow("a description of a mebibyte")
        << description(QStringLiteral("<description>%1</description>")
                           .arg(QString(1024 * 1024, QLatin1Char('d'))))
        << "Can't read %F: larger than 1048576 bytes" << 0;
    // The attributes come to 988,890 characters, which stays below the size limit, so it is their
    // number that refuses the file.
    QTest::newRow("a tag with 100,000 attributes")
        << description(QStringLiteral("<description") + attributes + QStringLiteral("/>"))
        << "Can't read %F: a tag with more than 64 attributes" << 0;
    QTest::newRow("20,001 elements")
        << description(QStringLiteral("<x/>").repeated(20001))
        << "Can't read %F: more than 20000 elements" << 0;
    // The entity's text holds a tag. Plain entities such as &amp; in a display name still load, as
    // another test shows.
    QTest::newRow("markup in an entity")
        << QStringLiteral("<!DOCTYPE exporter [<!ENTITY e \"<x a='1'/>\">]>")
            + description(QStringLiteral("<description>&e;</description>"))
        << "Can't read %F: markup inside an entity" << 0;
    // Three elements for each parameter make about 3,000, well within the limit, so a large but
    // plain description loads.
    QTest::newRow("1,000 parameters") << parameters(1000, QStringLiteral("<type>float</type>"))
                                      << QString() << 1000;
    // The limit counts the whole description: ten lists of about 4,000 elements make some 40,000,
    // while the next row shows that one such list loads. The text is about 650,000 bytes and stays
    // below the size limit.
    QTest::newRow("10 enums of 2,000 values each")
        << parameters(10, enumValues) << "Can't read %F: more than 20000 elements" << 0;
    QTest::newRow("an enum of 2,000 values") << parameters(1, enumValues) << QString() << 1;
}

void TestExporterLoader::descriptionsFromOutside()
{
    QFETCH(QString, xml);
    QFETCH(QString, message);
    QFETCH(int, parameters);

    message.replace(QStringLiteral("%F"), m_folder + QStringLiteral("/exporter.xml"));
    try {
        const std::unique_ptr<Exporter> exporter = load(xml);
        // Reached only when the load succeeded, so a row that expects a refusal fails here and
        // shows the message it missed.
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QCOMPARE(exporter->fixtureParameters().size(), parameters);
    } catch (const Error &error) {
        // Also catches an unexpected refusal: its text is compared with the empty message and
        // fails.
        QCOMPARE(error.toString(), message);
    }
}

void TestExporterLoader::errors()
{
    QFETCH(QString, xml);
    QFETCH(QString, message);

    // Tests for null and not for empty, so that the "empty file" row still writes its file.
    if (!xml.isNull())
        ExporterFolder::write(m_dir->path(), QStringLiteral("exporter"), xml);
    message.replace(QStringLiteral("%F"), m_folder + QStringLiteral("/exporter.xml"));
    try {
        ExporterLoader().load(m_folder);
        // QFAIL records the failure and returns from the function; it throws nothing that the
        // catch block below could take.
        QFAIL("no error raised");
    } catch (const Error &error) {
        QCOMPARE(error.toString(), message);
        // A position, where there is one, is part of the text, as (1,28) is for the row that is
        // not well-formed. line() stays at -1 for these errors.
        QCOMPARE(error.line(), -1);
    }
}

// A FIFO that were opened would end its data only after the guard's time.
void TestExporterLoader::descriptionThatIsNoRegularFileIsNotOpened_data()
{
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << false << "it is a folder";
    QTest::newRow("FIFO") << true << "it is not a regular file";
}

void TestExporterLoader::descriptionThatIsNoRegularFileIsNotOpened()
{
    QFETCH(bool, fifo);
    QFETCH(QString, reason);
    const QString path = m_folder + QStringLiteral("/exporter.xml");
    std::unique_ptr<GuardedFifo> guard;
    if (fifo) {
        QVERIFY(QDir().mkpath(m_folder));
        // The guard is created in place of the description and has to outlive the load. Its five
        // seconds bound the wait if the loader did open the FIFO.
        guard = std::make_unique<GuardedFifo>(path, std::chrono::seconds(5));
        QVERIFY(guard->isReady());
    } else {
        // Makes exporter.xml itself a folder, so the name exists but cannot be read as a file.
        QVERIFY(QDir().mkpath(path));
    }
    try {
        ExporterLoader().load(m_folder);
        QFAIL("no error raised");
    } catch (const Error &error) {
        QCOMPARE(error.toString(), QStringLiteral("Can't read %1: %2").arg(path, reason));
    }
}

void TestExporterLoader::templateLinks_data()
{
    QTest::addColumn<QString>("target");
    // Relative to the temporary folder, so "exporter/..." lies inside the exporter's folder and
    // "outside.json" beside it.
    QTest::addColumn<bool>("accepted");

    QTest::newRow("to a file inside") << "exporter/real.json" << true;
    QTest::newRow("to a file outside") << "outside.json" << false;
    // The target would be inside the folder but does not exist, and the link is refused. A plain
    // name without a file is accepted, as templateInsideTheFolderIsAccepted() shows.
    QTest::newRow("dangling") << "exporter/missing.json" << false;
}

void TestExporterLoader::templateLinks()
{
    QFETCH(QString, target);
    QFETCH(bool, accepted);

    QDir().mkpath(m_folder);
    // Both files are made for each row, so in the row that points outside only the place of the
    // target can be the reason for the refusal.
    for (const QString name : {"/outside.json", "/exporter/real.json"}) {
        QFile file(m_dir->path() + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The link itself is inside the folder in each row. The check therefore has to follow it and
    // judge the target.
    QVERIFY(QFile::link(m_dir->path() + '/' + target, m_folder + QStringLiteral("/link.json")));

    const QString xml = description("<template>link.json</template>");
    // An accepted link is stored under its own name and not under that of its target.
    if (accepted)
        QCOMPARE(load(xml)->templateFileName(), QStringLiteral("link.json"));
    else
        QVERIFY_EXCEPTION_THROWN(load(xml), Error);
}

void TestExporterLoader::templateInsideTheFolderIsAccepted_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("createIt");

    // No template at all is allowed: the element is there but empty, and an empty name is stored.
    QTest::newRow("none named") << QString() << false;
    QTest::newRow("plain name") << "a.json" << true;
    // Loading does not ask for the file to exist, only for its place to be inside the folder.
    QTest::newRow("missing file") << "missing.json" << false;
    QTest::newRow("sub-folder") << "sub/a.json" << true;
    // The name resolves to a.json. No folder named sub is created for this row, so the detour has
    // to be worked out from the text of the path.
    QTest::newRow("detour that stays inside") << "sub/../a.json" << true;
    // Only a path part that is exactly ".." leads upwards. A check for names that start with two
    // dots would wrongly refuse this one.
    QTest::newRow("name starting with two dots") << "..a.json" << true;
}

void TestExporterLoader::templateInsideTheFolderIsAccepted()
{
    QFETCH(QString, fileName);
    QFETCH(bool, createIt);

    if (createIt) {
        // Cleans the path first, so that the file is created where the name leads: "sub/../a.json"
        // gives a.json directly in the exporter's folder.
        const QString path = QDir::cleanPath(m_folder + QLatin1Char('/') + fileName);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const auto exporter = load(description("<template>" + fileName + "</template>"));
    // The name is kept as written, with its detour.
    QCOMPARE(exporter->templateFileName(), fileName);
}

void TestExporterLoader::templateIncludingItselfLoads_data()
{
    QTest::addColumn<QByteArray>("templateText");
    // The file is named t.txt itself, so following either tag would lead back to the same text
    // without end.
    QTest::newRow("include") << QByteArray("{% include \"t.txt\" %}");
    QTest::newRow("extends") << QByteArray("{% extends \"t.txt\" %}");
}

// Loading reads no template; the publish refuses these.
void TestExporterLoader::templateIncludingItselfLoads()
{
    QFETCH(QByteArray, templateText);
    QDir().mkpath(m_folder);
    QFile file(m_folder + QStringLiteral("/t.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(templateText);
    // Closing writes the buffered text out, so the file is complete before the load.
    file.close();
    QCOMPARE(load(description("<template>t.txt</template>"))->templateFileName(),
             QStringLiteral("t.txt"));
}

void TestExporterLoader::absentElementsGiveTheirDefaults()
{
    // description() without an argument holds just the three required elements, so everything
    // checked below, apart from the folder, comes from the loader's defaults.
    const auto exporter = load(description());

    QCOMPARE(exporter->folder(), m_folder);
    QCOMPARE(exporter->name(), QString());
    QCOMPARE(exporter->displayName(), QString());
    QCOMPARE(exporter->description(), QString());
    QCOMPARE(exporter->version(), QString());
    QCOMPARE(exporter->templateFileName(), QString());
    QCOMPARE(exporter->fileExtension(), QString());
    // No aliases means a list of one empty string and not an empty list. Code that asks whether
    // the list is empty would get the wrong idea.
    QCOMPARE(exporter->aliases(), QStringList {QString()});
    QCOMPARE(exporter->multiFileMode(), false);
    // The defaults of the bools differ: the anchor point and circles are on, the multi-file mode
    // is off.
    QCOMPARE(exporter->anchorPointEnabled(), true);
    QCOMPARE(exporter->defaultAnchorPointRel(), QPointF(0, 0));
    QCOMPARE(exporter->originRel(), QPointF(0, 0));
    // This follows from the generic engine in description(), which has no winding of its own.
    // Other engines bring one, as frame_data() shows.
    QCOMPARE(exporter->polygonOrientation(), OrientationNone);
    QCOMPARE(exporter->supportsCircles(), true);
    QVERIFY(exporter->globalParameters().isEmpty());
    QVERIFY(exporter->bodyParameters().isEmpty());
    QVERIFY(exporter->fixtureParameters().isEmpty());
}

void TestExporterLoader::generalElementsAreStoredUntrimmed()
{
    // Blanks and line breaks inside the elements are kept, and only the XML parser's own work is
    // visible: &amp; becomes an ampersand. A name with blanks around it is thus a different name
    // from the one without.
    const auto exporter = load(
            description("<name> box2d </name><displayName>Box2D &amp; more</displayName>"
                        "<description>Line one\nline two</description><version>1.2 </version>"
                        "<template> tpl.json </template><fileExtension>json</fileExtension>"));

    QCOMPARE(exporter->name(), QStringLiteral(" box2d "));
    QCOMPARE(exporter->displayName(), QStringLiteral("Box2D & more"));
    QCOMPARE(exporter->description(), QStringLiteral("Line one\nline two"));
    QCOMPARE(exporter->version(), QStringLiteral("1.2 "));
    // The blanks are part of the file name. That no such file exists does not matter for loading.
    QCOMPARE(exporter->templateFileName(), QStringLiteral(" tpl.json "));
    QCOMPARE(exporter->fileExtension(), QStringLiteral("json"));
}

void TestExporterLoader::firstElementOfANameCounts()
{
    // Three cases in one description: a repeated name, a name nested in an unknown element, and a
    // repeated direction whose second value would be refused if it were read.
    const auto exporter = load(description("<name>first</name><name>second</name>"
                                           "<ignored><name>inner</name></ignored>")
                                       .replace("<yAxisDirection>up</yAxisDirection>",
                                                "<yAxisDirection>down</yAxisDirection>"
                                                "<yAxisDirection>bad</yAxisDirection>"));
    QCOMPARE(exporter->name(), QStringLiteral("first"));
    // Loading at all already shows that "bad" was passed over; the value shows that the first
    // element won.
    QCOMPARE(exporter->yAxisDirection(), YAxisDown);
}

void TestExporterLoader::bools_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    const QString multi = QStringLiteral("multiFileMode");
    const QString circles = QStringLiteral("supportsCircles");
    QTest::newRow("yes with a capital") << multi << "Yes" << true;
    QTest::newRow("true in capitals") << multi << "TRUE" << true;
    QTest::newRow("one") << multi << "1" << true;
    QTest::newRow("no") << circles << "no" << false;
    QTest::newRow("false") << circles << "False" << false;
    QTest::newRow("zero") << circles << "0" << false;
    // An empty element counts as absent, so the same empty text gives false for one element and
    // true for the other, each time the default.
    QTest::newRow("empty keeps the default false") << multi << "" << false;
    QTest::newRow("empty keeps the default true") << circles << "" << true;
    // The flag is a child of anchorPoint, so the text of these two rows is an element itself and
    // is put inside the outer one.
    QTest::newRow("anchor point off") << "anchorPoint" << "<enabled>no</enabled>" << false;
    QTest::newRow("anchor point empty") << "anchorPoint" << "<enabled/>" << true;
}

void TestExporterLoader::bools()
{
    QFETCH(QString, element);
    QFETCH(QString, text);
    QFETCH(bool, expected);

    // The place %1 occurs twice and both are filled, which gives the opening and the closing tag
    // the same name.
    const auto exporter =
            load(description(QStringLiteral("<%1>%2</%1>").arg(element, text)));
    if (element == QLatin1String("multiFileMode"))
        QCOMPARE(exporter->multiFileMode(), expected);
    else if (element == QLatin1String("supportsCircles"))
        QCOMPARE(exporter->supportsCircles(), expected);
    else
        QCOMPARE(exporter->anchorPointEnabled(), expected);
}

void TestExporterLoader::aliases_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QStringList>("expected");

    // A null element adds nothing to the description. The result is the same as for the empty
    // element in the next row.
    QTest::newRow("absent") << QString() << QStringList {QString()};
    QTest::newRow("empty") << "<aliases/>" << QStringList {QString()};
    QTest::newRow("two") << "<aliases>a,b</aliases>" << QStringList {"a", "b"};
    // The text is cut at the commas and nothing else is done: blanks stay, and empty parts count.
    // One comma gives two aliases, two commas give three, even if nothing stands between or after
    // them.
    QTest::newRow("blank after the comma kept") << "<aliases>a, b</aliases>"
                                                << QStringList {"a", " b"};
    QTest::newRow("two commas give an empty alias") << "<aliases>a,,b</aliases>"
                                                    << QStringList {"a", "", "b"};
    QTest::newRow("trailing comma") << "<aliases>a,</aliases>" << QStringList {"a", ""};
}

void TestExporterLoader::aliases()
{
    QFETCH(QString, element);
    QFETCH(QStringList, expected);

    QCOMPARE(load(description(element))->aliases(), expected);
}

void TestExporterLoader::frame_data()
{
    QTest::addColumn<QString>("elements");
    // The enums travel as ints, so they need no registration with the meta-type system to be used
    // in a table.
    QTest::addColumn<int>("yAxis");
    QTest::addColumn<int>("engine");
    QTest::addColumn<int>("origin");
    QTest::addColumn<int>("orientation");

    // Engine names are matched without regard to case. The engine also sets the winding:
    // counter-clockwise for box2d, clockwise for chipmunk, none for generic.
    QTest::newRow("box2d in mixed case winds counter-clockwise")
            << "<physicsEngine>BoX2d</physicsEngine>" << int(YAxisUp) << int(EngineBox2D)
            << int(OriginAnchorPoint) << int(OrientationCounterClockwise);
    QTest::newRow("chipmunk winds clockwise")
            << "<physicsEngine>chipmunk</physicsEngine>" << int(YAxisUp) << int(EngineChipmunk)
            << int(OriginAnchorPoint) << int(OrientationClockwise);
    QTest::newRow("generic has no winding")
            << "" << int(YAxisUp) << int(EngineGeneric) << int(OriginAnchorPoint)
            << int(OrientationNone);
    // A given orientation wins over the engine's: box2d alone would wind counter-clockwise, but CW
    // makes it clockwise.
    QTest::newRow("orientation in capitals overrides the engine")
            << "<physicsEngine>box2d</physicsEngine><polygonOrientation>CW</polygonOrientation>"
            << int(YAxisUp) << int(EngineBox2D) << int(OriginAnchorPoint)
            << int(OrientationClockwise);
    // An empty orientation is treated as absent and not as an unknown value, so chipmunk's
    // clockwise winding stays.
    QTest::newRow("empty orientation keeps the engine's")
            << "<physicsEngine>chipmunk</physicsEngine><polygonOrientation/>" << int(YAxisUp)
            << int(EngineChipmunk) << int(OriginAnchorPoint) << int(OrientationClockwise);
    QTest::newRow("ccw for generic")
            << "<polygonOrientation>ccw</polygonOrientation>" << int(YAxisUp)
            << int(EngineGeneric) << int(OriginAnchorPoint) << int(OrientationCounterClockwise);
    QTest::newRow("y axis down in capitals, fixed origin")
            << "<yAxisDirection>DOWN</yAxisDirection><origin><type>Fixed</type></origin>"
            << int(YAxisDown) << int(EngineGeneric) << int(OriginFixed) << int(OrientationNone);
}

void TestExporterLoader::frame()
{
    QFETCH(QString, elements);
    QFETCH(int, yAxis);
    QFETCH(int, engine);
    QFETCH(int, origin);
    QFETCH(int, orientation);

    const auto exporter = load(description(elements));
    QCOMPARE(int(exporter->yAxisDirection()), yAxis);
    QCOMPARE(int(exporter->physicsEngineType()), engine);
    QCOMPARE(int(exporter->originType()), origin);
    QCOMPARE(int(exporter->polygonOrientation()), orientation);
}

void TestExporterLoader::relativePointsAreWidenedFloats_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QPointF>("expected");

    // 0.1 has no exact binary form: read as a float and widened it differs from the double 0.1 by
    // about 1.5e-9, hence the cast in the expected value. 0.75 is exact in both types.
    QTest::newRow("floats widened") << "0.1" << "0.75" << QPointF(double(0.1f), 0.75);
    QTest::newRow("empty counts as zero") << "" << "1" << QPointF(0, 1);
    // Text that is no number gives 0 here without an error, in contrast to the numbers of a
    // parameter, which are refused.
    QTest::newRow("no number counts as zero") << "abc" << "0.5" << QPointF(0, 0.5);
}

void TestExporterLoader::relativePointsAreWidenedFloats()
{
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QPointF, expected);

    // The same pair goes into the anchor point and the origin, so one row checks both places where
    // a point is read.
    const QString point = QStringLiteral("<relX>%1</relX><relY>%2</relY>").arg(x, y);
    const auto exporter = load(description("<anchorPoint>" + point + "</anchorPoint><origin>"
                                           "<type>fixed</type>" + point + "</origin>"));
    QCOMPARE(exporter->defaultAnchorPointRel(), expected);
    QCOMPARE(exporter->originRel(), expected);
    QCOMPARE(exporter->defaultAnchorPointRel().x(), expected.x());
}

void TestExporterLoader::parameterValues_data()
{
    QTest::addColumn<QString>("elements");
    QTest::addColumn<QVariant>("min");
    QTest::addColumn<QVariant>("max");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<bool>("bitfield");
    QTest::addColumn<int>("size");

    // Stands for an absent value: a QVariant without a type, which differs from one that holds 0
    // or an empty string.
    const QVariant null;
    QTest::newRow("float")
            << "<type>float</type><min>-1.5</min><max>1e3</max><default>0.2</default>"
            << QVariant(-1.5f) << QVariant(1000.0f) << QVariant(0.2f) << false << 0;
    // An empty default counts as none, and for a float none stays a null variant. For an int,
    // further down, it becomes 0.
    QTest::newRow("float without min, empty default")
            << "<type>float</type><max>2</max><default></default>" << null << QVariant(2.0f)
            << null << false << 0;
    // The minimum is ignored for a bool, and the default accepts the same words as the other
    // bools.
    QTest::newRow("bool") << "<type>bool</type><default>Yes</default><min>1</min>" << null
                          << null << QVariant(true) << false << 0;
    QTest::newRow("bool without default")
            << "<type>bool</type>" << null << null << QVariant(false) << false << 0;
    // 2147483647 is the largest int, so the bound itself still has to be read without loss.
    QTest::newRow("int")
            << "<type>int</type><min>-7</min><max>2147483647</max><default>12</default>"
               "<bitfield>yes</bitfield>"
            << QVariant(-7) << QVariant(2147483647) << QVariant(12) << true << 0;
    QTest::newRow("int, its bounds absent and its default 0")
            << "<type>int</type>" << null << null << QVariant(0) << false << 0;
    QTest::newRow("uint")
            << "<type>uint</type><min>0</min><max>4294967295</max><default>4294967295</default>"
            << QVariant(0u) << QVariant(4294967295u) << QVariant(4294967295u) << false << 0;
    // A uint16 is held as an int variant, as the expected type shows: QVariant(65535) is an int,
    // and its type is compared too.
    QTest::newRow("uint16")
            << "<type>uint16</type><max>65535</max><default>65535</default><bitfield>1</bitfield>"
            << null << QVariant(65535) << QVariant(65535) << true << 0;
    // The type alone sets the flag, without a <bitfield> element. Default and minimum are ignored,
    // and of the numbers only the size is kept.
    QTest::newRow("bitfield")
            << "<type>bitfield</type><size>16</size><default>3</default><min>1</min>" << null
            << null << null << true << 16;
    QTest::newRow("string")
            << "<type>string</type><default> a b </default><min>1</min>" << null << null
            << QVariant(QStringLiteral(" a b ")) << false << 0;
    // The default is a valid variant that holds an empty string, not a null variant as for a
    // float.
    QTest::newRow("string without default") << "<type>string</type>" << null << null
                                            << QVariant(QString()) << false << 0;
    // The default is kept although the description lists no values at all.
    QTest::newRow("enum") << "<type>enum</type><default>static</default>" << null << null
                          << QVariant(QStringLiteral("static")) << false << 0;
}

void TestExporterLoader::parameterValues()
{
    QFETCH(QString, elements);
    QFETCH(QVariant, min);
    QFETCH(QVariant, max);
    QFETCH(QVariant, defaultValue);
    QFETCH(bool, bitfield);
    QFETCH(int, size);

    const auto exporter = load(description(
            "<global><parameter><name>p</name>" + elements + "</parameter></global>"));
    QCOMPARE(exporter->globalParameters().size(), 1);
    const GenericParameter *parameter = exporter->globalParameters().first();
    // The types are compared before the values because QVariants of different number types can
    // compare equal: an int 12 would pass for a uint 12.
    QCOMPARE(parameter->min().userType(), min.userType());
    QCOMPARE(parameter->min(), min);
    QCOMPARE(parameter->max().userType(), max.userType());
    QCOMPARE(parameter->max(), max);
    QCOMPARE(parameter->defaultValue().userType(), defaultValue.userType());
    QCOMPARE(parameter->defaultValue(), defaultValue);
    QCOMPARE(parameter->bitfield(), bitfield);
    QCOMPARE(parameter->size(), size);
}

void TestExporterLoader::numbersPastTheirDefinitionAreRefused_data()
{
    QTest::addColumn<QString>("elements");
    // After the folder and ": the ".
    QTest::addColumn<QString>("reason");

    // Takes plain C strings and converts them in one place, which keeps the many rows below short.
    const auto row = [](const char *tag, const char *elements, const char *reason) {
        QTest::newRow(tag) << QString::fromLatin1(elements) << QString::fromLatin1(reason);
    };
    row("a float's default above its maximum",
        "<type>float</type><min>0</min><max>10</max><default>50</default>",
        "default of parameter \"p\" is 50, more than 10, its maximum");
    // The numbers in the message are those of the description. Had the float been printed with its
    // widened digits, 0.0009 would look different.
    row("a float's default below its minimum",
        "<type>float</type><min>0.001</min><max>10</max><default>0.0009</default>",
        "default of parameter \"p\" is 0.0009, less than 0.001, its minimum");
    // An absent default is checked as 0. The stored value of such a float is a null variant, but
    // the bounds still have to allow 0.
    row("a float without a default, 0 below its minimum",
        "<type>float</type><min>1</min><max>10</max>",
        "default of parameter \"p\" is 0, less than 1, its minimum");
    // The default of 5 lies outside both bounds as well, but the contradiction between the bounds
    // is what is reported.
    row("a float's minimum above its maximum",
        "<type>float</type><min>10</min><max>1</max><default>5</default>",
        "minimum of parameter \"p\" is more than its maximum 1");
    row("a float that is no number", "<type>float</type><default>fast</default>",
        "default of parameter \"p\" is no number of type float");
    // The largest float is about 3.4e38, so 1e39 does not fit, although a double could hold it.
    row("a float beyond the float range", "<type>float</type><default>1e39</default>",
        "default of parameter \"p\" is no number of type float");
    row("an infinite float", "<type>float</type><max>inf</max>",
        "maximum of parameter \"p\" is no number of type float");
    // 100000 is a proper int and is refused only by the maximum of 32767 that the parameter sets
    // itself.
    row("an int's default above its maximum",
        "<type>int</type><min>-32768</min><max>32767</max><default>100000</default>",
        "default of parameter \"p\" is 100000, more than 32767, its maximum");
    row("an int without a default, 0 below its minimum", "<type>int</type><min>5</min>",
        "default of parameter \"p\" is 0, less than 5, its minimum");
    row("an int's minimum above its maximum", "<type>int</type><min>3</min><max>2</max>",
        "minimum of parameter \"p\" is more than its maximum 2");
    // One below the smallest int, -2147483648. A number that does not fit is refused and not
    // wrapped or cut.
    row("an int past its type", "<type>int</type><min>-2147483649</min>",
        "minimum of parameter \"p\" is no number of type int");
    // Numbers are read as decimal only; 0x10 is not taken as 16.
    row("an int in hex", "<type>int</type><max>0x10</max>",
        "maximum of parameter \"p\" is no number of type int");
    row("a uint below 0", "<type>uint</type><min>-1</min>",
        "minimum of parameter \"p\" is no number of type uint");
    // One above the largest uint, 4294967295.
    row("a uint past its type", "<type>uint</type><default>4294967296</default>",
        "default of parameter \"p\" is no number of type uint");
    row("a uint16 past its type", "<type>uint16</type><default>65536</default>",
        "default of parameter \"p\" is no number of type uint16");
    // The variant of a uint16 could hold -1, since it is an int, so the range has to be checked
    // apart from reading the number.
    row("a uint16 of -1", "<type>uint16</type><default>-1</default>",
        "default of parameter \"p\" is no number of type uint16");
    row("a uint16's default above its maximum",
        "<type>uint16</type><max>255</max><default>256</default><bitfield>1</bitfield>",
        "default of parameter \"p\" is 256, more than 255, its maximum");
}

// A definition the rule of its own numbers refuses is refused whole, its
// folder and the parameter named, as a broken name is: its field could not
// show the default that the publish would write.
void TestExporterLoader::numbersPastTheirDefinitionAreRefused()
{
    QFETCH(QString, elements);
    QFETCH(QString, reason);

    try {
        load(description("<fixture><parameter><name>p</name>" + elements
                         + "</parameter></fixture>"));
        QFAIL("no error raised");
    } catch (const Error &error) {
        // These messages begin with the exporter's folder and not with the path of the
        // description, unlike those about bools and templates.
        QCOMPARE(error.toString(), m_folder + QStringLiteral(": the ") + reason);
    }
}

void TestExporterLoader::parameterTextsAreStored()
{
    // The type stands before the name here: the order of the elements inside a parameter does not
    // matter. The blanks around the name are kept.
    const auto exporter = load(description(
            "<body><parameter><type>string</type><name> id </name><displayName>Id</displayName>"
            "<description>Long help</description><shortDescription>Short</shortDescription>"
            "</parameter></body>"));
    const GenericParameter *parameter = exporter->bodyParameters().first();
    QCOMPARE(parameter->name(), QStringLiteral(" id "));
    QCOMPARE(parameter->type(), QStringLiteral("string"));
    QCOMPARE(parameter->displayName(), QStringLiteral("Id"));
    QCOMPARE(parameter->description(), QStringLiteral("Long help"));
    QCOMPARE(parameter->shortDescription(), QStringLiteral("Short"));
    QVERIFY(parameter->values().isEmpty());
}

void TestExporterLoader::enumValues()
{
    // Five entries for three results. The item with an empty name is dropped, and so is the
    // element that is no <value>. An absent or empty display name is replaced by the name, so
    // "static" and "kinematic" show their names.
    const auto exporter = load(description(
            "<body><parameter><name>type</name><type>enum</type><values>"
            "<value><name>dynamic</name><displayName>Dynamic</displayName></value>"
            "<value><name>static</name></value>"
            "<value><name></name><displayName>Nameless</displayName></value>"
            "<other><name>ignored</name></other>"
            "<value><name>kinematic</name><displayName/></value>"
            "</values><default>static</default></parameter></body>"));
    const GenericParameter *parameter = exporter->bodyParameters().first();
    const QList<GenericParameter::EnumValue> expected = {
        {"dynamic", "Dynamic"}, {"static", "static"}, {"kinematic", "kinematic"}};
    QCOMPARE(parameter->values(), expected);
    // The default is the item's name as a string, not its position in the list.
    QCOMPARE(parameter->defaultValue(), QVariant(QStringLiteral("static")));
}

void TestExporterLoader::parameterGroups()
{
    const QString parameter =
            QStringLiteral("<parameter><name>%1</name><type>bool</type></parameter>");
    // The sections stand in reverse order, to show that their order in the file has no effect. The
    // <setting> between two parameters is skipped, and so is the second <global>, since only the
    // first section of a name counts.
    const auto exporter = load(description(
            "<collision>" + parameter.arg("c1") + parameter.arg("c2") + "</collision>"
            "<fixture>" + parameter.arg("f1") + "<setting><name>x</name></setting>"
            + parameter.arg("f2") + "</fixture>"
            "<body>" + parameter.arg("b1") + "</body>"
            "<global>" + parameter.arg("g1") + parameter.arg("g2") + "</global>"
            "<global>" + parameter.arg("second group ignored") + "</global>"));

    const auto names = [](const QList<GenericParameter *> &parameters) {
        QStringList result;
        for (const GenericParameter *parameter : parameters)
            result.append(parameter->name());
        return result;
    };
    QCOMPARE(names(exporter->globalParameters()), QStringList({"g1", "g2"}));
    QCOMPARE(names(exporter->bodyParameters()), QStringList({"b1"}));
    // The fixture list takes in the collision parameters, placed after the fixture's own although
    // their section comes first in the text.
    QCOMPARE(names(exporter->fixtureParameters()), QStringList({"f1", "f2", "c1", "c2"}));
}

namespace {

QString parameterOf(const QString &name, const QString &type)
{
    return QStringLiteral("<parameter><name>%1</name><type>%2</type></parameter>").arg(name, type);
}

QString section(const QString &group, const QString &parameters)
{
    return QStringLiteral("<%1>%2</%1>").arg(group, parameters);
}

} // namespace

// A parameter's value is kept beside the document's own values of its scope;
// %D stands for the exporter's folder, and an empty message for a load.
void TestExporterLoader::parameterNamesAreChecked_data()
{
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("message");

    // arg() fills only the numbered places, so %D stays in the text until the test puts the folder
    // in.
    const QString own = QStringLiteral(
        "%D: parameter \"%1\" of the %2 section has a name %3 keeps for its own value");
    // Ties a scope of the document to the sections whose parameters share it and to the words the
    // message uses for its owner. The fixture scope has two sections, so its keys are tried in
    // both.
    struct Scope
    {
        ValueScope scope;
        QStringList groups;
        QString owner;
    };
    const Scope scopes[] = {{ValueScope::Project, {"global"}, "the project"},
                            {ValueScope::Body, {"body"}, "every body"},
                            {ValueScope::Fixture, {"fixture", "collision"}, "every fixture"}};
    // The type whose value is most like the document's own.
    const QHash<QString, QString> matching = {
        {DocumentKeys::exportFileName(), "string"}, {DocumentKeys::bodyName(), "string"},
        {DocumentKeys::imageFileNames(), "bitfield"}, {DocumentKeys::currentImageName(), "enum"},
        {DocumentKeys::anchorPointAbs(), "float"}, {DocumentKeys::imageSize(), "uint"},
        {DocumentKeys::fixtureKind(), "enum"}};
    // The rows are made from DocumentKeys itself, so a key added there is tested without a change
    // to the loops.
    for (const Scope &scope : scopes) {
        for (const QString &key : DocumentKeys::of(scope.scope)) {
            // A new key without an entry in the table above stops here and is named, instead of
            // being tested without its matching type.
            QVERIFY2(matching.contains(key), qPrintable(key));
            // A key is refused whatever the type, so each is tried with several. For a key that
            // matches "string" the list is float, string, string, and removing the repeat avoids
            // two rows of the same name: two rows remain. For imageFileNames, which matches
            // "bitfield", there are three.
            QStringList types {"float", "string", matching.value(key)};
            types.removeDuplicates();
            for (const QString &group : scope.groups) {
                // A harmless parameter "ok" comes first, so the message has to name the one at
                // fault and not simply the first of the section.
                for (const QString &type : qAsConst(types))
                    QTest::addRow("%s as %s in %s", qPrintable(key), qPrintable(type),
                                  qPrintable(group))
                        << section(group, parameterOf("ok", "bool") + parameterOf(key, type))
                        << own.arg(key, group, scope.owner);
            }
        }
    }
    // A bitfield touches two scopes: its value belongs to its own section, but the names of its
    // bits are kept with the project. So the project's own names are refused for a bitfield in the
    // collision section as well.
    QTest::newRow("bit names kept under the project's own name")
        << section("collision", parameterOf("exportFileName", "bitfield"))
        << own.arg("exportFileName", "collision", "the project");

    const QString nameless = QStringLiteral("%D: a parameter of the %1 section has no name");
    for (const char *group : {"global", "body", "fixture", "collision"})
        QTest::addRow("empty name in %s", group)
            << section(group, parameterOf("", "float")) << nameless.arg(group);
    // An absent name gives the same message as an empty one.
    QTest::newRow("absent name")
        << section("body", "<parameter><type>int</type></parameter>") << nameless.arg("body");

    // The first section is that of the repeated parameter, the last that of the one it repeats.
    // Within one section both are the same.
    const QString twice = QStringLiteral(
        "%D: parameter \"%1\" of the %2 section is named like another parameter of the %3 section");
    // The two parameters have different types, which does not make the name free again.
    for (const char *group : {"global", "body", "fixture", "collision"})
        QTest::addRow("repeated in %s", group)
            << section(group, parameterOf("x", "float") + parameterOf("x", "string"))
            << twice.arg("x", group, group);
    // Fixture and collision parameters end up in one list, so a name may occur only once in the
    // two sections together. The collision section is reported as the one that repeats.
    QTest::newRow("repeated across the fixture and collision sections")
        << section("fixture", parameterOf("mask", "int"))
               + section("collision", parameterOf("mask", "uint16"))
        << twice.arg("mask", "collision", "fixture");
    // Body and global are separate scopes, but the bit names of "bits" would be kept beside the
    // global parameter "bits". With a type other than bitfield the same name is allowed in both,
    // as the next row shows.
    QTest::newRow("bit names kept under a global parameter's name")
        << section("global", parameterOf("bits", "string"))
               + section("body", parameterOf("bits", "bitfield"))
        << twice.arg("bits", "body", "global");

    QTest::newRow("one name in each scope")
        << section("global", parameterOf("shared", "float"))
               + section("body", parameterOf("shared", "float"))
               + section("fixture", parameterOf("shared", "float"))
        << QString();
    // The counterpart of the refusals: a name kept by one scope is free in another. exportFileName
    // as a string in the body section loads, while the row above with a bitfield of that name does
    // not.
    QTest::newRow("the shipped body type and own names of other scopes")
        << section("global", parameterOf("name", "string") + parameterOf("size", "int"))
               + section("body", parameterOf("type", "string")
                                     + parameterOf("exportFileName", "string"))
               + section("collision", parameterOf("anchorPointAbs", "float")
                                          + parameterOf("filter_bitfield", "bitfield"))
        << QString();
}

void TestExporterLoader::parameterNamesAreChecked()
{
    QFETCH(QString, parameters);
    QFETCH(QString, message);

    // Replaced here and not in the table, because init() makes a new folder, with a new path, for
    // each row.
    message.replace(QStringLiteral("%D"), m_folder);
    try {
        const auto exporter = load(description(parameters));
        // The load has to fail if a message is expected; this line is reached only when it did
        // not.
        QVERIFY2(message.isEmpty(), "no error raised");
        QVERIFY(exporter);
    } catch (const Error &error) {
        QCOMPARE(error.toString(), message);
    }
}

// Each name at its bound loads; one character more, or a character an
// extension cannot hold, refuses the exporter without quoting the text.
void TestExporterLoader::namesAreBounded_data()
{
    QTest::addColumn<QString>("elements");
    // Empty when the description loads.
    QTest::addColumn<QString>("message");

    const auto letters = [](int count) { return QString(count, QLatin1Char('n')); };
    // The default is an argument of its own, because an enum's default has a bound to be tested
    // too.
    const auto enumParameter = [](const QString &values, const QString &defaultValue) {
        return QStringLiteral("<body><parameter><name>kind</name><type>enum</type><values>%1"
                              "</values><default>%2</default></parameter></body>")
            .arg(values, defaultValue);
    };
    const auto item = [](const QString &name, const QString &displayName) {
        return QStringLiteral("<value><name>%1</name><displayName>%2</displayName></value>")
            .arg(name, displayName);
    };
    const auto parameter = [](const QString &name, const QString &rest) {
        return QStringLiteral("<global><parameter><name>%1</name>%2</parameter></global>")
            .arg(name, rest);
    };
    // Used with two arg() calls: the first fills in what is too long, the second the bound.
    const QString longer = QStringLiteral("%D: %1 is longer than %2 characters");
    // The bounds are taken from the loader, so the rows stay at the edge when a bound changes: one
    // at the bound, one a single character past it.
    const int name = ExporterLoader::maximumNameLength;
    const int shown = ExporterLoader::maximumDisplayNameLength;
    const int extension = ExporterLoader::maximumFileExtensionLength;
    const int text = ExporterLoader::maximumDefaultLength;
    const QString kind = QStringLiteral("parameter \"kind\"");

    QTest::newRow("display name at its bound")
        << "<displayName>" + letters(shown) + "</displayName>" << QString();
    QTest::newRow("display name past it")
        << "<displayName>" + letters(shown + 1) + "</displayName>"
        << longer.arg("its display name").arg(shown);
    // 450,000 marks on one letter are drawn as a single character but count one by one. They take
    // two bytes each in UTF-8, 900,000 in all, so the file stays under its size limit and the
    // bound of the name is what refuses it.
    QTest::newRow("display name of combining marks")
        << "<displayName>a" + QString(450000, QChar(0x301)) + "</displayName>"
        << longer.arg("its display name").arg(shown);
    QTest::newRow("extension at its bound")
        << "<fileExtension>" + letters(extension) + "</fileExtension>" << QString();
    QTest::newRow("extension past it")
        << "<fileExtension>" + letters(extension + 1) + "</fileExtension>"
        << longer.arg("its file extension").arg(extension);
    // One text with small and capital letters, digits, a dot, a dash and an underscore, so that
    // leaving out one of them from the rule would show.
    QTest::newRow("extension of every allowed kind")
        << "<fileExtension>tar.GZ_2-b</fileExtension>" << QString();
    const QString plain = QStringLiteral("%D: its file extension holds other characters than "
                                         "letters, digits, dots, dashes and underscores");
    // Among these are a leading blank, which is not trimmed, letters outside ASCII, which do not
    // count as letters here, and an invisible mark that reverses the reading direction. The tab
    // and the delete character are written as references, so they reach the loader only after the
    // XML is parsed.
    for (const char *bad : {" json", "js on", "json/x", "*.json", "json;", "\u00e9t\u00e9",
                            "js\u202eon", "js&#9;on", "js&#127;on"})
        QTest::addRow("extension \"%s\"", bad)
            << QStringLiteral("<fileExtension>%1</fileExtension>").arg(QString::fromUtf8(bad))
            << plain;
    QTest::newRow("parameter name at its bound")
        << parameter(letters(name), "<type>float</type>") << QString();
    // The message speaks of "a parameter's name" without giving it, since the name itself is the
    // text that is too long. The display name rows below can name the parameter "p".
    QTest::newRow("parameter name past it")
        << parameter(letters(name + 1), "<type>float</type>")
        << longer.arg("a parameter's name").arg(name);
    QTest::newRow("parameter display name at its bound")
        << parameter("p", "<type>int</type><displayName>" + letters(shown) + "</displayName>")
        << QString();
    QTest::newRow("parameter display name past it")
        << parameter("p", "<type>int</type><displayName>" + letters(shown + 1) + "</displayName>")
        << longer.arg("the display name of parameter \"p\"").arg(shown);
    // The default of a string has a bound of its own, apart from the one for names.
    QTest::newRow("string default at its bound")
        << parameter("p", "<type>string</type><default>" + letters(text) + "</default>")
        << QString();
    QTest::newRow("string default past it")
        << parameter("p", "<type>string</type><default>" + letters(text + 1) + "</default>")
        << longer.arg("the default of parameter \"p\"").arg(text);
    // Name, display name and default are at their bounds together, and the default equals the
    // item's name.
    QTest::newRow("enum item names at their bounds")
        << enumParameter(item(letters(name), letters(shown)), letters(name)) << QString();
    // The default "x" names no item of this list, but the length of the item's name is what has to
    // be reported.
    QTest::newRow("enum item name past it")
        << enumParameter(item(letters(name + 1), "x"), "x")
        << longer.arg("an item's name of " + kind).arg(name);
    QTest::newRow("enum item display name past it")
        << enumParameter(item("x", letters(shown + 1)), "x")
        << longer.arg("an item's display name of " + kind).arg(shown);
    // The default of an enum stands for an item's name, so it has the bound of a name and not the
    // one for the default of a string.
    QTest::newRow("enum default past the bound of a name")
        << enumParameter(item("x", "x"), letters(name + 1))
        << longer.arg("the default of " + kind).arg(name);
}

void TestExporterLoader::namesAreBounded()
{
    QFETCH(QString, elements);
    QFETCH(QString, message);

    message.replace(QStringLiteral("%D"), m_folder);
    try {
        const auto exporter = load(description(elements));
        QVERIFY2(message.isEmpty(), "no error raised");
        QVERIFY(exporter);
    } catch (const Error &error) {
        // The whole text is compared, which also shows that an overlong or unfit text is not
        // repeated in the message.
        QCOMPARE(error.toString(), message);
    }
}

VELTRANE_TEST_GUILESS_MAIN(TestExporterLoader)
#include "tst_exporterloader.moc"
