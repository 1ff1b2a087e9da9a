/*
 * Tests a list widget that shows a document's bodies by name and thumbnail, working it through its
 * view, filter line, shortcuts, drops and dialogs. A new document, window, list and ShownBody are
 * made for each test row; a typical test adds bodies, calls showDocument() to hand the document
 * first to the list and then to the ShownBody, and acts as a user or the document would. Results
 * are read at three places: the view's sorted and filtered model, the document with its undo
 * stack, and the signals of the ShownBody. The fixture and the light color scheme are shared by
 * the whole run, so a test that changes the scheme puts it back.
 */
#include "colorschemesource.h"
#include "element.h"
#include "elementlist.h"
#include "gfiledialog.h"
#include "gimagecache.h"
#include "globalsettings.h"
#include "madevalues.h"
#include "paneltestsupport.h"
#include "shownbody.h"
#include "testmain.h"
#include "theme.h"
#include "thumbnailloader.h"

#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#include <algorithm>

using namespace PanelTestSupport;

// Qt Test calls initTestCase() once, and init() and cleanup() around every test and every data
// row, so no row sees the bodies or undo steps of another.
class TestElementList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a slot ending in _data with the slot of the same name without the ending, and
    // runs that test once for each row it adds.
    void listsNamesInNumberAwareOrder_data();
    void listsNamesInNumberAwareOrder();
    void filtersByPlainSubstring_data();
    void filtersByPlainSubstring();
    void emptyDocumentAnnouncesNoBody();
    void settingModelSelectsFirstBody();
    void paintingDecodesOnlyPaintedRowsElsewhere();
    void rowsOfOneSpriteShareOneThumbnail();
    void eachSelectionAnnouncedOnce();
    void cloneShortcutActsOnlyWithFocusInList();
    void deleteRemovesSelectedBodyAsOneStep();
    void renamingResortsAtOnce();
    void addingImagesIsOneStepEach();
    void titleFollowsALightDarkSwitch_data();
    void titleFollowsALightDarkSwitch();
    void droppedFilesAreTakenAsCopies_data();
    void droppedFilesAreTakenAsCopies();
    void documentDestroyedWhileShownIsForgotten();
    void renameOpenWhileItsRowGoes_data();
    void renameOpenWhileItsRowGoes();
    void aNameBeingTypedOutlastsTheThumbnail();
    void aTypedNameIsSortedAndFiltered_data();
    void aTypedNameIsSortedAndFiltered();
    void modelChangesLeaveTheFocus_data();
    void modelChangesLeaveTheFocus();

private:
    QListView *listView() const;
    const QAbstractItemModel *shownModel() const;
    static qint64 placeholderKey();
    QStringList shownNames() const;
    QStringList documentNames() const;
    void showActive();
    QLineEdit *openRename(int row);
    void addBodies(const QStringList &names);
    // The document in the list and in the owner, as the window hands it on.
    void showDocument();

    // Lives as long as the test object, while the documents it hands out are dropped after each
    // row.
    PanelFixture m_fixture;
    Exporter *m_exporter = nullptr;
    // A plain pointer into what the fixture made. It is set to null by the test that drops the
    // document early.
    ElementListModel *m_document = nullptr;
    // Owns the list, the ShownBody and the extra line edit as their parent, so resetting it
    // deletes all three.
    std::unique_ptr<QWidget> m_window;
    ElementList *m_list = nullptr;
    ShownBody *m_shown = nullptr;
};

void TestElementList::initTestCase()
{
    QVERIFY(m_fixture.isValid());
    m_exporter = m_fixture.loadExporter({});
    QVERIFY(m_exporter);
    // Pins the scheme so that colors do not depend on the desktop the tests run on. It is set
    // before the theme is initialized, which therefore starts out light.
    ColorSchemeSource::instance()->setOverride(ColorSchemeSource::Scheme::Light);
    initApplicationTheme(qApp, [] { return QString(); });
}

