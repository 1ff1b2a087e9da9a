#include "exporterfolder.h"
#include "modalanswer.h"
#include "outputfiles.h"
#include "projectfilereader.h"
#include "publisher.h"
#include "testapplication.h"
#include "testmain.h"
#include "windowdriver.h"
#include "windowtestsupport.h"

#include <QClipboard>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// An exporter with a global parameter of every type and the collision bits.
const QString allTypes = QStringLiteral("fieldways");

QString parameter(const char *name, const char *type, const QString &more = QString())
{
    return QStringLiteral("<parameter><name>%1</name><displayName>%1</displayName>"
                          "<type>%2</type>%3</parameter>")
        .arg(QLatin1String(name), QLatin1String(type), more);
}

// Writes the exporter into the folder, with a template that publishes every
// value a field shows.
void writeAllTypesExporter(const QString &folder)
{
    const QString bits = QStringLiteral("<bitfield>true</bitfield>");
    const QString xml = QStringLiteral("<exporter><name>fieldways</name>"
                                       "<displayName>Every type</displayName>"
                                       "<template>values.txt</template>"
                                       "<fileExtension>txt</fileExtension>"
                                       "<yAxisDirection>up</yAxisDirection>"
                                       "<physicsEngine>generic</physicsEngine>"
                                       "<supportsCircles>true</supportsCircles>"
                                       "<anchorPoint><enabled>true</enabled></anchorPoint>"
                                       "<origin><type>anchorpoint</type></origin><global>")
        + parameter("gfloat", "float", QStringLiteral("<min>-1000</min><max>1000</max>"))
        + parameter("gint", "int", QStringLiteral("<min>-1000</min><max>1000</max>"))
        + parameter("guint", "uint") + parameter("gshort", "uint16") + parameter("gbool", "bool")
        + parameter("gstring", "string")
        + parameter("genum", "enum",
                    QStringLiteral("<values><value><name>a</name><displayName>A</displayName>"
                                   "</value><value><name>b</name><displayName>B</displayName>"
                                   "</value><value><name>c</name><displayName>C</displayName>"
                                   "</value></values><default>a</default>"))
        + QStringLiteral("</global><body>")
        + parameter("bfloat", "float", QStringLiteral("<min>-1000</min><max>1000</max>"))
        + parameter("bstring", "string") + QStringLiteral("</body><collision>")
        + parameter("filter_bitfield", "bitfield", QStringLiteral("<size>16</size>"))
        + parameter("filter_categoryBits", "uint16", bits + QStringLiteral("<default>1</default>"))
        + parameter("filter_maskBits", "uint16", bits + QStringLiteral("<default>65535</default>"))
        + QStringLiteral("</collision></exporter>");
    const QString path = ExporterFolder::write(folder, allTypes, xml);
    QFile values(path + QStringLiteral("/values.txt"));
    if (!values.open(QIODevice::WriteOnly))
        qFatal("cannot write the template");
    values.write(
        "{% autoescape off %}{{ global.gfloat }} {{ global.gint }} {{ global.guint }} "
        "{{ global.gshort }} {% if global.gbool %}on{% else %}off{% endif %} "
        "{{ global.gstring }} {{ global.genum }}{% for name in global.filter_bitfield %} "
        "{{ name }}{% endfor %}\n{% for body in bodies %}{{ body.name }} "
        "{{ body.anchorPointAbs.x }} {{ body.anchorPointAbs.y }} {{ body.bfloat }} "
        "{{ body.bstring }}\n"
        "{% for fixture in body.fixtures %}{{ fixture.filter_categoryBits }}"
        "{% if fixture.isCircle %} {{ fixture.radius }}{% else %}{% for point in fixture.hull %} "
        "{{ point.x }},{{ point.y }}{% endfor %}{% endif %}\n{% endfor %}{% endfor %}"
        "{% endautoescape %}");
}

