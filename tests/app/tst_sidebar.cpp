#include "exporter.h"
#include "exportsettings.h"
#include "genericsettingsfield.h"
#include "gexpandingtitle.h"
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
    QCOMPARE(titles, (QStringList{"Exporter", "Global", "Image", "Body", "Fixture"}));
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
    QTRY_VERIFY(boxes.at(2)->geometry().bottom() <= boxes.at(4)->geometry().top());
}

void TestSideBar::clickingTitleChangesNothing()
{
    SideBar sideBar(nullptr);
    sideBar.show();
    for (GSideBarBox *box : sideBar.boxes()) {
        QTest::mouseClick(box->title()->findChild<GTextButton *>(), Qt::LeftButton);
        QVERIFY(box->widget()->isVisible());
    }
}

VELTRANE_TEST_WIDGETS_MAIN(TestSideBar)

#include "tst_sidebar.moc"