void TestElementList::init()
{
    // Undo counts in the tests are absolute numbers, so they hold because each row starts with a
    // new document and an empty stack.
    m_document = m_fixture.newDocument(m_exporter);
    m_window = std::make_unique<QWidget>();
    m_list = new ElementList(m_window.get());
    m_shown = new ShownBody(m_window.get());
    m_list->setShownBody(m_shown);
    // A place for the focus outside the list. Tests of shortcuts and focus find it by its object
    // name.
    auto *other = new QLineEdit(m_window.get());
    other->setObjectName(QStringLiteral("elsewhere"));
    // Created after the list and so stacked above it; left at the window's origin it would cover
    // the list's corner and take clicks meant for it.
    other->move(0, 310);
}

void TestElementList::cleanup()
{
    // A runner set by a test may hold references to that test's local variables, so it must not
    // outlast the test, even one that ended early on a failed check.
    GFileDialog::setRunner({});
    // The widgets go before the document, so the list is torn down while its model still exists.
    m_window.reset();
    m_fixture.dropDocument();
}

QListView *TestElementList::listView() const
{
    return m_list->findChild<QListView *>(QStringLiteral("elementList"));
}

const QAbstractItemModel *TestElementList::shownModel() const
{
    // This is the model the view shows, sorted and filtered, not m_document. A row number here
    // need not be the same row in the document: bodies added as b2, a1 are document rows 0 and 1
    // but shown rows 1 and 0.
    return listView()->model();
}

qint64 TestElementList::placeholderKey()
{
    // Copies of a pixmap share its cache key, so a row whose decoration has another key than this
    // one has received its real thumbnail.
    return ThumbnailLoader::instance()->placeholder().cacheKey();
}

QStringList TestElementList::shownNames() const
{
    // Names are taken in row order and left unsorted, so that comparing the result also checks the
    // order of the list.
    const QAbstractItemModel *shown = shownModel();
    QStringList names;
    for (int row = 0; row < shown->rowCount(); ++row)
        names << shown->index(row, 0).data().toString();
    return names;
}

// The names of the document's bodies, sorted; plain names sort as the list sorts them.
QStringList TestElementList::documentNames() const
{
    QStringList names;
    for (int row = 0; row < m_document->rowCount(); ++row)
        names << m_document->element(row)->name();
    std::sort(names.begin(), names.end());
    return names;
}

// Needed before anything that depends on keyboard focus, as a widget has focus just while its
// window is active. A failed check here returns from this helper alone; the calling test runs on
// with the failure recorded.
void TestElementList::showActive()
{
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// The name editor of the row, opened by a double click, with the focus;
// null when none opened.
QLineEdit *TestElementList::openRename(int row)
{
    QListView *view = listView();
    const QPoint at = view->visualRect(shownModel()->index(row, 0)).center();
    // The plain click makes the row current first. The test that deletes a body during a rename
    // relies on this, since deleteSprite() acts on the selected row.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // An item view gives an opened editor the focus and makes it a child of its viewport. The
    // parent check tells it from the filter line and the "elsewhere" line, which are line edits
    // too.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    return editor && editor->parentWidget() == view->viewport() ? editor : nullptr;
}

void TestElementList::showDocument()
{
    // The order matters: setModel() selects the first shown body, and currentBody() then hands
    // that choice to the ShownBody.
    m_list->setModel(m_document);
    m_shown->setDocument(m_document, m_list->currentBody());
}

void TestElementList::addBodies(const QStringList &names)
{
    // Each name gets an image file of its own, and the body is named after the file without
    // ".png". Adding bodies this way leaves the undo stack empty, so tests count their steps from
    // zero.
    for (const QString &name : names)
        m_fixture.addBody(name + QStringLiteral(".png"), QSize(4, 4));
}

void TestElementList::listsNamesInNumberAwareOrder_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");
    // By value 1 < 2 < 10, whereas a comparison by characters would put b10 before b2.
    QTest::newRow("numbers by value, case ignored")
        << QStringList {"b10", "b2", "B1"} << QStringList {"B1", "b2", "b10"};
    // The first differing numbers are 9, 10 and 100. A comparison by characters would give the
    // reverse order: run_100, run_10_a, run_9_a.
    QTest::newRow("numbers inside names") << QStringList {"run_10_a", "run_9_a", "run_100"}
                                          << QStringList {"run_9_a", "run_10_a", "run_100"};
}

