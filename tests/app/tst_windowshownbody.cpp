/*
 * Types a value into an open field of a document window, starts some command that changes the
 * shown body or opens a project, and checks that the value survived as one undo step on the body
 * it was typed for. Two tables drive the main test: one of fields to type into, one of ways to
 * change the body, joined into a row for each pair. A row writes a project of three bodies to a
 * temporary folder, opens it in a window, and runs two rounds of prepare, type, run and compare
 * against the undo stack, the shown body and a signal spy. The queued events must run out between
 * those steps, because the window updates itself from later turns of the event loop. A second test
 * does the same for a recent project clicked on the start page.
 */
#include "childof.h"
#include "documenttestsupport.h"
#include "documenttyperegistry.h"
#include "element.h"
#include "elementlist.h"
#include "elementlistmodel.h"
#include "exporterregistry.h"
#include "fixturecircle.h"
#include "fixtureeditorscene.h"
#include "fixturepolygon.h"
#include "gaction.h"
#include "gapplication.h"
#include "genericparameter.h"
#include "genericparameterhelper.h"
#include "genericsettingsfield.h"
#include "gfiledialog.h"
#include "grecentfileprovider.h"
#include "mainwindow.h"
#include "projectfilewriter.h"
#include "shapecircle.h"
#include "shapecirclehandle.h"
#include "shapeeditor.h"
#include "shapehandle.h"
#include "shapepolygon.h"
#include "shownbody.h"
#include "sidebar.h"
#include "testapplication.h"
#include "testmain.h"
#include "windowtestsupport.h"

#include <QDir>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUndoStack>
#include <QUrl>

#include <functional>
#include <memory>