// A field of the window and what it takes.
struct FieldKind
{
    // Selects what the field shows.
    std::function<void(Driver &)> prepare;
    std::function<QWidget *(Driver &)> field;
    // The ways of change it takes, the first crossed with every end of the
    // edit; any other way must leave it as it is.
    QStringList ways;
    // Typed or pasted, once and again.
    QStringList texts;
    // Dropped, or pasted by the middle button, at the start of the field
    // (at its end after a "$", at an index before a "|"), once and again.
    QStringList inserted;
    // The key that steps its value.
    Qt::Key stepKey = Qt::Key_Up;
    // The number the body holds, where the field shows one of the body.
    std::function<double(Element *)> held = {};
    // How far the value held may lie from a typed one: a relative anchor
    // lands on a whole pixel.
    double tolerance = 0;
    // The list's name editor writes its name once, as its edit ends.
    bool writesAtEnd = false;
    // A value of the shown body that another body may hold too (a name is
    // unique, a global value the document's).
    bool ofTheShownBody = false;

    // Selects what the field shows and gives the field once the window has
    // shown it.
    QWidget *prepared(Driver &driver) const
    {
        prepare(driver);
        settle();
        return field(driver);
    }
};

const QString typing = QStringLiteral("typing");
const QString paste = QStringLiteral("paste");
const QString middlePaste = QStringLiteral("middle paste");
const QString textDrop = QStringLiteral("text drop");
const QString arrowKey = QStringLiteral("arrow key");
const QString spaceKey = QStringLiteral("space key");
const QString wheel = QStringLiteral("wheel");

// Every end of an edit: the number fields of the shape editor and the
// anchor meet them whatever brought the value, the others with the first
// way they take; the other ways end by Return or by the focus leaving.
const QStringList ends {"Return",       "focus out", "command",        "list click",
                        "canvas click", "file drop", "drop elsewhere", "close"};

// The line edit that takes a field's text.
QLineEdit *textOf(QWidget *field)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        return edit;
    return field->findChild<QLineEdit *>();
}

QHash<QString, FieldKind> fieldKinds()
{
    const QStringList lineEdit {typing, paste, textDrop, middlePaste};
    // The number inputs take no drop and never the wheel.
    const QStringList spinBox {typing, paste, arrowKey, middlePaste};
    const auto nothing = [](Driver &) {};
    const auto named
        = [](const char *name) { return [name](Driver &d) { return d.child<QWidget>(name); }; };
    const auto global = [](const char *name) {
        return [name](Driver &d) { return d.globalEditor(QLatin1String(name)); };
    };
    const auto selectVertex = [](Driver &d) { d.selectVertex(0); };
    QHash<QString, FieldKind> kinds;
    // The second value of a coordinate's field is the coordinate range's end.
    kinds[QStringLiteral("vertex x")]
        = {selectVertex,
           named("vertexXLineEdit"),
           lineEdit,
           {"33", "-1000000"},
           {"1", "-"},
           Qt::Key_Up,
           [](Element *body) { return firstPolygon(body)->polygon().at(0).x(); }};
    kinds[QStringLiteral("vertex y")]
        = {selectVertex,
           named("vertexYLineEdit"),
           lineEdit,
           {"33", "35"},
           {"1", "-"},
           Qt::Key_Up,
           [](Element *body) { return firstPolygon(body)->polygon().at(0).y(); }};
    kinds[QStringLiteral("radius")] = {[](Driver &d) { d.selectRadius(); },
                                       named("vertexXLineEdit"),
                                       lineEdit,
                                       {"33", "1000000"},
                                       {"1", "1"},
                                       Qt::Key_Up,
                                       [](Element *body) { return firstCircle(body)->radius(); }};
    kinds[QStringLiteral("anchor pixel")]
        = {nothing,
           named("anchorAbsX"),
           spinBox,
           {"33", "-1000000"},
           {"1", "-"},
           Qt::Key_Up,
           [](Element *body) { return body->exporterAnchorPointAbs().x(); }};
    kinds[QStringLiteral("anchor relative")]
        = {nothing,
           named("anchorRelY"),
           spinBox,
           {"0.25", "0.5"},
           {"-", "2|1"},
           Qt::Key_Up,
           [](Element *body) { return body->exporterAnchorPointRel().y(); },
           1.0 / 150};
    kinds[QStringLiteral("float")]
        = {nothing, global("gfloat"), spinBox, {"40", "64.5"}, {"1", "-"}};
    kinds[QStringLiteral("int")] = {nothing, global("gint"), spinBox, {"-7", "12"}, {"1", "-"}};
    kinds[QStringLiteral("uint")]
        = {nothing, global("guint"), spinBox, {"3000000000", "7"}, {"1", "$1"}};
    kinds[QStringLiteral("uint16")]
        = {nothing, global("gshort"), spinBox, {"65534", "9"}, {"1", "$1"}};
    kinds[QStringLiteral("string")]
        = {nothing, global("gstring"), lineEdit, {"xy", "zw"}, {"q", "$r"}};
    kinds[QStringLiteral("bool")] = {nothing, global("gbool"), {spaceKey}, {}, {}, Qt::Key_Space};
    kinds[QStringLiteral("enum")] = {nothing, global("genum"), {arrowKey}, {}, {}, Qt::Key_Down};
    const auto ofTheBody = [](const char *name) {
        return [name](Driver &d) { return d.bodyEditor(QLatin1String(name)); };
    };
    kinds[QStringLiteral("body float")]
        = {nothing, ofTheBody("bfloat"), spinBox, {"40", "64.5"}, {"1", "-"}};
    kinds[QStringLiteral("body string")]
        = {nothing, ofTheBody("bstring"), lineEdit, {"xy", "zw"}, {"q", "$r"}};
    // Its four digits fill it: a drop or a middle paste has no room.
    kinds[QStringLiteral("bit value")]
        = {nothing,
           [](Driver &d) -> QWidget * { return d.categoryBits()->hexEdit(0); },
           {typing, paste},
           {"003c", "0f0f"},
           {}};
    kinds[QStringLiteral("bit name")]
        = {nothing,
           [](Driver &d) -> QWidget * { return d.categoryNameEdit(0); },
           lineEdit,
           {"ab", "cd"},
           {"x", "$y"}};
    // The list's own editor, opened by a double click on the shown body.
    FieldKind name {[](Driver &d) {
                        QListView *list = d.bodyList();
                        const QModelIndex row = d.listRow(d.window->model()->element(0)->name());
                        const QPoint at = list->visualRect(row).center();
                        // A double click comes after the press and release of the first click.
                        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
                        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
                    },
                    [](Driver &d) -> QWidget * {
                        QWidget *editor = QApplication::focusWidget();
                        return editor && editor->parentWidget() == d.bodyList()->viewport()
                            ? editor
                            : nullptr;
                    },
                    lineEdit,
                    {"be1", "be2"},
                    {"x", "$y"}};
    name.writesAtEnd = true;
    kinds[QStringLiteral("inline name")] = name;
    for (const char *kind : {"vertex x", "vertex y", "radius", "anchor pixel", "anchor relative",
                             "body float", "body string", "bit value", "bit name"})
        kinds[QLatin1String(kind)].ofTheShownBody = true;
    return kinds;
}

