/*
 * Drives help boxes on their own, and the zone that builds them from the item lists a provider
 * emits, then checks what comes out. A test hands an item to a box or publishes items through
 * updateHelpItems, finds the widgets by type or object name, and acts with synthetic input or by
 * invoking the label's signal. Results are read from signal spies, the record of opened URLs, the
 * collected usage events and the global ignore list. The event hook and that list outlive a single
 * test, so init resets them before a test or data row and cleanup detaches the hook.
 */
#include "buttonwithtext.h"
#include "colorschemesource.h"
#include "gglobalignorelist.h"
#include "ghelpbox.h"
#include "ghelpitemprovider.h"
#include "ghelpzone.h"
#include "gprojectignorelist.h"
#include "gsettings.h"
#include "gusageeventhook.h"
#include "ownresourcesdocument.h"
#include "richtextlabel.h"
#include "testmain.h"
#include "theme.h"
#include "urlrecorder.h"

#include <QFile>
#include <QImage>
#include <QLayout>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

// Keeps the ignored ids in memory, so a test can set up a project's list by filling ids directly.
// ignore() appends without looking for duplicates, which makes no difference to isIgnored().
class ProjectList : public IProjectIgnoreList
{
public:
    QStringList ids;
    bool isIgnored(const QString &id) override { return ids.contains(id); }
    void ignore(const QString &id) override { ids.append(id); }
};

// Builds an item with IgnoreGlobally, which is why closing a box in the republishing test puts its
// id into the global list. The type is a plain int so that a test can pass values outside the
// known types.
GHelpItem item(const QString &id, const QString &text = QStringLiteral("Some advice"),
               const QList<GHelpItem::Solution> &solutions = {}, int type = GHelpItem::Information)
{
    return GHelpItem(type, id, text, solutions, GHelpItem::IgnoreGlobally);
}

// Finds the label by its object name, so the box has to keep the name "helpText" for these tests
// to reach the text.
RichTextLabel *textLabel(GHelpBox *box)
{
    return box->findChild<RichTextLabel *>(QStringLiteral("helpText"));
}

// Where the label's text takes the mouse.
QWidget *textArea(RichTextLabel *label)
{
    // A QTextBrowser is a scroll area, and its viewport is the widget that receives mouse events.
    // Positions passed to it therefore count from the viewport's top left corner, not from the
    // box's.
    return label->findChild<QTextBrowser *>()->viewport();
}

// Far taller than the one line of text in the boxes that name the picture. A label that had laid
// the picture out would be at least 300 pixels high, so a smaller size hint shows it was left out.
constexpr int pictureHeight = 300;

} // namespace

// The help zone's boxes: link colours, which links open, which resources
// their texts may load, solutions, and rebuilds that run inside a box's own
// signal.
class TestGHelpZone : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds these slots by name. initTestCase runs once, init and cleanup run around every
    // test function and data row, and a slot ending in _data fills the table for the slot of the
    // same name without that ending.
    void initTestCase();
    void init();
    void cleanup();

    void linkColourFollowsTheMode_data();
    void linkColourFollowsTheMode();
    void onlySafeLinksOpen_data();
    void onlySafeLinksOpen();
    void helpTextLoadsOnlyTheProgramsResources_data();
    void helpTextLoadsOnlyTheProgramsResources();
    void outsideResourcesStayUnloadedAndLinksOpen_data();
    void outsideResourcesStayUnloadedAndLinksOpen();
    void textSelectsAndLinksFollowTheKeyboard();
    void deeplyNestedTextIsNotLaidOut();
    void solutionWithoutActionDoesNothing();
    void republishingFromAForwardedSignalIsSafe_data();
    void republishingFromAForwardedSignalIsSafe();
    void zoneSkipsIgnoredItemsAndReportsChanges();
    void firstDisplayIsReportedOnce();
    void unknownTypeLooksLikeInformation_data();
    void unknownTypeLooksLikeInformation();

