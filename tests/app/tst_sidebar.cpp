/*
 * Drives a real SideBar with exporters and documents from PanelFixture and checks which boxes
 * appear, which follow a changed selection, and that merely showing values writes nothing. The
 * tests reach the boxes by position through boxes(), or through the accessor for each settings
 * widget. Settings forms need their parameters first, since these create the editors, and only
 * then a data provider to read from. Each slot builds its own SideBar, so no state passes between
 * tests.
 */
#include "element.h"
#include "exporter.h"
#include "exporterloader.h"
#include "exportsettings.h"
#include "fixturepolygon.h"
#include "genericsettingsfield.h"
#include "gexpandingtitle.h"
#include "genericparameterhelper.h"
#include "gsidebarbox.h"
#include "gtextbutton.h"
#include "imagedetails.h"
#include "paneltestsupport.h"
#include "sidebar.h"
#include "testmain.h"

using namespace PanelTestSupport;

class TestSideBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boxesInOrderWithTheirPanels();
    void emptyScopeHidesOnlyItsBox();
    void clickingTitleChangesNothing();
    void selectionReachesTheBoxesThatFollowIt_data();
    void selectionReachesTheBoxesThatFollowIt();
    void shippedExportersShowWithoutChangingDocument_data();
    void shippedExportersShowWithoutChangingDocument();
};

void TestSideBar::boxesInOrderWithTheirPanels()
{
    SideBar sideBar(nullptr);
    const QList<GSideBarBox *> boxes = sideBar.boxes();
    QStringList titles;
    for (GSideBarBox *box : boxes) {
        titles << box->title()->findChild<GTextButton *>()->text();
        QVERIFY(!box->isCollapsible());
    }
    // The order matters beyond this test: other slots pick boxes by index, such as 3 for Body and
    // 4 for Fixture.
    QCOMPARE(titles, (QStringList {"Exporter", "Global", "Image", "Body", "Fixture"}));
    QCOMPARE(boxes.at(0)->widget(), sideBar.exportSettings());
    QCOMPARE(boxes.at(1)->widget(), sideBar.globalSettingsField());
    QCOMPARE(boxes.at(2)->widget(), sideBar.imageDetails());
    QCOMPARE(boxes.at(3)->widget(), sideBar.bodySettingsField());
    QCOMPARE(boxes.at(4)->widget(), sideBar.fixtureSettingsField());
}

void TestSideBar::emptyScopeHidesOnlyItsBox()
{
    PanelFixture fixture;
    ExporterOptions options;
    // No body parameter is set, so of the three scopes only Body ends up with an empty form.
    options.global = parameter(QStringLiteral("ratio"), QStringLiteral("float"));
    options.fixture = parameter(QStringLiteral("density"), QStringLiteral("float"));
    Exporter *exporter = fixture.loadExporter(options);
    ElementListModel *document = fixture.newDocument(exporter);
    SideBar sideBar(nullptr);
    sideBar.resize(300, 800);
    sideBar.show();
    sideBar.globalSettingsField()->setParameters(exporter->globalParameters(), document);
    sideBar.bodySettingsField()->setParameters(exporter->bodyParameters(), document);
    sideBar.fixtureSettingsField()->setParameters(exporter->fixtureParameters(), document);
    const QList<GSideBarBox *> boxes = sideBar.boxes();
    QCOMPARE(boxes.at(3)->isHidden(), true);
    for (int visible : {0, 1, 2, 4})
        QVERIFY(!boxes.at(visible)->isHidden());
    // Layouts settle through posted events, so the check is retried while the event loop runs.
    // With Body hidden, Image and Fixture are neighbours and must not overlap. QRect::bottom() is
    // top + height - 1, so a box at y 100 with height 50 ends at 149 and one starting at 150
    // passes.
    QTRY_VERIFY(boxes.at(2)->geometry().bottom() <= boxes.at(4)->geometry().top());
}

void TestSideBar::clickingTitleChangesNothing()
{
    SideBar sideBar(nullptr);
    // Without this, isVisible() would be false for every child, whatever the click did.
    sideBar.show();
    for (GSideBarBox *box : sideBar.boxes()) {
        QTest::mouseClick(box->title()->findChild<GTextButton *>(), Qt::LeftButton);
        QVERIFY(box->widget()->isVisible());
    }
}

void TestSideBar::selectionReachesTheBoxesThatFollowIt_data()
{
    QTest::addColumn<int>("changed");
    QTest::addColumn<bool>("global");
    QTest::addColumn<bool>("image");
    QTest::addColumn<bool>("body");
    QTest::addColumn<bool>("fixture");

    // A body change must also reach the image box, while the exporter row leaves the image out
    // even though a body is selected by then.
    QTest::newRow("body") << int(SideBar::FollowsBody) << false << true << true << false;
    QTest::newRow("fixture") << int(SideBar::FollowsFixture) << false << false << false << true;
    QTest::newRow("exporter") << int(SideBar::FollowsExporter) << true << false << true << true;
}

