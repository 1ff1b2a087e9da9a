/*
 * Operates a real MainWindow with synthetic clicks, keys and combo box choices, saves with Ctrl+S
 * and reads the file back, so that fields, canvas, saved project and template data can be
 * compared. Each row writes its own project into a fresh temporary folder and opens a window on
 * it; Driver then acts on that window's widgets and lets queued events run out after each action.
 * The open dialog is answered by a runner set beforehand, which is shared by the whole process and
 * taken away in cleanup. Windows are deleted before the folder they work in.
 */
#include "anchorpoint.h"
#include "childof.h"
#include "documenttestsupport.h"
#include "element.h"
#include "elementlistmodel.h"
#include "exporterregistry.h"
#include "fixtureeditorscene.h"
#include "gfiledialog.h"
#include "imagedetails.h"
#include "mainwindow.h"
#include "projectfilereader.h"
#include "projectfilewriter.h"
#include "shapeeditor.h"
#include "sidebar.h"
#include "testapplication.h"
#include "testmain.h"
#include "windowtestsupport.h"
#include "workertemplatedata.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

#include <cmath>
#include <functional>
#include <memory>

// The project a window saves holds what the window shows: the anchor on
// sprites of any size, whichever way it was set, and the images of a body
// after every image command and each undo and redo of one.
namespace {

// The two differ in the direction of their y axis, which initTestCase checks, so an anchor is
// tested both in a frame counted upwards and in one counted downwards.
const QString upExporter = QStringLiteral("box2d-json");
const QString downExporter = QStringLiteral("generic-json");

// Queued rebuilds and refreshes run out before anything is read.
void settle()
{
    // Handling one event may post another, so a single pass is not enough. The count is fixed, so
    // events that keep posting themselves cannot hang a test; work finished later by a worker
    // needs its own wait, as in savedImagesAsShown.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

bool isWhole(const QPointF &point)
{
    // QPointF compares with a small tolerance, so rounding noise still counts as whole: 63.5
    // rounds to 64 and fails, while 20 passes.
    return point == QPointF(std::round(point.x()), std::round(point.y()));
}

// The point of a published point map.
QPointF publishedPoint(const QVariantMap &body, const char *key)
{
    // A missing key gives an empty map and so the point (0, 0), not an error; a test sees it only
    // because it expects some other point.
    const QVariantMap point = body.value(QLatin1String(key)).toMap();
    return QPointF(point.value(QStringLiteral("x")).toDouble(),
                   point.value(QStringLiteral("y")).toDouble());
}

// Drives one document window with synthetic events on its widgets.
class Driver
{
public:
    // Keeps a bare pointer, so the window has to outlive the driver. The methods are const because
    // they change the window and not the driver.
    explicit Driver(MainWindow *window) : window(window) { }

    template<class T> T *child(const char *name) const { return childOf<T>(window, name); }
    FixtureEditorScene *scene() const { return window->shapeEditor()->scene(); }
    QGraphicsView *view() const { return child<QGraphicsView>("graphicsView"); }
    Element *shownBody() const { return window->shapeEditor()->element(); }

    void toolBarButton(const QString &text) const
    {
        // Takes the first tool bar found in the window. The text is compared without its mnemonic
        // marks, and remove works on the copy that text() returns, so the action keeps its own.
        auto *bar = window->findChild<QToolBar *>();
        for (QAction *action : bar->actions()) {
            if (action->text().remove(QLatin1Char('&')) == text) {
                // The click goes to the button's widget, as a user's would, instead of triggering
                // the action directly.
                QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
                settle();
                return;
            }
        }
        qFatal("no tool bar button %s", qPrintable(text));
    }

    void button(const char *name) const
    {
        QTest::mouseClick(child<QToolButton>(name), Qt::LeftButton);
        settle();
    }

    // The files chosen in the next open dialog.
    static void choose(const QStringList &paths)
    {
        // The runner stays in place for later dialogs until another is set. It holds the paths by
        // value, since it runs long after this call has returned.
        GFileDialog::setRunner([paths](const GFileDialog::Request &) {
            return std::optional<QStringList>(paths);
        });
    }

    void typeInto(const char *name, const QString &text) const
    {
        QWidget *field = child<QWidget>(name);
        field->setFocus();
        // The old text is selected and deleted first; otherwise "20" would be typed into the
        // middle or at the end of what the field shows. The Return at the end makes the field take
        // the value.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    }

    void pick(const char *name, int index) const
    {
        auto *combo = child<QComboBox>(name);
        combo->setCurrentIndex(index);
        // Qt emits activated only when the user picks an entry, not on setCurrentIndex, so it is
        // sent by hand for slots that listen to it.
        Q_EMIT combo->activated(index);
        settle();
    }

    void key(Qt::Key key) const
    {
        // A key goes to the widget with the focus, as on a desktop, and to the window if none has
        // it. Control is added here, so callers pass Qt::Key_S for Ctrl+S.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(target, key, Qt::ControlModifier);
        settle();
    }

    // By view pixels, zoomed so that one of them is a fraction of an image
    // pixel.
    void dragAnchor(const QPoint &offset) const
    {
        // The factor multiplies the zoom the view has. From a zoom of 1, the offset (-7, 5)
        // becomes about (-1.4, 1.0) image pixels, so a drag that did not round would leave the
        // anchor between two pixels.
        view()->scale(4.96, 4.96);
        settle();
        QWidget *viewport = view()->viewport();
        // Taken only after the zoom has settled, since the zoom moves the item within the view; an
        // earlier position would press beside the anchor.
        const QPoint from = view()->mapFromScene(scene()->anchorItem()->scenePos());
        // A graphics view gets its mouse input through its viewport, so the events are sent there
        // in viewport coordinates. The buttons argument says which are held after the event: none
        // on release.
        const auto mouse = [viewport](QEvent::Type type, const QPoint &at,
                                      Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // The pointer passes a halfway point, so the item is moved in more than one step before it
        // is released at the last one.
        mouse(QEvent::MouseMove, from + offset / 2, Qt::LeftButton);
        mouse(QEvent::MouseMove, from + offset, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, from + offset, Qt::NoButton);
        settle();
    }

    double fieldValue(const char *name) const { return child<QDoubleSpinBox>(name)->value(); }

    MainWindow *window;
};

// The images of a body, as a project holds them.
struct ImagesHeld
{
    QStringList names;
    QString current;
    QSize size;
    bool operator==(const ImagesHeld &other) const
    {
        // The order of the names counts: an undo that puts a removed image back at another place
        // in the list does not equal the state before.
        return names == other.names && current == other.current && size == other.size;
    }
};

// QCOMPARE finds this overload through the argument's namespace and prints both values with it
// when they differ.
char *toString(const ImagesHeld &held)
{
    return QTest::toString(QStringLiteral("[%1] current %2, %3x%4")
                               .arg(held.names.join(QStringLiteral(", ")), held.current)
                               .arg(held.size.width())
                               .arg(held.size.height()));
}

} // namespace

class TestShownAndSaved : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void everyWayInLandsTheAnchorWhereThePixelFieldsShow_data();
    void everyWayInLandsTheAnchorWhereThePixelFieldsShow();
    void anOlderProjectKeepsItsAnchorUntilOneIsSet();
    void anOlderAnchorShowsWhatIsSavedAndPublished_data();
    void anOlderAnchorShowsWhatIsSavedAndPublished();
    void anOlderAnchorTypedOverAndBackIsSavedAsItWas_data();
    void anOlderAnchorTypedOverAndBackIsSavedAsItWas();
    void everyImageCommandUndoesAndRedoesToAProjectTheUserHad_data();
    void everyImageCommandUndoesAndRedoesToAProjectTheUserHad();

private:
    // A window, shown and active, on a new project of the exporter with the
    // bodies the set-up adds.
    MainWindow *openProject(const QString &exporter,
                            const std::function<void(ElementListModel &)> &setUp = {});
    // A window on a project of the last release: a 127x63 sprite with the
    // anchor it stored at the centre, between two pixels.
    MainWindow *openOlderProject(const QString &exporter,
                                 const QPointF &anchor = QPointF(63.5, 31.5));
    // Saves by key and reads the saved project back.
    std::unique_ptr<ElementListModel> saveAndReadBack(const Driver &driver);
    // The images of the saved body: its current image among its images, and
    // the image box and the canvas showing them. Fails the test otherwise.
    ImagesHeld savedImagesAsShown(const Driver &driver);

    std::unique_ptr<QTemporaryDir> m_dir;
    // A window that is already gone reads as null here, and deleting null does nothing, so cleanup
    // cannot delete one twice.
    QList<QPointer<MainWindow>> m_windows;
    // Keeps the application's window list from running empty.
    QPointer<MainWindow> m_keeper;
};

void TestShownAndSaved::initTestCase()
{
    ExporterRegistry::instance()->loadFolder(QStringLiteral(VELTRANE_SHIPPED_EXPORTERS));
    QVERIFY(ExporterRegistry::instance()->find(upExporter));
    QVERIFY(ExporterRegistry::instance()->find(downExporter));
    // The tests choose between the exporters only for their axis. If both had the same one, half
    // of the rows would repeat the other half.
    QCOMPARE(ExporterRegistry::instance()->find(upExporter)->yAxisDirection(), YAxisUp);
    QCOMPARE(ExporterRegistry::instance()->find(downExporter)->yAxisDirection(), YAxisDown);
    // Not added to m_windows, so cleanup leaves it alive from one row to the next.
    m_keeper = new MainWindow;
}

void TestShownAndSaved::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestShownAndSaved::cleanup()
{
    // The runner outlives the test that set it; left in place, it would offer the next row files
    // from a folder that has been removed.
    GFileDialog::setRunner({});
    // QtTest calls cleanup after a failed row too, so windows of a test that returned early are
    // deleted here as well.
    for (const QPointer<MainWindow> &window : qAsConst(m_windows))
        delete window.data();
    m_windows.clear();
    // Removes the folder from disk, and so comes after the windows whose projects and images lie
    // in it.
    m_dir.reset();
}

MainWindow *TestShownAndSaved::openProject(const QString &exporter,
                                           const std::function<void(ElementListModel &)> &setUp)
{
    const QString path = m_dir->filePath(QStringLiteral("project.vwb"));
    {
        // This document is gone before the window opens the file, so whatever the window shows has
        // come through the file.
        ElementListModel document;
        document.setExporter(ExporterRegistry::instance()->find(exporter));
        // An empty function means a project without bodies, as the test that adds its sprite
        // through the tool bar needs it.
        if (setUp)
            setUp(document);
        if (!ProjectFileWriter().writeFile(path, &document))
            return nullptr;
    }
    auto *window = new MainWindow;
    // Listed before the project is opened, so that cleanup deletes the window even when opening
    // fails and null is returned.
    m_windows << window;
    if (!showOpened(window, path))
        return nullptr;
    settle();
    return window;
}

std::unique_ptr<ElementListModel> TestShownAndSaved::saveAndReadBack(const Driver &driver)
{
    driver.key(Qt::Key_S);
    // A window still modified has not saved. Null is returned then, so an older file on disk is
    // not mistaken for the result.
    if (driver.window->isModified())
        return nullptr;
    return std::unique_ptr<ElementListModel>(ProjectFileReader().open(driver.window->fileName()));
}

void TestShownAndSaved::everyWayInLandsTheAnchorWhereThePixelFieldsShow_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("exporter");

    // Ten ways, two sizes and two exporters give 40 rows.
    const QStringList ways {
        QStringLiteral("new body"),        QStringLiteral("preset Top center"),
        QStringLiteral("preset Center right"), QStringLiteral("preset undone"),
        QStringLiteral("typed Pixel"),     QStringLiteral("typed Relative"),
        QStringLiteral("drag"),            QStringLiteral("image of another size"),
        QStringLiteral("exporter switch"), QStringLiteral("clone"),
    };
    // The centre of 127x63 is (63.5, 31.5), between two pixels, while that of 128x64 is (64, 32),
    // on one. Only the odd size shows whether a centred anchor is rounded.
    const QList<QSize> sizes {QSize(127, 63), QSize(128, 64)};
    for (const QString &way : ways) {
        for (const QSize &size : sizes) {
            for (const QString &exporter : {upExporter, downExporter}) {
                const QString row = QStringLiteral("%1, %2x%3, %4")
                                        .arg(way)
                                        .arg(size.width())
                                        .arg(size.height())
                                        .arg(exporter);
                QTest::newRow(qPrintable(row)) << way << size << exporter;
            }
        }
    }
}

// The sprite is added as a new body, as the user adds one, and the way in
// is taken from there. The Pixel fields show whole pixels of the exporter's
// frame: the body, the saved file and the published anchor hold those
// pixels, and the Relative fields and the published relative anchor their
// fractions.
void TestShownAndSaved::everyWayInLandsTheAnchorWhereThePixelFieldsShow()
{
    QFETCH(QString, way);
    QFETCH(QSize, size);
    QFETCH(QString, exporter);
    MainWindow *window = openProject(exporter);
    QVERIFY(window);
    const Driver driver(window);
    const QString sprite = DocumentTestSupport::writeImage(
        m_dir->filePath(QStringLiteral("sprite.png")), size);
    Driver::choose({sprite});
    driver.toolBarButton(QStringLiteral("Add sprites"));
    QVERIFY(driver.shownBody());

    // The way "new body" has no branch: the anchor the body got when it was added is checked as it
    // is.
    if (way == QLatin1String("preset Top center")) {
        driver.pick("anchorPredefined", 1);
    } else if (way == QLatin1String("preset Center right")) {
        driver.pick("anchorPredefined", 5);
    } else if (way == QLatin1String("preset undone")) {
        driver.pick("anchorPredefined", 2);
        // Goes back to the anchor the body was added with, which has to pass the same whole-pixel
        // checks as one just set.
        window->model()->undoStack()->undo();
        settle();
    } else if (way == QLatin1String("typed Pixel")) {
        driver.typeInto("anchorAbsX", QStringLiteral("20"));
    } else if (way == QLatin1String("typed Relative")) {
        // 0.3 of 63 is 18.9 and 0.3 of 64 is 19.2, so the typed fraction meets no pixel in either
        // size. With the anchor on pixel 19 of 63, the field shows 0.302 afterwards and not what
        // was typed.
        driver.typeInto("anchorRelY", QStringLiteral("0.3"));
    } else if (way == QLatin1String("drag")) {
        driver.dragAnchor(QPoint(-7, 5));
    } else if (way == QLatin1String("image of another size")) {
        // Two more in width keeps it odd or even, one more in height changes that: 127x63 becomes
        // 129x64, and 128x64 becomes 130x65.
        const QString other = DocumentTestSupport::writeImage(
            m_dir->filePath(QStringLiteral("other.png")), size + QSize(2, 1));
        Driver::choose({other});
        driver.button("loadImageButton");
        QCOMPARE(driver.shownBody()->imageSize(), size + QSize(2, 1));
    } else if (way == QLatin1String("exporter switch")) {
        auto *exporters = driver.child<QComboBox>("exporterComboBox");
        const QString other = exporter == upExporter ? downExporter : upExporter;
        // The entries are found by the exporter name in their data. The fields are read after the
        // switch, so they have to show the anchor in the new exporter's frame.
        driver.pick("exporterComboBox", exporters->findData(other));
        QCOMPARE(window->model()->exporterName(), other);
    } else if (way == QLatin1String("clone")) {
        driver.toolBarButton(QStringLiteral("Clone sprite"));
        QCOMPARE(window->model()->rowCount(), 2);
    }

    Element *body = driver.shownBody();
    QVERIFY(body);
    const QPointF pixel(driver.fieldValue("anchorAbsX"), driver.fieldValue("anchorAbsY"));
    const QPointF relative(driver.fieldValue("anchorRelX"), driver.fieldValue("anchorRelY"));
    QVERIFY2(isWhole(pixel), qPrintable(QStringLiteral("%1 %2").arg(pixel.x()).arg(pixel.y())));
    QCOMPARE(body->exporterAnchorPointAbs(), pixel);
    // The canvas uses the body's own coordinates, without the exporter's axis direction, hence
    // anchorPointAbs and not the value of the Pixel fields.
    QCOMPARE(driver.scene()->anchorItem()->pos(), body->anchorPointAbs());
    // Read from the body again, because a way in may have changed the image and with it the size
    // of the row.
    const QSize shownSize = body->imageSize();
    const auto fractions = [&shownSize](const QPointF &point) {
        return QPointF(point.x() / shownSize.width(), point.y() / shownSize.height());
    };
    const QPointF fraction = fractions(pixel);
    // The Relative fields show three decimals: pixel 63 of 127 is 0.49606..., shown as 0.496. The
    // published fraction is compared further down without this rounding.
    QCOMPARE(relative, QPointF(std::round(fraction.x() * 1000) / 1000,
                               std::round(fraction.y() * 1000) / 1000));

    const std::unique_ptr<ElementListModel> saved = saveAndReadBack(driver);
    QVERIFY(saved);
    QCOMPARE(saved->rowCount(), window->model()->rowCount());
    for (int row = 0; row < saved->rowCount(); ++row) {
        const Element *savedBody = saved->element(row);
        const QVariantMap published = bodyTemplateData(savedBody);
        QVERIFY(isWhole(savedBody->exporterAnchorPointAbs()));
        QCOMPARE(publishedPoint(published, "anchorPointAbs"),
                 savedBody->exporterAnchorPointAbs());
        // Only the body the window shows can be compared with its fields. For the other one of a
        // cloned pair, the checks above have to do.
        if (savedBody->name() != body->name())
            continue;
        QCOMPARE(savedBody->anchorPointAbs(), body->anchorPointAbs());
        QCOMPARE(savedBody->exporterAnchorPointAbs(), pixel);
        QCOMPARE(publishedPoint(published, "anchorPointAbs"), pixel);
        QCOMPARE(publishedPoint(published, "anchorPointRel"), fraction);
    }
}

// A project that holds an anchor between two pixels is read and saved as it
// is; a coordinate the user sets lands on a whole pixel, the other keeps
// what it held.
MainWindow *TestShownAndSaved::openOlderProject(const QString &exporter, const QPointF &anchor)
{
    const QString sprite = DocumentTestSupport::writeImage(
        m_dir->filePath(QStringLiteral("older.png")), QSize(127, 63));
    // Capturing by reference works because openProject runs the function before it returns.
    return openProject(exporter, [&sprite, &anchor](ElementListModel &document) {
        document.addImageFile(sprite);
        // The anchor goes in with its fraction, which the tests on older projects depend on: 63.5
        // must not reach the file as 64.
        document.element(0)->restoreAnchorPointAbs(RangedPoint::fitted(anchor));
    });
}

void TestShownAndSaved::anOlderProjectKeepsItsAnchorUntilOneIsSet()
{
    MainWindow *window = openOlderProject(upExporter);
    QVERIFY(window);
    const Driver driver(window);
    driver.key(Qt::Key_S);
    std::unique_ptr<ElementListModel> saved(ProjectFileReader().open(window->fileName()));
    QVERIFY(saved);
    QCOMPARE(saved->element(0)->anchorPointAbs(), QPointF(63.5, 31.5));
    // Neither opening nor saving may correct the old anchor through an undo step.
    QCOMPARE(window->model()->undoStack()->count(), 0);

    driver.typeInto("anchorAbsX", QStringLiteral("20"));
    saved = saveAndReadBack(driver);
    QVERIFY(saved);
    QCOMPARE(saved->element(0)->anchorPointAbs(), QPointF(20, 31.5));
    // Half of 63 is 31.5 from either edge, so the field shows the stored number although this
    // exporter counts y upwards.
    QCOMPARE(driver.child<QAbstractSpinBox>("anchorAbsY")->text(), QStringLiteral("31.5"));
    window->model()->undoStack()->undo();
    // The undo has to give back 63.5 itself and not the nearest whole pixel.
    QCOMPARE(window->model()->element(0)->anchorPointAbs(), QPointF(63.5, 31.5));
}

void TestShownAndSaved::anOlderAnchorShowsWhatIsSavedAndPublished_data()
{
    QTest::addColumn<QString>("exporter");
    QTest::addColumn<QPointF>("anchor");
    // The Pixel x field's text: every decimal the anchor holds.
    QTest::addColumn<QString>("xText");
    QTest::addColumn<QString>("preset");
    // On the 127x63 sprite only (63.5, 31.5) is the exact centre. The other points, even one as
    // near as (63.25, 31.75), match no preset and have to show as Custom.
    const struct
    {
        const char *name;
        QPointF anchor;
        const char *xText;
        const char *preset;
    } anchors[] = {
        {"1 decimal", QPointF(63.5, 31.5), "63.5", "Center"},
        {"2 decimals", QPointF(63.25, 31.75), "63.25", "Custom"},
        {"4 decimals", QPointF(63.1234, 31.0625), "63.1234", "Custom"},
        {"5 decimals", QPointF(63.0625, 31.03125), "63.0625", "Custom"},
        {"9 decimals", QPointF(12.123456789, 40.000000001), "12.123456789", "Custom"},
    };
    for (const auto &anchor : anchors) {
        for (const QString &exporter : {upExporter, downExporter}) {
            QTest::addRow("%s, %s", anchor.name, exporter == upExporter ? "y up" : "y down")
                << exporter << anchor.anchor << QString::fromLatin1(anchor.xText)
                << QString::fromLatin1(anchor.preset);
        }
    }
}

// The last release stored an odd sprite's centre between two pixels: the
// Pixel fields show that anchor, with its fraction, as the file keeps it and
// a publish writes it, and the preset box names the point it is.
void TestShownAndSaved::anOlderAnchorShowsWhatIsSavedAndPublished()
{
    QFETCH(QString, exporter);
    QFETCH(QPointF, anchor);
    QFETCH(QString, xText);
    QFETCH(QString, preset);
    MainWindow *window = openOlderProject(exporter, anchor);
    QVERIFY(window);
    const Driver driver(window);
    const QPointF shown(driver.fieldValue("anchorAbsX"), driver.fieldValue("anchorAbsY"));
    QCOMPARE(shown, window->model()->element(0)->exporterAnchorPointAbs());
    // Only x can be compared with the stored number directly, since y depends on the exporter's
    // axis direction.
    QCOMPARE(shown.x(), anchor.x());
    QCOMPARE(driver.child<QAbstractSpinBox>("anchorAbsX")->text(), xText);
    QCOMPARE(driver.child<QComboBox>("anchorPredefined")->currentText(), preset);
    // Filling the fields must not write a value back to the body, which would mark an untouched
    // project as changed.
    QVERIFY(!window->isModified());

    driver.key(Qt::Key_S);
    const std::unique_ptr<ElementListModel> saved(ProjectFileReader().open(window->fileName()));
    QVERIFY(saved);
    QCOMPARE(saved->element(0)->exporterAnchorPointAbs(), shown);
    QCOMPARE(publishedPoint(bodyTemplateData(saved->element(0)), "anchorPointAbs"), shown);

    // Set once, the coordinate set shows a whole pixel; the other keeps what
    // it held.
    const QString yText = driver.child<QAbstractSpinBox>("anchorAbsY")->text();
    driver.typeInto("anchorAbsX", QStringLiteral("20"));
    QCOMPARE(driver.child<QAbstractSpinBox>("anchorAbsX")->text(), QStringLiteral("20"));
    QCOMPARE(driver.child<QAbstractSpinBox>("anchorAbsY")->text(), yText);
    QCOMPARE(window->model()->element(0)->exporterAnchorPointAbs(), QPointF(20, shown.y()));
}

void TestShownAndSaved::anOlderAnchorTypedOverAndBackIsSavedAsItWas_data()
{
    // Uses the same rows; this test fetches only the exporter and the anchor and leaves the other
    // two columns alone.
    anOlderAnchorShowsWhatIsSavedAndPublished_data();
}

// In each anchor field in turn, typed over and taken back by the field's
// undo key or by typing the shown text again, then Return: the anchor stays
// as the older project held it, on both axes, with no step; the project
// saves to the same bytes, publishes the same anchor, and closing asks
// nothing.
void TestShownAndSaved::anOlderAnchorTypedOverAndBackIsSavedAsItWas()
{
    QFETCH(QString, exporter);
    QFETCH(QPointF, anchor);
    MainWindow *window = openOlderProject(exporter, anchor);
    QVERIFY(window);
    const Driver driver(window);
    ElementListModel *document = window->model();
    QFile opened(window->fileName());
    QVERIFY(opened.open(QIODevice::ReadOnly));
    // The file as it was before anything was typed, for comparison with the one saved at the end.
    const QByteArray bytes = opened.readAll();
    opened.close();
    const QVariantMap published = bodyTemplateData(document->element(0));

    // Four fields and two ways back make eight passes on one window, so a pass that shifts the
    // anchor even slightly would also spoil the ones after it.
    for (const char *name : {"anchorAbsX", "anchorAbsY", "anchorRelX", "anchorRelY"}) {
        for (const bool byUndoKey : {true, false}) {
            auto *field = driver.child<QAbstractSpinBox>(name);
            field->setFocus();
            const QString shown = field->text();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, QLatin1String(name).startsWith(QLatin1String("anchorRel"))
                                        ? QStringLiteral("0.7")
                                        : QStringLiteral("70"));
            // Return has not been pressed yet: the window has to count as modified while the text
            // is still being edited.
            QVERIFY(window->isModified());
            if (byUndoKey) {
                // The field may take back the typing in several steps, so the key is pressed until
                // the old text is there, at most four times. The comparison below fails if it
                // never comes back.
                for (int undo = 0; undo < 4 && field->text() != shown; ++undo)
                    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
            } else {
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                // The shown text can be shorter than the value. An x of 63.25 in a width of 127
                // shows as 0.498, and 0.498 of 127 is 63.246, so the anchor must be kept and not
                // worked out again from the text.
                QTest::keyClicks(field, shown);
            }
            QCOMPARE(field->text(), shown);
            QTest::keyClick(field, Qt::Key_Return);
            settle();
            const QPointF held = document->element(0)->anchorPointAbs();
            // Compared as plain doubles, because the tolerance of QPointF would let a tiny shift
            // pass. The message prints 17 digits, enough to tell two different doubles apart.
            QVERIFY2(held.x() == anchor.x() && held.y() == anchor.y(),
                     qPrintable(QStringLiteral("%1 %2, %3, %4")
                                    .arg(QLatin1String(name),
                                         QLatin1String(byUndoKey ? "undo key" : "typed"))
                                    .arg(held.x(), 0, 'g', 17)
                                    .arg(held.y(), 0, 'g', 17)));
            QCOMPARE(document->undoStack()->count(), 0);
            QVERIFY(!window->isModified());
        }
    }
    driver.key(Qt::Key_S);
    QFile saved(window->fileName());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), bytes);
    QCOMPARE(bodyTemplateData(document->element(0)), published);
}