private:
    // The schemes expected to be refused are listed beside the allowed ones. The refusal rows
    // compare with an empty record, which would say nothing about a scheme that was not being
    // watched.
    UrlRecorder m_urls {{"https", "http", "mailto", "javascript", "file", "ftp"}};
    // Name and properties of each usage event in the order of arrival, so last() is the newest.
    QList<QPair<QString, QHash<QString, QVariant>>> m_events;
    // QTemporaryDir removes the folder and its files when the test object is destroyed, so the two
    // paths below hold for the whole run.
    QTemporaryDir m_folder;
    // A tall red picture and a style sheet a help text could name by path.
    QString m_picture;
    QString m_styleSheet;
};

void TestGHelpZone::initTestCase()
{
    // Fixing the scheme before the theme is set up keeps the starting colours independent of the
    // mode the desktop happens to be in.
    ColorSchemeSource::instance()->setOverride(ColorSchemeSource::Scheme::Light);
    initApplicationTheme(qApp, [] { return QString(); });
    QVERIFY(m_folder.isValid());
    m_picture = m_folder.filePath(QStringLiteral("tall.png"));
    // The picture really exists and can be read, so a label that does not show it has declined to
    // load it rather than failed to find it. One solid colour gives the pixel search a single
    // value to look for.
    QImage picture(4, pictureHeight, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(m_picture));
    m_styleSheet = m_folder.filePath(QStringLiteral("tall.css"));
    QFile styleSheet(m_styleSheet);
    QVERIFY(styleSheet.open(QIODevice::WriteOnly));
    // A font of 400 pixels is larger than pictureHeight, so the one limit of 300 catches an
    // applied style sheet as well as a loaded picture. The file is closed, and so fully written,
    // when styleSheet goes out of scope.
    styleSheet.write(QByteArrayLiteral("p.tall { font-size: 400px }"));
}

void TestGHelpZone::init()
{
    m_urls.urls.clear();
    m_events.clear();
    // The hook captures this test object, so it must not stay installed once the object is gone;
    // cleanup replaces it with an empty one.
    GUsageEventHook::set([this](const QString &event, const QHash<QString, QVariant> &properties) {
        m_events.append({event, properties});
    });
    // The list is a single shared instance. An id left in it by an earlier test would make the
    // zone skip that item, and the lookup of its box would find nothing.
    GGlobalIgnoreList::instance()->clear();
}

// Qt Test calls this after a failed check too, so a row that stops early in dark mode does not
// pass its scheme or its event hook on to the next one.
void TestGHelpZone::cleanup()
{
    GUsageEventHook::set({});
    ColorSchemeSource::instance()->setOverride(ColorSchemeSource::Scheme::Light);
}

void TestGHelpZone::linkColourFollowsTheMode_data()
{
    QTest::addColumn<ColorSchemeSource::Scheme>("scheme");
    QTest::addColumn<QString>("colour");
    // QColor::name() writes lower case hexadecimal digits, so the expected colours have to be in
    // lower case as well.
    QTest::newRow("light") << ColorSchemeSource::Scheme::Light << "#094fd1";
    QTest::newRow("dark") << ColorSchemeSource::Scheme::Dark << "#98c3ff";
}

void TestGHelpZone::linkColourFollowsTheMode()
{
    QFETCH(ColorSchemeSource::Scheme, scheme);
    QFETCH(QString, colour);
    ColorSchemeSource::instance()->setOverride(scheme);
    // Waits until the theme reports the new mode before a box is built, because the link colour is
    // read from the finished document and not looked up again afterwards.
    QTRY_COMPARE(themeIsDark(), scheme == ColorSchemeSource::Scheme::Dark);

    GHelpBox box(item(QStringLiteral("colour"),
                      QStringLiteral("See <a href='https://a.example'>this</a> and "
                                     "<a href='https://b.example'>that</a>.")),
                 nullptr, nullptr);
    // The colours are compared inside the loop, so a document without links would pass unnoticed.
    // Counting the anchor fragments closes that gap: the text has two links with plain words
    // between them, which gives exactly two fragments.
    int links = 0;
    for (QTextBlock block = textLabel(&box)->document()->begin(); block.isValid();
         block = block.next()) {
        for (auto at = block.begin(); !at.atEnd(); ++at) {
            const QTextCharFormat format = at.fragment().charFormat();
            if (format.isAnchor()) {
                QCOMPARE(format.foreground().color().name(), colour);
                ++links;
            }
        }
    }
    QCOMPARE(links, 2);
}