namespace {

const QString exporterName = QStringLiteral("box2d-json");
// Both the place where the circle is put and the point clicked to select it, so the two cannot
// drift apart.
const QPointF circleCenter(150, 110);
// The bodies of the project, in the list's order.
const QString spriteBody = QStringLiteral("sprite");
// The names are chosen for the filter texts used below: "tr" occurs in tree alone, "spr" in sprite
// alone and "xq" in none of the three.
const QString stoneBody = QStringLiteral("stone");
const QString treeBody = QStringLiteral("tree");

// Queued turns and refreshes run out before anything is read.
void settle()
{
    // A handled event may post another, so one pass is not enough. Five passes let short chains of
    // queued work finish, without the endless loop that waiting for an empty queue could become.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// A sprite with a polygon and a circle, a stone and a tree; empty on failure.
QString writeProject(const QString &folder, const QString &name)
{
    // The document is built and saved without a window, so the window under test starts from a
    // file with no undo steps made here.
    ElementListModel document;
    document.setExporter(ExporterRegistry::instance()->find(exporterName));
    // The file's base name is what the body is later looked up by: sprite.png gives the body
    // sprite.
    const auto image = [&folder](const QString &body, const QSize &size) {
        return DocumentTestSupport::writeImage(QDir(folder).filePath(body + QStringLiteral(".png")),
                                               size);
    };
    document.addImageFile(image(spriteBody, QSize(200, 150)));
    // Row 0 is the sprite because no other image has been added yet.
    Element *sprite = document.element(0);
    // The polygon goes in before the circle: the field table reads the polygon as fixture 0 and
    // the circle as fixture 1.
    auto *polygon = new FixturePolygon(sprite);
    polygon->setPolygon(RangedPolygon::fitted(
        GPolygonF(QVector<QPointF> {QPointF(20, 20), QPointF(80, 20), QPointF(50, 100)})));
    sprite->insertFixture(polygon);
    // With radius 20 the circle covers x from 130 to 170, clear of the polygon, which ends at x
    // 80. A click at its centre can therefore select nothing but the circle.
    auto *circle = new FixtureCircle(sprite);
    circle->setCircle(RangedCircle::fitted(GCircle(circleCenter, 20)));
    sprite->insertFixture(circle);
    document.addImageFile(image(stoneBody, QSize(40, 30)));
    document.addImageFile(image(treeBody, QSize(60, 50)));
    const QString project = QDir(folder).filePath(name);
    return ProjectFileWriter().writeFile(project, &document) ? project : QString();
}

// One document window, driven by synthetic events on its widgets.
struct Window
{
    QListView *list() const { return childOf<QListView>(window, "elementList"); }
    QLineEdit *filter() const { return childOf<QLineEdit>(window, "filterLineEdit"); }
    QUndoStack *stack() const { return window->model()->undoStack(); }
    Element *shown() const { return window->shownBody()->body(); }

    // Searches the rows the list view shows, which the filter may have cut down. A body without a
    // row gives an invalid index, so the filter has to be cleared before a row is clicked.
    QModelIndex row(const Element *body) const
    {
        const QAbstractItemModel *rows = list()->model();
        for (int row = 0; row < rows->rowCount(); ++row) {
            if (rows->index(row, 0).data().toString() == body->name())
                return rows->index(row, 0);
        }
        return QModelIndex();
    }
    // Searches the whole document, so it also finds a body the filter hides. The name must be the
    // current one: a renamed body is no longer found by its old name.
    Element *body(const QString &name) const
    {
        for (int row = 0; row < window->model()->rowCount(); ++row) {
            if (window->model()->element(row)->name() == name)
                return window->model()->element(row);
        }
        return nullptr;
    }
    void clickRow(const Element *body, bool twice = false) const
    {
        const QPoint at = list()->visualRect(row(body)).center();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
        // The double click comes after a full click, as from a mouse, and the release that follows
        // leaves the button up.
        if (twice) {
            QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, at);
        }
    }

    // A click on the canvas at the scene point.
    void click(const QPointF &scenePoint) const
    {
        auto *view = childOf<QGraphicsView>(window, "graphicsView");
        // Mapped at the time of the click, so the point holds at the view's current scroll
        // position and zoom.
        const QPoint at = view->mapFromScene(scenePoint);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The buttons argument is the state after the event: left is still down at the press,
            // and none is down at the release.
            QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &event);
        }
    }
    Shape *firstShape(const QMetaObject &kind) const
    {
        // The meta-object's cast yields null for a shape of another class, so the caller may
        // static_cast the result to the class it asked for. A missing shape ends the program,
        // since no step after it would mean anything.
        for (Shape *shape : window->shapeEditor()->scene()->shapes()) {
            if (kind.cast(shape))
                return shape;
        }
        qFatal("no shape of that kind");
        return nullptr;
    }

    QWidget *bodyParameter(const QString &name) const
    {
        for (GenericParameterHelper *editor : window->sideBar()->bodySettingsField()->editors()) {
            // The editor is reached through its helper interface, so getting at the widget takes a
            // dynamic_cast, which gives null for an editor that is no widget.
            if (editor->parameter()->name() == name)
                return dynamic_cast<QWidget *>(editor);
        }
        qFatal("no editor %s", qPrintable(name));
        return nullptr;
    }

    // A command of the window's menus, by id.
    QAction *command(const QString &id) const
    {
        // Looks one level deep, at the entries of the menu bar's own menus; an action inside a
        // submenu is not found. A menu bar entry without a menu counts as an empty list.
        for (QAction *entry : window->menuBar()->actions()) {
            for (QAction *action : entry->menu() ? entry->menu()->actions() : QList<QAction *>()) {
                if (action->objectName() == id)
                    return action;
            }
        }
        qFatal("no command %s", qPrintable(id));
        return nullptr;
    }

    // The tool bar's button of the command.
    void clickButtonOf(QAction *command) const
    {
        // A mouse click on the button, unlike trigger(), takes the path a user's click takes. The
        // command must sit on the first tool bar found in the window.
        QTest::mouseClick(window->findChild<QToolBar *>()->widgetForAction(command),
                          Qt::LeftButton);
    }

    // Not owned: the test deletes the window, and this struct may be copied freely.
    MainWindow *window;
};

// A field of the shown body typed into and left open.
struct OpenField
{
    // Selects what the field shows.
    std::function<void(const Window &)> prepare;
    // Asked for after prepare has run, since the name editor of the list does not exist before
    // that.
    std::function<QWidget *(const Window &)> field;
    // The text typed in each round, and the value the body then holds.
    QStringList typed;
    // Read back as text and compared with the typed string, so the typed string must be in the
    // form the value prints in: "0.5" matches, "0.50" would not.
    std::function<QString(const Element *)> held;
};

// Ten significant digits hide rounding noise and drop trailing zeros: 14.999999999999 gives "15",
// and 0.25 gives "0.25".
QString number(double value)
{
    return QString::number(value, 'g', 10);
}