bool isNumberField(const QString &kind)
{
    return kind.startsWith(QLatin1String("vertex")) || kind.startsWith(QLatin1String("anchor"))
        || kind == QLatin1String("radius");
}

// The number a field shows.
double fieldNumber(QWidget *field)
{
    if (auto *box = qobject_cast<QDoubleSpinBox *>(field))
        return box->value();
    return textOf(field)->text().toDouble();
}

// Text at the start of the field, at its end after a "$", or before the
// character of the index before a "|".
QPoint insertionPoint(QLineEdit *field, QString &text)
{
    if (text.startsWith(QLatin1Char('$'))) {
        text.remove(0, 1);
        return QPoint(field->width() - 4, field->height() / 2);
    }
    const int bar = text.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return QPoint(2, field->height() / 2);
    field->setCursorPosition(text.left(bar).toInt());
    text.remove(0, bar + 1);
    return field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
}

// Text selected in another program, pasted by the middle button.
void middlePasteInto(QWidget *field, QString text)
{
    QLineEdit *edit = textOf(field);
    const QPoint at = insertionPoint(edit, text);
    QApplication::clipboard()->setText(text, QClipboard::Selection);
    QTest::mouseClick(edit, Qt::MiddleButton, {}, at);
}

void wheelOver(QWidget *field)
{
    QWidget *under = textOf(field) ? textOf(field) : field;
    const QPoint at = under->rect().center();
    for (const int delta : {120, -240}) {
        QWheelEvent event(at, under->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(under, &event);
    }
}

// The field's value changed the way named, the given time.
void changeField(QWidget *field, const FieldKind &kind, const QString &way, int time)
{
    if (way == typing) {
        Driver::replaceText(field, kind.texts.at(time));
    } else if (way == paste) {
        QApplication::clipboard()->setText(kind.texts.at(time));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    } else if (way == middlePaste) {
        middlePasteInto(field, kind.inserted.value(time, QStringLiteral("1")));
    } else if (way == textDrop) {
        QString text = kind.inserted.value(time, QStringLiteral("1"));
        QWidget *target = textOf(field) ? textOf(field) : field;
        const QPoint at
            = textOf(field) ? insertionPoint(textOf(field), text) : target->rect().center();
        QMimeData data;
        data.setText(text);
        dropData(target, at, data);
    } else if (way == wheel) {
        field->setFocus();
        wheelOver(field);
    } else {
        field->setFocus();
        QTest::keyClick(field, kind.stepKey);
    }
}

bool middlePasteWorks()
{
    return QApplication::clipboard()->supportsSelection();
}

// Only the rows of one way, when VELTRANE_FIELD_WAY names one: the middle
// button's paste runs where the platform has a selection to paste.
bool isWayRun(const QString &way)
{
    const QString only = qEnvironmentVariable("VELTRANE_FIELD_WAY");
    return only.isEmpty() ? way != middlePaste || middlePasteWorks() : way == only;
}

} // namespace