ImagesHeld TestShownAndSaved::savedImagesAsShown(const Driver &driver)
{
    const std::unique_ptr<ElementListModel> saved = saveAndReadBack(driver);
    if (!saved || saved->rowCount() != 1) {
        // QVERIFY returns without a value, which does not compile in a function that returns one,
        // so the failure is recorded by hand. The caller goes on after it and has to ask
        // currentTestFailed.
        QTest::qFail("the project is not saved", __FILE__, __LINE__);
        return {};
    }
    const Element *body = saved->element(0);
    const ImagesHeld held {body->imageFileNames(), body->currentImageName(), body->imageSize()};
    const auto fail = [&held](const char *what) {
        QTest::qFail(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(what),
                                                             QLatin1String(toString(held)))),
                     __FILE__, __LINE__);
        return ImagesHeld();
    };
    // A body has either no images and no current one, or a current one that is in its list.
    if (held.current.isEmpty() ? !held.names.isEmpty() : !held.names.contains(held.current))
        return fail("the current image is not among the images");

    const ImageDetails *details = driver.window->sideBar()->imageDetails();
    const auto *files = childOf<QComboBox>(details, "imageFileNameComboBox");
    QStringList listed;
    for (int index = 0; index < files->count(); ++index)
        listed << files->itemData(index).toString();
    // The full paths are in the data of the entries, and they are compared in order with those of
    // the saved body.
    if (listed != held.names || files->currentData().toString() != held.current)
        return fail("the Filename box shows other images");
    if (childOf<QLineEdit>(details, "width")->text() != QString::number(held.size.width())
        || childOf<QLineEdit>(details, "height")->text() != QString::number(held.size.height()))
        return fail("the Size fields show another size");
    // Without an image there is no picture to wait for and no file to read, so the remaining
    // checks are left out.
    if (held.current.isEmpty())
        return held;
    // isHidden asks for the label's own state, so an error mark is found even if a parent of the
    // label is not visible.
    if (!childOf<QLabel>(details, "imageProblemLabel")->isHidden())
        return fail("the image box marks an error");
    const QImage file(held.current);
    // The picture comes from the workers.
    const auto canvasShowsTheFile = [&driver, &held, &file] {
        const QImage canvas = driver.scene()->imageItem()->pixmap().toImage();
        // One corner pixel and the size are enough to tell the images apart, as crate, ball and
        // bolt differ in both colour and size.
        return canvas.size() == held.size && canvas.pixel(0, 0) == file.pixel(0, 0);
    };
    // Runs the event loop until the picture has arrived or the wait times out; settle alone could
    // end before a worker has answered.
    if (!QTest::qWaitFor(canvasShowsTheFile))
        return fail("the canvas shows another image");
    return held;
}