void TestElementList::listsNamesInNumberAwareOrder()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    addBodies(names);
    showDocument();
    QCOMPARE(shownNames(), expected);
}

void TestElementList::filtersByPlainSubstring_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    // The match lies in the middle of player_run_01, so the filter is not tied to the start of a
    // name.
    QTest::newRow("case ignored") << "RUN" << QStringList {"player_run_01"};
    // Read as a wildcard, the asterisk would match all four names; as a plain character it is
    // found in star* alone.
    QTest::newRow("asterisk is a plain character") << "*" << QStringList {"star*"};
    // No name holds a question mark, so nothing is listed; as a wildcard for one character it
    // would match every name.
    QTest::newRow("question mark is a plain character") << "?" << QStringList {};
    QTest::newRow("empty lists all, sorted")
        << "" << QStringList {"enemy2", "enemy10", "player_run_01", "star*"};
}

void TestElementList::filtersByPlainSubstring()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    addBodies({"enemy10", "player_run_01", "star*", "enemy2"});
    showDocument();
    auto *edit = m_list->findChild<QLineEdit *>(QStringLiteral("filterLineEdit"));
    // A filter that matches nothing comes first, so the names compared below can come just from
    // the second filter. It also makes the empty filter a real change, as a line edit reports no
    // change when its text stays the same.
    edit->setText(QStringLiteral("zzz"));
    QVERIFY(shownNames().isEmpty());
    edit->setText(filter);
    QCOMPARE(shownNames(), expected);
}

void TestElementList::emptyDocumentAnnouncesNoBody()
{
    QSignalSpy selected(m_shown, &ShownBody::changed);
    showDocument();
    // With no row to select there is no body to announce: the signal stays silent and body() is
    // null, rather than the signal being sent with a null body.
    QCOMPARE(selected.count(), 0);
    QCOMPARE(m_shown->body(), static_cast<Element *>(nullptr));
    QVERIFY(shownNames().isEmpty());
}

void TestElementList::settingModelSelectsFirstBody()
{
    addBodies({"b2", "a1"});
    auto *edit = m_list->findChild<QLineEdit *>(QStringLiteral("filterLineEdit"));
    // Text left in the filter from before must be cleared by setModel(). Were "b" still in force,
    // a1 would be hidden and b2 would be selected.
    edit->setText(QStringLiteral("b"));
    QSignalSpy selected(m_shown, &ShownBody::changed);
    showDocument();
    QVERIFY(edit->text().isEmpty());
    QCOMPARE(selected.count(), 1);
    // The first body is the first in the list's order, a1, although b2 was added to the document
    // before it.
    QCOMPARE(selected.last().at(0).value<Element *>()->name(), QStringLiteral("a1"));
    // Showing and selecting are not edits: they add no undo step and leave the document
    // unmodified.
    QCOMPARE(m_document->undoStack()->count(), 0);
    QVERIFY(!m_document->isModified());
}

