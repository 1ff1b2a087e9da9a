#include "bodynamerule.h"
#include "coordinaterange.h"
#include "documentkeys.h"
#include "documenttestsupport.h"
#include "element.h"
#include "elementlist.h"
#include "elementlistmodel.h"
#include "exporterregistry.h"
#include "gfiledialog.h"
#include "heldshapes.h"
#include "heldvalues.h"
#include "madevalues.h"
#include "mainwindow.h"
#include "modalrecorder.h"
#include "outputfiles.h"
#include "outsidetext.h"
#include "parametervaluerule.h"
#include "programrun.h"
#include "projectfilereader.h"
#include "projectfilewriter.h"
#include "testapplication.h"
#include "testmain.h"
#include "windowdriver.h"
#include "windowtestsupport.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <QUndoStack>
#include <QUrl>

#include <functional>
#include <limits>
#include <memory>

// The window's own ways in keep the document's rule of each kind of value:
// a name typed, pasted or cloned in the body list, a path chosen in a
// dialog or dropped, a coordinate typed into the shape editor's or the
// anchor's fields and a long parameter text edited in its field. What the
// window took it saves, the reader reads back without a word, and the
// window's publish is the publish of the saved project on the command
// line, byte for byte. What the rule refuses is refused where it was
// offered, with the reason.
namespace {

const QString jsonExporter = QStringLiteral("generic-json");

QStringList bodyNames(const ElementListModel *document)
{
    QStringList names;
    for (int row = 0; row < document->rowCount(); ++row)
        names << document->element(row)->name();
    return names;
}

QAction *command(MainWindow *window, const char *id)
{
    return window->findChild<QAction *>(QLatin1String(id));
}

// The box of a refused path, as the recorder sees it: the reason first.
QString refusedBox(const QString &title, const QString &reason, const QString &path)
{
    return title + QStringLiteral(": ")
        + OutsideText::shown(reason + QStringLiteral(": ") + path, OutsideText::message);
}

// A text of the length ending in a character outside the basic plane and a
// letter, so that a cut anywhere shows.
QString longText(int length)
{
    return QString(length - 3, QLatin1Char('v')) + QStringLiteral("\U0001F600z");
}

// A field of the shape editor or the anchor, and the coordinate it sets in
// the editor's frame.
struct CoordinateField
{
    std::function<void(Driver &)> prepare;
    const char *name;
    std::function<double(Element *)> held;
};

QHash<QString, CoordinateField> coordinateFields()
{
    const auto selectVertex = [](Driver &driver) { driver.selectVertex(0); };
    const auto nothing = [](Driver &) {};
    const auto vertex = [](Element *body) { return firstPolygon(body)->polygon().at(0); };
    return {
        {QStringLiteral("vertex x"),
         {selectVertex, "vertexXLineEdit", [vertex](Element *body) { return vertex(body).x(); }}},
        {QStringLiteral("vertex y"),
         {selectVertex, "vertexYLineEdit", [vertex](Element *body) { return vertex(body).y(); }}},
        {QStringLiteral("r:"),
         {[](Driver &driver) { driver.selectRadius(); }, "vertexXLineEdit",
          [](Element *body) { return firstCircle(body)->radius(); }}},
        {QStringLiteral("Pixel x"),
         {nothing, "anchorAbsX", [](Element *body) { return body->anchorPointAbs().x(); }}},
        {QStringLiteral("Pixel y"),
         {nothing, "anchorAbsY", [](Element *body) { return body->anchorPointAbs().y(); }}},
        {QStringLiteral("Relative x"),
         {nothing, "anchorRelX", [](Element *body) { return body->anchorPointAbs().x(); }}},
        {QStringLiteral("Relative y"),
         {nothing, "anchorRelY", [](Element *body) { return body->anchorPointAbs().y(); }}},
    };
}

const QString unboundedExporter = QStringLiteral("generic-json-unbounded");

// The shipped generic exporter, its density without a minimum and maximum,
// in a folder of its own under the parent.
bool writeUnboundedExporter(const QString &parent)
{
    const QDir shipped(QStringLiteral(VELTRANE_SHIPPED_EXPORTERS "/generic-json"));
    const QDir folder(parent + QLatin1Char('/') + unboundedExporter);
    if (!QDir().mkpath(folder.path()))
        return false;
    QFile description(shipped.filePath(QStringLiteral("exporter.xml")));
    if (!description.open(QIODevice::ReadOnly))
        return false;
    QString xml = QString::fromUtf8(description.readAll());
    xml.replace(QStringLiteral("<name>generic-json</name>"),
                QStringLiteral("<name>%1</name>").arg(unboundedExporter));
    xml.replace(QStringLiteral("<displayName>Generic (JSON)</displayName>"),
                QStringLiteral("<displayName>Generic (JSON), unbounded</displayName>"));
    const QString bounds = QStringLiteral("<min>0</min>\n            <max>1000</max>");
    const int density = xml.indexOf(QStringLiteral("<name>density</name>"));
    if (density < 0 || xml.indexOf(bounds, density) < 0)
        return false;
    xml.remove(xml.indexOf(bounds, density), bounds.size());
    QFile written(folder.filePath(QStringLiteral("exporter.xml")));
    return written.open(QIODevice::WriteOnly) && written.write(xml.toUtf8()) > 0
        && QFile::copy(shipped.filePath(QStringLiteral("generic.json")),
                       folder.filePath(QStringLiteral("generic.json")));
}

// The first fixture's number of the key in a generic exporter's output.
double publishedFixtureNumber(const QByteArray &published, const QString &key)
{
    const QJsonObject body
        = QJsonDocument::fromJson(published).object().value(QStringLiteral("bodies")).toArray().at(0).toObject();
    const QJsonObject fixture = body.value(QStringLiteral("fixtures")).toArray().at(0).toObject();
    if (key == QLatin1String("filter_groupIndex"))
        return fixture.value(QStringLiteral("filter")).toObject().value(QStringLiteral("groupIndex")).toDouble();
    return fixture.value(key).toDouble();
}

} // namespace

class TestWindowValueRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void aNameFromTheListIsSavedReadAndPublishedAlike_data();
    void aNameFromTheListIsSavedReadAndPublishedAlike();
    void aPathChosenOrDroppedKeepsTheReadersRule_data();
    void aPathChosenOrDroppedKeepsTheReadersRule();
    void aTypedCoordinateIsSavedReadAndPublishedAlike_data();
    void aTypedCoordinateIsSavedReadAndPublishedAlike();
    void aLongParameterTextEditedIsSavedReadAndPublishedAlike_data();
    void aLongParameterTextEditedIsSavedReadAndPublishedAlike();
    void aStrangersValuePastTheEdgeIsBroughtWithinAndSaved_data();
    void aStrangersValuePastTheEdgeIsBroughtWithinAndSaved();
    void aNumberIsShownAsItIsHeldSavedAndPublished_data();
    void aNumberIsShownAsItIsHeldSavedAndPublished();
    void anotherExporterBringsTheNumbersWithinItsRules();
    void aRadiusOfZeroOrLessIsShownAndMovedAsHeld_data();
    void aRadiusOfZeroOrLessIsShownAndMovedAsHeld();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // A window, shown and active, on a saved project of one body of the
    // name, its sprite there, publishing to out.json when a target is given.
    MainWindow *openProject(const QString &name, bool withTarget);
    // A window on the shapes' project of the driver, publishing to
    // out.json, with what "more" adds to it.
    MainWindow *openShapes(const std::function<void(ElementListModel &)> &more,
                           const QString &exporter = jsonExporter);
    MainWindow *showProject(const QString &project);
    // Ctrl+S, Ctrl+P and --process of the saved project: the saved project
    // reads back as the window holds it, without a word, and both publish
    // the same bytes.
    // A publish that warns shows the one box of its warnings.
    void savedReadAndPublishedAlike(MainWindow *window, const QString &warnings = QString());
    QListView *listView(MainWindow *window) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    // The generic exporter with a density of no minimum and maximum.
    QTemporaryDir m_exporters;
    QList<QPointer<MainWindow>> m_windows;
    // Keeps the application's window list from running empty.
    QPointer<MainWindow> m_keeper;
};

void TestWindowValueRoundTrip::initTestCase()
{
    ExporterRegistry::instance()->loadFolder(QStringLiteral(VELTRANE_SHIPPED_EXPORTERS));
    QVERIFY(ExporterRegistry::instance()->find(jsonExporter));
    QVERIFY(writeUnboundedExporter(m_exporters.path()));
    ExporterRegistry::instance()->loadFolder(m_exporters.path());
    QVERIFY(ExporterRegistry::instance()->find(unboundedExporter));
    // --process finds it in the test's own configuration.
    QSettings(QStringLiteral("veltrane.org"), QStringLiteral("Veltrane"))
        .setValue(QStringLiteral("customExporterPath"), m_exporters.path());
    m_keeper = new MainWindow;
}

void TestWindowValueRoundTrip::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QToolTip::hideText();
}

void TestWindowValueRoundTrip::cleanup()
{
    GFileDialog::setRunner({});
    for (const QPointer<MainWindow> &window : qAsConst(m_windows))
        delete window.data();
    m_windows.clear();
    m_dir.reset();
}

MainWindow *TestWindowValueRoundTrip::openProject(const QString &name, bool withTarget)
{
    const QString project = path(QStringLiteral("project.vwb"));
    {
        ElementListModel document;
        document.setExporter(ExporterRegistry::instance()->find(jsonExporter));
        document.addImageFile(
            DocumentTestSupport::writeImage(path(QStringLiteral("sprite.png")), QSize(16, 12)));
        document.element(0)->setNameDirect(BodyName::fitted(name));
        if (withTarget)
            document.setExportFileName(madePath(path(QStringLiteral("out.json"))));
        if (!ProjectFileWriter().writeFile(project, &document))
            return nullptr;
    }
    return showProject(project);
}

MainWindow *
TestWindowValueRoundTrip::openShapes(const std::function<void(ElementListModel &)> &more,
                                     const QString &exporter)
{
    const QString project = writeProject(m_dir->path(), exporter);
    if (project.isEmpty())
        return nullptr;
    {
        ProjectFileReader reader;
        const std::unique_ptr<ElementListModel> document(reader.open(project));
        if (!document)
            return nullptr;
        document->setExportFileName(madePath(path(QStringLiteral("out.json"))));
        more(*document);
        if (!ProjectFileWriter().writeFile(project, document.get()))
            return nullptr;
    }
    return showProject(project);
}