// The two values typed into a field differ, so the second round cannot pass on what the first one
// left behind.
QHash<QString, OpenField> openFields()
{
    const auto nothing = [](const Window &) {};
    // The lambda keeps the bare pointer, which is sound for the string literals passed here
    // because they live as long as the program.
    const auto named = [](const char *name) {
        return [name](const Window &w) { return childOf<QWidget>(w.window, name); };
    };
    QHash<QString, OpenField> fields;
    // The click on the polygon's first handle selects the vertex that is then read back as point
    // 0.
    fields[QStringLiteral("vertex x")]
        = {[](const Window &w) {
               w.click(static_cast<ShapePolygon *>(w.firstShape(ShapePolygon::staticMetaObject))
                           ->handles()
                           .first()
                           ->scenePos());
           },
           named("vertexXLineEdit"),
           {"15", "17"},
           [](const Element *body) {
               return number(
                   dynamic_cast<FixturePolygon *>(body->fixtures().at(0))->polygon().at(0).x());
           }};
    // Takes two clicks: one selects the circle, the next its radius handle. The events run out in
    // between, so the handle's position is read after the selection took effect. The radius is
    // typed into the same line edit as a vertex's x.
    fields[QStringLiteral("radius")]
        = {[](const Window &w) {
               w.click(circleCenter);
               settle();
               w.click(static_cast<ShapeCircle *>(w.firstShape(ShapeCircle::staticMetaObject))
                           ->radiusHandle()
                           ->scenePos());
           },
           named("vertexXLineEdit"),
           {"25", "27"},
           [](const Element *body) {
               return number(dynamic_cast<FixtureCircle *>(body->fixtures().at(1))->radius());
           }};
    fields[QStringLiteral("anchor pixel")]
        = {nothing, named("anchorAbsX"), {"12", "14"}, [](const Element *body) {
               return number(body->exporterAnchorPointAbs().x());
           }};
    fields[QStringLiteral("body parameter")]
        = {nothing,
           [](const Window &w) { return w.bodyParameter(QStringLiteral("linearDamping")); },
           {"0.5", "0.25"},
           [](const Element *body) {
               return number(body->value(QStringLiteral("linearDamping")).toDouble());
           }};
    // The list's own editor, opened by a double click on the shown body;
    // the names keep the body first in the list.
    fields[QStringLiteral("inline name")]
        = {[](const Window &w) { w.clickRow(w.shown(), true); },
           [](const Window &w) -> QWidget * {
               // The view creates this editor itself, so it is recognised by having the focus and
               // by being a child of the list's viewport.
               QWidget *editor = QApplication::focusWidget();
               if (!editor || editor->parentWidget() != w.list()->viewport())
                   qFatal("no name editor open");
               return editor;
           },
           {"spriteA", "spriteB"},
           [](const Element *body) { return body->name(); }};
    return fields;
}

// A way the shown body changes, as the user starts it.
struct Way
{
    // Before the field opens, the sprite shown: what makes the way possible.
    std::function<void(const Window &, int round)> prepare;
    // Runs while the field is still open with uncommitted text, so whatever it starts has to end
    // that edit.
    std::function<void(const Window &, int round)> run;
    // The body shown afterwards, by name; empty for none, "=" for the body
    // typed into.
    QStringList shown;
    // The undo steps the way itself makes; -2 for two undos.
    int steps = 0;
    // Another window shows the project opened, by its first body; empty
    // for none.
    QString newWindowShows = {};
};

GApplication *application()
{
    return qobject_cast<GApplication *>(QCoreApplication::instance());
}

QList<GMainWindow *> documentWindows()
{
    return application()->documentWindows();
}