// Painting decodes nothing on the GUI thread: the thumbnails of the painted
// rows, and about only theirs, are made elsewhere and show once made.
void TestElementList::paintingDecodesOnlyPaintedRowsElsewhere()
{
    const int bodies = 300;
    for (int i = 0; i < bodies; ++i)
        m_fixture.addBody(QStringLiteral("b%1.png").arg(i), QSize(4, 4));
    // The decode counters run on through the whole process, so the test compares differences from
    // here and not absolute values.
    const int decodesBefore = GImageCache::decodeCount();
    const int hereBefore = GImageCache::decodesOnThisThread();
    showDocument();
    m_window->resize(256, 400);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // repaint() paints before it returns, so a decode made by painting on this thread would
    // already be counted at the next check.
    m_list->repaint();
    QCOMPARE(GImageCache::decodesOnThisThread(), hereBefore);

    const QModelIndex first = shownModel()->index(0, 0);
    QTRY_VERIFY(first.data(Qt::DecorationRole).value<QPixmap>().cacheKey() != placeholderKey());
    const int decoded = GImageCache::decodeCount() - decodesBefore;
    // With 300 bodies the limit is 30 decodes: room for the painted rows and some more, but far
    // from a decode for each body.
    QVERIFY2(decoded < bodies / 10, qPrintable(QString::number(decoded)));
    QCOMPARE(GImageCache::decodesOnThisThread(), hereBefore);
}

// Rows of one sprite sheet wait for one decode and show one thumbnail.
void TestElementList::rowsOfOneSpriteShareOneThumbnail()
{
    const QString sheet = m_fixture.image(QStringLiteral("sheet.png"), QSize(64, 32));
    const int bodies = 20;
    // The same path twenty times makes twenty bodies on one image.
    m_document->addImageFiles(QVector<QString>(bodies, sheet).toList());
    // Taken after the bodies are added, so a decode made while adding them does not count against
    // the one allowed for the thumbnails.
    const int decodesBefore = GImageCache::decodeCount();
    showDocument();
    m_window->resize(256, 400);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    const auto thumbnailKeys = [this] {
        QSet<qint64> keys;
        for (int row = 0; row < shownModel()->rowCount(); ++row)
            keys << shownModel()->index(row, 0).data(Qt::DecorationRole).value<QPixmap>().cacheKey();
        return keys;
    };
    // This wait has to come before the size check: twenty rows that all still show the placeholder
    // would have a single key as well.
    QTRY_VERIFY(!thumbnailKeys().contains(placeholderKey()));
    QCOMPARE(thumbnailKeys().size(), 1);
    QCOMPARE(GImageCache::decodeCount() - decodesBefore, 1);
}

void TestElementList::eachSelectionAnnouncedOnce()
{
    addBodies({"a", "b", "c"});
    QSignalSpy selected(m_shown, &ShownBody::changed);
    // changed reports another body, valuesChanged the same body shown again. The last step of this
    // test tells the two apart.
    QSignalSpy shownAgain(m_shown, &ShownBody::valuesChanged);
    showDocument();
    QCOMPARE(selected.count(), 1);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QListView *view = listView();

    // A click on another row, then on the current one, then the keyboard.
    const auto clickRow = [view](int row) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(view->model()->index(row, 0)).center());
    };
    const auto lastName = [&selected] {
        return selected.last().at(0).value<Element *>()->name();
    };
    clickRow(2);
    QCOMPARE(selected.count(), 2);
    QCOMPARE(lastName(), QStringLiteral("c"));
    // Row 2 is already current, so the count stays at 2.
    clickRow(2);
    QCOMPARE(selected.count(), 2);
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(selected.count(), 3);
    QCOMPARE(lastName(), QStringLiteral("b"));
    // The Up key has just moved from row 2 to row 1, so this click lands on the current row and
    // announces nothing.
    clickRow(1);
    QCOMPARE(selected.count(), 3);

    // A body asked for by a change of another row is shown once, when the
    // change is handled, and its row becomes current; asked for again, it
    // is shown anew.
    m_shown->showLater(m_document->element(0));
    // showLater() does not announce within the call: the count is still 3 here and reaches 4 once
    // the event loop runs.
    QCOMPARE(selected.count(), 3);
    QTRY_COMPARE(selected.count(), 4);
    QCOMPARE(lastName(), QStringLiteral("a"));
    QCOMPARE(view->currentIndex().data().toString(), QStringLiteral("a"));
    m_shown->showLater(m_document->element(0));
    QTRY_COMPARE(shownAgain.count(), 1);
    QCOMPARE(selected.count(), 4);
}