// Every field of the window changes the document only through undo steps:
// whatever way its value comes, and however its edit ends.
class TestFieldWays : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void everyValueThatReachesAFieldIsOneStep_data();
    void everyValueThatReachesAFieldIsOneStep();
    void aWayAFieldDoesNotTakeChangesNothing_data();
    void aWayAFieldDoesNotTakeChangesNothing();
    void nothingTypedWritesNothing_data();
    void nothingTypedWritesNothing();
    void theFilterKeepsTheOpenEditAndChangesNoValue_data();
    void theFilterKeepsTheOpenEditAndChangesNoValue();

private:
    // The window of the slot, made when it has none, on the row's project.
    // Rows reuse two windows, as a window costs much under the sanitizers.
    MainWindow *openWindow(QPointer<MainWindow> &slot);
    // The row's window, with what the field shows selected.
    MainWindow *openPrepared(const FieldKind &field);
    // Shows the first body again where something else is shown.
    static void showTheFirstBody(Driver &driver);
    // Ends the open edit of the field the way named; the extra undo steps it made.
    int endEdit(Driver &driver, QPointer<QWidget> field, const QString &end);
    // Clones the first body by its command and shows the first body again;
    // the clone's name.
    static QString cloneTheFirstBody(Driver &driver);
    // What the window's document publishes.
    QByteArray published(ElementListModel *document);
    // Saves by command: the saved file reopened holds the lines, and it and
    // the window publish the bytes.
    void checkSavedAndPublished(Driver &driver, const QStringList &lines,
                                const QByteArray &publishedBytes);

    QTemporaryDir m_exporters;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_project;
    QPointer<MainWindow> m_rowWindow;
    // Opens what the row saved.
    QPointer<MainWindow> m_checker;
    // Whether the last close asked to save.
    bool m_saveAsked = false;
    // Keeps the application's window list from running empty.
    QPointer<MainWindow> m_keeper;
};

void TestFieldWays::initTestCase()
{
    QVERIFY(m_exporters.isValid());
    writeAllTypesExporter(m_exporters.path());
    ExporterRegistry::instance()->loadFolder(m_exporters.path());
    QVERIFY(ExporterRegistry::instance()->find(allTypes));
    m_keeper = new MainWindow;
}

void TestFieldWays::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_project = writeProject(m_dir->path(), allTypes);
    QVERIFY(!m_project.isEmpty());
}

void TestFieldWays::cleanup()
{
    GFileDialog::setRunner({});
    m_dir.reset();
}

MainWindow *TestFieldWays::openWindow(QPointer<MainWindow> &slot)
{
    if (!slot)
        slot = new MainWindow;
    // What the field with the focus holds goes with the document it edits.
    if (QWidget *field = slot->focusWidget())
        field->clearFocus();
    if (!showOpened(slot, m_project))
        return nullptr;
    settle();
    return slot;
}

MainWindow *TestFieldWays::openPrepared(const FieldKind &field)
{
    MainWindow *window = openWindow(m_rowWindow);
    if (!window)
        return nullptr;
    Driver driver(window);
    field.prepare(driver);
    settle();
    return window;
}

void TestFieldWays::showTheFirstBody(Driver &driver)
{
    Element *body = driver.window->model()->element(0);
    if (driver.scene() && driver.scene()->element() == body)
        return;
    driver.clickListRow(body->name());
    settle();
}