// The last rows show that an allowed scheme is not enough: a space in the host or a missing host
// refuses an https link, and a relative link has no scheme at all.
void TestGHelpZone::onlySafeLinksOpen_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://veltrane.example/help?topic=shapes" << true;
    QTest::newRow("http") << "http://veltrane.example/help" << true;
    QTest::newRow("mailto") << "mailto:support@veltrane.example" << true;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("ftp") << "ftp://veltrane.example/file" << false;
    QTest::newRow("space in host") << "https://velt rane.example/" << false;
    QTest::newRow("no host") << "https:///path" << false;
    QTest::newRow("relative") << "help/shapes.html" << false;
}

// Separates reporting from opening. In each row the zone emits one click signal and the usage
// event carries the link; the opened column decides just whether the link also reaches the URL
// record.
void TestGHelpZone::onlySafeLinksOpen()
{
    QFETCH(QString, link);
    QFETCH(bool, opened);

    GHelpZone zone(nullptr, nullptr);
    GHelpItemProvider *provider = new GHelpItemProvider;
    zone.addProvider(provider);
    Q_EMIT provider->updateHelpItems(
        QStringLiteral("tips"),
        {item(QStringLiteral("link"), QStringLiteral("<a href='%1'>more</a>").arg(link))});
    QSignalSpy clicked(&zone, &GHelpZone::helpItemUrlClicked);
    auto *box = zone.findChild<GHelpBox *>();
    QVERIFY(box);
    // Invoking the label's signal by name delivers the link text exactly as the row gives it, with
    // no need to hit it with the mouse. invokeMethod returns false if no such signal exists, hence
    // the check.
    QVERIFY(QMetaObject::invokeMethod(textLabel(box), "linkActivated", Q_ARG(QString, link)));

    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first(), QVariantList({QStringLiteral("link"), link}));
    QCOMPARE(m_events.last().first, QStringLiteral("help item url clicked"));
    QCOMPARE(m_events.last().second.value(QStringLiteral("url")).toString(), link);
    QCOMPARE(m_urls.opened(), opened ? QStringList {link} : QStringList());
}

void TestGHelpZone::helpTextLoadsOnlyTheProgramsResources_data()
{
    QTest::addColumn<QUrl>("resource");
    QTest::addColumn<bool>("loaded");

    // A picture built into the toolkit, which the program carries as its own.
    const QString own = QStringLiteral(":/qt-project.org/styles/commonstyle/images/file-16.png");
    // The style sheet is named once as a bare path without a scheme and once as a file URL. It
    // exists under both names, so an invalid result means it was refused.
    QTest::newRow("path") << QUrl(m_styleSheet) << false;
    QTest::newRow("file URL") << QUrl::fromLocalFile(m_styleSheet) << false;
    // On Unix this device yields zero bytes without end, so code that tried to read it to the end
    // would hang the test instead of failing it.
    QTest::newRow("device") << QUrl(QStringLiteral("/dev/zero")) << false;
    QTest::newRow("own by path") << QUrl(own) << true;
    // Putting "qrc" before the path, which starts with a colon, gives the URL form of the same
    // built-in resource.
    QTest::newRow("own by URL") << QUrl(QStringLiteral("qrc") + own) << true;
}

