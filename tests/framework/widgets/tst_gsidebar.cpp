/*
 * Tests a side bar, its boxes and their titles: saved expansion and splitter state, layout sizes,
 * replacement and deletion of box content, clicks, and the painted title strip. Most side bars are
 * filled through addNamedBox, whose fixed-size content makes the expected geometry predictable.
 * The state tests pass a GSettingsBase through saveState and restoreState, and init has pointed it
 * at a new file beforehand. Tests that depend on visibility or real geometry show the widget and
 * wait for its window first, while the title painting tests render into an image without showing
 * anything.
 */
#include "gexpandingtitle.h"
#include "gsettingsbase.h"
#include "gsidebar.h"
#include "gsidebarbox.h"
#include "gtextbutton.h"
#include "testmain.h"
#include "theme.h"

#include <QLayout>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QVBoxLayout>

class TestGSideBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds these three slots by name: initTestCase and cleanupTestCase run once around
    // all tests, init before each test function and each of its data rows.
    void initTestCase();
    void init();
    void cleanupTestCase();
    void saveStateSkipsNonCollapsibleBoxes();
    // A slot ending in _data fills the table for the slot of the same name without that ending, so
    // the two must be renamed together.
    void splitterKeyNeedsSplitterAndName_data();
    void splitterKeyNeedsSplitterAndName();
    void splitterStateRoundTrips();
    void restoreWithoutKeysExpandsEveryBox();
    void stretchKeepsBoxesAtTheTop();
    void minimumWidthMakesRoomForTheScrollBar_data();
    void minimumWidthMakesRoomForTheScrollBar();
    void setWidgetKeepsTheCurrentContent();
    void setWidgetReplacesAndDeletesTheOldContent();
    void setWidgetTakesAWidgetFromInsideTheOldContent_data();
    void setWidgetTakesAWidgetFromInsideTheOldContent();
    void clickOnTitleTogglesOnlyCollapsibleBoxes_data();
    void clickOnTitleTogglesOnlyCollapsibleBoxes();
    void setExpandedIsSilent();
    void titlePaintsStateAndLines_data();
    void titlePaintsStateAndLines();
    void collapsibleTitleIndentsItsText();

private:
    // The folder and the files in it are removed when this object is destroyed, which is after
    // cleanupTestCase has run.
    QTemporaryDir m_settingsFolder;
    // Counted up before use, so the files are sidebar1.ini, sidebar2.ini and so on; no test or
    // data row sees keys written by an earlier one.
    int m_settingsFileNumber = 0;
};

namespace {

constexpr int contentWidth = 150;
constexpr int contentHeight = 30;

// The result has no parent; the caller hands it to a box, which becomes its parent in setWidget.
QWidget *fixedContent()
{
    auto *content = new QWidget;
    content->setFixedSize(contentWidth, contentHeight);
    return content;
}

GSideBarBox *addNamedBox(GSideBar &sideBar, const QString &name, bool collapsible)
{
    auto *box = new GSideBarBox(name, sideBar.widget(), 0);
    // The saved keys start with this name, for example "Image-expanded", so boxes in one side bar
    // need different names.
    box->setObjectName(name);
    box->setCollapsible(collapsible);
    box->setWidget(fixedContent());
    sideBar.addBox(box);
    return box;
}

void clickTitle(GSideBarBox *box)
{
    auto *button = box->title()->findChild<GTextButton *>();
    // Without a button there is nothing to click; QVERIFY then records the failure and returns
    // from this helper before the pointer is used.
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

} // namespace

void TestGSideBar::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so none of them runs without a usable
    // folder.
    QVERIFY(m_settingsFolder.isValid());
    updateThemeColors();
}

// A fresh settings file per test, inside the test's own folder.
void TestGSideBar::init()
{
    GSettingsBase::setSettingsFile(
        m_settingsFolder.filePath(QStringLiteral("sidebar%1.ini").arg(++m_settingsFileNumber)));
}

void TestGSideBar::cleanupTestCase()
{
    // Leaves no settings path pointing into the temporary folder, which is about to be removed.
    GSettingsBase::setSettingsFile(QString());
}