int TestFieldWays::endEdit(Driver &driver, QPointer<QWidget> field, const QString &end)
{
    if (end == QLatin1String("Return")) {
        QTest::keyClick(field ? field.data() : QApplication::focusWidget(), Qt::Key_Return);
    } else if (end == QLatin1String("focus out")) {
        driver.view()->setFocus();
    } else if (end == QLatin1String("command")) {
        driver.clickToolBarButton(QStringLiteral("Save project"));
    } else if (end == QLatin1String("list click")) {
        driver.clickListRow(treeBody);
    } else if (end == QLatin1String("canvas click")) {
        QTest::mouseClick(driver.view()->viewport(), Qt::LeftButton, {},
                          driver.toView(QPointF(190, 140)));
    } else if (end == QLatin1String("file drop")) {
        driver.dropOnList({m_dir->filePath(QStringLiteral("second.png"))});
        return 1;
    } else if (end == QLatin1String("drop elsewhere")) {
        // Text dropped on another field of the window, which takes it as
        // its own step.
        QWidget *other = driver.globalEditor(QStringLiteral("gstring"));
        if (other == field)
            other = driver.categoryNameEdit(1);
        dropText(other, QStringLiteral("1"));
        return 1;
    } else {
        m_saveAsked = false;
        answerNextModal<QMessageBox>([this](QMessageBox *box) {
            m_saveAsked = true;
            box->button(QMessageBox::Save)->click();
        });
        driver.window->closeWindow();
    }
    return 0;
}

QString TestFieldWays::cloneTheFirstBody(Driver &driver)
{
    ElementListModel *document = driver.window->model();
    Element *first = document->element(0);
    QStringList names;
    for (int row = 0; row < document->rowCount(); ++row)
        names << document->element(row)->name();
    driver.clickListRow(first->name());
    settle();
    QTest::keyClick(driver.bodyList(), Qt::Key_D, Qt::ControlModifier);
    settle();
    QString clone;
    for (int row = 0; row < document->rowCount(); ++row) {
        if (!names.contains(document->element(row)->name()))
            clone = document->element(row)->name();
    }
    showTheFirstBody(driver);
    return clone;
}

QByteArray TestFieldWays::published(ElementListModel *document)
{
    const QString path = m_dir->filePath(QStringLiteral("published.txt"));
    Publisher::publish(path, document);
    return OutputFiles::readAll(path);
}

void TestFieldWays::checkSavedAndPublished(Driver &driver, const QStringList &lines,
                                           const QByteArray &publishedBytes)
{
    driver.clickToolBarButton(QStringLiteral("Save project"));
    settle();
    QCOMPARE(projectLines(driver.window->model()), lines);
    QCOMPARE(published(driver.window->model()), publishedBytes);
    MainWindow *reopened = openWindow(m_checker);
    QVERIFY(reopened);
    QCOMPARE(projectLines(reopened->model()), lines);
    QCOMPARE(published(reopened->model()), publishedBytes);
}

void TestFieldWays::everyValueThatReachesAFieldIsOneStep_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("end");
    const QHash<QString, FieldKind> kinds = fieldKinds();
    QStringList names = kinds.keys();
    names.sort();
    QList<QStringList> rows;
    for (const QString &name : qAsConst(names)) {
        const QStringList ways = kinds.value(name).ways;
        for (const QString &way : ways) {
            for (const QString &end : ends) {
                if (isWayRun(way)
                    && (way == ways.first() || isNumberField(name) || ends.indexOf(end) < 2))
                    rows << QStringList {name, way, end};
            }
        }
    }
    for (int row : sliceOf(rows.size())) {
        const QStringList &r = rows.at(row);
        QTest::addRow("%s, %s, %s", qPrintable(r.at(0)), qPrintable(r.at(1)), qPrintable(r.at(2)))
            << r.at(0) << r.at(1) << r.at(2);
    }
}