// Asks the rule itself and then the document of a real box, so the test also notices a label whose
// document does not apply the rule.
void TestGHelpZone::helpTextLoadsOnlyTheProgramsResources()
{
    QFETCH(QUrl, resource);
    QFETCH(bool, loaded);

    QCOMPARE(OwnResourcesDocument::isOwnResource(resource), loaded);
    GHelpBox box(item(QStringLiteral("resources")), nullptr, nullptr);
    QTextDocument *document = textLabel(&box)->document();
    // The request is for a style sheet even where the row names a picture. Just the presence of
    // data is compared, and an invalid variant means that nothing was loaded.
    QCOMPARE(document->resource(QTextDocument::StyleSheetResource, resource).isValid(), loaded);
}

void TestGHelpZone::outsideResourcesStayUnloadedAndLinksOpen_data()
{
    QTest::addColumn<QString>("text");
    const QString fileUrl = QUrl::fromLocalFile(m_picture).toString();
    QTest::newRow("picture by path") << QStringLiteral("<img src='%1'>").arg(m_picture);
    QTest::newRow("picture by file URL") << QStringLiteral("<img src='%1'>").arg(fileUrl);
    QTest::newRow("background")
        << QStringLiteral("<p style='background-image: url(%1)'>x</p>").arg(m_picture);
    // The paragraph carries the class that the imported sheet enlarges. Had the import been
    // followed, its single letter would be drawn with the 400 pixel font and the label would grow
    // past the limit.
    QTest::newRow("style sheet")
        << QStringLiteral("<style>@import url(%1);</style><p class='tall'>x</p>").arg(m_styleSheet);
}

void TestGHelpZone::outsideResourcesStayUnloadedAndLinksOpen()
{
    QFETCH(QString, text);
    const QString link = QStringLiteral("https://veltrane.example/help");

    // The link stands before the row's text, which keeps it at the top left corner where the click
    // below expects it.
    GHelpBox box(item(QStringLiteral("outside"),
                      QStringLiteral("<a href='%1'>More help</a>%2").arg(link, text)),
                 nullptr, nullptr);
    box.resize(400, box.sizeHint().height());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    RichTextLabel *label = textLabel(&box);
    QVERIFY(label->sizeHint().height() < pictureHeight);
    const QImage shown = label->grab().toImage();
    // The size check above cannot notice a background picture, since a background adds no height
    // to its paragraph. Searching the grabbed image for pure red covers that row.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            QVERIFY(shown.pixelColor(x, y) != QColor(Qt::red));

    QSignalSpy clicked(&box, &GHelpBox::urlClicked);
    // Four pixels in and half a line down falls inside the link's first word: with a line height
    // of 16 the point is (4, 8).
    const QPoint onLink(4, label->fontMetrics().height() / 2);
    QTest::mouseClick(textArea(label), Qt::LeftButton, Qt::NoModifier, onLink);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first(), QVariantList({QStringLiteral("outside"), link}));
    QCOMPARE(m_urls.opened(), QStringList {link});
}

// A feed's text nested deep enough to overflow Qt's layout is written
// without its tables, and past a label's limits says it was shortened.
void TestGHelpZone::deeplyNestedTextIsNotLaidOut()
{
    // The tags are never closed, so each repetition opens a table inside the cell before it. That
    // makes 20000 levels and 300000 characters of markup ahead of the word itself.
    const QString deep = QStringLiteral("<table><tr><td>").repeated(20000) + QStringLiteral("deep");
    GHelpBox box(item(QStringLiteral("deep"), deep), nullptr, nullptr);
    box.resize(400, box.sizeHint().height());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The notice is the entire text: the innermost word is gone as well. Getting this far also
    // means that sizing and showing the box came to an end.
    QCOMPARE(textLabel(&box)->document()->toPlainText(),
             QStringLiteral("This text was shortened."));
}