void TestElementList::cloneShortcutActsOnlyWithFocusInList()
{
    addBodies({"hero"});
    showDocument();
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    auto *elsewhere = m_window->findChild<QLineEdit *>(QStringLiteral("elsewhere"));
    elsewhere->setFocus();
    QTRY_VERIFY(elsewhere->hasFocus());
    // The same keys as below, sent to a widget outside the list, must leave the document at one
    // body.
    QTest::keyClick(elsewhere, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(m_document->rowCount(), 1);

    QListView *view = listView();
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    QTest::keyClick(view, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(m_document->rowCount(), 2);
    QCOMPARE(m_document->undoStack()->count(), 1);
    QCOMPARE(m_document->undoStack()->text(0), QStringLiteral("clone body"));
    const QStringList names = shownNames();
    QCOMPARE(names.size(), 2);
    // The clone's name is the old one followed by an opening parenthesis and more; the rest is
    // left open here. It sorts after "hero", so it is row 1.
    QVERIFY(names.at(1).startsWith(QStringLiteral("hero (")));
    m_document->undoStack()->undo();
    QCOMPARE(shownNames(), QStringList {"hero"});
}

void TestElementList::deleteRemovesSelectedBodyAsOneStep()
{
    addBodies({"a", "b"});
    showDocument();
    // Nothing was clicked: the body deleted is "a", which showDocument() selected as the first
    // row.
    m_list->deleteSprite();
    QCOMPARE(shownNames(), QStringList {"b"});
    QCOMPARE(m_document->undoStack()->count(), 1);
    QCOMPARE(m_document->undoStack()->text(0), QStringLiteral("delete body"));
    m_document->undoStack()->undo();
    QCOMPARE(shownNames(), (QStringList {"a", "b"}));
}

void TestElementList::renamingResortsAtOnce()
{
    addBodies({"a", "b"});
    showDocument();
    // Document row 0 is "a", the first one added. No event loop runs before the comparison, so the
    // list must re-sort within setName() itself.
    m_document->element(0)->setName(madeName(QStringLiteral("c")));
    QCOMPARE(shownNames(), (QStringList {"b", "c"}));
}

void TestElementList::addingImagesIsOneStepEach()
{
    showDocument();
    // A known last path, which the dialog's request must carry as its starting directory.
    GlobalSettings().setValue(QStringLiteral("main/lastImportFileName"),
                              QStringLiteral("/start.png"));
    const QStringList chosen {m_fixture.image(QStringLiteral("x1.png"), QSize(2, 2)),
                              m_fixture.image(QStringLiteral("x2.png"), QSize(2, 2)),
                              m_fixture.image(QStringLiteral("x3.png"), QSize(2, 2))};
    GFileDialog::Request asked;
    // Takes the place of the file dialog: it keeps the request for the checks below and answers
    // with three files as if the user had chosen them.
    GFileDialog::setRunner([&](const GFileDialog::Request &request) {
        asked = request;
        return std::optional<QStringList>(chosen);
    });
    m_list->openSprite();
    QCOMPARE(asked.caption, QStringLiteral("Open Image"));
    QCOMPARE(asked.directory, QStringLiteral("/start.png"));
    QCOMPARE(asked.filter, QStringLiteral("Image Files (*.png *.jpg *.bmp)"));
    QCOMPARE(shownNames(), (QStringList {"x1", "x2", "x3"}));
    // Three files chosen in one dialog make three undo steps, so each image can be undone by
    // itself.
    QCOMPARE(m_document->undoStack()->count(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_document->undoStack()->text(i), QStringLiteral("Add file"));
    QCOMPARE(GlobalSettings().value(QStringLiteral("main/lastImportFileName")).toString(),
             chosen.last());

    // An empty optional stands for a cancelled dialog. It must add no body and leave the
    // remembered path at the last file chosen before.
    GFileDialog::setRunner(
        [](const GFileDialog::Request &) { return std::optional<QStringList>(); });
    m_list->openSprite();
    QCOMPARE(m_document->undoStack()->count(), 3);
    QCOMPARE(GlobalSettings().value(QStringLiteral("main/lastImportFileName")).toString(),
             chosen.last());
}

void TestElementList::titleFollowsALightDarkSwitch_data()
{
    QTest::addColumn<ColorSchemeSource::Scheme>("from");
    QTest::addColumn<ColorSchemeSource::Scheme>("to");
    QTest::newRow("light to dark")
        << ColorSchemeSource::Scheme::Light << ColorSchemeSource::Scheme::Dark;
    QTest::newRow("dark to light")
        << ColorSchemeSource::Scheme::Dark << ColorSchemeSource::Scheme::Light;
}

// The title's band once kept the old scheme's shade: a white bar behind
// white text after a switch to dark.
void TestElementList::titleFollowsALightDarkSwitch()
{
    QFETCH(ColorSchemeSource::Scheme, from);
    QFETCH(ColorSchemeSource::Scheme, to);
    // Set before the list is built, so that the list starts in the old scheme. The list from
    // init() was built in the light one, which is why this test makes its own.
    ColorSchemeSource::instance()->setOverride(from);
    ElementList list(nullptr);
    auto *title = list.findChild<QLabel *>(QStringLiteral("titleLabel"));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    ColorSchemeSource::instance()->setOverride(to);

    // Checked with no event loop run since the switch, so the style sheet must be rewritten during
    // setOverride().
    QCOMPARE(title->styleSheet(),
             QStringLiteral("background: %1; padding:4px").arg(windowShade2()));
    const bool dark = to == ColorSchemeSource::Scheme::Dark;
    // The point (1, 1) lies within the 4 pixel padding, so it has the color of the band and not of
    // a letter.
    const QColor band = title->grab().toImage().pixelColor(1, 1);
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    // Lightness runs from 0 to 255 and is split at 128. After a switch to dark the band must be
    // below and the text at or above it; after a switch to light, the other way round.
    QCOMPARE(band.lightness() < 128, dark);
    QCOMPARE(text.lightness() < 128, !dark);
    // Puts back the scheme that initTestCase() set for the whole run.
    ColorSchemeSource::instance()->setOverride(ColorSchemeSource::Scheme::Light);
}

void TestElementList::droppedFilesAreTakenAsCopies_data()
{
    QTest::addColumn<int>("offered");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("taken");

    const int copyOrMove = int(Qt::CopyAction | Qt::MoveAction);
    // Shift asks the source for a move.
    QTest::newRow("copy or move, Shift") << copyOrMove << int(Qt::ShiftModifier) << true;
    QTest::newRow("copy or move") << copyOrMove << int(Qt::NoModifier) << true;
    // A source that allows nothing but a move cannot give a copy, so the list must refuse it.
    QTest::newRow("move only") << int(Qt::MoveAction) << int(Qt::NoModifier) << false;
}

void TestElementList::droppedFilesAreTakenAsCopies()
{
    QFETCH(int, offered);
    QFETCH(int, modifiers);
    QFETCH(bool, taken);
    showDocument();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QWidget *viewport = listView()->viewport();

    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(m_fixture.image(QStringLiteral("dropped.png"), QSize(4, 4)))});
    const QPoint at(10, 10);
    const auto actions = Qt::DropActions(offered);
    const auto keys = Qt::KeyboardModifiers(modifiers);
    // Enter, move and drop are sent in the order Qt delivers them in a real drag, and each must
    // give the same answer about acceptance.
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(viewport, &enter);
    QCOMPARE(enter.isAccepted(), taken);
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(viewport, &move);
    QCOMPARE(move.isAccepted(), taken);
    QDropEvent drop(at, actions, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(viewport, &drop);
    QCOMPARE(drop.isAccepted(), taken);

    QCOMPARE(m_document->rowCount(), taken ? 1 : 0);
    if (taken) {
        // With Shift held and a move offered, the event proposes a move. The list must turn it
        // into a copy, since the source may remove its file after a move.
        QCOMPARE(move.dropAction(), Qt::CopyAction);
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
    }
}

// The document deleted while shown, with no other given first: the list
// forgets it and refuses the files offered to it.
void TestElementList::documentDestroyedWhileShownIsForgotten()
{
    addBodies({QStringLiteral("a"), QStringLiteral("b")});
    showDocument();
    // The document goes while the list and the ShownBody still refer to it. cleanup() will call
    // dropDocument() once more after this.
    m_fixture.dropDocument();
    m_document = nullptr;
    QCOMPARE(shownNames(), QStringList());

    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(m_fixture.image(QStringLiteral("dropped.png"), QSize(4, 4)))});
    // With a document shown, a copy like this one would be accepted; the refusal comes from having
    // no document to add to.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(listView()->viewport(), &enter);
    QVERIFY(!enter.isAccepted());
}

