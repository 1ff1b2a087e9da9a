#include "bodynamerule.h"
#include "coordinaterange.h"
#include "documentkeys.h"
#include "documenttestsupport.h"
#include "element.h"
#include "elementlist.h"
#include "elementlistmodel.h"
#include "exporterregistry.h"
#include "gfiledialog.h"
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
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPointer>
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
QString refusedBox(const QString &title, const QString &path)
{
    return title + QStringLiteral(": ")
        + OutsideText::shown(QStringLiteral("The path holds a control character: ") + path,
                             OutsideText::message);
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
    void aRadiusOfZeroOrLessIsShownAndMovedAsHeld_data();
    void aRadiusOfZeroOrLessIsShownAndMovedAsHeld();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // A window, shown and active, on a saved project of one body of the
    // name, its sprite there, publishing to out.json when a target is given.
    MainWindow *openProject(const QString &name, bool withTarget);
    // A window on the shapes' project of the driver, publishing to
    // out.json, with what "more" adds to it.
    MainWindow *openShapes(const std::function<void(ElementListModel &)> &more);
    MainWindow *showProject(const QString &project);
    // Ctrl+S, Ctrl+P and --process of the saved project: the saved project
    // reads back as the window holds it, without a word, and both publish
    // the same bytes.
    // A publish that warns shows the one box of its warnings.
    void savedReadAndPublishedAlike(MainWindow *window, const QString &warnings = QString());
    QListView *listView(MainWindow *window) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QList<QPointer<MainWindow>> m_windows;
    // Keeps the application's window list from running empty.
    QPointer<MainWindow> m_keeper;
};

void TestWindowValueRoundTrip::initTestCase()
{
    ExporterRegistry::instance()->loadFolder(QStringLiteral(VELTRANE_SHIPPED_EXPORTERS));
    QVERIFY(ExporterRegistry::instance()->find(jsonExporter));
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
            document.setExportFileName(path(QStringLiteral("out.json")));
        if (!ProjectFileWriter().writeFile(project, &document))
            return nullptr;
    }
    return showProject(project);
}

MainWindow *
TestWindowValueRoundTrip::openShapes(const std::function<void(ElementListModel &)> &more)
{
    const QString project = writeProject(m_dir->path(), jsonExporter);
    if (project.isEmpty())
        return nullptr;
    {
        ProjectFileReader reader;
        const std::unique_ptr<ElementListModel> document(reader.open(project));
        if (!document)
            return nullptr;
        document->setExportFileName(path(QStringLiteral("out.json")));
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
    // The title of the box that refuses the path; empty when it is taken.
    QTest::addColumn<QString>("refusal");

    const QString tab = QStringLiteral("sprite\t.png");
    const QString plain = QStringLiteral("other.png");
    QTest::newRow("Publish As, a tab") << "Publish As" << "out\t.json"
                                       << "Publish target refused";
    QTest::newRow("Publish As, a plain name") << "Publish As" << "chosen.json" << QString();
    QTest::newRow("Add sprites, a tab") << "Add sprites" << tab << "Sprites not added";
    QTest::newRow("Add sprites, a plain name") << "Add sprites" << plain << QString();
    QTest::newRow("a drop on the list, a tab") << "a drop" << tab << "Sprites not added";
    QTest::newRow("a drop on the list, a plain name") << "a drop" << plain << QString();
    QTest::newRow("the Image box, a tab") << "Image box" << tab << "Images not added";
    QTest::newRow("the Image box, a plain name") << "Image box" << plain << QString();
}

// The file is there: the system would take its name, the reader would not.
void TestWindowValueRoundTrip::aPathChosenOrDroppedKeepsTheReadersRule()
{
    QFETCH(QString, way);
    QFETCH(QString, file);
    QFETCH(QString, refusal);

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
        QTRY_COMPARE(modals.seen, QStringList {refusedBox(refusal, chosen)});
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
            ->setPolygon(GPolygonF({QPointF(20, 20), QPointF(80, 20), QPointF(50, 100)}));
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
            document.setValueDirect(bits, QStringList {text});
        else
            document.element(0)->setValueDirect(userData, text);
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
             document.element(0)->setValueDirect(DocumentKeys::bodyName(),
                                                 QStringLiteral("lone") + QChar(0xD800)
                                                     + QStringLiteral("high"));
         }},
        {QStringLiteral("vertex"),
         [](ElementListModel &document) {
             FixturePolygon *polygon = firstPolygon(document.element(0));
             GPolygonF outline = polygon->polygon();
             // Brought to the range's end, the pentagon stays simple.
             outline[0].setX(-1e300);
             polygon->setPolygon(outline);
         }},
        {QStringLiteral("radius"),
         [](ElementListModel &document) {
             FixtureCircle *circle = firstCircle(document.element(0));
             circle->setCircle(GCircle(circle->center(), std::numeric_limits<double>::infinity()));
         }},
        {QStringLiteral("anchor"),
         [](ElementListModel &document) {
             document.element(0)->restoreAnchorPointAbs(
                 QPointF(std::numeric_limits<double>::quiet_NaN(), 30));
         }},
        {QStringLiteral("user data"),
         [&past](ElementListModel &document) {
             document.element(0)->setValueDirect(QStringLiteral("userData"), past);
         }},
        {QStringLiteral("bit name"),
         [&past](ElementListModel &document) {
             document.setValueDirect(QStringLiteral("filter_bitfield"), QStringList {past});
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
        circle->setCircle(GCircle(circle->center(), radius));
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

VELTRANE_TEST_APPLICATION_MAIN(TestWindowValueRoundTrip)
#include "tst_windowvalueroundtrip.moc"