MainWindow *TestWindowValueRoundTrip::showProject(const QString &project)
{
    auto *window = new MainWindow;
    m_windows << window;
    if (!showOpened(window, project))
        return nullptr;
    settle();
    return window;
}

QListView *TestWindowValueRoundTrip::listView(MainWindow *window) const
{
    return window->elementList()->findChild<QListView *>(QStringLiteral("elementList"));
}

void TestWindowValueRoundTrip::aNameFromTheListIsSavedReadAndPublishedAlike_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QStringList>("names");
    // Empty when the editor takes all that came.
    QTest::addColumn<QString>("tip");

    const int bound = BodyNameRule::maximumLength;
    const QString letters(bound, QLatin1Char('n'));
    const QString pair = QStringLiteral("\U0001F600");
    const QString past = QStringLiteral("The name is longer than %1 characters.").arg(bound);
    const QString hero = QStringLiteral("hero");

    QTest::newRow("300 letters typed")
        << "typed" << hero << QString(300, QLatin1Char('n')) << QStringList {letters} << past;
    QTest::newRow("the bound typed") << "typed" << hero << letters << QStringList {letters}
                                     << QString();
    // The editor shows the whole name, so that Return writes it back as it was.
    QTest::newRow("a name at the bound, nothing typed")
        << "typed" << letters << QString() << QStringList {letters} << QString();
    QTest::newRow("300 letters pasted")
        << "pasted" << hero << QString(300, QLatin1Char('n')) << QStringList {hero} << past;
    QTest::newRow("a pair at the bound pasted")
        << "pasted" << hero << letters.left(bound - 2) + pair
        << QStringList {letters.left(bound - 2) + pair} << QString();
    QTest::newRow("a pair across the bound pasted")
        << "pasted" << hero << letters.left(bound - 1) + pair << QStringList {hero} << past;
    QTest::newRow("a lone surrogate pasted")
        << "pasted" << hero << QStringLiteral("lone") + QChar(0xD800) + QStringLiteral("high")
        << QStringList {hero}
        << QStringLiteral("The name holds half of a character (a lone surrogate).");
    QTest::newRow("a name at the bound cloned twice")
        << "cloned" << letters << QString()
        << QStringList {letters, letters.left(bound - 4) + " (2)", letters.left(bound - 4) + " (3)"}
        << QString();
    QTest::newRow("a number at the bound growing a digit")
        << "cloned" << letters.left(bound - 4) + " (9)" << QString()
        << QStringList {letters.left(bound - 4) + " (9)", letters.left(bound - 5) + " (10)",
                        letters.left(bound - 5) + " (11)"}
        << QString();
}

// Typed and pasted into the list's name editor, opened by F2, or cloned by
// Ctrl+D; then Ctrl+S and Ctrl+P, and --process of the saved project.
void TestWindowValueRoundTrip::aNameFromTheListIsSavedReadAndPublishedAlike()
{
    QFETCH(QString, way);
    QFETCH(QString, start);
    QFETCH(QString, entered);
    QFETCH(QStringList, names);
    QFETCH(QString, tip);

    MainWindow *window = openProject(start, true);
    QVERIFY(window);
    QListView *list = listView(window);
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    settle();

    if (way == QLatin1String("cloned")) {
        QTest::keyClick(list, Qt::Key_D, Qt::ControlModifier);
        settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
        settle();
    } else {
        QTest::keyClick(list, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->text(), start);
        if (way == QLatin1String("typed")) {
            QTest::keyClicks(editor, entered);
        } else {
            QGuiApplication::clipboard()->setText(entered);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        }
        if (tip.isEmpty())
            QCOMPARE(QToolTip::text(), QString());
        else
            QTRY_COMPARE(QToolTip::text(), tip);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }
    QCOMPARE(bodyNames(window->model()), names);
    savedReadAndPublishedAlike(window);
}

void TestWindowValueRoundTrip::savedReadAndPublishedAlike(MainWindow *window,
                                                          const QString &warnings)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    settle();
    QVERIFY(!window->isModified());
    ProjectFileReader reader;
    const std::unique_ptr<ElementListModel> saved(reader.open(window->fileName()));
    QVERIFY(saved);
    QCOMPARE(projectLines(saved.get()), projectLines(window->model()));
    QCOMPARE(reader.notices(), QStringList());

    const QString target = path(QStringLiteral("out.json"));
    ModalRecorder modals;
    QVERIFY(publishAndWait(window));
    QCOMPARE(modals.seen, warnings.isEmpty() ? QStringList() : QStringList {warnings});
    const QByteArray published = OutputFiles::readAll(target);
    QVERIFY(!published.isEmpty());
    QVERIFY(QFile::remove(target));
    const ProgramRun run = ProgramRun::run({QStringLiteral("--process"), window->fileName()});
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(!run.out.contains("NOTICE") && !run.err.contains("NOTICE"), run.out + run.err);
    QCOMPARE(OutputFiles::readAll(target), published);
}