// The forms are built for an empty selection first; then one part changes
// and only the boxes that follow it show the new selection. (The document
// reaches the exporter choice, which asks the registry, tested elsewhere.)
void TestSideBar::selectionReachesTheBoxesThatFollowIt()
{
    QFETCH(int, changed);
    QFETCH(bool, global);
    QFETCH(bool, image);
    QFETCH(bool, body);
    QFETCH(bool, fixture);
    PanelFixture panels;
    ExporterOptions options;
    options.global = parameter(QStringLiteral("ratio"), QStringLiteral("float"));
    options.body = parameter(QStringLiteral("kind"), QStringLiteral("string"));
    options.fixture = parameter(QStringLiteral("density"), QStringLiteral("float"));
    SideBarSelection selection;
    selection.exporter = panels.loadExporter(options);
    ElementListModel *document = panels.newDocument(selection.exporter);
    SideBar sideBar(nullptr);
    // Only the exporter is set here, which gives each form its single editor while there is no
    // document, body or fixture to bind.
    sideBar.showSelection(selection, SideBar::FollowsExporter);
    // The selection is filled in completely for every row, so an expected false means the box
    // ignored an object that was available to it.
    selection.document = document;
    selection.body = panels.addBody(QStringLiteral("body.png"), QSize(8, 8));
    auto *shape = new FixturePolygon(selection.body);
    selection.body->insertFixture(shape);
    selection.fixture = shape;
    // Compares pointers, not values. first() needs a non-empty list, which holds because all three
    // scopes were given a parameter.
    const auto bound = [](GenericSettingsField *field, GenericDataProvider *store) {
        return field->editors().first()->dataProvider() == store;
    };

    sideBar.showSelection(selection, SideBar::Follows(changed));

    QCOMPARE(bound(sideBar.globalSettingsField(), document), global);
    QCOMPARE(sideBar.imageDetails()->isEnabled(), image);
    QCOMPARE(bound(sideBar.bodySettingsField(), selection.body), body);
    QCOMPARE(bound(sideBar.fixtureSettingsField(), shape), fixture);
}

void TestSideBar::shippedExportersShowWithoutChangingDocument_data()
{
    QTest::addColumn<QString>("folder");
    const QDir shipped(QStringLiteral(VELTRANE_SHIPPED_EXPORTERS));
    const QStringList folders = shipped.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Fails when no exporter folder is found, rather than letting the test cover nothing.
    QVERIFY(!folders.isEmpty());
    for (const QString &folder : folders)
        QTest::newRow(qPrintable(folder)) << shipped.filePath(folder);
}

// Every editor of every scope shows its default and the stored values
// without writing, as the window does when a document is opened.
void TestSideBar::shippedExportersShowWithoutChangingDocument()
{
    QFETCH(QString, folder);
    // Declared before the fixture and the side bar, so it is destroyed after them and the raw
    // pointers they were handed stay valid until then.
    const std::unique_ptr<Exporter> exporter = ExporterLoader().load(folder);
    QVERIFY(exporter);
    PanelFixture fixture;
    ElementListModel *document = fixture.newDocument(exporter.get());
    // An odd size and a fractional anchor give awkward ratios, 10.3 / 33 being about 0.3121, so an
    // editor that wrote back a rounded number would not match the stored one.
    Element *body = fixture.addBody(QStringLiteral("body.png"), QSize(33, 17));
    body->restoreAnchorPointAbs(RangedPoint::fitted(QPointF(10.3, 4.6)));
    auto *shape = new FixturePolygon(body);
    body->insertFixture(shape);
    // The hashes are held by value, so the first result stays a snapshot while a second call reads
    // the current state.
    const auto values = [&] {
        return QList<QHash<QString, QVariant>> {document->values(), body->values(),
                                                shape->values()};
    };
    const auto before = values();

    SideBar sideBar(nullptr);
    sideBar.show();
    sideBar.globalSettingsField()->setParameters(exporter->globalParameters(), document);
    sideBar.bodySettingsField()->setParameters(exporter->bodyParameters(), document);
    sideBar.fixtureSettingsField()->setParameters(exporter->fixtureParameters(), document);
    sideBar.globalSettingsField()->setGenericDataProvider(document);
    sideBar.bodySettingsField()->setGenericDataProvider(body);
    sideBar.fixtureSettingsField()->setGenericDataProvider(shape);
    sideBar.imageDetails()->exporterChanged(exporter.get());
    sideBar.imageDetails()->setElement(body);
    // Reads again into editors that are already bound, a second chance for a display update to be
    // mistaken for an edit.
    sideBar.fixtureSettingsField()->refreshData();
    // Guards against a hollow pass: with no editors in any scope, nothing could have written.
    QVERIFY(!sideBar.globalSettingsField()->isEmpty() || !sideBar.bodySettingsField()->isEmpty()
            || !sideBar.fixtureSettingsField()->isEmpty());

    QCOMPARE(values(), before);
    // Rewriting an equal value would slip past the comparison above, but an undo command pushed
    // for it would raise this count to 1.
    QCOMPARE(document->undoStack()->count(), 0);
    QVERIFY(!document->isModified());
}

// The class is declared in a .cpp file, so the moc output has to be included below it; otherwise
// its meta-object code would be missing at link time.
VELTRANE_TEST_WIDGETS_MAIN(TestSideBar)

#include "tst_sidebar.moc"