// As a label's: Tab walks the links, Return follows the one reached and the
// mouse selects the text.
void TestGHelpZone::textSelectsAndLinksFollowTheKeyboard()
{
    const QString first = QStringLiteral("https://veltrane.example/first");
    const QString second = QStringLiteral("https://veltrane.example/second");
    GHelpBox box(item(QStringLiteral("links"),
                      QStringLiteral("Read <a href='%1'>this</a> or <a href='%2'>that</a>.")
                          .arg(first, second)),
                 nullptr, nullptr);
    box.resize(400, box.sizeHint().height());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    RichTextLabel *label = textLabel(&box);

    // A widget gets keyboard focus just in the active window, so the window is activated before
    // setFocus and the test waits for the focus to arrive.
    QApplication::setActiveWindow(&box);
    label->setFocus();
    QTRY_VERIFY(label->hasFocus());
    QSignalSpy clicked(&box, &GHelpBox::urlClicked);
    for (const QString &link : {first, second}) {
        // The keys go to whichever widget holds the focus at that moment, because the label may
        // pass its focus on to the browser inside it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(clicked.size(), 1);
        // takeFirst also empties the spy, so the count of one holds again for the second link.
        QCOMPARE(clicked.takeFirst(), QVariantList({QStringLiteral("links"), link}));
    }
    QCOMPARE(m_urls.opened(), QStringList({first, second}));

    QWidget *viewport = textArea(label);
    const int middle = label->fontMetrics().height() / 2;
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(1, middle));
    // The move is built by hand so that it reports the left button as held down, which is what
    // turns it into a drag. The first button argument stays NoButton because a move presses
    // nothing itself.
    QMouseEvent drag(QEvent::MouseMove, QPoint(viewport->width() - 2, middle), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drag);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier,
                        QPoint(viewport->width() - 2, middle));
    QCOMPARE(label->findChild<QTextBrowser *>()->textCursor().selectedText(),
             QStringLiteral("Read this or that."));
}

// Clicking a solution hides the box and reports the item's id with the solution's index, whether
// or not there is something to run. The first solution has a null function, so the signal carries
// 0 and ran stays 0; the second carries 1 and raises ran to 1.
void TestGHelpZone::solutionWithoutActionDoesNothing()
{
    int ran = 0;
    GHelpBox box(item(QStringLiteral("solutions"), QStringLiteral("Fix it"),
                      {GHelpItem::Solution(QStringLiteral("Nothing"), nullptr),
                       GHelpItem::Solution(QStringLiteral("Count"), [&ran] { ++ran; })}),
                 nullptr, nullptr);
    box.show();
    QSignalSpy triggered(&box, &GHelpBox::solutionTriggered);
    QPushButton *nothing = buttonWithText(&box, QStringLiteral("Nothing"));
    QPushButton *count = buttonWithText(&box, QStringLiteral("Count"));
    QVERIFY(nothing && count);

    QTest::mouseClick(nothing, Qt::LeftButton);
    QVERIFY(box.isHidden());
    // The box is hidden as soon as the click returns, but the signal may come later from the event
    // loop, so it is waited for.
    QTRY_COMPARE(triggered.size(), 1);
    QCOMPARE(triggered.first(), QVariantList({QStringLiteral("solutions"), 0}));
    QCOMPARE(ran, 0);

    // The first click hid the box, and the second button has to be visible again to be clicked.
    box.show();
    QTest::mouseClick(count, Qt::LeftButton);
    QTRY_COMPARE(ran, 1);
    QCOMPARE(triggered.last(), QVariantList({QStringLiteral("solutions"), 1}));
}

void TestGHelpZone::republishingFromAForwardedSignalIsSafe_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("solution") << "solution";
    QTest::newRow("close") << "close";
    QTest::newRow("link") << "link";
}

