#include "documentkeys.h"
#include "element.h"
#include "elementlistmodel.h"
#include "exporterregistry.h"
#include "fixturecircle.h"
#include "fixturepolygon.h"
#include "madevalues.h"
#include "projectfilereader.h"
#include "projectfilewriter.h"
#include "projecttestfolder.h"
#include "testmain.h"

#include <QSet>
#include <map>
#include <memory>

// The exporter loader refuses parameters named like the document's own
// values, by the list in DocumentKeys. The document must therefore keep its
// own values under those names and no other: a key it writes that the list
// lacks would let an exporter's parameter reach it again.
class TestDocumentKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyKeyTheDocumentWritesIsListed();

private:
    std::unique_ptr<ProjectTestFolder> m_folder;
};

namespace {

QSet<QString> keysOf(const QStringList &keys)
{
    return QSet<QString>(keys.cbegin(), keys.cend());
}

QSet<QString> listed(ValueScope scope)
{
    const QStringList keys = DocumentKeys::of(scope);
    return QSet<QString>(keys.cbegin(), keys.cend());
}

// The keys the document, its bodies and their fixtures hold, by scope:
// the parameters' and those of the own values, as the writer writes them.
std::map<ValueScope, QSet<QString>> writtenKeys(const ElementListModel &document)
{
    std::map<ValueScope, QSet<QString>> keys;
    keys[ValueScope::Project] = keysOf(document.values().keys());
    if (!document.exportFileName().isNull())
        keys[ValueScope::Project] += DocumentKeys::exportFileName();
    for (int row = 0; row < document.rowCount(); ++row) {
        const Element *body = document.element(row);
        keys[ValueScope::Body] += keysOf(body->values().keys() + body->ownValues().stored().keys());
        for (const Fixture *fixture : body->fixtures()) {
            keys[ValueScope::Fixture] += keysOf(fixture->values().keys());
            keys[ValueScope::Fixture] += DocumentKeys::fixtureKind();
        }
    }
    return keys;
}

} // namespace

void TestDocumentKeys::initTestCase()
{
    m_folder = std::make_unique<ProjectTestFolder>();
}

// The exporter has no parameters, so every key held is the document's own.
void TestDocumentKeys::everyKeyTheDocumentWritesIsListed()
{
    ElementListModel document;
    document.setExporter(ExporterRegistry::instance()->find(QStringLiteral("testexporter")));
    document.addImageFile(m_folder->projectPath(QStringLiteral("images/a.png")));
    Element *body = document.element(0);
    body->setName(madeName(QStringLiteral("hero")));
    body->addImageFileName(madePath(m_folder->projectPath(QStringLiteral("images/b.png"))));
    body->setCurrentImageName(madePath(m_folder->projectPath(QStringLiteral("images/b.png"))));
    body->moveAnchorPointAbs(body->anchorPointAbs(), QPointF(1, 2));
    body->setSize(QSize(8, 6));
    body->addFixture(new FixturePolygon(body));
    body->addFixture(new FixtureCircle(body));
    QVERIFY(document.cloneElement(document.index(0, 0)));
    document.setExportFileName(madePath(m_folder->projectPath(QStringLiteral("out/data.json"))));

    const QString project = m_folder->projectPath(QStringLiteral("keys.vwb"));
    ProjectFileWriter writer;
    QVERIFY2(writer.writeFile(project, &document), qPrintable(writer.errorString()));
    const std::unique_ptr<ElementListModel> read(ProjectFileReader().open(project));

    for (const ElementListModel *held : {&document, read.get()}) {
        const std::map<ValueScope, QSet<QString>> keys = writtenKeys(*held);
        for (ValueScope scope : {ValueScope::Project, ValueScope::Body, ValueScope::Fixture})
            QCOMPARE(keys.at(scope), listed(scope));
    }
}

VELTRANE_TEST_GUI_MAIN(TestDocumentKeys)
#include "tst_documentkeys.moc"