void TestWindowValueRoundTrip::aPathChosenOrDroppedKeepsTheReadersRule_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("file");
    // The title of the box that refuses the path, and its reason; empty
    // when it is taken.
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("reason");

    const QString control = QStringLiteral("The path holds a control character");
    // Half of a character reaches the system as "?": another file than the
    // one the window names. A URL cannot carry it, so no drop brings it.
    const QString halved = QStringLiteral("The path holds half of a character (a lone surrogate)");
    const QString half = QStringLiteral("out") + QChar(0xD800) + QStringLiteral("x");
    const QString tab = QStringLiteral("sprite\t.png");
    const QString plain = QStringLiteral("other.png");
    QTest::newRow("Publish As, a tab") << "Publish As" << "out\t.json"
                                       << "Publish target refused" << control;
    QTest::newRow("Publish As, half a character")
        << "Publish As" << half + ".json" << "Publish target refused" << halved;
    QTest::newRow("Publish As, a plain name") << "Publish As" << "chosen.json" << QString()
                                              << QString();
    QTest::newRow("Add sprites, a tab") << "Add sprites" << tab << "Sprites not added" << control;
    QTest::newRow("Add sprites, half a character")
        << "Add sprites" << half + ".png" << "Sprites not added" << halved;
    QTest::newRow("Add sprites, a plain name") << "Add sprites" << plain << QString() << QString();
    QTest::newRow("a drop on the list, a tab")
        << "a drop" << tab << "Sprites not added" << control;
    QTest::newRow("a drop on the list, a plain name")
        << "a drop" << plain << QString() << QString();
    QTest::newRow("the Image box, a tab") << "Image box" << tab << "Images not added" << control;
    QTest::newRow("the Image box, half a character")
        << "Image box" << half + ".png" << "Images not added" << halved;
    QTest::newRow("the Image box, a plain name") << "Image box" << plain << QString() << QString();
}

// The file is there: the system would take its name, the reader would not.
void TestWindowValueRoundTrip::aPathChosenOrDroppedKeepsTheReadersRule()
{
    QFETCH(QString, way);
    QFETCH(QString, file);
    QFETCH(QString, refusal);
    QFETCH(QString, reason);

    MainWindow *window = openProject(QStringLiteral("hero"), false);
    QVERIFY(window);
    const QString chosen = path(file);
    if (file.endsWith(QLatin1String(".png")))
        DocumentTestSupport::writeImage(chosen, QSize(8, 8));
    else
        QVERIFY(QFile(chosen).open(QIODevice::WriteOnly));
    GFileDialog::setRunner([chosen](const GFileDialog::Request &) {
        return std::optional<QStringList>(QStringList {chosen});
    });
    const ElementListModel *document = window->model();
    const QStringList imagesBefore = document->element(0)->imageFileNames();

    ModalRecorder modals;
    if (way == QLatin1String("Publish As")) {
        command(window, "File.PublishAs")->trigger();
        QVERIFY(waitForPublish(window));
    } else if (way == QLatin1String("Add sprites")) {
        command(window, "Sprites.Add")->trigger();
    } else if (way == QLatin1String("a drop")) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(chosen)});
        dropData(listView(window)->viewport(), QPoint(10, 10), data);
    } else {
        QTest::mouseClick(window->findChild<QToolButton *>(QStringLiteral("loadImageButton")),
                          Qt::LeftButton);
    }
    settle();

    if (refusal.isEmpty()) {
        QCOMPARE(modals.seen, QStringList());
    } else {
        QTRY_COMPARE(modals.seen, QStringList {refusedBox(refusal, reason, chosen)});
    }
    const bool taken = refusal.isEmpty();
    if (way == QLatin1String("Publish As")) {
        QCOMPARE(document->exportFileName(), taken ? chosen : QString());
    } else if (way == QLatin1String("Image box")) {
        QCOMPARE(document->element(0)->imageFileNames().contains(chosen), taken);
        QCOMPARE(document->element(0)->imageFileNames().size(), imagesBefore.size() + int(taken));
    } else {
        QCOMPARE(document->rowCount(), taken ? 2 : 1);
    }
    QCOMPARE(window->isModified(), taken);

    // What the window took reads back unchanged, without a word. The save's
    // own command: after a publish's box the window may not yet be the
    // active one that takes the shortcut.
    command(window, "File.Save")->trigger();
    QTRY_VERIFY(!window->isModified());
    ProjectFileReader reader;
    const std::unique_ptr<ElementListModel> saved(reader.open(window->fileName()));
    QCOMPARE(reader.notices(), QStringList());
    QCOMPARE(saved->exportFileName(), document->exportFileName());
    QCOMPARE(saved->rowCount(), document->rowCount());
    QCOMPARE(saved->element(0)->imageFileNames(), document->element(0)->imageFileNames());
}