void TestGSideBar::saveStateSkipsNonCollapsibleBoxes()
{
    GSideBar sideBar(nullptr, false);
    // This box is collapsed and the next is left as created, so both possible values get saved.
    addNamedBox(sideBar, QStringLiteral("Image"), true)->setExpanded(false);
    addNamedBox(sideBar, QStringLiteral("Body"), true);
    addNamedBox(sideBar, QStringLiteral("Fixture"), false);

    GSettingsBase settings;
    sideBar.saveState(settings);

    // The comparison covers the whole key list, so a key for the fixed box, or a splitter key,
    // would fail it. The keys are expected in name order, Body before Image, although Image was
    // added first.
    QCOMPARE(settings.allKeys(),
             QStringList({QStringLiteral("Body-expanded"), QStringLiteral("Image-expanded")}));
    QCOMPARE(settings.value(QStringLiteral("Image-expanded")).toBool(), false);
    QCOMPARE(settings.value(QStringLiteral("Body-expanded")).toBool(), true);
}

void TestGSideBar::splitterKeyNeedsSplitterAndName_data()
{
    QTest::addColumn<bool>("useSplitter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("written");

    QTest::newRow("splitter with a name") << true << QStringLiteral("side") << true;
    QTest::newRow("splitter without a name") << true << QString() << false;
    QTest::newRow("layout with a name") << false << QStringLiteral("side") << false;
}

void TestGSideBar::splitterKeyNeedsSplitterAndName()
{
    QFETCH(bool, useSplitter);
    QFETCH(QString, name);
    QFETCH(bool, written);
    GSideBar sideBar(nullptr, useSplitter);
    sideBar.setObjectName(name);
    // A box that cannot collapse saves no key of its own, which leaves the splitter key as the
    // only one that can appear.
    addNamedBox(sideBar, QStringLiteral("Global"), false);

    GSettingsBase settings;
    sideBar.saveState(settings);

    // With the name "side" the one expected key is "sideSplitter"; in the other rows the file must
    // stay empty.
    const QStringList expected = written ? QStringList{name + QStringLiteral("Splitter")}
                                         : QStringList();
    QCOMPARE(settings.allKeys(), expected);
}

void TestGSideBar::splitterStateRoundTrips()
{
    GSideBar sideBar(nullptr, true);
    sideBar.setObjectName(QStringLiteral("side"));
    auto *first = addNamedBox(sideBar, QStringLiteral("Exporter"), false);
    auto *second = addNamedBox(sideBar, QStringLiteral("Global"), false);
    // addNamedBox fixes the content at 30 pixels high. Lifting both limits lets the splitter give
    // the boxes really different heights.
    first->widget()->setMinimumHeight(0);
    second->widget()->setMinimumHeight(0);
    first->widget()->setMaximumHeight(QWIDGETSIZE_MAX);
    second->widget()->setMaximumHeight(QWIDGETSIZE_MAX);
    sideBar.resize(200, 400);
    sideBar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sideBar));
    auto *splitter = qobject_cast<QSplitter *>(sideBar.widget());
    QVERIFY(splitter);
    splitter->setSizes({250, 100});
    // The splitter fits requested sizes to the space it has, so the sizes it actually chose are
    // kept for the comparison, not 250 and 100.
    const QList<int> saved = splitter->sizes();
    GSettingsBase settings;
    sideBar.saveState(settings);

    splitter->setSizes({100, 250});
    // Makes sure the sizes really moved; otherwise the last comparison would pass even if
    // restoreState did nothing.
    QVERIFY(splitter->sizes() != saved);
    sideBar.restoreState(settings);

    QCOMPARE(splitter->sizes(), saved);
}

void TestGSideBar::restoreWithoutKeysExpandsEveryBox()
{
    GSideBar sideBar(nullptr, false);
    QList<GSideBarBox *> boxes{addNamedBox(sideBar, QStringLiteral("Image"), true),
                               addNamedBox(sideBar, QStringLiteral("Body"), false)};
    sideBar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sideBar));
    // Collapsing both boxes first means that finding them expanded later can only come from
    // restoreState. That includes the box the user could not collapse or expand by clicking.
    for (GSideBarBox *box : boxes)
        box->setExpanded(false);

    GSettingsBase settings;
    sideBar.restoreState(settings);

    for (GSideBarBox *box : boxes) {
        // The message names the box that failed, which the loop would otherwise hide.
        QVERIFY2(box->isExpanded(), qPrintable(box->objectName()));
        QVERIFY2(box->widget()->isVisible(), qPrintable(box->objectName()));
    }
}