// Typed, pasted, dropped without the focus, stepped by a key or pasted by
// the middle button, twice: each change is one undo step from the moment it
// shows (the list's name editor's once its edit ends), however the edit
// ends; the project reads modified, the field shows what the body holds,
// and the saved file, a window opened on it and the published output hold
// the same.
void TestFieldWays::everyValueThatReachesAFieldIsOneStep()
{
    QFETCH(QString, kind);
    QFETCH(QString, way);
    QFETCH(QString, end);
    const FieldKind field = fieldKinds().value(kind);
    const bool closes = end == QLatin1String("close");
    QPointer<MainWindow> window = openWindow(m_rowWindow);
    QVERIFY(window);
    const QStringList originalProject = projectLines(window->model());
    int extraSteps = 0;

    for (int time = 0; time < 2; ++time) {
        Driver driver(window);
        ElementListModel *document = window->model();
        QUndoStack *stack = document->undoStack();
        showTheFirstBody(driver);
        const QPointer<QWidget> edited = field.prepared(driver);
        QVERIFY(edited);
        const QStringList before = projectLines(document);
        const int steps = stack->index();
        changeField(edited, field, way, time);
        settle();
        // The change is a step, and the body holds what the field shows,
        // before any end of the edit.
        QVERIFY(edited);
        if (field.writesAtEnd) {
            QCOMPARE(stack->index(), steps);
            QCOMPARE(projectLines(document), before);
        } else {
            QVERIFY2(projectLines(document) != before, qPrintable(shownValue(edited)));
            QCOMPARE(stack->index(), steps + 1);
            QVERIFY(window->isModified());
        }
        if (field.held) {
            const double held = field.held(document->element(0));
            QVERIFY2(std::abs(held - fieldNumber(edited)) <= field.tolerance,
                     qPrintable(QStringLiteral("%1 %2").arg(held).arg(fieldNumber(edited))));
        }

        const int made = endEdit(driver, edited, end);
        settle();
        if (closes) {
            QVERIFY(m_saveAsked);
            QTRY_VERIFY(!window || !window->isVisible());
            // A closed window is done with: the row goes on in a new one.
            if (window)
                window->deleteLater();
            m_rowWindow.clear();
            window = openWindow(m_rowWindow);
            QVERIFY(window);
            QVERIFY(projectLines(window->model()) != before);
            continue;
        }
        // A drop elsewhere leaves the field's edit open: the name editor's
        // is no step yet, and a typed number keeps its text.
        const bool open = edited && edited->hasFocus() && end == QLatin1String("drop elsewhere");
        QCOMPARE(stack->index(), steps + made + (field.writesAtEnd && open ? 0 : 1));
        QCOMPARE(window->isModified(), end != QLatin1String("command"));
        // Where the field still shows the body, it shows what the body holds.
        if (field.held && edited && edited->isVisible() && driver.scene()
            && driver.scene()->element() == document->element(0))
            QVERIFY(std::abs(fieldNumber(edited) - field.held(document->element(0)))
                    <= (open ? field.tolerance : 0.0005));
        if (end == QLatin1String("file drop")) {
            stack->undo();
            settle();
        } else {
            extraSteps += made;
        }
    }

    // The field shows what a window opened on the saved file shows.
    ElementListModel *document = window->model();
    Driver driver(window);
    driver.clickToolBarButton(QStringLiteral("Save project"));
    settle();
    const QStringList editedProject = projectLines(document);
    QVERIFY(!window->isModified());
    MainWindow *reopened = openWindow(m_checker);
    QVERIFY(reopened);
    QCOMPARE(projectLines(reopened->model()), editedProject);
    Driver again(reopened);
    QStringList shown;
    for (Driver *each : {&driver, &again}) {
        QApplication::setActiveWindow(each->window);
        QVERIFY(QTest::qWaitForWindowActive(each->window));
        showTheFirstBody(*each);
        shown << shownValue(field.prepared(*each));
    }
    QCOMPARE(shown.first(), shown.last());

    // Each edit is one step: undone, the project is the one opened.
    QUndoStack *stack = document->undoStack();
    if (!closes) {
        const int edited = stack->index();
        QCOMPARE(edited, 2 + extraSteps);
        stack->setIndex(0);
        settle();
        QCOMPARE(projectLines(document), originalProject);
        stack->setIndex(edited);
        settle();
    }

    // The window publishes what the saved file publishes.
    const QString published = m_dir->filePath(QStringLiteral("published.txt"));
    const QString fromFile = m_dir->filePath(QStringLiteral("fromfile.txt"));
    QVERIFY(Publisher::publish(published, document).isEmpty());
    QVERIFY(Publisher::publish(fromFile, reopened->model()).isEmpty());
    QCOMPARE(OutputFiles::readAll(published), OutputFiles::readAll(fromFile));
}