// Each trigger makes the zone emit a signal whose slot publishes the same items again, so the zone
// rebuilds its boxes while the old box is still in the middle of its own signal. Deleting that box
// at once would return control into a destroyed object.
void TestGHelpZone::republishingFromAForwardedSignalIsSafe()
{
    QFETCH(QString, trigger);

    auto zone = std::make_unique<GHelpZone>(nullptr, nullptr);
    auto *provider = new GHelpItemProvider;
    zone->addProvider(provider);
    int solutionRuns = 0;
    const QList<GHelpItem> items = {item(
        QStringLiteral("republished"), QStringLiteral("<a href='https://veltrane.example/'>x</a>"),
        {GHelpItem::Solution(QStringLiteral("Go"), [&solutionRuns] { ++solutionRuns; })})};
    // Holds items by reference, so the list has to exist for as long as the zone can still emit
    // one of the connected signals.
    auto republish
        = [provider, &items] { Q_EMIT provider->updateHelpItems(QStringLiteral("tips"), items); };
    connect(zone.get(), &GHelpZone::helpItemSolutionTriggered, provider, republish);
    connect(zone.get(), &GHelpZone::helpItemDismissed, provider, republish);
    connect(zone.get(), &GHelpZone::helpItemUrlClicked, provider, republish);
    republish();
    zone->show();

    // A QPointer turns null when the box is destroyed, which lets the test see the deletion
    // without touching the dead object.
    QPointer<GHelpBox> oldBox = zone->findChild<GHelpBox *>();
    QVERIFY(oldBox);
    if (trigger == QLatin1String("solution")) {
        auto *button = oldBox->findChild<QPushButton *>();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(solutionRuns, 1);
    } else if (trigger == QLatin1String("close")) {
        QTest::mouseClick(oldBox->findChild<QPushButton *>(QStringLiteral("closeButton")),
                          Qt::LeftButton);
        QVERIFY(GGlobalIgnoreList::instance()->isIgnored(QStringLiteral("republished")));
    } else {
        QVERIFY(
            QMetaObject::invokeMethod(textLabel(oldBox), "linkActivated",
                                      Q_ARG(QString, QStringLiteral("https://veltrane.example/"))));
        QCOMPARE(m_urls.urls.size(), 1);
    }
    // The old box may go later, from the event loop, but it has to go. The layout then has a
    // single entry, so the old box no longer takes up a place in it.
    QTRY_VERIFY(oldBox.isNull());
    QCOMPARE(zone->layout()->count(), 1);
    // Destroys the zone while items and solutionRuns, which the lambdas refer to, still exist. The
    // zone was declared before them and would otherwise be destroyed after them.
    zone.reset();
}

void TestGHelpZone::zoneSkipsIgnoredItemsAndReportsChanges()
{
    // Declared before the parent widget, so the list is still there when the parent deletes the
    // zone that points to it.
    ProjectList project;
    project.ids = QStringList {QStringLiteral("project-ignored")};
    GGlobalIgnoreList::instance()->ignore(QStringLiteral("globally-ignored"));
    QWidget parent;
    auto *zone = new GHelpZone(&parent, &project);
    auto *provider = new GHelpItemProvider;
    zone->addProvider(provider);
    QSignalSpy shown(zone, &GHelpZone::helpItemShown);
    QSignalSpy hidden(zone, &GHelpZone::helpItemHidden);

    // Four items are published under two keys, and two of them are ignored. Publishing under "a"
    // leaves the box from "b" in place, because a list replaces just what came under its own key.
    Q_EMIT provider->updateHelpItems(
        QStringLiteral("b"), {item(QStringLiteral("b1")), item(QStringLiteral("project-ignored"))});
    Q_EMIT provider->updateHelpItems(
        QStringLiteral("a"),
        {item(QStringLiteral("a1"), QStringLiteral("Broken"), {}, GHelpItem::Error),
         item(QStringLiteral("globally-ignored"))});
    QStringList order;
    for (int i = 0; i < zone->layout()->count(); ++i)
        order.append(
            textLabel(qobject_cast<GHelpBox *>(zone->layout()->itemAt(i)->widget()))->text());
    // The layout does not follow the order of publishing: b1 came first, yet the error a1 stands
    // above it. The shown signals below do keep the order of publishing.
    QCOMPARE(order, QStringList({QStringLiteral("Broken"), QStringLiteral("Some advice")}));
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0), QVariantList({QStringLiteral("b1"), int(GHelpItem::Information)}));
    QCOMPARE(shown.at(1), QVariantList({QStringLiteral("a1"), int(GHelpItem::Error)}));
    // An error has no close button.
    for (int i = 0; i < zone->layout()->count(); ++i) {
        auto *box = qobject_cast<GHelpBox *>(zone->layout()->itemAt(i)->widget());
        const bool isError = textLabel(box)->text() == QLatin1String("Broken");
        QCOMPARE(box->findChild<QPushButton *>(QStringLiteral("closeButton")) == nullptr, isError);
    }

    // An empty list withdraws what was published under that key. b1 is reported as hidden, while
    // a1 stays and is not reported as shown a second time.
    Q_EMIT provider->updateHelpItems(QStringLiteral("b"), {});
    QCOMPARE(hidden.size(), 1);
    QCOMPARE(hidden.first(), QVariantList {QStringLiteral("b1")});
    QCOMPARE(shown.size(), 2);
    QVERIFY(!zone->isEmpty());
}