void TestGSideBar::stretchKeepsBoxesAtTheTop()
{
    GSideBar sideBar(nullptr, false);
    auto *first = addNamedBox(sideBar, QStringLiteral("Exporter"), false);
    auto *second = addNamedBox(sideBar, QStringLiteral("Global"), false);
    sideBar.addStretch();
    // The window is far higher than two boxes with 30-pixel content need, so the spare height must
    // go somewhere: into the stretch, not into the boxes.
    sideBar.resize(300, 900);
    sideBar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sideBar));

    // The layout may settle only after the window is exposed, so the first check retries; once it
    // holds, the others can compare directly.
    QTRY_COMPARE(first->y(), 0);
    // QRect::bottom() is the last row inside the rectangle: a box from 0 with height 50 has bottom
    // 49, and the next starts at 50 if there is no gap.
    QCOMPARE(second->y(), first->geometry().bottom() + 1);
    QCOMPARE(second->height(), first->height());
    QVERIFY(second->geometry().bottom() < sideBar.viewport()->height() / 2);
}

void TestGSideBar::minimumWidthMakesRoomForTheScrollBar_data()
{
    QTest::addColumn<bool>("useSplitter");
    QTest::addColumn<int>("policy");
    QTest::addColumn<bool>("addsScrollBar");

    QTest::newRow("layout, scroll bar off") << false << int(Qt::ScrollBarAlwaysOff) << false;
    QTest::newRow("layout, scroll bar as needed") << false << int(Qt::ScrollBarAsNeeded) << true;
    QTest::newRow("splitter, scroll bar off") << true << int(Qt::ScrollBarAlwaysOff) << false;
    QTest::newRow("splitter, scroll bar as needed") << true << int(Qt::ScrollBarAsNeeded) << true;
}

// The minimum width is the content's 150 pixels, plus the scroll bar's own width when the policy
// lets one appear. With a bar 16 pixels wide that would be 166. Side bars with a layout and with a
// splitter must agree.
void TestGSideBar::minimumWidthMakesRoomForTheScrollBar()
{
    QFETCH(bool, useSplitter);
    QFETCH(int, policy);
    QFETCH(bool, addsScrollBar);
    GSideBar sideBar(nullptr, useSplitter);
    addNamedBox(sideBar, QStringLiteral("A"), false);
    sideBar.setVerticalScrollBarPolicy(static_cast<Qt::ScrollBarPolicy>(policy));
    sideBar.resize(400, 400);
    sideBar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sideBar));
    // At 400 pixels high the single box fits, so no bar is showing. The room for it must be
    // counted all the same, or the content would be squeezed once the bar appears.
    QVERIFY(!sideBar.verticalScrollBar()->isVisible());

    const int scrollBarWidth = addsScrollBar ? sideBar.verticalScrollBar()->sizeHint().width() : 0;
    QCOMPARE(sideBar.minimumSizeHint().width(), contentWidth + scrollBarWidth);
}

// Setting new content deletes the old one, so passing the current widget again must not delete it.
// The QPointer turns null if that happens.
void TestGSideBar::setWidgetKeepsTheCurrentContent()
{
    GSideBarBox box(QStringLiteral("Body"), nullptr, 1);
    QPointer<QWidget> content = fixedContent();
    box.setWidget(content);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    box.setWidget(content);

    QVERIFY(!content.isNull());
    QCOMPARE(box.widget(), content.data());
    QCOMPARE(content->parentWidget(), &box);
    QTRY_VERIFY(content->isVisible());
    // Being a child of the box is not enough: a widget that has dropped out of the layout would no
    // longer be placed or resized.
    QVERIFY(box.layout()->indexOf(content) >= 0);
}

void TestGSideBar::setWidgetReplacesAndDeletesTheOldContent()
{
    GSideBarBox box(QStringLiteral("Body"), nullptr, 1);
    // A new box already has a content widget, and the first setWidget deletes that one too.
    QPointer<QWidget> initial = box.widget();
    QPointer<QWidget> first = fixedContent();
    box.setWidget(first);
    QVERIFY(initial.isNull());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QPointer<QWidget> second = fixedContent();
    box.setWidget(second);

    // No event loop runs between the call and this check, so the old content has to be deleted at
    // once and not by deleteLater.
    QVERIFY(first.isNull());
    QCOMPARE(box.widget(), second.data());
    QCOMPARE(second->parentWidget(), &box);
    // A child added to a parent that is already on screen stays hidden until it is shown, so this
    // checks that the box shows the new content itself.
    QTRY_VERIFY(second->isVisible());
}

void TestGSideBar::setWidgetTakesAWidgetFromInsideTheOldContent_data()
{
    QTest::addColumn<bool>("nested");
    QTest::newRow("child of the content") << false;
    QTest::newRow("grandchild of the content") << true;
}