void TestFieldWays::aWayAFieldDoesNotTakeChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("way");
    const QHash<QString, FieldKind> kinds = fieldKinds();
    QStringList names = kinds.keys();
    names.sort();
    for (const QString &name : qAsConst(names)) {
        const QStringList ways = kinds.value(name).ways;
        for (const QString &way : {wheel, textDrop, middlePaste}) {
            // A check box or a list of choices has no text to paste into.
            const bool hasText = way != middlePaste || ways.contains(typing);
            if (!ways.contains(way) && hasText && isWayRun(way))
                QTest::addRow("%s, %s", qPrintable(name), qPrintable(way)) << name << way;
        }
    }
}

// The wheel over a field, text dropped on one that takes no drop, or pasted
// by the middle button where it has no room: the field shows what it
// showed, the document holds what it held, and a drop is refused, so that
// its source keeps what it offered.
void TestFieldWays::aWayAFieldDoesNotTakeChangesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, way);
    const FieldKind field = fieldKinds().value(kind);
    MainWindow *window = openPrepared(field);
    QVERIFY(window);
    Driver driver(window);
    QWidget *edited = field.field(driver);
    QVERIFY(edited);
    const QString shown = shownValue(edited);
    const QStringList held = projectLines(window->model());
    if (way == textDrop) {
        QWidget *target = textOf(edited) ? textOf(edited) : edited;
        QMimeData data;
        data.setText(QStringLiteral("1"));
        QDragEnterEvent enter(QPoint(2, target->height() / 2), Qt::CopyAction, &data,
                              Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(!enter.isAccepted());
    }
    for (int time = 0; time < 2; ++time)
        changeField(edited, field, way, time);
    settle();
    QCOMPARE(shownValue(edited), shown);
    QCOMPARE(projectLines(window->model()), held);
    QCOMPARE(window->model()->undoStack()->index(), 0);
    QVERIFY(!window->isModified());
}

void TestFieldWays::nothingTypedWritesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("act");
    const QHash<QString, FieldKind> kinds = fieldKinds();
    QStringList names = kinds.keys();
    names.sort();
    QList<QStringList> rows;
    for (const QString &name : qAsConst(names)) {
        const FieldKind &kind = kinds[name];
        const bool typed = kind.ways.contains(typing);
        for (const char *act :
             {"undo key after typing taken back", "undo key where a clone shows the same text",
              "Return", "Tab", "focus in and out", "a digit typed, its own undo, Return"}) {
            const QByteArray undo(act);
            if (undo.startsWith("a digit") ? typed
                                           : !undo.startsWith("undo")
                        || (typed && (kind.ofTheShownBody || !undo.contains("clone"))))
                rows << QStringList {name, QString::fromLatin1(act)};
        }
    }
    for (int row : sliceOf(rows.size())) {
        const QStringList &r = rows.at(row);
        QTest::addRow("%s, %s", qPrintable(r.at(0)), qPrintable(r.at(1))) << r.at(0) << r.at(1);
    }
}