void TestGHelpZone::firstDisplayIsReportedOnce()
{
    const QString id = QStringLiteral("first-display");
    // That an item was displayed is remembered in the settings, so this id must not be used by
    // another test. Constructing a box is enough to count as a display; neither box here is shown.
    QVERIFY(GSettings().isHelpItemNotYetDisplayed(id));
    {
        GHelpBox first(item(id), nullptr, nullptr);
    }
    {
        GHelpBox second(item(id), nullptr, nullptr);
    }
    QCOMPARE(m_events.size(), 1);
    QCOMPARE(m_events.first().first, QStringLiteral("help item displayed"));
    QCOMPARE(m_events.first().second.value(QStringLiteral("id")).toString(), id);
    QVERIFY(!GSettings().isHelpItemNotYetDisplayed(id));
}

void TestGHelpZone::unknownTypeLooksLikeInformation_data()
{
    QTest::addColumn<ColorSchemeSource::Scheme>("scheme");
    QTest::addColumn<int>("type");
    QTest::newRow("light, above error") << ColorSchemeSource::Scheme::Light << 3;
    QTest::newRow("light, negative") << ColorSchemeSource::Scheme::Light << -1;
    // The dark row has the fallback checked against the dark colours too, not just the light ones.
    QTest::newRow("dark, far above") << ColorSchemeSource::Scheme::Dark << 1000;
}

void TestGHelpZone::unknownTypeLooksLikeInformation()
{
    QFETCH(ColorSchemeSource::Scheme, scheme);
    QFETCH(int, type);
    ColorSchemeSource::instance()->setOverride(scheme);
    QTRY_COMPARE(themeIsDark(), scheme == ColorSchemeSource::Scheme::Dark);
    // The reference box is built after the mode has switched, so that both style sheets come from
    // the same colours.
    const GHelpBox information(item(QStringLiteral("known")), nullptr, nullptr);

    GHelpBox box(item(QStringLiteral("unknown"), QStringLiteral("Some advice"), {}, type), nullptr,
                 nullptr);

    QCOMPARE(box.styleSheet(), information.styleSheet());
    // Boxes for errors have no close button, so finding one shows that the unknown type was not
    // taken for an error.
    QVERIFY(box.findChild<QPushButton *>(QStringLiteral("closeButton")));
}

// The test class with its Q_OBJECT macro is defined in a source file, so moc's output is included
// at the end, where the class is complete.
VELTRANE_TEST_WIDGETS_MAIN(TestGHelpZone)
#include "tst_ghelpzone.moc"