// The row builder calls this with an empty folder just to get the names. Building the table must
// therefore touch no file: the entries that write do so when they run, from their own copy of the
// folder.
QHash<QString, Way> ways(const QString &folder)
{
    const auto nothing = [](const Window &, int) {};
    const auto undoTwice = [](const Window &w, int) {
        for (int time = 0; time < 2; ++time)
            w.command(QStringLiteral("Edit.Undo"))->trigger();
    };
    QHash<QString, Way> table;
    table[QStringLiteral("list click")] = {
        nothing, [](const Window &w, int) { w.clickRow(w.body(treeBody)); }, {treeBody, treeBody}};
    table[QStringLiteral("list arrow key")] = {nothing,
                                               [](const Window &w, int) {
                                                   // The sprite is the first row and current, so one
                                                   // press of Down lands on the stone.
                                                   w.list()->setFocus();
                                                   QTest::keyClick(w.list(), Qt::Key_Down);
                                               },
                                               {stoneBody, stoneBody}};
    table[QStringLiteral("filter typed")] = {nothing,
                                             [](const Window &w, int) {
                                                 w.filter()->setFocus();
                                                 QTest::keyClicks(w.filter(), QStringLiteral("tr"));
                                             },
                                             {treeBody, treeBody}};
    table[QStringLiteral("filter hides every row")]
        = {nothing,
           [](const Window &w, int) {
               // With no row left the window shows no body, which the empty names stand for; that
               // change is announced once too, with a null body.
               w.filter()->setFocus();
               QTest::keyClicks(w.filter(), QStringLiteral("xq"));
           },
           {QString(), QString()}};
    table[QStringLiteral("text dropped on the filter")]
        = {nothing,
           [](const Window &w, int) {
               // The text arrives whole through the drop, without any key events in the filter.
               QMimeData data;
               data.setText(QStringLiteral("tr"));
               dropData(w.filter(), w.filter()->rect().center(), data);
           },
           {treeBody, treeBody}};
    table[QStringLiteral("files dropped on the list")]
        = {nothing,
           [folder](const Window &w, int round) {
               // The round is part of the file name because the body dropped in the first round is
               // still in the document during the second.
               const QString image = DocumentTestSupport::writeImage(
                   QDir(folder).filePath(QStringLiteral("dropped%1.png").arg(round)), QSize(8, 8));
               QMimeData data;
               data.setUrls({QUrl::fromLocalFile(image)});
               dropData(w.list()->viewport(), w.list()->viewport()->rect().center(), data);
           },
           {"dropped0", "dropped1"},
           1};
    table[QStringLiteral("Remove sprite")]
        = {nothing,
           [](const Window &w, int) { w.clickButtonOf(w.window->elementList()->removeCommand()); },
           {stoneBody, stoneBody},
           1};
    // The clone, shown, is typed into; the first undo takes back the typed
    // value, the second the clone.
    table[QStringLiteral("undo of an add")]
        = {[](const Window &w, int) { w.window->elementList()->cloneCommand()->trigger(); },
           undoTwice,
           {stoneBody, stoneBody},
           -2};
    // The tree is removed while the sprite stays shown and is typed into. The first undo takes
    // back the typed value, and the second brings the tree back and shows it.
    table[QStringLiteral("undo of a remove")]
        = {[](const Window &w, int) { w.window->model()->deleteElement(w.body(treeBody)); },
           undoTwice,
           {treeBody, treeBody},
           -2};
    // The list has no row of the body the undo asks for.
    table[QStringLiteral("undo of a step of a body the filter hides")]
        = {[](const Window &w, int round) {
               // The step shows the tree, which the filter then hides.
               w.body(treeBody)->setValue(QStringLiteral("linearDamping"), 0.75 + round);
               // The tree has to be shown before the filter is set, or the filter would have no
               // shown body to take away.
               settle();
               // Leaves the sprite as the sole row, so the sprite is what gets typed into while
               // the step below belongs to the hidden tree.
               w.filter()->setText(QStringLiteral("spr"));
           },
           undoTwice,
           {treeBody, treeBody},
           -2};
    // The new window has no body to show, so its expected name stays at the empty default.
    table[QStringLiteral("New project")]
        = {nothing,
           [](const Window &, int) { application()->newProjectAction()->trigger(); },
           {"=", "="}};
    table[QStringLiteral("opening a project")]
        = {nothing,
           [folder](const Window &, int round) {
               // A folder of its own keeps the second project's images, which bear the same names,
               // from overwriting those of the project already open.
               const QString other = QDir(folder).filePath(QStringLiteral("other%1").arg(round));
               QDir().mkpath(other);
               const QString project = writeProject(other, QStringLiteral("other.vwb"));
               // Answers the file dialog with the path at once. The runner stays installed until
               // cleanup() takes it out.
               GFileDialog::setRunner([project](const GFileDialog::Request &) {
                   return std::optional<QStringList>(QStringList {project});
               });
               application()->openProjectAction()->trigger();
           },
           {"=", "="},
           0,
           spriteBody};
    return table;
}

// No body gives an empty string, which compares equal to the empty name the table uses for none.
QString nameOf(const Element *body)
{
    return body ? body->name() : QString();
}

} // namespace

// Every way the shown body changes, with a field of each kind typed into
// and left open: the typed value is kept as a step of its own on the body
// it was typed for, and the window announces the new body once; each way
// twice in a row.
class TestWindowShownBody : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void everyWayKeepsTheTypedValueAndAnnouncesOnce_data();
    void everyWayKeepsTheTypedValueAndAnnouncesOnce();
    void aRecentProjectOnTheStartPageEndsTheOpenEditFirst();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Guarded pointers, so a window deleted during a test turns null here and does not dangle.
    QList<QPointer<GMainWindow>> m_windowsBefore;
};