void TestWindowValueRoundTrip::aTypedCoordinateIsSavedReadAndPublishedAlike_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // The coordinate the body holds after Return, in the editor's frame;
    // where it started when the field refuses what was typed.
    QTest::addColumn<double>("held");

    const double top = CoordinateRange::maximumMagnitude;
    struct Row
    {
        const char *field;
        const char *tag;
        const char *typed;
        double held;
    };
    const QList<Row> rows {
        {"vertex x", "the top", "1000000", top},
        {"vertex x", "the bottom", "-1000000", -top},
        {"vertex x", "one past the top", "1000001", 20},
        {"vertex x", "a fraction past the top", "1000000.4", 20},
        {"vertex x", "1e300", "1e300", 20},
        {"vertex y", "the bottom", "-1000000", -top},
        {"vertex y", "one past the bottom", "-1000001", 20},
        {"r:", "the top", "1000000", top},
        {"r:", "one past the top", "1000001", circleRadius},
        {"r:", "a fraction past the top", "1000000.4", circleRadius},
        {"r:", "1e300", "1e300", circleRadius},
        {"Pixel x", "the top", "1000000", top},
        {"Pixel x", "one past the top", "1000001", anchor.x()},
        // The sprite is 150 high and the exporter's y points down: its pixel
        // 1000150 is the editor's bottom end, -999850 its top.
        {"Pixel y", "the bottom", "1000150", -top},
        {"Pixel y", "one past the bottom", "1000151", anchor.y()},
        {"Pixel y", "the top", "-999850", top},
        {"Pixel y", "one past the top", "-999851", anchor.y()},
        // The sprite is 200 wide; a fifth of a pixel past the end lands on it.
        {"Relative x", "the top", "5000", top},
        {"Relative x", "a fifth of a pixel past the top", "5000.001", top},
        {"Relative x", "one past the top", "5001", anchor.x()},
        {"Relative x", "the bottom", "-5000", -top},
        {"Relative y", "the bottom", "6667.667", -top},
        {"Relative y", "past the bottom", "6667.671", anchor.y()},
        {"Relative y", "the top", "-6665.667", top},
    };
    for (const Row &row : rows)
        QTest::addRow("%s, %s", row.field, row.tag) << row.field << row.typed << row.held;
}

// Typed into its field and Return: what the field refuses leaves the
// document as it was; what it takes is saved, read back and published as
// the saved project is.
void TestWindowValueRoundTrip::aTypedCoordinateIsSavedReadAndPublishedAlike()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(double, held);

    // A triangle stays simple wherever its first vertex goes; the pentagon
    // would cross itself, and its publish fail.
    MainWindow *window = openShapes([](ElementListModel &document) {
        firstPolygon(document.element(0))
            ->setPolygon(RangedPolygon::fitted(
                GPolygonF({QPointF(20, 20), QPointF(80, 20), QPointF(50, 100)})));
    });
    QVERIFY(window);
    Driver driver(window);
    const CoordinateField kind = coordinateFields().value(field);
    kind.prepare(driver);
    settle();
    auto *edit = driver.child<QWidget>(kind.name);
    QVERIFY(edit->isVisible());
    ElementListModel *document = window->model();
    Element *body = document->element(0);
    const QStringList before = projectLines(document);
    const bool taken = held != kind.held(body);
    Driver::typeInto(edit, typed);
    settle();

    QCOMPARE(kind.held(body), held);
    QCOMPARE(document->undoStack()->count(), taken ? 1 : 0);
    if (!taken)
        QCOMPARE(projectLines(document), before);
    QCOMPARE(window->isModified(), taken);
    savedReadAndPublishedAlike(window);
}

void TestWindowValueRoundTrip::aLongParameterTextEditedIsSavedReadAndPublishedAlike_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("length");
    // The key pressed at the text's end before Tab.
    QTest::addColumn<int>("key");

    const int bound = ParameterValueRule::maximumTextLength;
    for (const char *kind : {"user data", "bit name"}) {
        QTest::addRow("%s, 40003 characters, one deleted", kind)
            << kind << 40003 << int(Qt::Key_Backspace);
        QTest::addRow("%s, at the bound, one deleted", kind)
            << kind << bound << int(Qt::Key_Backspace);
        // Held and flagged in the field, but never written.
        QTest::addRow("%s, at the bound, one typed past it", kind)
            << kind << bound << int(Qt::Key_X);
    }
}

// The body's string and the first bit name, as the project holds them, shown
// whole and edited at the end; Tab ends the edit.
void TestWindowValueRoundTrip::aLongParameterTextEditedIsSavedReadAndPublishedAlike()
{
    QFETCH(QString, kind);
    QFETCH(int, length);
    QFETCH(int, key);

    const QString text = longText(length);
    const bool bitName = kind == QLatin1String("bit name");
    const QString bits = QStringLiteral("filter_bitfield");
    const QString userData = QStringLiteral("userData");
    MainWindow *window = openShapes([&](ElementListModel &document) {
        if (bitName)
            HeldValues::hold(document, bits, QStringList {text});
        else
            HeldValues::hold(*document.element(0), userData, text);
    });
    QVERIFY(window);
    Driver driver(window);
    auto *field = bitName ? driver.categoryNameEdit(0)
                          : qobject_cast<QLineEdit *>(driver.bodyEditor(userData));
    QVERIFY(field);
    QCOMPARE(field->text(), text);
    ElementListModel *document = window->model();
    const auto stored = [&] {
        return bitName ? document->stringListValue(bits).value(0)
                       : document->element(0)->value(userData).toString();
    };

    field->setFocus();
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key(key));
    QTest::keyClick(field, Qt::Key_Tab);
    settle();
    const bool taken = key == Qt::Key_Backspace;
    QCOMPARE(stored(), taken ? text.chopped(1) : text);
    QCOMPARE(document->undoStack()->count(), taken ? 1 : 0);
    savedReadAndPublishedAlike(window);
}