void TestElementList::renameOpenWhileItsRowGoes_data()
{
    QTest::addColumn<bool>("thenFilter");
    QTest::newRow("then undo") << false;
    QTest::newRow("then a filter") << true;
}

// A name typed into the list and left open while its row is removed: the
// leaving row takes no name, the list shows exactly the document's bodies,
// and undo or a filter afterwards work on a sound list.
void TestElementList::renameOpenWhileItsRowGoes()
{
    QFETCH(bool, thenFilter);
    addBodies({"ball", "crate", "hill"});
    showDocument();
    showActive();
    QLineEdit *editor = openRename(1);
    QVERIFY(editor);
    // No Return follows, so "zz" stands in the open editor without having been written to the
    // body.
    QTest::keyClicks(editor, QStringLiteral("zz"));

    // Row 1 is "crate", made current by openRename(), so this deletes the very body being renamed.
    m_list->deleteSprite();
    QCOMPARE(documentNames(), (QStringList {"ball", "hill"}));
    QCOMPARE(shownNames(), documentNames());
    // A single step shows that closing the editor wrote no name: a rename would have added a step
    // of its own.
    QCOMPARE(m_document->undoStack()->count(), 1);
    QCOMPARE(m_document->undoStack()->text(0), QStringLiteral("delete body"));

    if (thenFilter) {
        // Both "ball" and "hill" contain an "l", so the filter runs over the rows that are left
        // and must keep both.
        m_list->findChild<QLineEdit *>(QStringLiteral("filterLineEdit"))
            ->setText(QStringLiteral("l"));
        QCOMPARE(shownNames(), (QStringList {"ball", "hill"}));
        return;
    }
    // The body must return as "crate", not under the "zz" typed before it was deleted.
    m_document->undoStack()->undo();
    QCOMPARE(documentNames(), (QStringList {"ball", "crate", "hill"}));
    QCOMPARE(shownNames(), documentNames());
}