// The new content starts as a descendant of the content it replaces. It has to be moved out before
// the old content is deleted, because a QWidget deletes its children with it.
void TestGSideBar::setWidgetTakesAWidgetFromInsideTheOldContent()
{
    QFETCH(bool, nested);
    GSideBarBox box(QStringLiteral("Body"), nullptr, 1);
    QPointer<QWidget> old = box.widget();
    auto *holder = new QWidget;
    box.setContentLayout(new QVBoxLayout);
    box.contentLayout()->addWidget(holder);
    holder->setLayout(new QVBoxLayout);
    // In the nested row this widget goes into the holder and so sits two levels deep; otherwise it
    // is a direct neighbour of the holder.
    QPointer<QWidget> inner = new QWidget;
    (nested ? holder->layout() : box.contentLayout())->addWidget(inner);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    box.setWidget(inner);

    QVERIFY(old.isNull());
    QVERIFY(!inner.isNull());
    QCOMPARE(box.widget(), inner.data());
    QCOMPARE(inner->parentWidget(), &box);
    QTRY_VERIFY(inner->isVisible());
}

void TestGSideBar::clickOnTitleTogglesOnlyCollapsibleBoxes_data()
{
    QTest::addColumn<bool>("collapsible");

    QTest::newRow("collapsible") << true;
    QTest::newRow("not collapsible") << false;
}

// Clicks twice and checks after each. A collapsible box goes from expanded to collapsed and back,
// while a fixed one stays expanded and its title emits nothing.
void TestGSideBar::clickOnTitleTogglesOnlyCollapsibleBoxes()
{
    QFETCH(bool, collapsible);
    GSideBarBox box(QStringLiteral("Fixture"), nullptr, 1);
    box.setCollapsible(collapsible);
    box.setWidget(fixedContent());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy toggled(box.title(), &GExpandingTitle::toggleExpanded);

    clickTitle(&box);
    QCOMPARE(box.isExpanded(), !collapsible);
    QCOMPARE(box.widget()->isVisible(), !collapsible);
    clickTitle(&box);

    QVERIFY(box.isExpanded());
    QVERIFY(box.widget()->isVisible());
    // Each inner list holds one signal's argument, the state after the click: false for the
    // collapse, then true for the expansion.
    const QList<QList<QVariant>> expected =
        collapsible ? QList<QList<QVariant>>{{false}, {true}} : QList<QList<QVariant>>();
    QCOMPARE(QList<QList<QVariant>>(toggled), expected);
}

// Changing the state from code hides the content without the title's signal, which a click does
// send. Code listening to toggleExpanded is therefore not called for such changes.
void TestGSideBar::setExpandedIsSilent()
{
    GSideBarBox box(QStringLiteral("Fixture"), nullptr, 0);
    box.setWidget(fixedContent());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy toggled(box.title(), &GExpandingTitle::toggleExpanded);

    box.setExpanded(false);

    QVERIFY(!box.widget()->isVisible());
    QVERIFY(!box.isExpanded());
    QCOMPARE(toggled.count(), 0);
}

namespace {

// Travels through the data table as int, the declared type of the column, and is compared as int
// in the test.
enum Arrow { NoArrow, ArrowDown, ArrowRight };

// The square around the arrow of a 24-pixel strip, clear of the text and the
// lines; both arrows are centred in it.
constexpr int arrowAreaFirst = 4;
constexpr int arrowAreaLast = 19;
// Antialiased edges may differ a little between mirrored pixels.
constexpr int mirrorTolerance = 16;

// True when the arrow area looks the same flipped left to right (for the
// down arrow) or top to bottom (for the right arrow).
bool isMirrored(const QImage &image, Qt::Orientation flip)
{
    for (int y = arrowAreaFirst; y <= arrowAreaLast; ++y) {
        for (int x = arrowAreaFirst; x <= arrowAreaLast; ++x) {
            // Both bounds belong to the area, so a coordinate and its mirror add up to 4 + 19 =
            // 23: 4 pairs with 19, and 11 with 12.
            const int mirror = arrowAreaFirst + arrowAreaLast;
            const QColor pixel = image.pixelColor(x, y);
            const QColor other = flip == Qt::Horizontal ? image.pixelColor(mirror - x, y)
                                                        : image.pixelColor(x, mirror - y);
            if (qAbs(pixel.red() - other.red()) > mirrorTolerance)
                return false;
        }
    }
    return true;
}

// Compares exactly, without the tolerance used for mirroring, so even one faint edge pixel of an
// arrow makes the result false.
bool areaHasOnly(const QImage &image, const QColor &color)
{
    for (int y = arrowAreaFirst; y <= arrowAreaLast; ++y) {
        for (int x = arrowAreaFirst; x <= arrowAreaLast; ++x) {
            if (image.pixelColor(x, y) != color)
                return false;
        }
    }
    return true;
}

} // namespace