void TestWindowValueRoundTrip::aStrangersValuePastTheEdgeIsBroughtWithinAndSaved_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("notice");

    const QString coordinate = QStringLiteral(
        "Body 1 held a coordinate or radius that was no number or lay more than 1000000 pixels "
        "out; it was brought within.");
    const QString cut = QStringLiteral(
        "The value of parameter %1 was longer than %2 characters and was cut there.");
    const int bound = ParameterValueRule::maximumTextLength;
    QTest::newRow("a body name with a lone surrogate")
        << "body name"
        << QStringLiteral("The name of body 1 held half of a character (a lone surrogate), which "
                          "cannot be written; it was replaced by \uFFFD.");
    QTest::newRow("a vertex at -1e300") << "vertex" << coordinate;
    QTest::newRow("an infinite radius") << "radius" << coordinate;
    QTest::newRow("an anchor that is no number") << "anchor" << coordinate;
    QTest::newRow("user data one past the bound")
        << "user data" << cut.arg(QStringLiteral("userData")).arg(bound);
    QTest::newRow("a bit name one past the bound")
        << "bit name" << cut.arg(QStringLiteral("filter_bitfield")).arg(bound);
}

// A stranger's project past a kind's edge opens brought within, with the
// notice; saved, it reads back without one, and publishes as the window does.
void TestWindowValueRoundTrip::aStrangersValuePastTheEdgeIsBroughtWithinAndSaved()
{
    QFETCH(QString, value);
    QFETCH(QString, notice);

    const QString past = longText(ParameterValueRule::maximumTextLength + 1);
    const QHash<QString, std::function<void(ElementListModel &)>> written {
        {QStringLiteral("body name"),
         [](ElementListModel &document) {
             // Past the model's setter, as a stranger's file holds it.
             HeldValues::hold(*document.element(0), DocumentKeys::bodyName(),
                              QStringLiteral("lone") + QChar(0xD800) + QStringLiteral("high"));
         }},
        {QStringLiteral("vertex"),
         [](ElementListModel &document) {
             FixturePolygon *polygon = firstPolygon(document.element(0));
             GPolygonF outline = polygon->polygon();
             // Brought to the range's end, the pentagon stays simple.
             outline[0].setX(-1e300);
             HeldShapes::holdPolygon(polygon, outline);
         }},
        {QStringLiteral("radius"),
         [](ElementListModel &document) {
             FixtureCircle *circle = firstCircle(document.element(0));
             HeldShapes::holdCircle(
                 circle, GCircle(circle->center(), std::numeric_limits<double>::infinity()));
         }},
        {QStringLiteral("anchor"),
         [](ElementListModel &document) {
             HeldValues::hold(*document.element(0), DocumentKeys::anchorPointAbs(),
                              QPointF(std::numeric_limits<double>::quiet_NaN(), 30));
         }},
        {QStringLiteral("user data"),
         [&past](ElementListModel &document) {
             HeldValues::hold(*document.element(0), QStringLiteral("userData"), past);
         }},
        {QStringLiteral("bit name"),
         [&past](ElementListModel &document) {
             HeldValues::hold(document, QStringLiteral("filter_bitfield"), QStringList {past});
         }},
    };
    MainWindow *window = nullptr;
    {
        ModalRecorder modals;
        window = openShapes(written.value(value));
        QCOMPARE(modals.seen, QStringList {QStringLiteral("Project read with changes: ") + notice});
    }
    QVERIFY(window);
    savedReadAndPublishedAlike(window);
    if (value == QLatin1String("body name")) {
        // The name published is the one shown.
        const QString shown = QStringLiteral("lone\uFFFDhigh");
        QCOMPARE(window->model()->element(0)->name(), shown);
        QVERIFY(OutputFiles::readAll(path(QStringLiteral("out.json"))).contains(shown.toUtf8()));
    }
}

void TestWindowValueRoundTrip::aRadiusOfZeroOrLessIsShownAndMovedAsHeld_data()
{
    QTest::addColumn<double>("radius");
    QTest::addColumn<QString>("shown");
    // Whether the circle has a disc to drag.
    QTest::addColumn<bool>("dragged");

    QTest::newRow("-5, the circle dragged") << -5.0 << "-5" << true;
    QTest::newRow("-20, the circle dragged") << -20.0 << "-20" << true;
    QTest::newRow("0, shown") << 0.0 << "0" << false;
}

