/*
 * Checks which parsed templates TemplateTree::knownWhole accepts. The data rows write small
 * templates into a temporary folder and parse them there, while the second test walks the exporter
 * folders of the share directory. Both go through the helper knownWhole, which builds a fresh
 * engine for each template, so nothing loaded for one can affect the next.
 */
#include "owntemplatetags.h"
#include "renderrangeguard.h"
#include "templatetree.h"
#include "testmain.h"

#include <grantlee/engine.h>
#include <grantlee/templateloader.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Files = QMap<QString, QString>;

// A loop's turns render on several threads only where the render reaches no
// template but the one parsed, and no block: an included template may load
// an exporter's library whose filters keep what they met, and block.super
// renders the parent's block through the engine's one node and context.
class TestTemplateTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knowsOnlyATemplateThatReachesNoOther_data();
    void knowsOnlyATemplateThatReachesNoOther();
    void knowsTheShippedTemplatesWhole();

private:
    // The template's name parsed with the engine of a publish, the program's
    // tags in place, from the folder.
    static bool knownWhole(const QString &folder, const QString &name);
};

void TestTemplateTree::knowsOnlyATemplateThatReachesNoOther_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<bool>("known");
    QTest::newRow("a loop of the program's tags")
        << Files {{"t.txt", "{% for b in bodies %}{{ b.name|upper }}{% if b %}!{% endif %}"
                            "{% endfor %}{{ bodies|length }}"}}
        << true;
    QTest::newRow("the engine's tags and the program's")
        << Files {{"t.txt", "{% with 1 as a %}{% for b in bodies %}{% cycle 'a' 'b' %}"
                            "{% ifchanged %}{{ b }}{% endifchanged %}{% firstof b.name a %}"
                            "{% endfor %}{% endwith %}"}}
        << true;
    QTest::newRow("an included template that loads a library")
        << Files {{"t.txt", "{% include \"inc.txt\" %}"},
                  {"inc.txt", "{% load i18n %}{% for b in bodies %}{{ b.name }}{% endfor %}"}}
        << false;
    // The include sits three tags deep, so looking at the outermost nodes alone would miss it.
    QTest::newRow("an include within tags")
        << Files {{"t.txt", "{% for b in bodies %}{% if b %}{% with b as c %}"
                            "{% include \"inc.txt\" %}{% endwith %}{% endif %}{% endfor %}"},
                  {"inc.txt", "{{ c.name }}"}}
        << false;
    // The name is known only when the data is there, so the parsed template cannot tell which file
    // will be reached.
    QTest::newRow("an include by a name from the data")
        << Files {{"t.txt", "{% include global.name %}"}} << false;
    QTest::newRow("the parent's block within a loop")
        << Files {{"base.txt", "{% block c %}x{% endblock %}"},
                  {"t.txt", "{% extends \"base.txt\" %}{% block c %}{% for b in bodies %}"
                            "[{{ block.super }}]{% endfor %}{% endblock %}"}}
        << false;
    // A block is refused even where no template extends another and block.super is not used.
    QTest::newRow("a block alone")
        << Files {{"t.txt", "{% block c %}{% for b in bodies %}{{ b.name }}{% endfor %}"
                            "{% endblock %}"}}
        << false;
}

void TestTemplateTree::knowsOnlyATemplateThatReachesNoOther()
{
    QFETCH(Files, files);
    QFETCH(bool, known);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The file object ends with each turn, which flushes and closes it before the template is
    // parsed.
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        QFile out(folder.filePath(file.key()));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file.value().toUtf8());
    }
    QCOMPARE(knownWhole(folder.path(), QStringLiteral("t.txt")), known);
}

// The shipped exporters' templates take the fast path.
void TestTemplateTree::knowsTheShippedTemplatesWhole()
{
    const QDir exporters(QStringLiteral(VELTRANE_SHARE_DIR "/exporters"));
    const QStringList folders = exporters.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // With no folder found the loop would check nothing and the test would still pass.
    QVERIFY(!folders.isEmpty());
    for (const QString &folder : folders) {
        const QDir exporter(exporters.filePath(folder));
        for (const QString &name : exporter.entryList(QDir::Files)) {
            // The folder's exporter.xml is the one file not parsed as a template. Any other file
            // put directly into an exporter's folder has to parse and be known whole, or this test
            // fails.
            if (name != QLatin1String("exporter.xml"))
                QVERIFY2(knownWhole(exporter.path(), name), qPrintable(exporter.filePath(name)));
        }
    }
}

bool TestTemplateTree::knownWhole(const QString &folder, const QString &name)
{
    Grantlee::Engine engine;
    engine.addPluginPath(QStringLiteral(VELTRANE_BINARY_DIR));
    // The install below is handed a pointer to the guard, so the guard lives until the parsed
    // template has been judged.
    RenderRangeGuard ranges(name, 1000);
    // A text that is not empty is taken as a failed install and answers false, which fails the
    // rows that expect a known template.
    if (!OwnTemplateTags::install(engine, &ranges).isEmpty())
        return false;
    engine.loadDefaultLibraries();
    auto loader = QSharedPointer<Grantlee::FileSystemTemplateLoader>::create();
    loader->setTemplateDirs({folder});
    engine.addTemplateLoader(loader);
    // The name is looked up in the loader's one folder, so an include or a parent template has to
    // lie beside the file that names it.
    const Grantlee::Template parsed = engine.loadByName(name);
    // The order matters: the pointer is tested before it is used, and the tree is looked at only
    // if parsing left no error. A template that does not parse therefore counts as not known.
    return parsed && !parsed->error() && TemplateTree::knownWhole(parsed);
}

VELTRANE_TEST_GUILESS_MAIN(TestTemplateTree)
#include "tst_templatetree.moc"