// The rows vary several settings together. The top line goes with style 1, the hover shade needs a
// title that is both hovered and collapsible, and a fixed title has no arrow even when its
// expanded flag is false.
void TestGSideBar::titlePaintsStateAndLines_data()
{
    QTest::addColumn<bool>("collapsible");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<int>("titleStyle");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<int>("arrow");
    QTest::addColumn<bool>("topLine");
    QTest::addColumn<bool>("hoverShade");

    QTest::newRow("expanded, style 0") << true << true << 0 << false << int(ArrowDown) << false
                                       << false;
    QTest::newRow("collapsed, style 1") << true << false << 1 << false << int(ArrowRight) << true
                                        << false;
    QTest::newRow("hovered collapsible") << true << true << 0 << true << int(ArrowDown) << false
                                         << true;
    QTest::newRow("hovered fixed") << false << true << 1 << true << int(NoArrow) << true << false;
    QTest::newRow("fixed, collapsed flag") << false << false << 0 << false << int(NoArrow)
                                           << false << false;
}

void TestGSideBar::titlePaintsStateAndLines()
{
    QFETCH(bool, collapsible);
    QFETCH(bool, expanded);
    QFETCH(int, titleStyle);
    QFETCH(bool, hovered);
    QFETCH(int, arrow);
    QFETCH(bool, topLine);
    QFETCH(bool, hoverShade);
    GExpandingTitle title(QStringLiteral("A"), nullptr, titleStyle);
    title.setFixedSize(200, 24);
    title.setCollapsible(collapsible);
    title.setExpanded(expanded);
    if (hovered) {
        // Sending the event makes the title hovered without moving the real mouse pointer.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&title, &enter);
    }
    QImage image(title.size(), QImage::Format_ARGB32);
    // A pixel the title leaves unpainted stays transparent and so cannot be mistaken for the
    // expected background.
    image.fill(Qt::transparent);

    // Empty render flags leave out the window background and the child widgets, so the image holds
    // only what the title paints itself.
    title.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());

    const QColor background(hoverShade ? windowShade1() : windowShade2());
    const QColor line(windowShade4());
    // Column 190 is near the right edge of the 200-pixel strip, away from the arrow. Rows 0, 12
    // and 23 are its top, middle and bottom; the bottom line is expected in every row of the
    // table.
    QCOMPARE(image.pixelColor(190, 12), background);
    QCOMPARE(image.pixelColor(190, 0), topLine ? line : background);
    QCOMPARE(image.pixelColor(190, 23), line);
    QCOMPARE(areaHasOnly(image, background), arrow == NoArrow);
    if (arrow != NoArrow) {
        QVERIFY(image.pixelColor(12, 12) == QApplication::palette().color(QPalette::Text));
        // The down arrow is the same flipped left to right but not top to bottom, and the right
        // arrow the other way round, so the two checks together tell them apart.
        QCOMPARE(isMirrored(image, Qt::Horizontal), arrow == ArrowDown);
        QCOMPARE(isMirrored(image, Qt::Vertical), arrow == ArrowRight);
    }
}

// The text starts right of the arrow: 13 pixels in on a 24-pixel strip.
void TestGSideBar::collapsibleTitleIndentsItsText()
{
    // Left as created, which relies on a new title being collapsible.
    GExpandingTitle collapsible(QStringLiteral("Fixture"), nullptr, 1);
    GExpandingTitle fixed(QStringLiteral("Fixture"), nullptr, 1);
    fixed.setCollapsible(false);
    QImage image(200, 24, QImage::Format_ARGB32);
    for (GExpandingTitle *title : {&collapsible, &fixed}) {
        title->setFixedSize(image.size());
        // The image itself is not examined. Rendering a widget that was never shown also delivers
        // its pending resize, so the 24-pixel height is in effect before the hints are read.
        title->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    }

    // Both titles have the same text, so their buttons' width hints differ only by the
    // indentation.
    const int collapsibleHint = collapsible.findChild<GTextButton *>()->sizeHint().width();
    const int fixedHint = fixed.findChild<GTextButton *>()->sizeHint().width();
    QCOMPARE(collapsibleHint - fixedHint, 13);
}

VELTRANE_TEST_WIDGETS_MAIN(TestGSideBar)
#include "tst_gsidebar.moc"