void TestWindowShownBody::initTestCase()
{
    ExporterRegistry::instance()->loadFolder(QStringLiteral(VELTRANE_SHIPPED_EXPORTERS));
    QVERIFY(ExporterRegistry::instance()->find(exporterName));
    // As the program registers its projects, so that New and Open make windows.
    DocumentTypeRegistry::instance()->registerDocumentType("Veltrane.SpriteSheet", "Veltrane Sheet",
                                                           ".vwb", "document.ico", true, true, true,
                                                           MainWindow::staticMetaObject);
    // As the program does once it has started.
    application()->openQueuedFiles();
}

void TestWindowShownBody::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_windowsBefore.clear();
    for (GMainWindow *window : documentWindows())
        m_windowsBefore << window;
}

void TestWindowShownBody::cleanup()
{
    GFileDialog::setRunner({});
    // A failed check returns from the test function before its own delete, so the windows it made
    // are deleted here, ahead of the folder their files are in. The list is a copy, which makes
    // deleting while walking it sound.
    for (GMainWindow *window : documentWindows()) {
        if (!m_windowsBefore.contains(window))
            delete window;
    }
    m_dir.reset();
}

void TestWindowShownBody::everyWayKeepsTheTypedValueAndAnnouncesOnce_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("field");
    // A hash has no fixed order of keys; sorting gives the rows the same order in each run. The 12
    // ways and 5 fields make 60 rows, such as "filter typed / radius".
    QStringList wayNames = ways(QString()).keys();
    wayNames.sort();
    QStringList fieldNames = openFields().keys();
    fieldNames.sort();
    for (const QString &way : qAsConst(wayNames)) {
        for (const QString &field : qAsConst(fieldNames))
            QTest::newRow(qPrintable(way + QStringLiteral(" / ") + field)) << way << field;
    }
}

void TestWindowShownBody::everyWayKeepsTheTypedValueAndAnnouncesOnce()
{
    QFETCH(QString, way);
    QFETCH(QString, field);
    const Way change = ways(m_dir->path()).value(way);
    const OpenField open = openFields().value(field);
    const QString project = writeProject(m_dir->path(), QStringLiteral("shown.vwb"));
    QVERIFY(!project.isEmpty());
    auto *window = new MainWindow;
    QVERIFY(showOpened(window, project));
    settle();
    const Window w {window};
    // Looked up once and kept, since the inline name rows rename it: in the second round it is
    // called spriteA. The test relies on the undo stack keeping the body alive while it is
    // removed.
    Element *sprite = w.body(spriteBody);
    QSignalSpy announced(window->shownBody(), &ShownBody::changed);

    for (int round = 0; round < 2; ++round) {
        const QList<GMainWindow *> windowsBefore = documentWindows();
        // A window the last round opened took the activation.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The filter text of the last round may still hide the sprite's row, which is clicked
        // below.
        w.filter()->clear();
        // A way that took the sprite gives it back.
        if (sprite->QStandardItem::model() != window->model())
            w.stack()->undo();
        // Brings both rounds to the same start, whatever body the last one ended on.
        w.clickRow(sprite);
        settle();
        QCOMPARE(w.shown(), sprite);
        change.prepare(w, round);
        settle();
        open.prepare(w);
        settle();
        // Not always the sprite: after a clone it is the clone that is shown and typed into.
        Element *typedOn = w.shown();
        QVERIFY(typedOn);
        QWidget *edit = open.field(w);
        // Taken after the preparation and before the typing, so steps made by the preparation are
        // already counted in it.
        const int steps = w.stack()->index();
        edit->setFocus();
        // Selecting all and deleting makes the typed text replace the old value. No Enter follows:
        // the edit must still be open when the way runs.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, open.typed.at(round));
        settle();
        // Drops what the preparation announced, so the count below belongs to the way alone.
        announced.clear();

        change.run(w, round);
        settle();

        const QString shown = change.shown.at(round);
        if (shown == QLatin1String("=")) {
            // Opening another window leaves this one's body as it was, so there is nothing to
            // announce.
            QCOMPARE(announced.count(), 0);
            QCOMPARE(w.shown(), typedOn);
        } else {
            QCOMPARE(nameOf(w.shown()), shown);
            QCOMPARE(announced.count(), 1);
            QCOMPARE(announced.at(0).at(0).value<Element *>(), w.shown());
        }
        // The canvas must follow the same body, or later edits would go to one that is no longer
        // shown.
        QCOMPARE(window->shapeEditor()->element(), w.shown());
        // With steps at 1, the typing makes the index 2, the two undos bring it to 0 and the two
        // redos to 2 again.
        if (change.steps == -2) {
            // The typed value was one step: the two undos took back it and
            // the step before it, and two redos bring back both.
            QCOMPARE(w.stack()->index(), steps - 1);
            w.stack()->redo();
            w.stack()->redo();
            settle();
            QCOMPARE(w.stack()->index(), steps + 1);
            QCOMPARE(open.held(typedOn), open.typed.at(round));
            QVERIFY(window->isModified());
            // Takes both steps back once more, so the next round can prepare from the state this
            // one started in.
            w.stack()->setIndex(steps - 1);
            settle();
        } else {
            // For the removal in a fresh project, steps is 0: the typed value makes it 1 and the
            // removal 2, which is 0 + 1 + 1. A list click adds no step and ends at 1.
            QCOMPARE(w.stack()->index(), steps + 1 + change.steps);
            // Read from the body typed into, even when it is no longer shown or has been taken out
            // of the document.
            QCOMPARE(open.held(typedOn), open.typed.at(round));
            QVERIFY(window->isModified());
        }

        QList<GMainWindow *> opened;
        for (GMainWindow *other : documentWindows()) {
            if (!windowsBefore.contains(other))
                opened << other;
        }
        if (shown == QLatin1String("=")) {
            QCOMPARE(opened.size(), 1);
            auto *other = qobject_cast<MainWindow *>(opened.first());
            // The new window picks the body it shows in later turns of the event loop.
            settle();
            QCOMPARE(nameOf(other->shownBody()->body()), change.newWindowShows);
            delete other;
        } else {
            QVERIFY(opened.isEmpty());
        }
    }
    delete window;
}