// A project's radius of 0 or less stays, and the publish warns of it: "r:"
// shows it with its sign, and moving the circle or typing taken back to no
// number keeps it.
void TestWindowValueRoundTrip::aRadiusOfZeroOrLessIsShownAndMovedAsHeld()
{
    QFETCH(double, radius);
    QFETCH(QString, shown);
    QFETCH(bool, dragged);

    MainWindow *window = openShapes([radius](ElementListModel &document) {
        FixtureCircle *circle = firstCircle(document.element(0));
        circle->setCircle(RangedCircle::fitted(GCircle(circle->center(), radius)));
    });
    QVERIFY(window);
    Driver driver(window);
    FixtureCircle *circle = firstCircle(window->model()->element(0));
    if (dragged) {
        driver.drag(circleCenter, QPoint(30, 0));
        settle();
        QVERIFY(circle->center().x() > circleCenter.x());
        QCOMPARE(window->model()->undoStack()->count(), 1);
    } else {
        driver.scene()->setCurrentShape(driver.circle());
        settle();
    }
    driver.click(driver.circle()->radiusHandle()->scenePos());
    settle();
    QCOMPARE(driver.child<QLineEdit>("vertexXLineEdit")->text(), shown);
    QCOMPARE(circle->radius(), radius);
    savedReadAndPublishedAlike(
        window,
        QStringLiteral("Published with warnings: Body \"sprite\", fixture 2: the circle's radius "
                       "is %1, so it encloses no area")
            .arg(shown));
    ProjectFileReader reader;
    const std::unique_ptr<ElementListModel> saved(reader.open(window->fileName()));
    QCOMPARE(firstCircle(saved->element(0))->radius(), radius);

    // A radius typed and then made no number goes back to the one held.
    const int steps = window->model()->undoStack()->count();
    auto *field = driver.child<QLineEdit>("vertexXLineEdit");
    Driver::replaceText(field, QStringLiteral("3"));
    QCOMPARE(circle->radius(), 3.0);
    QTest::keyClick(field, Qt::Key_X);
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    QCOMPARE(circle->radius(), radius);
    QCOMPARE(field->text(), shown);
    QCOMPARE(window->model()->undoStack()->count(), steps);
}

void TestWindowValueRoundTrip::aNumberIsShownAsItIsHeldSavedAndPublished_data()
{
    QTest::addColumn<QString>("exporter");
    // "global", "body" or "fixture": whose value it is.
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    // Empty when the project opens as it was.
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("typed");

    const QString box2d = QStringLiteral("box2d-json");
    const QString chipmunk = QStringLiteral("chipmunk-json");
    const auto brought = [](const char *key, const char *reason, const char *to) {
        return QStringLiteral("The value of parameter %1 was %2 and was brought to %3.")
            .arg(QLatin1String(key), QLatin1String(reason), QLatin1String(to));
    };
    const QString none;
    QTest::newRow("a density of 5000")
        << jsonExporter << "fixture" << "density" << QVariant(5000.0f) << "1000"
        << brought("density", "more than 1000, its maximum", "1000") << "999.1234567";
    QTest::newRow("a density of 1e20")
        << jsonExporter << "fixture" << "density" << QVariant(1e20) << "1000"
        << brought("density", "more than 1000, its maximum", "1000") << "0";
    QTest::newRow("a density of -1")
        << jsonExporter << "fixture" << "density" << QVariant(-1.0) << "0"
        << brought("density", "less than 0, its minimum", "0") << "1000";
    QTest::newRow("a density of 1e-7")
        << jsonExporter << "fixture" << "density" << QVariant(1e-7) << "0.0000001" << none
        << "0.00000012345";
    QTest::newRow("a density of 1e-300")
        << jsonExporter << "fixture" << "density" << QVariant(1e-300) << "0"
        << brought("density", "nearer to 0 than a float can be", "0")
        << "0.000000000000000000000000000000000000000000001";
    QTest::newRow("a density of 0.1 as a float")
        << jsonExporter << "fixture" << "density" << QVariant(0.1f) << "0.1" << none
        << "0.30000000000000004";
    QTest::newRow("a group of 100000")
        << jsonExporter << "fixture" << "filter_groupIndex" << QVariant(100000) << "32767"
        << brought("filter_groupIndex", "more than 32767, its maximum", "32767") << "-32768";
    QTest::newRow("a group of 2.5")
        << jsonExporter << "fixture" << "filter_groupIndex" << QVariant(2.5) << "3"
        << brought("filter_groupIndex", "no whole number", "3") << "-7";
    QTest::newRow("a density of 1e20 without bounds")
        << unboundedExporter << "fixture" << "density" << QVariant(1e20)
        << "100000000000000000000" << none << "123456789.123456";
    QTest::newRow("a density of 1e300 without bounds")
        << unboundedExporter << "fixture" << "density" << QVariant(1e300)
        << "340282350000000000000000000000000000000"
        << brought("density",
                   "more than 340282350000000000000000000000000000000, its maximum",
                   "340282350000000000000000000000000000000")
        << "-340282350000000000000000000000000000000";
    QTest::newRow("a PTM ratio of 20000")
        << box2d << "global" << "ptm_ratio" << QVariant(20000.0f) << "10000"
        << brought("ptm_ratio", "more than 10000, its maximum", "10000") << "0.001";
    QTest::newRow("a PTM ratio of 1e20")
        << box2d << "global" << "ptm_ratio" << QVariant(1e20) << "10000"
        << brought("ptm_ratio", "more than 10000, its maximum", "10000") << "12.3456789";
    QTest::newRow("a PTM ratio of 0")
        << box2d << "global" << "ptm_ratio" << QVariant(0.0f) << "0.001"
        << brought("ptm_ratio", "less than 0.001, its minimum", "0.001") << "10000";
    QTest::newRow("a gravity scale of 5000")
        << box2d << "body" << "gravityScale" << QVariant(5000.0f) << "1000"
        << brought("gravityScale", "more than 1000, its maximum", "1000") << "-999.999999";
    QTest::newRow("a collision type of 5000000000")
        << chipmunk << "fixture" << "collisionType" << QVariant(Q_INT64_C(5000000000))
        << "4294967295" << brought("collisionType", "more than 4294967295, its maximum", "4294967295")
        << "4294967294";
    QTest::newRow("a collision type of -1")
        << chipmunk << "fixture" << "collisionType" << QVariant(-1) << "0"
        << brought("collisionType", "less than 0, its minimum", "0") << "17";
}