// The row's thumbnail arrives while its name is typed: the typed name stays
// and is what Return writes.
void TestElementList::aNameBeingTypedOutlastsTheThumbnail()
{
    addBodies({"ab", "ac"});
    showDocument();
    showActive();
    QLineEdit *editor = openRename(0);
    QVERIFY(editor);
    // The editor opens with the whole name selected, so typing replaces "ab" instead of adding to
    // it.
    QTest::keyClicks(editor, QStringLiteral("zz"));
    const QModelIndex first = shownModel()->index(0, 0);
    // A view by default reloads an open editor when the data of its row changes, and the arriving
    // thumbnail is such a change. That would put "ab" back over the typed text.
    QTRY_VERIFY(first.data(Qt::DecorationRole).value<QPixmap>().cacheKey() != placeholderKey());
    QCOMPARE(editor->text(), QStringLiteral("zz"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(documentNames(), (QStringList {"ac", "zz"}));
    QCOMPARE(m_document->undoStack()->count(), 1);
}

void TestElementList::aTypedNameIsSortedAndFiltered_data()
{
    QTest::addColumn<QString>("filter");
    // Counted in the list as filtered, not in the document.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    // Under "c" the list holds cone and crate, so row 1 is crate. Renamed to "zz" it has no "c"
    // left and drops out.
    QTest::newRow("leaves the filter") << "c" << 1 << "zz" << QStringList {"cone"};
    // The new name still holds a "c", so the body stays and sorts after cone.
    QTest::newRow("stays under the filter") << "c" << 1 << "zzc" << QStringList {"cone", "zzc"};
    // Unfiltered, the rows are ball, cone, crate. Row 0 is ball, which moves to the end as "zz".
    QTest::newRow("moves down, no filter")
        << "" << 0 << "zz" << QStringList {"cone", "crate", "zz"};
}

// A name typed into the list and ended with Return takes its place in the
// order and under the filter, as any other change of the name does.
void TestElementList::aTypedNameIsSortedAndFiltered()
{
    QFETCH(QString, filter);
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    addBodies({"ball", "crate", "cone"});
    showDocument();
    m_list->findChild<QLineEdit *>(QStringLiteral("filterLineEdit"))->setText(filter);
    showActive();
    QLineEdit *editor = openRename(row);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // First waits for the name to reach the document, so a failure of the next check points to the
    // sorting or filtering and not to the writing.
    QTRY_VERIFY(documentNames().contains(typed));
    QTRY_COMPARE(shownNames(), expected);
    QCOMPARE(m_document->undoStack()->count(), 1);
}

void TestElementList::modelChangesLeaveTheFocus_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("current row removed") << "remove";
    QTest::newRow("removal undone") << "undo";
    QTest::newRow("another body redisplayed") << "redisplay";
}

// The focus moves only in answer to the user: no change of the document
// takes it from where the user put it.
void TestElementList::modelChangesLeaveTheFocus()
{
    QFETCH(QString, change);
    addBodies({"a", "b", "c"});
    showDocument();
    showActive();
    auto *elsewhere = m_window->findChild<QLineEdit *>(QStringLiteral("elsewhere"));
    elsewhere->setFocus();
    QTRY_VERIFY(elsewhere->hasFocus());

    // Document row 0 is "a", also the first row of the list and so the one showDocument() made
    // current.
    Element *current = m_document->element(0);
    if (change == QLatin1String("undo")) {
        // The deletion here is just preparation for the undo. The focus is then set again and the
        // spy made afterwards, so that the undo alone is judged.
        m_document->deleteElement(current);
        elsewhere->setFocus();
        QTRY_VERIFY(elsewhere->hasFocus());
    }
    QSignalSpy selected(m_shown, &ShownBody::changed);
    if (change == QLatin1String("remove"))
        m_document->deleteElement(current);
    else if (change == QLatin1String("undo"))
        m_document->undoStack()->undo();
    else
        m_shown->showLater(m_document->element(2));
    // Queued turns of the list run out.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Shows that the change did reach the ShownBody; without it the focus check would also pass if
    // nothing had happened.
    QVERIFY(!selected.isEmpty());
    QVERIFY(elsewhere->hasFocus());
}

// Supplies the program's main function. The include after it brings in moc's code, which a class
// with Q_OBJECT defined in a source file needs.
VELTRANE_TEST_WIDGETS_MAIN(TestElementList)

#include "tst_elementlist.moc"