// The start page shows while no body is shown; its recent projects are
// commands too, so a value typed into a global field before one is clicked
// is its own step of the window's project, twice in a row.
void TestWindowShownBody::aRecentProjectOnTheStartPageEndsTheOpenEditFirst()
{
    const QString project = writeProject(m_dir->path(), QStringLiteral("recent.vwb"));
    QVERIFY(!project.isEmpty());
    // Added before the window is made, so that its start page has an entry for the project.
    GRecentFileProvider::instance()->addFile(project);
    auto *window = new MainWindow;
    // The exporter brings the global parameters, ptm_ratio among them, into the side bar. No image
    // is added, so no body is shown and the start page stays up.
    window->model()->setExporter(ExporterRegistry::instance()->find(exporterName));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    settle();
    auto *recent = window->findChild<QAction *>(QStringLiteral("StartPage.OpenRecent.1"));
    QVERIFY(recent);
    QVERIFY(childOf<QWidget>(window, "recentFilesPage")->isVisible());

    for (int round = 0; round < 2; ++round) {
        const QList<GMainWindow *> windowsBefore = documentWindows();
        QWidget *ratio = nullptr;
        // Looked up anew in each round, so no pointer to an editor is kept across the opening of a
        // project.
        for (GenericParameterHelper *editor :
             window->sideBar()->globalSettingsField()->editors()) {
            if (editor->parameter()->name() == QLatin1String("ptm_ratio"))
                ratio = dynamic_cast<QWidget *>(editor);
        }
        QVERIFY(ratio);
        const QString typed = round == 0 ? QStringLiteral("40") : QStringLiteral("45");
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        const int steps = window->model()->undoStack()->index();
        ratio->setFocus();
        QTest::keyClick(ratio, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(ratio, Qt::Key_Backspace);
        QTest::keyClicks(ratio, typed);

        // Triggering the action does not itself move the focus out of the field, so the text is
        // still uncommitted when the command begins.
        recent->trigger();
        settle();

        // One step each round: the second typing is no part of the first.
        QCOMPARE(window->model()->undoStack()->index(), steps + 1);
        // Compared as numbers, so the way the value is stored or printed does not matter.
        QCOMPARE(window->model()->value(QStringLiteral("ptm_ratio")).toDouble(), typed.toDouble());
        QVERIFY(window->isModified());
        // Removes the window the recent project opened, so the next round starts with this window
        // alone again, apart from those that were there before.
        for (GMainWindow *other : documentWindows()) {
            if (other != window && !windowsBefore.contains(other))
                delete other;
        }
    }
    delete window;
}

VELTRANE_TEST_APPLICATION_MAIN(TestWindowShownBody)

#include "tst_windowshownbody.moc"