// A field that shows a value with nothing typed since: Return, Tab and the
// focus coming and going write nothing, so the project stays unmodified and
// saves and publishes what it held. Typed over and typed back, each edit
// ended by Return, the field's undo key is the document's Undo, as the
// field has no typing of its own to take back: on the body typed for, and
// on a clone of it shown afterwards, whose field shows the same text. The
// undo takes the project back to what the first typing made, and the saved
// file and the publish hold that, never a value written on the clone. A
// digit typed and taken back by the field's own undo, then Return, writes
// nothing either: bit names that were never stored stay so.
void TestFieldWays::nothingTypedWritesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, act);
    const FieldKind field = fieldKinds().value(kind);
    MainWindow *window = openPrepared(field);
    QVERIFY(window);
    Driver driver(window);
    ElementListModel *document = window->model();
    QUndoStack *stack = document->undoStack();
    QString clone;
    if (act.contains(QLatin1String("clone"))) {
        clone = cloneTheFirstBody(driver);
        QVERIFY(!clone.isEmpty());
    }
    QPointer<QWidget> edited = clone.isEmpty() ? field.field(driver) : field.prepared(driver);
    QVERIFY(edited);
    const QString shown = shownValue(edited);

    if (act.startsWith(QLatin1String("undo"))) {
        const QString held = textOf(edited)->text();
        QStringList typedFirst;
        QByteArray publishedFirst;
        for (const QString &text : {field.texts.first(), held}) {
            Driver::replaceText(edited, text);
            QTest::keyClick(edited, Qt::Key_Return);
            settle();
            if (typedFirst.isEmpty()) {
                typedFirst = projectLines(document);
                publishedFirst = published(document);
            }
            // The name editor closes on Return: opened again for the next.
            if (!edited) {
                edited = field.prepared(driver);
                QVERIFY(edited);
            }
        }
        const int steps = stack->count();
        QVERIFY(steps > 1);
        QCOMPARE(stack->index(), steps);
        if (!clone.isEmpty()) {
            driver.clickListRow(clone);
            settle();
            edited = field.prepared(driver);
            QVERIFY(edited);
            QCOMPARE(textOf(edited)->text(), held);
        }
        edited->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        settle();
        QCOMPARE(stack->count(), steps);
        QCOMPARE(stack->index(), steps - 1);
        QCOMPARE(projectLines(document), typedFirst);
        checkSavedAndPublished(driver, typedFirst, publishedFirst);
        return;
    }

    const QStringList original = projectLines(document);
    const QByteArray publishedOriginal = published(document);
    const int steps = stack->count();
    edited->setFocus();
    if (act.startsWith(QLatin1String("a digit"))) {
        // Taken back by the field's own undo before the edit ends.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
        settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        settle();
        QCOMPARE(shownValue(edited), shown);
    }
    if (act == QLatin1String("Return") || act.startsWith(QLatin1String("a digit")))
        QTest::keyClick(edited, Qt::Key_Return);
    else if (act == QLatin1String("Tab"))
        QTest::keyClick(edited, Qt::Key_Tab);
    settle();
    driver.view()->setFocus();
    settle();
    // A number box that rewrote its text keeps no typing to take back: its
    // undo key is then the document's Undo, which leaves a step to redo.
    QCOMPARE(act.startsWith(QLatin1String("a digit")) ? stack->index() : stack->count(), steps);
    QCOMPARE(projectLines(document), original);
    QVERIFY(!window->isModified());
    if (edited && edited->isVisible() && !field.writesAtEnd)
        QCOMPARE(shownValue(edited), shown);
    checkSavedAndPublished(driver, original, publishedOriginal);
}

void TestFieldWays::theFilterKeepsTheOpenEditAndChangesNoValue_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("way");
    QStringList names = fieldKinds().keys();
    names.sort();
    for (const QString &name : qAsConst(names)) {
        for (const QString &way : {typing, paste, textDrop, middlePaste}) {
            if (isWayRun(way))
                QTest::addRow("%s, filter by %s", qPrintable(name), qPrintable(way)) << name << way;
        }
    }
}

// A field changed and left open, then the list filtered, by every way the
// filter's text comes: the value is a step of its own, and the filter,
// which is no value of the document, adds none.
void TestFieldWays::theFilterKeepsTheOpenEditAndChangesNoValue()
{
    QFETCH(QString, kind);
    QFETCH(QString, way);
    const FieldKind field = fieldKinds().value(kind);
    MainWindow *window = openPrepared(field);
    QVERIFY(window);
    Driver driver(window);
    ElementListModel *document = window->model();
    QUndoStack *stack = document->undoStack();
    const QStringList original = projectLines(document);
    QWidget *edited = field.field(driver);
    QVERIFY(edited);
    changeField(edited, field, field.ways.first(), 0);
    settle();

    // Every name of the list has an "e", a typed one too.
    FieldKind filter {{}, {}, {}, {QStringLiteral("e")}, {QStringLiteral("e")}};
    auto *filterField = driver.child<QLineEdit>("filterLineEdit");
    changeField(filterField, filter, way, 0);
    settle();
    QCOMPARE(filterField->text(), QStringLiteral("e"));
    QCOMPARE(stack->index(), 1);
    const QStringList typed = projectLines(document);
    QVERIFY(typed != original);
    filterField->clear();
    settle();
    QCOMPARE(projectLines(document), typed);
    stack->undo();
    settle();
    QCOMPARE(projectLines(document), original);
    QVERIFY(!window->isModified());
}

VELTRANE_TEST_APPLICATION_MAIN(TestFieldWays)

#include "tst_fieldways.moc"