// A stranger's number as the project holds it: past its rule, it is brought
// within at reading, with the notice; its box shows what is held, every
// digit; the number the box shows typed back writes nothing, another number
// typed is held as typed; the window saves, reads back and publishes it as
// --process does, and the output holds the shown number.
void TestWindowValueRoundTrip::aNumberIsShownAsItIsHeldSavedAndPublished()
{
    QFETCH(QString, exporter);
    QFETCH(QString, scope);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QFETCH(QString, notice);
    QFETCH(QString, typed);

    const auto store = [&scope](ElementListModel &document) -> GenericDataProvider * {
        if (scope == QLatin1String("global"))
            return &document;
        if (scope == QLatin1String("body"))
            return document.element(0);
        return document.element(0)->fixtures().first();
    };
    MainWindow *window = nullptr;
    {
        ModalRecorder modals;
        window = openShapes(
            [&](ElementListModel &document) { HeldValues::hold(*store(document), key, stored); },
            exporter);
        QCOMPARE(modals.seen, notice.isEmpty()
                     ? QStringList()
                     : QStringList {QStringLiteral("Project read with changes: ") + notice});
    }
    QVERIFY(window);
    Driver driver(window);
    QWidget *field = scope == QLatin1String("global") ? driver.globalEditor(key)
        : scope == QLatin1String("body")             ? driver.bodyEditor(key)
                                                      : driver.fixtureEditor(key);
    QCOMPARE(shownValue(field), shown);
    ElementListModel *document = window->model();
    const QStringList held = projectLines(document);

    Driver::typeInto(field, shown);
    settle();
    QCOMPARE(shownValue(field), shown);
    QCOMPARE(document->undoStack()->count(), 0);
    QCOMPARE(projectLines(document), held);

    Driver::typeInto(field, typed);
    settle();
    QCOMPARE(shownValue(field), typed);
    QCOMPARE(document->undoStack()->count(), 1);
    QCOMPARE(store(*document)->value(key).toDouble(), typed.toDouble());
    savedReadAndPublishedAlike(window);
    if (exporter != QLatin1String("box2d-json") && exporter != QLatin1String("chipmunk-json"))
        QCOMPARE(publishedFixtureNumber(OutputFiles::readAll(path(QStringLiteral("out.json"))), key),
                 typed.toDouble());
}

// A density the exporter takes, past the rule of the exporter chosen next:
// the choice brings it within and says so, as does an undo of a step taken
// before it; the box, the saved project and both publishes hold what the
// box shows.
void TestWindowValueRoundTrip::anotherExporterBringsTheNumbersWithinItsRules()
{
    const QString density = QStringLiteral("density");
    MainWindow *window = openShapes(
        [&density](ElementListModel &document) {
            HeldValues::hold(*document.element(0)->fixtures().first(), density, 1e20);
        },
        unboundedExporter);
    QVERIFY(window);
    Driver driver(window);
    QCOMPARE(shownValue(driver.fixtureEditor(density)), QStringLiteral("100000000000000000000"));
    Driver::typeInto(driver.fixtureEditor(density), QStringLiteral("5000"));
    settle();
    QCOMPARE(window->model()->undoStack()->count(), 1);

    ModalRecorder modals;
    auto *exporters = driver.child<QComboBox>("exporterComboBox");
    const int generic = exporters->findData(jsonExporter);
    exporters->setCurrentIndex(generic);
    Q_EMIT exporters->activated(generic);
    settle();
    QCOMPARE(window->model()->exporterName(), jsonExporter);
    QCOMPARE(modals.seen,
             QStringList {QStringLiteral("Values brought within: The value of parameter density "
                                         "was more than 1000, its maximum and was brought to "
                                         "1000.")});
    QCOMPARE(shownValue(driver.fixtureEditor(density)), QStringLiteral("1000"));
    QCOMPARE(window->model()->element(0)->fixtures().first()->value(density).toDouble(), 1000.0);
    // The step typed before the choice undone: its density comes back
    // within the rule of the exporter now.
    window->model()->undoStack()->undo();
    settle();
    QCOMPARE(shownValue(driver.fixtureEditor(density)), QStringLiteral("1000"));
    QCOMPARE(window->model()->element(0)->fixtures().first()->value(density).toDouble(), 1000.0);
    // The box took the focus; the keys of the save go to the window again.
    QApplication::setActiveWindow(window);
    listView(window)->setFocus();
    QTRY_VERIFY(QApplication::focusWidget());
    savedReadAndPublishedAlike(window);
    QCOMPARE(publishedFixtureNumber(OutputFiles::readAll(path(QStringLiteral("out.json"))), density),
             1000.0);
}

VELTRANE_TEST_APPLICATION_MAIN(TestWindowValueRoundTrip)
#include "tst_windowvalueroundtrip.moc"