void TestShownAndSaved::everyImageCommandUndoesAndRedoesToAProjectTheUserHad_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("add image") << "add image";
    QTest::newRow("add two images") << "add two images";
    QTest::newRow("add a listed image") << "add a listed image";
    QTest::newRow("remove the shown image") << "remove the shown image";
    QTest::newRow("remove the only image") << "remove the only image";
    QTest::newRow("choose another image") << "choose another image";
}

// On crate, with ball and bolt beside it: the command is one undo step, and
// one undo and one redo each give back a project the user had, saved as the
// window shows it.
void TestShownAndSaved::everyImageCommandUndoesAndRedoesToAProjectTheUserHad()
{
    QFETCH(QString, command);
    using DocumentTestSupport::writeImage;
    const QString crate = writeImage(m_dir->filePath(QStringLiteral("crate.png")), QSize(40, 30),
                                     Qt::red);
    const QString ball = writeImage(m_dir->filePath(QStringLiteral("ball.png")), QSize(20, 20),
                                    Qt::blue);
    const QString bolt = writeImage(m_dir->filePath(QStringLiteral("bolt.png")), QSize(24, 12),
                                    Qt::green);
    // For these two commands ball is in the project before the window opens it, so its being
    // listed is no step on the window's undo stack.
    const bool withBall = command == QLatin1String("add a listed image")
                          || command == QLatin1String("choose another image");
    MainWindow *window = openProject(upExporter, [&](ElementListModel &document) {
        document.addImageFile(crate);
        if (withBall)
            document.element(0)->addImageFileNameDirect(ProjectPath::fitted(ball));
    });
    QVERIFY(window);
    const Driver driver(window);
    QUndoStack *stack = window->model()->undoStack();
    if (command == QLatin1String("remove the shown image")) {
        // As the user came there: ball added and shown.
        Driver::choose({ball});
        driver.button("loadImageButton");
        QCOMPARE(window->model()->element(0)->currentImageName(), ball);
    }
    const ImagesHeld before = savedImagesAsShown(driver);
    QVERIFY(!QTest::currentTestFailed());
    // Not always 0: for "remove the shown image" the window has already added ball by a command of
    // its own.
    const int steps = stack->index();

    if (command == QLatin1String("add image") || command == QLatin1String("add a listed image")) {
        Driver::choose({ball});
        driver.button("loadImageButton");
    } else if (command == QLatin1String("add two images")) {
        // Two files from one dialog still have to be a single step, so that one undo removes both.
        Driver::choose({bolt, ball});
        driver.button("loadImageButton");
    } else if (command.startsWith(QLatin1String("remove"))) {
        // Acts on the image shown: with ball shown, crate is left, and with crate alone the body
        // is left without an image.
        driver.button("removeImageButton");
    } else {
        auto *files = driver.child<QComboBox>("imageFileNameComboBox");
        // Unlike pick, this sends no activated signal, so the box has to act on the change of
        // index alone.
        files->setCurrentIndex(files->findData(ball));
        settle();
    }
    const ImagesHeld after = savedImagesAsShown(driver);
    QVERIFY(!QTest::currentTestFailed());
    // A command that pushed a step but changed nothing would otherwise pass all the comparisons
    // below.
    QVERIFY(!(after == before));

    // The helper has saved the project in between, so this also needs a save to leave the undo
    // steps in place.
    stack->undo();
    settle();
    QCOMPARE(savedImagesAsShown(driver), before);
    stack->redo();
    settle();
    QCOMPARE(savedImagesAsShown(driver), after);
    // After one undo and one redo the index is where the command left it. A command made of two
    // steps would give steps + 2 here.
    QCOMPARE(stack->index(), steps + 1);
}

VELTRANE_TEST_APPLICATION_MAIN(TestShownAndSaved)

#include "tst_shownandsaved.moc"
