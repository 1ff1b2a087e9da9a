#include "anchorpoint.h"
#include "childof.h"
#include "commandregistry.h"
#include "contextmenurunner.h"
#include "documenttestsupport.h"
#include "editorgraphicsview.h"
#include "element.h"
#include "elementlist.h"
#include "elementlistmodel.h"
#include "exporterregistry.h"
#include "exportsettings.h"
#include "fixturecircle.h"
#include "fixtureclipboard.h"
#include "fixtureeditorscene.h"
#include "fixturepolygon.h"
#include "gaction.h"
#include "gbiteditor.h"
#include "genericbitfield.h"
#include "genericparameter.h"
#include "genericparameterhelper.h"
#include "genericsettingsfield.h"
#include "gfiledialog.h"
#include "imagedetails.h"
#include "madevalues.h"
#include "mainwindow.h"
#include "modalanswer.h"
#include "outputfiles.h"
#include "projectfilereader.h"
#include "projectfilewriter.h"
#include "publisher.h"
#include "shapecircle.h"
#include "shapecirclehandle.h"
#include "shapeeditor.h"
#include "shapehandle.h"
#include "shapepolygon.h"
#include "sidebar.h"
#include "testapplication.h"
#include "testmain.h"
#include "textkeys.h"
#include "tracerdialog.h"
#include "windowdriver.h"
#include "windowtestsupport.h"
#include "zoomwidget.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QLineF>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

void appendFieldLines(QStringList &lines, const QString &box, const GenericSettingsField *field)
{
    for (GenericParameterHelper *editor : field->editors()) {
        lines << box + QLatin1Char(' ') + editor->parameter()->name() + QLatin1Char('=')
                + shownValue(dynamic_cast<QWidget *>(editor));
    }
}

// What the window shows of the project, with the first fixture current.
QStringList viewLines(const Driver &driver)
{
    settle();
    driver.scene()->selectFirstFixture();
    settle();
    MainWindow *window = driver.window;
    QStringList lines;
    lines << QStringLiteral("exporter ")
            + driver.child<QComboBox>("exporterComboBox")->currentText();
    const QAbstractItemModel *bodies = driver.child<QListView>("elementList")->model();
    for (int row = 0; row < bodies->rowCount(); ++row)
        lines << QStringLiteral("body ") + bodies->index(row, 0).data().toString();

    const QList<Shape *> shapes = driver.scene()->shapes();
    for (Shape *shape : shapes) {
        if (auto *polygon = qobject_cast<ShapePolygon *>(shape)) {
            QStringList points;
            for (ShapeHandle *handle : polygon->handles())
                points << pointText(handle->scenePos());
            lines << QStringLiteral("polygon ") + points.join(QLatin1Char(' '));
        } else if (auto *circle = qobject_cast<ShapeCircle *>(shape)) {
            lines << QStringLiteral("circle ") + pointText(circle->graphicsItem()->scenePos())
                    + QLatin1Char(' ') + number(circle->radiusHandle()->radius());
        }
    }
    lines << QStringLiteral("anchor marker ") + pointText(driver.scene()->anchorItem()->pos());

    const ImageDetails *details = window->sideBar()->imageDetails();
    const auto *images = childOf<QComboBox>(details, "imageFileNameComboBox");
    for (int index = 0; index < images->count(); ++index)
        lines << QStringLiteral("image ") + images->itemText(index);
    lines << QStringLiteral("current image ") + images->currentText();
    for (const char *name : {"width", "height"})
        lines << QLatin1String(name) + QLatin1Char(' ') + childOf<QLineEdit>(details, name)->text();
    for (const char *name : {"anchorAbsX", "anchorAbsY", "anchorRelX", "anchorRelY"}) {
        lines << QLatin1String(name) + QLatin1Char(' ')
                + childOf<QAbstractSpinBox>(details, name)->text();
    }
    appendFieldLines(lines, QStringLiteral("global"), window->sideBar()->globalSettingsField());
    appendFieldLines(lines, QStringLiteral("body"), window->sideBar()->bodySettingsField());
    // Without a fixture the Fixture box is disabled and shows nothing of the project.
    if (driver.scene()->currentShape())
        appendFieldLines(lines, QStringLiteral("fixture"),
                         window->sideBar()->fixtureSettingsField());
    return lines;
}

// A parameter editor of one box, by parameter name.
using ParameterBox = QWidget *(Driver::*)(const QString &name) const;

// One kind of edit: made ready once, then done twice.
struct EditKind
{
    std::function<void(Driver &)> prepare;
    std::function<void(Driver &, int time)> edit;
    // Text that is no value changes nothing.
    bool changes = true;
    // The exporter choice is no undo step; every other edit is one.
    bool undoable = true;
};

// Opens the tracer and accepts its outline, which is there once the workers
// have brought the picture.
void acceptTracedOutline(Driver &driver)
{
    answerNextModal<TracerDialog>([](TracerDialog *dialog) {
        if (!QTest::qWaitFor([dialog] { return !dialog->polygon().isEmpty(); }))
            qWarning("the tracer traced nothing");
        dialog->accept();
    });
    driver.clickButton("tracerButton");
}

QHash<QString, EditKind> editKinds(const QString &folder)
{
    QHash<QString, EditKind> kinds;
    const auto selectVertex = [](int index) {
        return [index](Driver &d) { d.selectVertex(index); };
    };
    const auto selectRadius = [](Driver &d) { d.selectRadius(); };
    const auto typeInto = [](const char *name, const QStringList &texts) {
        return [name, texts](Driver &d, int time) {
            Driver::typeInto(d.child<QWidget>(name), texts.at(time));
        };
    };
    const auto nothing = [](Driver &) {};

    kinds[QStringLiteral("arrow nudge")]
        = {selectVertex(0), [](Driver &d, int) { d.viewKey(Qt::Key_Right); }};
    kinds[QStringLiteral("vertex drag")]
        = {nothing,
           [](Driver &d, int) { d.drag(d.polygon()->handles().at(1)->scenePos(), QPoint(8, 4)); }};
    kinds[QStringLiteral("typed coordinate")]
        = {selectVertex(0), typeInto("vertexXLineEdit", {"33", "35"})};
    kinds[QStringLiteral("typed coordinate, not a number")]
        = {selectVertex(0), typeInto("vertexXLineEdit", {"15a", "7-"}), false};
    kinds[QStringLiteral("vertex add")]
        = {nothing,
           [](Driver &d, int time) { d.click(QPointF(40 + 20 * time, 24), Qt::ControlModifier); }};
    kinds[QStringLiteral("vertex delete")] = {nothing, [](Driver &d, int) {
                                                  d.selectVertex(2);
                                                  d.viewKey(Qt::Key_Delete);
                                              }};
    kinds[QStringLiteral("circle radius drag")]
        = {selectRadius,
           [](Driver &d, int) { d.drag(d.circle()->radiusHandle()->scenePos(), QPoint(10, 0)); }};
    kinds[QStringLiteral("typed radius")]
        = {selectRadius, typeInto("vertexXLineEdit", {"25", "31.5"})};
    kinds[QStringLiteral("anchor drag")]
        = {nothing,
           [](Driver &d, int) { d.drag(d.scene()->anchorItem()->scenePos(), QPoint(-6, 4)); }};
    kinds[QStringLiteral("typed anchor")] = {nothing, typeInto("anchorAbsX", {"12", "14"})};
    kinds[QStringLiteral("typed relative anchor")]
        = {nothing, typeInto("anchorRelY", {"0.25", "0.5"})};

    const auto typeIntoParameter = [](ParameterBox box, const QString &name,
                                      const QStringList &texts) {
        return [box, name, texts](Driver &d, int time) {
            Driver::typeInto((d.*box)(name), texts.at(time));
        };
    };
    const auto pressOnParameter = [](bool body, const QStringList &names, Qt::Key key) {
        return [body, names, key](Driver &d, int time) {
            const QString name = names.at(time % names.size());
            QWidget *editor = body ? d.bodyEditor(name) : d.fixtureEditor(name);
            editor->setFocus();
            QTest::keyClick(editor, key);
        };
    };
    kinds[QStringLiteral("global float")]
        = {nothing, typeIntoParameter(&Driver::globalEditor, QStringLiteral("ptm_ratio"),
                                      {"40", "64"})};
    kinds[QStringLiteral("body float")]
        = {nothing, typeIntoParameter(&Driver::bodyEditor, QStringLiteral("linearDamping"),
                                      {"0.5", "0.75"})};
    kinds[QStringLiteral("body enum")]
        = {nothing, pressOnParameter(true, {QStringLiteral("type")}, Qt::Key_Down)};
    kinds[QStringLiteral("body bool")]
        = {nothing, pressOnParameter(true, {"fixedRotation", "bullet"}, Qt::Key_Space)};
    kinds[QStringLiteral("fixture float")]
        = {nothing, typeIntoParameter(&Driver::fixtureEditor, QStringLiteral("density"),
                                      {"2.5", "3"})};
    // The only flag of a fixture: once on the polygon, once on the circle.
    kinds[QStringLiteral("fixture bool")] = {nothing, [](Driver &d, int time) {
                                                 if (time == 1) {
                                                     d.click(circleCenter);
                                                     settle();
                                                 }
                                                 QWidget *editor
                                                     = d.fixtureEditor(QStringLiteral("isSensor"));
                                                 editor->setFocus();
                                                 QTest::keyClick(editor, Qt::Key_Space);
                                             }};
    kinds[QStringLiteral("fixture int")]
        = {nothing, typeIntoParameter(&Driver::fixtureEditor, QStringLiteral("filter_groupIndex"),
                                      {"3", "-5"})};
    kinds[QStringLiteral("fixture category bits")]
        = {nothing, [](Driver &d, int time) {
               QTest::mouseClick(d.categoryBits()->bitBox(0, 2 + time), Qt::LeftButton);
           }};
    kinds[QStringLiteral("category name typed mid-word")]
        = {nothing, [](Driver &d, int) {
               QLineEdit *name = d.categoryNameEdit(0);
               name->setFocus();
               name->setCursorPosition(1);
               QTest::keyClicks(name, QStringLiteral("xy"));
               QTest::keyClick(name, Qt::Key_Return);
           }};
    kinds[QStringLiteral("exporter choice")] = {nothing,
                                                [](Driver &d, int) {
                                                    auto *combo
                                                        = d.child<QComboBox>("exporterComboBox");
                                                    combo->setFocus();
                                                    QTest::keyClick(combo, Qt::Key_Down);
                                                },
                                                true, false};

    kinds[QStringLiteral("image add")]
        = {nothing,
           [folder](Driver &d, int time) {
               d.addImage(QStringLiteral("%1/added%2.png").arg(folder).arg(time),
                          QSize(30 + time, 20));
           }};
    kinds[QStringLiteral("image remove")]
        = {nothing, [](Driver &d, int) { d.clickButton("removeImageButton"); }};
    kinds[QStringLiteral("fixture add polygon")]
        = {nothing, [](Driver &d, int) { d.clickButton("addPolygonButton"); }};
    kinds[QStringLiteral("fixture add circle")]
        = {nothing, [](Driver &d, int) { d.clickButton("addCircleButton"); }};
    kinds[QStringLiteral("fixture delete")]
        = {nothing, [](Driver &d, int) { d.clickButton("deleteButton"); }};
    kinds[QStringLiteral("fixture copy and paste")] = {nothing, [](Driver &d, int) {
                                                           d.clickButton("copyButton");
                                                           d.clickButton("pasteButton");
                                                       }};
    kinds[QStringLiteral("traced outline accepted")]
        = {nothing, [](Driver &d, int) {
               acceptTracedOutline(d);
           }};
    return kinds;
}

// A field typed into and left open: how to reach it, and the typing.
struct OpenField
{
    std::function<void(Driver &)> prepare;
    std::function<QWidget *(Driver &)> field;
    std::function<void(QWidget *field)> type;
};

QHash<QString, OpenField> openFields()
{
    const auto nothing = [](Driver &) {};
    const auto named = [](const char *name) {
        return [name](Driver &d) { return d.child<QWidget>(name); };
    };
    const auto parameter = [](ParameterBox box, const QString &name) {
        return [box, name](Driver &d) { return (d.*box)(name); };
    };
    const auto replaceWith = [](const QString &text) {
        return [text](QWidget *field) { Driver::replaceText(field, text); };
    };

    QHash<QString, OpenField> fields;
    fields[QStringLiteral("vertex coordinate")] = {[](Driver &d) { d.selectVertex(0); },
                                                   named("vertexXLineEdit"), replaceWith("15")};
    fields[QStringLiteral("circle radius")]
        = {[](Driver &d) { d.selectRadius(); }, named("vertexXLineEdit"), replaceWith("25")};
    fields[QStringLiteral("anchor pixel")] = {nothing, named("anchorAbsX"), replaceWith("12")};
    fields[QStringLiteral("anchor relative")]
        = {nothing, named("anchorRelY"), replaceWith("0.25")};
    fields[QStringLiteral("global value")]
        = {nothing, parameter(&Driver::globalEditor, QStringLiteral("ptm_ratio")),
           replaceWith("40")};
    fields[QStringLiteral("body parameter")]
        = {nothing, parameter(&Driver::bodyEditor, QStringLiteral("linearDamping")),
           replaceWith("0.5")};
    fields[QStringLiteral("fixture parameter")]
        = {nothing, parameter(&Driver::fixtureEditor, QStringLiteral("density")),
           replaceWith("2.5")};
    fields[QStringLiteral("category value")]
        = {nothing, [](Driver &d) -> QWidget * { return d.categoryBits()->hexEdit(0); },
           replaceWith("003c")};
    fields[QStringLiteral("category name")]
        = {nothing, [](Driver &d) -> QWidget * { return d.categoryNameEdit(0); },
           [](QWidget *field) {
               field->setFocus();
               static_cast<QLineEdit *>(field)->setCursorPosition(1);
               QTest::keyClicks(field, QStringLiteral("xy"));
           }};
    // The list's own editor, opened by a double click on the shown body.
    fields[QStringLiteral("body name")]
        = {[](Driver &d) {
               QWidget *rows = d.bodyList()->viewport();
               const QPoint at = d.bodyList()->visualRect(d.listRow(spriteBody)).center();
               // A double click comes after the press and release of the first click.
               QTest::mouseClick(rows, Qt::LeftButton, {}, at);
               QTest::mouseDClick(rows, Qt::LeftButton, {}, at);
               QTest::mouseRelease(rows, Qt::LeftButton, {}, at);
           },
           [](Driver &d) -> QWidget * {
               QWidget *editor = QApplication::focusWidget();
               if (!editor || editor->parentWidget() != d.bodyList()->viewport())
                   qFatal("no name editor open");
               return editor;
           },
           replaceWith("zz")};
    return fields;
}

// The fields that stay after their edit ends: the list's name editor goes.
QStringList lastingFields()
{
    QStringList kinds = openFields().keys();
    kinds.removeAll(QStringLiteral("body name"));
    return kinds;
}

// A command as the user starts it, with what it must leave.
struct Command
{
    // Before the field opens: what makes the command possible.
    std::function<void(Driver &)> prepare;
    std::function<void(Driver &)> run;
    // The undo steps the command itself makes, asked once the field is
    // ready; an undo takes one back.
    std::function<int(Driver &)> steps;
    // What else the command must have done, the typed value held.
    std::function<void(Driver &)> verify;
    // The registered command it starts; empty for a drop or a press.
    QString id = {};
    // The open fields it is crossed with; empty for all. A key that acts
    // only with the focus in one pane meets only the fields there.
    QStringList onlyWith = {};
};

// The lines of one body of the project but its name, named as another. A
// line belongs to the body of the longest name that starts it.
QStringList bodyLines(const QStringList &project, const QStringList &bodies, const QString &body,
                      const QString &as)
{
    const auto owner = [&bodies](const QString &line) {
        QString found;
        for (const QString &name : bodies) {
            const QString prefix = QStringLiteral("body ") + name;
            if ((line == prefix || line.startsWith(prefix + QLatin1Char(' ')))
                && name.size() > found.size())
                found = name;
        }
        return found;
    };
    const int start = QStringLiteral("body ").size() + body.size();
    QStringList lines;
    for (const QString &line : project) {
        const QString rest = line.mid(start);
        if (owner(line) == body && !rest.startsWith(QStringLiteral(" name=")))
            lines << QStringLiteral("body ") + as + rest;
    }
    return lines;
}

QStringList bodyNames(ElementListModel *document)
{
    QStringList names;
    for (int row = 0; row < document->rowCount(); ++row)
        names << document->element(row)->name();
    return names;
}

QHash<QString, Command> commands(const QString &folder)
{
    const auto nothing = [](Driver &) {};
    const auto steps = [](int count) { return [count](Driver &) { return count; }; };
    const auto toolBar = [](const QString &text) {
        return [text](Driver &d) { d.clickToolBarButton(text); };
    };
    const auto button = [](const char *name) {
        return [name](Driver &d) { d.clickButton(name); };
    };
    // A flip changes a polygon; a circle stays as it is.
    const auto flipSteps = [](Driver &d) {
        return qobject_cast<ShapePolygon *>(d.scene()->currentShape()) ? 1 : 0;
    };

    QHash<QString, Command> table;
    table[QStringLiteral("Remove sprite")]
        = {nothing, toolBar(QStringLiteral("Remove sprite")), steps(1), nothing};
    // Each new body holds what the body it copies holds.
    const auto cloneHoldsTheSame = [](Driver &d) {
        const QStringList project = projectLines(d.window->model());
        const QStringList bodies = bodyNames(d.window->model());
        QCOMPARE(bodies.size(), 3);
        const QString shown = d.window->shapeEditor()->element()->name();
        QStringList added = bodies;
        added.removeAll(shown);
        added.removeAll(treeBody);
        QCOMPARE(added.size(), 1);
        QCOMPARE(bodyLines(project, bodies, added.first(), shown),
                 bodyLines(project, bodies, shown, shown));
    };
    // A key goes to the field with the focus, the shortcuts first.
    const auto key = [](Qt::Key key) {
        return [key](Driver &) {
            QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
        };
    };
    table[QStringLiteral("Clone sprite")]
        = {nothing, toolBar(QStringLiteral("Clone sprite")), steps(1), cloneHoldsTheSame};
    // The list's key, while its name editor is open.
    table[QStringLiteral("Clone sprite by key")]
        = {nothing, key(Qt::Key_D), steps(1), cloneHoldsTheSame};
    table[QStringLiteral("Add sprites")]
        = {nothing,
           [folder](Driver &d) {
               const QString image = folder + QStringLiteral("/added.png");
               DocumentTestSupport::writeImage(image, QSize(30, 20));
               GFileDialog::setRunner([image](const GFileDialog::Request &) {
                   return std::optional<QStringList>(QStringList {image});
               });
               d.clickToolBarButton(QStringLiteral("Add sprites"));
           },
           steps(1), nothing};
    // The image box's buttons: an image added and shown, or the shown image
    // removed, is one step.
    table[QStringLiteral("Add image")]
        = {nothing,
           [folder](Driver &d) {
               d.addImage(folder + QStringLiteral("/second.png"), QSize(30, 20));
           },
           steps(1), nothing};
    table[QStringLiteral("Remove image")]
        = {[folder](Driver &d) {
               d.addImage(folder + QStringLiteral("/second.png"), QSize(30, 20));
           },
           button("removeImageButton"), steps(1), nothing};
    table[QStringLiteral("Add circle")] = {nothing, button("addCircleButton"), steps(1), nothing};
    table[QStringLiteral("Add polygon")]
        = {nothing, button("addPolygonButton"), steps(1), nothing};
    // Its button is never shown and it adds nothing; it still starts as a
    // command.
    table[QStringLiteral("Add rectangle")]
        = {nothing,
           [](Driver &d) {
               d.child<QToolButton>("addRectangleButton")->click();
           },
           steps(0), nothing};
    // The clipboard holds the shape as the project now holds it.
    table[QStringLiteral("Copy")] = {nothing, button("copyButton"), steps(0), [](Driver &d) {
                                         QByteArray held;
                                         ProjectFileWriter().writeFixture(
                                             &held, d.scene()->currentShape()->fixture());
                                         QCOMPARE(*fixtureClipboard(), held);
                                     }};
    table[QStringLiteral("Paste")]
        = {button("copyButton"), button("pasteButton"), steps(1), nothing};
    table[QStringLiteral("Delete")] = {nothing, button("deleteButton"), steps(1), nothing};
    table[QStringLiteral("Flip horizontally")]
        = {nothing, button("flipHorizontally"), flipSteps, nothing};
    table[QStringLiteral("Flip vertically")]
        = {nothing, button("flipVertically"), flipSteps, nothing};
    table[QStringLiteral("Undo")]
        = {nothing, [](Driver &d) { QVERIFY(d.clickEditMenu(QStringLiteral("Undo"))); },
           steps(-1), nothing};
    // A step undone before the typing: the typing's own step, ended as the
    // menu opens, leaves nothing to redo.
    table[QStringLiteral("Redo")]
        = {[](Driver &d) {
               d.window->model()->setExportFileName(madePath(QStringLiteral("redone.json")));
               d.window->model()->undoStack()->undo();
           },
           [](Driver &d) { QVERIFY(!d.clickEditMenu(QStringLiteral("Redo"))); }, steps(0),
           nothing};
    table[QStringLiteral("Select another body")]
        = {nothing, [](Driver &d) { d.clickListRow(treeBody); }, steps(0), [](Driver &d) {
               QCOMPARE(d.window->shapeEditor()->element()->name(), treeBody);
           }};
    // The file holds what the project holds.
    const auto savedAsHeld = [](Driver &d) {
        QVERIFY(!d.window->isModified());
        const std::unique_ptr<ElementListModel> saved(
            ProjectFileReader().open(d.window->fileName()));
        QCOMPARE(projectLines(saved.get()), projectLines(d.window->model()));
    };
    table[QStringLiteral("Save")]
        = {nothing, toolBar(QStringLiteral("Save project")), steps(0), savedAsHeld};
    table[QStringLiteral("Save by key")] = {nothing, key(Qt::Key_S), steps(0), savedAsHeld};
    // The published file is what the project holds now gives.
    table[QStringLiteral("Publish")]
        = {[folder](Driver &d) {
               d.window->model()->setExportFileName(madePath(folder + QStringLiteral("/published.json")));
           },
           toolBar(QStringLiteral("Publish")), steps(0), [folder](Driver &d) {
               QVERIFY(waitForPublish(d.window));
               ElementListModel *document = d.window->model();
               const QString again = folder + QStringLiteral("/again.json");
               QVERIFY(Publisher::publish(again, document).isEmpty());
               const QByteArray published = OutputFiles::readAll(document->exportFileName());
               QVERIFY(!published.isEmpty());
               QCOMPARE(published, OutputFiles::readAll(again));
           }};

    const auto answerSaveDialog = [](const QString &path) {
        GFileDialog::setRunner([path](const GFileDialog::Request &) {
            return std::optional<QStringList>(QStringList {path});
        });
    };
    table[QStringLiteral("Save as")]
        = {nothing,
           [folder, answerSaveDialog](Driver &d) {
               answerSaveDialog(folder + QStringLiteral("/saved as.vwb"));
               QVERIFY(d.clickMenu(QStringLiteral("&File"), QStringLiteral("Save &As")));
           },
           steps(0),
           [savedAsHeld](Driver &d) {
               QVERIFY(d.window->fileName().endsWith(QStringLiteral("saved as.vwb")));
               savedAsHeld(d);
           }};
    // The target chosen is a step of its own; the file holds what the
    // project holds.
    table[QStringLiteral("Publish as")] = {
        nothing,
        [folder, answerSaveDialog](Driver &d) {
            answerSaveDialog(folder + QStringLiteral("/published as.json"));
            QVERIFY(d.clickMenu(QStringLiteral("&File"), QStringLiteral("Publish As")));
        },
        steps(1),
        [folder](Driver &d) {
            QVERIFY(waitForPublish(d.window));
            ElementListModel *document = d.window->model();
            QVERIFY(document->exportFileName().endsWith(QStringLiteral("published as.json")));
            const QString again = folder + QStringLiteral("/again.json");
            QVERIFY(Publisher::publish(again, document).isEmpty());
            QCOMPARE(OutputFiles::readAll(document->exportFileName()), OutputFiles::readAll(again));
        }};
    table[QStringLiteral("Close, cancelled")]
        = {nothing,
           [](Driver &d) {
               answerNextModal<QMessageBox>(
                   [](QMessageBox *box) { box->button(QMessageBox::Cancel)->click(); });
               QVERIFY(d.clickMenu(QStringLiteral("&File"), QStringLiteral("Close")));
           },
           steps(0), [](Driver &d) { QVERIFY(d.window->isVisible()); }};
    table[QStringLiteral("Shape tracer")]
        = {nothing,
           [](Driver &d) {
               acceptTracedOutline(d);
           },
           steps(1), nothing};
    // Its button is never shown and it changes no fixture.
    table[QStringLiteral("Rotate")]
        = {nothing, [](Driver &d) { d.child<QToolButton>("rotate")->click(); }, steps(0), nothing};
    const auto zoom = [](const QString &id) {
        return [id](Driver &d) { QVERIFY(d.clickCommand(d.window, id)); };
    };
    const auto zoomed = [](Driver &d) {
        QCOMPARE(d.window->zoomWidget()->zoom(),
                 static_cast<EditorGraphicsView *>(d.view())->zoom());
    };
    table[QStringLiteral("Zoom in")] = {nothing, zoom(QStringLiteral("Zoom.In")), steps(0), zoomed};
    table[QStringLiteral("Zoom out")]
        = {nothing, zoom(QStringLiteral("Zoom.Out")), steps(0), zoomed};
    table[QStringLiteral("Zoom 1:1")]
        = {nothing, zoom(QStringLiteral("Zoom.Actual")), steps(0), zoomed};
    // Each box of the side bar closed and opened again.
    for (const char *box : {"Exporter", "Global", "Image", "Body", "Fixture"}) {
        const QString id = QStringLiteral("SideBar.ToggleBox.") + QLatin1String(box);
        table[QStringLiteral("Side bar box ") + QLatin1String(box)]
            = {nothing,
               [id](Driver &d) {
                   for (int time = 0; time < 2; ++time)
                       QVERIFY(d.clickCommand(d.window, id));
               },
               steps(0), nothing, id};
    }
    // The fit reaches the control at the next paint.
    table[QStringLiteral("Zoom fit")]
        = {nothing, zoom(QStringLiteral("Zoom.Fit")), steps(0), nothing};
    // The buttons of the category and the mask row. The default category is
    // 1 and the default mask all bits, so each changes its row but the
    // mask's All, which starts from the polygon's mask cleared; the circle's
    // stays full, and All leaves it.
    const auto bits = [](const QString &id) {
        return [id](Driver &d) { QVERIFY(d.clickCommand(d.categoryBits(), id)); };
    };
    const QString category = QStringLiteral("Bits.filter_categoryBits.");
    const QString mask = QStringLiteral("Bits.filter_maskBits.");
    table[QStringLiteral("Category bits All")]
        = {nothing, bits(category + QStringLiteral("All")), steps(1), nothing};
    table[QStringLiteral("Category bits None")]
        = {nothing, bits(category + QStringLiteral("None")), steps(1), nothing};
    table[QStringLiteral("Category bits Inv.")]
        = {nothing, bits(category + QStringLiteral("Invert")), steps(1), nothing};
    table[QStringLiteral("Mask bits All")]
        = {bits(mask + QStringLiteral("None")), bits(mask + QStringLiteral("All")),
           [](Driver &d) {
               GBitEditor *editor = d.categoryBits();
               return editor->getValueFromBoxes(1) == editor->valueMask() ? 0 : 1;
           },
           nothing};
    table[QStringLiteral("Mask bits None")]
        = {nothing, bits(mask + QStringLiteral("None")), steps(1), nothing};
    table[QStringLiteral("Mask bits Inv.")]
        = {nothing, bits(mask + QStringLiteral("Invert")), steps(1), nothing};

    // A drop of files is a command like Add sprites: a step for each body,
    // and the list turns to one of them.
    table[QStringLiteral("Drop images on the list")] = {
        nothing,
        [folder](Driver &d) {
            d.dropOnList({DocumentTestSupport::writeImage(folder + QStringLiteral("/dropped1.png"),
                                                          QSize(30, 20)),
                          DocumentTestSupport::writeImage(folder + QStringLiteral("/dropped2.png"),
                                                          QSize(20, 30))});
        },
        steps(2),
        [](Driver &d) {
            QCOMPARE(d.window->model()->rowCount(), 4);
            QVERIFY(
                d.window->shapeEditor()->element()->name().startsWith(QStringLiteral("dropped")));
        }};
    // Text dropped a little too high, on the filter, filters the list to the
    // tree, which the canvas then shows; the filter is cleared afterwards.
    table[QStringLiteral("Drop text on the filter")]
        = {nothing, [](Driver &d) { dropText(d.child<QLineEdit>("filterLineEdit"), treeBody); },
           steps(0),
           [](Driver &d) {
               auto *filter = d.child<QLineEdit>("filterLineEdit");
               QCOMPARE(filter->text(), treeBody);
               QCOMPARE(d.window->shapeEditor()->element()->name(), treeBody);
               filter->clear();
               settle();
           }};
    // The press that ends the edit starts a drag on the canvas, and the
    // pressed item follows the mouse to the release: the release records
    // the move.
    const QPoint dragOffset(8, 4);
    table[QStringLiteral("Drag another vertex")]
        = {nothing,
           [dragOffset](Driver &d) {
               d.dragSlowly(d.polygon()->handles().at(2)->scenePos(), dragOffset);
           },
           steps(1),
           [](Driver &d) {
               const auto *fixture = static_cast<const FixturePolygon *>(
                   d.window->shapeEditor()->element()->fixtures().first());
               QVERIFY(fixture->polygon().at(2) != pentagon.at(2));
           }};
    table[QStringLiteral("Drag the anchor")] = {
        nothing,
        [dragOffset](Driver &d) { d.dragSlowly(d.scene()->anchorItem()->scenePos(), dragOffset); },
        steps(1),
        [](Driver &d) {
            QCOMPARE(d.scene()->anchorItem()->pos(),
                     d.window->shapeEditor()->element()->anchorPointAbs());
        }};

    // The arrows nudge while the canvas has the focus: it takes the focus,
    // which ends the edit, a vertex is selected, and the arrow moves it by
    // a step, ten with Shift.
    const QList<QPair<const char *, Qt::Key>> arrows {{"Left", Qt::Key_Left},
                                                      {"Right", Qt::Key_Right},
                                                      {"Up", Qt::Key_Up},
                                                      {"Down", Qt::Key_Down}};
    for (const auto &arrow : arrows) {
        for (const bool far : {false, true}) {
            const QString id = QStringLiteral("Shape.Nudge") + QLatin1String(arrow.first)
                + (far ? QStringLiteral("Far") : QString());
            const Qt::Key key = arrow.second;
            table[QStringLiteral("Nudge ") + QLatin1String(arrow.first)
                  + (far ? QStringLiteral(" far") : QString())]
                = {nothing,
                   [key, far](Driver &d) {
                       d.view()->setFocus();
                       // The polygon made current: only its handles take a click.
                       d.click(QPointF(50, 60));
                       settle();
                       d.selectVertex(2);
                       QTest::keyClick(d.view()->viewport(), key,
                                       far ? Qt::ShiftModifier : Qt::NoModifier);
                   },
                   steps(1),
                   [far](Driver &d) {
                       const QPointF moved
                           = firstPolygon(d.window->shapeEditor()->element())->polygon().at(2);
                       QCOMPARE(QLineF(moved, pentagon.at(2)).length(),
                                far ? FixtureEditorScene::shiftStep : 1.0);
                   },
                   id};
        }
    }

    // The vertex menu's commands: a Ctrl+click on a vertex of the current
    // polygon starts its removal, the menu of the outline the addition.
    const auto polygonSize = [](int size) {
        return [size](Driver &d) {
            QCOMPARE(firstPolygon(d.window->shapeEditor()->element())->polygon().size(), size);
        };
    };
    table[QStringLiteral("Delete vertex")]
        = {nothing,
           [](Driver &d) {
               d.click(QPointF(50, 60));
               settle();
               d.click(d.polygon()->handles().at(2)->scenePos(), Qt::ControlModifier);
           },
           steps(1), polygonSize(pentagon.size() - 1), QStringLiteral("Shape.DeleteVertex")};
    table[QStringLiteral("Add vertex")]
        = {nothing,
           [](Driver &d) {
               d.selectVertex(1);
               ContextMenuRunner::setHandler([](QMenu *menu) -> QAction * {
                   const QList<QAction *> entries = menu->actions();
                   return entries.isEmpty() ? nullptr : entries.first();
               });
               const QPoint at = d.toView(QPointF(50, 20));
               QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                       d.view()->viewport()->mapToGlobal(at));
               QApplication::sendEvent(d.view()->viewport(), &event);
               ContextMenuRunner::setHandler({});
           },
           steps(1), polygonSize(pentagon.size() + 1), QStringLiteral("Shape.AddVertex")};

    // The registered command each row starts.
    const QHash<QString, QString> ids {
        {QStringLiteral("Remove sprite"), QStringLiteral("Sprites.Remove")},
        {QStringLiteral("Clone sprite"), QStringLiteral("Sprites.Clone")},
        {QStringLiteral("Clone sprite by key"), QStringLiteral("Sprites.Clone")},
        {QStringLiteral("Add sprites"), QStringLiteral("Sprites.Add")},
        {QStringLiteral("Add image"), QStringLiteral("Image.Add")},
        {QStringLiteral("Remove image"), QStringLiteral("Image.Remove")},
        {QStringLiteral("Add circle"), QStringLiteral("Shape.AddCircle")},
        {QStringLiteral("Add polygon"), QStringLiteral("Shape.AddPolygon")},
        {QStringLiteral("Add rectangle"), QStringLiteral("Shape.AddRectangle")},
        {QStringLiteral("Copy"), QStringLiteral("Shape.Copy")},
        {QStringLiteral("Paste"), QStringLiteral("Shape.Paste")},
        {QStringLiteral("Delete"), QStringLiteral("Shape.Delete")},
        {QStringLiteral("Flip horizontally"), QStringLiteral("Shape.FlipHorizontally")},
        {QStringLiteral("Flip vertically"), QStringLiteral("Shape.FlipVertically")},
        {QStringLiteral("Shape tracer"), QStringLiteral("Shape.Trace")},
        {QStringLiteral("Rotate"), QStringLiteral("Shape.Rotate")},
        {QStringLiteral("Undo"), QStringLiteral("Edit.Undo")},
        {QStringLiteral("Redo"), QStringLiteral("Edit.Redo")},
        {QStringLiteral("Save"), QStringLiteral("File.Save")},
        {QStringLiteral("Save by key"), QStringLiteral("File.Save")},
        {QStringLiteral("Save as"), QStringLiteral("File.SaveAs")},
        {QStringLiteral("Publish"), QStringLiteral("File.Publish")},
        {QStringLiteral("Publish as"), QStringLiteral("File.PublishAs")},
        {QStringLiteral("Close, cancelled"), QStringLiteral("File.Close")},
        {QStringLiteral("Zoom in"), QStringLiteral("Zoom.In")},
        {QStringLiteral("Zoom out"), QStringLiteral("Zoom.Out")},
        {QStringLiteral("Zoom 1:1"), QStringLiteral("Zoom.Actual")},
        {QStringLiteral("Zoom fit"), QStringLiteral("Zoom.Fit")},
        {QStringLiteral("Category bits All"), category + QStringLiteral("All")},
        {QStringLiteral("Category bits None"), category + QStringLiteral("None")},
        {QStringLiteral("Category bits Inv."), category + QStringLiteral("Invert")},
        {QStringLiteral("Mask bits All"), mask + QStringLiteral("All")},
        {QStringLiteral("Mask bits None"), mask + QStringLiteral("None")},
        {QStringLiteral("Mask bits Inv."), mask + QStringLiteral("Invert")},
    };
    for (auto id = ids.cbegin(); id != ids.cend(); ++id)
        table[id.key()].id = id.value();
    // The list's key acts only while the focus is in the list.
    table[QStringLiteral("Clone sprite by key")].onlyWith
        = QStringList {QStringLiteral("body name")};
    return table;
}

// The registered commands no open field can start, and why, by the start
// of their ids ("StartPage.OpenRecent.1", ...).
QHash<QString, QString> uncrossedCommands()
{
    return {
        {QStringLiteral("StartPage.OpenRecent"),
         QStringLiteral("the recent files page is hidden while a body is shown; "
                        "tst_windowshownbody types into a global field before one")},
    };
}

bool isUncrossed(const QString &id)
{
    const QHash<QString, QString> uncrossed = uncrossedCommands();
    for (auto family = uncrossed.cbegin(); family != uncrossed.cend(); ++family) {
        if (id.startsWith(family.key()))
            return true;
    }
    return false;
}

// The rows of a table over the given names, sorted.
void addRows(QStringList names)
{
    QTest::addColumn<QString>("kind");
    names.sort();
    for (const QString &name : qAsConst(names))
        QTest::newRow(qPrintable(name)) << name;
}

} // namespace

// Every kind of edit in the document window, each done twice and each time
// taking effect with its own undo steps: the window shows what the project
// holds, the project is modified, a saved and reopened project is the same,
// undoing to the start shows the original and leaves the project
// unmodified, and redoing shows the edits again. Fields left open are
// finished before a save, a publish and a close.
class TestWindowEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void everyEditShowsCommitsAndUndoes_data();
    void everyEditShowsCommitsAndUndoes();
    void saveWithAFieldOpenWritesWhatItShows_data();
    void saveWithAFieldOpenWritesWhatItShows();
    void publishWithAFieldOpenPublishesWhatItShows();
    void closeWithAFieldOpenSavesWhatItShows();
    void oneUndoReturnsATypedFieldToItsValue_data();
    void oneUndoReturnsATypedFieldToItsValue();
    void anEditEndedElsewhereKeepsItsStep_data();
    void anEditEndedElsewhereKeepsItsStep();
    void destroyingTheWindowDropsAnOpenCoordinate();
    void aDraggedAnchorEndsOnWholePixels();
    void anUndoDuringADragEndsIt_data();
    void anUndoDuringADragEndsIt();
    void undoOfAVertexCountChangeSelectsNoNeighbour_data();
    void undoOfAVertexCountChangeSelectsNoNeighbour();
    void anArrowAfterUndoAndRedoMovesTheClickedVertex();
    void undoAfterTypingShowsTheHeldValue_data();
    void undoAfterTypingShowsTheHeldValue();
    void everyCommandFinishesTheOpenEditFirst_data();
    void everyCommandFinishesTheOpenEditFirst();
    void everyButtonAndKeyIsARegisteredCommand();
    void aFieldsTextKeysEditOnlyItsText_data();
    void aFieldsTextKeysEditOnlyItsText();
    void theFilterRefusesDroppedFiles();
    void theFirstKeyAfterAProjectOpensActsOnTheList_data();
    void theFirstKeyAfterAProjectOpensActsOnTheList();

private:
    MainWindow *openWindow(const QString &path);
    // The window, shown and active, on the project at the path in place of
    // its own.
    MainWindow *openIn(MainWindow *window, const QString &path);
    // A window on the project, made ready for the field.
    MainWindow *openWindowFor(const OpenField &open);
    // A window with the first vertex's x typed as 15, Return not pressed.
    MainWindow *openWindowWithTypedVertex();
    // What the project holds once the command is made possible and the
    // field typed and Return pressed; kept for the other rows that start
    // from the same project.
    QStringList typedProject(const QString &kind, const Command &command,
                             const QStringList &original);
    // The canvas shows a body of the document, and the list, the canvas and
    // the side bar show what the checker window shows of that body once it
    // opens what the project holds.
    void checkShowsTheProject(const Driver &driver);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_project;
    QList<QPointer<MainWindow>> m_windows;
    // Keeps the application's window list from running empty.
    QPointer<MainWindow> m_keeper;
    // Shows what a project holds, by opening it.
    QPointer<MainWindow> m_checker;
    // The window of each row of the command table, on the row's project.
    QPointer<MainWindow> m_rowWindow;
    QHash<QString, QStringList> m_typedProjects;
};

void TestWindowEdits::initTestCase()
{
    ExporterRegistry::instance()->loadFolder(QStringLiteral(VELTRANE_SHIPPED_EXPORTERS));
    QVERIFY(ExporterRegistry::instance()->find(exporterName));
    m_keeper = new MainWindow;
    m_checker = new MainWindow;
    m_checker->show();
    m_rowWindow = new MainWindow;
    m_rowWindow->show();
}

void TestWindowEdits::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_project = writeProject(m_dir->path());
    QVERIFY(!m_project.isEmpty());
}

void TestWindowEdits::cleanup()
{

    GFileDialog::setRunner({});
    for (const QPointer<MainWindow> &window : qAsConst(m_windows))
        delete window.data();
    m_windows.clear();
    m_dir.reset();
}

MainWindow *TestWindowEdits::openWindow(const QString &path)
{
    auto *window = new MainWindow;
    m_windows << window;
    return openIn(window, path);
}

MainWindow *TestWindowEdits::openIn(MainWindow *window, const QString &path)
{
    // What the field with the focus holds goes with the document it edits.
    if (QWidget *field = window->focusWidget())
        field->clearFocus();
    if (!showOpened(window, path))
        return nullptr;
    settle();
    // A row that zoomed leaves the next one at 1:1.
    childOf<EditorGraphicsView>(window, "graphicsView")->zoomTo(1.0, ZoomWidget::ZoomAtCenter);
    settle();
    return window;
}

void TestWindowEdits::everyEditShowsCommitsAndUndoes_data()
{
    addRows(editKinds(QString()).keys());
}

void TestWindowEdits::everyEditShowsCommitsAndUndoes()
{
    QFETCH(QString, kind);
    const EditKind edit = editKinds(m_dir->path()).value(kind);
    MainWindow *window = openWindow(m_project);
    QVERIFY(window);
    Driver driver(window);
    ElementListModel *document = window->model();
    QUndoStack *stack = document->undoStack();
    const QStringList originalView = viewLines(driver);
    const QStringList originalProject = projectLines(document);
    QVERIFY(!window->isModified());

    edit.prepare(driver);
    settle();
    // Each of the two edits takes effect, with its own undo steps.
    QStringList before = originalProject;
    for (int time = 0; time < 2; ++time) {
        const int stepsBefore = stack->index();
        edit.edit(driver, time);
        settle();
        const QStringList after = projectLines(document);
        if (edit.changes) {
            QVERIFY2(after != before, qPrintable(QStringLiteral("edit %1").arg(time + 1)));
            QCOMPARE(stack->index() - stepsBefore, edit.undoable ? 1 : 0);
        }
        before = after;
    }
    const QStringList editedView = viewLines(driver);
    const QStringList editedProject = projectLines(document);
    QCOMPARE(window->isModified(), edit.changes);
    if (!edit.changes) {
        QCOMPARE(editedView, originalView);
        QCOMPARE(editedProject, originalProject);
        return;
    }
    QVERIFY(editedView != originalView);
    QVERIFY(editedProject != originalProject);

    if (edit.undoable) {
        while (stack->canUndo())
            stack->undo();
        QCOMPARE(viewLines(driver), originalView);
        QCOMPARE(projectLines(document), originalProject);
        QVERIFY(!window->isModified());

        while (stack->canRedo())
            stack->redo();
        QCOMPARE(viewLines(driver), editedView);
        QCOMPARE(projectLines(document), editedProject);
        QVERIFY(window->isModified());
    }

    // A fresh window on the saved file shows and holds the same.
    window->save();
    QVERIFY(!window->isModified());
    MainWindow *reopened = openWindow(m_project);
    QVERIFY(reopened);
    QCOMPARE(viewLines(Driver(reopened)), editedView);
    QCOMPARE(projectLines(reopened->model()), editedProject);
}

void TestWindowEdits::saveWithAFieldOpenWritesWhatItShows_data()
{
    addRows(lastingFields());
}

// Typed without Return, then saved: the file holds what the field shows, the
// project is saved, and a fresh window on the file shows the same.
void TestWindowEdits::saveWithAFieldOpenWritesWhatItShows()
{
    QFETCH(QString, kind);
    const OpenField open = openFields().value(kind);
    MainWindow *window = openWindowFor(open);
    QVERIFY(window);
    Driver driver(window);
    const QStringList originalProject = projectLines(window->model());
    QWidget *field = open.field(driver);
    open.type(field);
    settle();

    driver.clickToolBarButton(QStringLiteral("Save project"));
    QVERIFY(!window->isModified());
    QVERIFY(field->hasFocus());
    const QStringList savedProject = projectLines(window->model());
    QVERIFY(savedProject != originalProject);
    // The save ended the edit: a Return after it adds nothing, and the saved
    // state sits after the edit's step.
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    QVERIFY(!window->isModified());
    QUndoStack *stack = window->model()->undoStack();
    QVERIFY(stack->canUndo());
    stack->undo();
    QVERIFY(window->isModified());
    stack->redo();
    settle();
    QVERIFY(!window->isModified());

    const QStringList shown = viewLines(driver);
    MainWindow *reopened = openWindow(m_project);
    QVERIFY(reopened);
    QCOMPARE(viewLines(Driver(reopened)), shown);
    QCOMPARE(projectLines(reopened->model()), savedProject);
    // Closing asks nothing: the document is saved as shown.
    QVERIFY(!window->isModified());
    QVERIFY(window->closeWindow());
}

MainWindow *TestWindowEdits::openWindowFor(const OpenField &open)
{
    MainWindow *window = openWindow(m_project);
    if (!window)
        return nullptr;
    Driver driver(window);
    open.prepare(driver);
    settle();
    return window;
}

MainWindow *TestWindowEdits::openWindowWithTypedVertex()
{
    const OpenField open = openFields().value(QStringLiteral("vertex coordinate"));
    MainWindow *window = openWindowFor(open);
    if (!window)
        return nullptr;
    Driver driver(window);
    open.type(open.field(driver));
    settle();
    return window;
}

// The vertex typed from (20,20) to (15,20) is published relative to the
// anchor (180,30).
void TestWindowEdits::publishWithAFieldOpenPublishesWhatItShows()
{
    MainWindow *window = openWindowWithTypedVertex();
    QVERIFY(window);
    const QString target = m_dir->filePath(QStringLiteral("published.json"));
    window->model()->setExportFileName(madePath(target));
    Driver(window).clickToolBarButton(QStringLiteral("Publish"));
    QVERIFY(waitForPublish(window));
    const QByteArray published = OutputFiles::readAll(target);
    QVERIFY2(published.contains("-165"), published.constData());
    QVERIFY2(!published.contains("-160"), published.constData());
}

void TestWindowEdits::closeWithAFieldOpenSavesWhatItShows()
{
    QPointer<MainWindow> window = openWindowWithTypedVertex();
    QVERIFY(window);
    bool asked = false;
    answerNextModal<QMessageBox>([&asked](QMessageBox *box) {
        asked = true;
        box->button(QMessageBox::Save)->click();
    });
    QVERIFY(window->closeWindow());
    QVERIFY(asked);
    MainWindow *reopened = openWindow(m_project);
    QVERIFY(reopened);
    QCOMPARE(Driver(reopened).polygon()->handles().first()->scenePos(), QPointF(15, 20));
}

void TestWindowEdits::oneUndoReturnsATypedFieldToItsValue_data()
{
    QStringList boxes = lastingFields();
    // The coordinate fields hide with their handle once the focus leaves.
    boxes.removeAll(QStringLiteral("vertex coordinate"));
    boxes.removeAll(QStringLiteral("circle radius"));
    addRows(boxes);
}

// Typed, Return, and the focus elsewhere: the typing is one undo step, and
// the field follows its undo and redo.
void TestWindowEdits::oneUndoReturnsATypedFieldToItsValue()
{
    QFETCH(QString, kind);
    const OpenField open = openFields().value(kind);
    MainWindow *window = openWindowFor(open);
    QVERIFY(window);
    Driver driver(window);
    ElementListModel *document = window->model();
    QUndoStack *stack = document->undoStack();
    const QStringList originalProject = projectLines(document);
    const QString before = shownValue(open.field(driver));
    const int steps = stack->index();

    QWidget *field = open.field(driver);
    open.type(field);
    QTest::keyClick(field, Qt::Key_Return);
    driver.view()->setFocus();
    settle();
    const QString typed = shownValue(open.field(driver));
    QVERIFY(typed != before);
    QCOMPARE(stack->index(), steps + 1);

    stack->undo();
    settle();
    QCOMPARE(shownValue(open.field(driver)), before);
    QCOMPARE(projectLines(document), originalProject);
    QVERIFY(!window->isModified());
    stack->redo();
    settle();
    QCOMPARE(shownValue(open.field(driver)), typed);
}

void TestWindowEdits::anEditEndedElsewhereKeepsItsStep_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("anchor field, by an undo of the anchor") << 0;
    QTest::newRow("anchor field, by an undo of the image") << 1;
    QTest::newRow("coordinate field, by the body's going") << 2;
}

// An open field's value is a step from its first change: when something
// else ends the edit, the value stays as that step, and undoing every step
// gives back the project as it was saved, unmodified.
void TestWindowEdits::anEditEndedElsewhereKeepsItsStep()
{
    QFETCH(int, way);
    MainWindow *window = openWindow(m_project);
    QVERIFY(window);
    Driver driver(window);
    ElementListModel *document = window->model();
    QUndoStack *stack = document->undoStack();
    const QStringList originalProject = projectLines(document);
    const int steps = stack->index();
    if (way == 0) {
        Driver::typeInto(driver.child<QWidget>("anchorAbsX"), QStringLiteral("14"));
        Driver::replaceText(driver.child<QWidget>("anchorAbsY"), QStringLiteral("12"));
        settle();
        QCOMPARE(stack->index(), steps + 2);
        stack->undo();
        settle();
        QCOMPARE(document->element(0)->exporterAnchorPointAbs(), QPointF(14, anchor.y()));
        QCOMPARE(driver.child<QDoubleSpinBox>("anchorAbsY")->value(), anchor.y());
    } else if (way == 1) {
        driver.addImage(m_dir->filePath(QStringLiteral("added.png")), QSize(30, 20));
        Driver::replaceText(driver.child<QWidget>("anchorAbsY"), QStringLiteral("12"));
        settle();
        QCOMPARE(stack->index(), steps + 2);
        // The typed anchor, and the image as it came with the anchor it had.
        stack->undo();
    } else {
        driver.selectVertex(0);
        settle();
        Driver::replaceText(driver.child<QWidget>("vertexXLineEdit"), QStringLiteral("15"));
        settle();
        window->elementChanged(nullptr);
        settle();
        QCOMPARE(stack->index(), steps + 1);
        QCOMPARE(firstPolygon(document->element(0))->polygon().at(0).x(), 15.0);
    }
    QVERIFY(window->isModified());
    stack->undo();
    settle();
    QCOMPARE(projectLines(document), originalProject);
    QVERIFY(!window->isModified());
}

// The document goes first, then the panes: the coordinate field that the
// closing window ends finds no fixture to commit to.
void TestWindowEdits::destroyingTheWindowDropsAnOpenCoordinate()
{
    QPointer<MainWindow> window = openWindowWithTypedVertex();
    QVERIFY(window);
    delete window.data();
    QVERIFY(window.isNull());
}

// Zoomed so that one view pixel is a fraction of an image pixel: the drag
// ends where the Pixel fields say, in whole pixels.
void TestWindowEdits::aDraggedAnchorEndsOnWholePixels()
{
    MainWindow *window = openWindow(m_project);
    QVERIFY(window);
    Driver driver(window);
    driver.view()->scale(4.96, 4.96);
    settle();
    driver.drag(driver.scene()->anchorItem()->scenePos(), QPoint(-7, 5));
    settle();
    const QPointF dragged = window->model()->element(0)->exporterAnchorPointAbs();
    QVERIFY(dragged != anchor);
    QCOMPARE(dragged, QPointF(std::round(dragged.x()), std::round(dragged.y())));
    QCOMPARE(driver.child<QAbstractSpinBox>("anchorAbsX")->text(), number(dragged.x()));
    QCOMPARE(driver.child<QAbstractSpinBox>("anchorAbsY")->text(), number(dragged.y()));
}

void TestWindowEdits::anUndoDuringADragEndsIt_data()
{
    QTest::addColumn<bool>("anchorDragged");
    QTest::newRow("vertex") << false;
    QTest::newRow("anchor") << true;
}

// A vertex moved, then a drag during which Ctrl+Z is pressed: the undo (of
// the move, or of the anchor's drag, a step from its first move) ends the
// drag, and its release commits nothing, so the undone step stays to be
// redone and the body holds what the undo left.
void TestWindowEdits::anUndoDuringADragEndsIt()
{
    QFETCH(bool, anchorDragged);
    MainWindow *window = openWindow(m_project);
    QVERIFY(window);
    Driver driver(window);
    Element *body = window->model()->element(0);
    QUndoStack *stack = window->model()->undoStack();
    driver.drag(driver.polygon()->handles().at(0)->scenePos(), QPoint(6, 4));
    settle();
    QCOMPARE(stack->count(), 1);
    const GPolygonF moved = firstPolygon(body)->polygon();
    QVERIFY(moved != pentagon);

    const QPointF grip = anchorDragged ? driver.scene()->anchorItem()->scenePos()
                                       : driver.polygon()->handles().at(1)->scenePos();
    const QPoint from = driver.toView(grip);
    driver.mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    driver.mouse(QEvent::MouseMove, from + QPoint(8, 6), Qt::LeftButton);
    const int steps = stack->count();
    QCOMPARE(steps, anchorDragged ? 2 : 1);
    QTest::keyClick(driver.view()->viewport(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(stack->index(), steps - 1);
    settle();
    driver.mouse(QEvent::MouseMove, from + QPoint(16, 12), Qt::LeftButton);
    driver.mouse(QEvent::MouseButtonRelease, from + QPoint(16, 12), Qt::NoButton);
    settle();
    QCOMPARE(stack->count(), steps);
    QCOMPARE(stack->index(), steps - 1);
    QCOMPARE(body->anchorPointAbs(), anchor);
    QCOMPARE(firstPolygon(body)->polygon(), anchorDragged ? moved : pentagon);
}

void TestWindowEdits::undoOfAVertexCountChangeSelectsNoNeighbour_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<QPointF>("selected");
    QTest::newRow("vertex add") << true << QPointF(100, 60);
    QTest::newRow("vertex delete") << false << QPointF(50, 100);
}

// A vertex selected while another is added or deleted: undo and redo select
// that vertex or none, never the one that took its index.
void TestWindowEdits::undoOfAVertexCountChangeSelectsNoNeighbour()
{
    QFETCH(bool, add);
    QFETCH(QPointF, selected);
    MainWindow *window = openWindow(m_project);
    QVERIFY(window);
    Driver driver(window);
    QUndoStack *stack = window->model()->undoStack();
    driver.selectVertex(2);
    settle();
    if (add) {
        driver.click(QPointF(40, 24), Qt::ControlModifier);
    } else {
        driver.viewKey(Qt::Key_Delete);
        settle();
        driver.selectVertex(2);
    }
    settle();
    QCOMPARE(driver.selectedHandles(), QList<QPointF>({selected}));
    for (int time = 0; time < 2; ++time) {
        if (time == 0)
            stack->undo();
        else
            stack->redo();
        settle();
        for (const QPointF &point : driver.selectedHandles())
            QCOMPARE(point, selected);
    }
}

// A key as the user presses it: to the widget with the focus, shortcuts
// first.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    settle();
}

// A vertex added by Ctrl+click, undone and redone by the keys; the vertex
// clicked then is the one an arrow key moves, by one step.
void TestWindowEdits::anArrowAfterUndoAndRedoMovesTheClickedVertex()
{
    MainWindow *window = openWindow(m_project);
    QVERIFY(window);
    Driver driver(window);
    const QPointF added(40, 24);
    driver.click(added, Qt::ControlModifier);
    settle();
    driver.view()->setFocus();
    pressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(driver.polygon()->handles().size(), pentagon.size());
    pressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(driver.polygon()->handles().size(), pentagon.size() + 1);

    driver.selectVertex(2);
    pressKey(Qt::Key_Right);
    GPolygonF expected = pentagon;
    expected.insert(1, added);
    expected[2] += QPointF(1, 0);
    const auto *fixture
        = static_cast<FixturePolygon *>(window->model()->element(0)->fixtures().first());
    QCOMPARE(fixture->polygon(), expected);
    QCOMPARE(driver.selectedHandles(), QList<QPointF>({expected.at(2)}));
    QCOMPARE(window->model()->undoStack()->index(), 2);
}

void TestWindowEdits::undoAfterTypingShowsTheHeldValue_data()
{
    QTest::addColumn<bool>("global");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("undoneInTheField");
    QTest::newRow("Global value, canvas clicked, undo") << true << "ptm_ratio" << false;
    QTest::newRow("fixture value undone in the field, canvas clicked, undo")
        << false << "filter_groupIndex" << true;
}

// A value typed without Return, the canvas clicked as the user clicks, and
// Ctrl+Z there: the field shows the value the project holds, which is the
// saved one, and the project reads unmodified. Typing undone in the field
// first leaves nothing for the canvas's Ctrl+Z to undo.
void TestWindowEdits::undoAfterTypingShowsTheHeldValue()
{
    QFETCH(bool, global);
    QFETCH(QString, name);
    QFETCH(bool, undoneInTheField);
    MainWindow *window = openWindow(m_project);
    QVERIFY(window);
    Driver driver(window);
    ElementListModel *document = window->model();
    const QStringList originalProject = projectLines(document);
    QWidget *field = global ? driver.globalEditor(name) : driver.fixtureEditor(name);
    const QString before = shownValue(field);
    Driver::replaceText(field, QStringLiteral("40"));
    settle();
    QVERIFY(projectLines(document) != originalProject);
    if (undoneInTheField) {
        pressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(shownValue(field), before);
        QVERIFY(!window->isModified());
    }
    QTest::mouseClick(driver.view()->viewport(), Qt::LeftButton, {},
                      driver.toView(QPointF(190, 140)));
    settle();
    QCOMPARE(QApplication::focusWidget(), driver.view());
    pressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(shownValue(field), before);
    QCOMPARE(projectLines(document), originalProject);
    QVERIFY(!window->isModified());
}

// What the project holds, whatever the order of the bodies: an undone
// removal brings its body back last.
QStringList heldValues(ElementListModel *document)
{
    QStringList lines = projectLines(document);
    lines.sort();
    return lines;
}

QStringList TestWindowEdits::typedProject(const QString &kind, const Command &command,
                                          const QStringList &original)
{
    const QString key = kind + QLatin1Char('\n') + original.join(QLatin1Char('\n'));
    if (m_typedProjects.contains(key))
        return m_typedProjects.value(key);
    const OpenField open = openFields().value(kind);
    MainWindow *window = openIn(m_checker, m_project);
    if (!window)
        return {};
    Driver driver(window);
    command.prepare(driver);
    open.prepare(driver);
    settle();
    QWidget *field = open.field(driver);
    open.type(field);
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    m_typedProjects.insert(key, heldValues(window->model()));
    return m_typedProjects.value(key);
}

void TestWindowEdits::checkShowsTheProject(const Driver &driver)
{
    MainWindow *window = driver.window;
    ElementListModel *document = window->model();
    Element *shown = window->shapeEditor()->element();
    QVERIFY(shown);
    QVERIFY(document->indexFromItem(shown).isValid());
    const QStringList lines = viewLines(driver);

    const QString copy = m_dir->filePath(QStringLiteral("shown.vwb"));
    QVERIFY(ProjectFileWriter().writeFile(copy, document));
    QVERIFY(m_checker->openDocumentFile(copy));
    const Driver checker(m_checker);
    settle();
    checker.clickListRow(shown->name());
    QTRY_COMPARE(viewLines(checker), lines);
}

// Every open field crossed with every command the window registers, its
// document's undo and redo among them, plus a drop of files and presses on
// the canvas. A registered command the table cannot start, and one without
// an id, each make a failing row.
void TestWindowEdits::everyCommandFinishesTheOpenEditFirst_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("command");
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    MainWindow *window = openIn(m_rowWindow, writeProject(folder.path()));
    QVERIFY(window);
    QStringList unstarted;
    for (const QObject *owner :
         {static_cast<const QObject *>(window), static_cast<const QObject *>(window->model())}) {
        for (const GAction *command : CommandRegistry::commandsOf(owner))
            unstarted << command->objectName();
    }
    const QHash<QString, Command> table = commands(QString());
    for (const Command &command : table)
        unstarted.removeAll(command.id);
    unstarted.erase(std::remove_if(unstarted.begin(), unstarted.end(), isUncrossed),
                    unstarted.end());
    unstarted.removeDuplicates();
    for (const QString &id : qAsConst(unstarted))
        QTest::addRow("unstarted command \"%s\"", qPrintable(id)) << QString() << id;

    QStringList kinds = openFields().keys();
    kinds.sort();
    QStringList names = table.keys();
    names.sort();
    QList<QPair<QString, QString>> rows;
    for (const QString &kind : qAsConst(kinds)) {
        for (const QString &name : qAsConst(names)) {
            const QStringList only = table.value(name).onlyWith;
            if (only.isEmpty() || only.contains(kind))
                rows << qMakePair(kind, name);
        }
    }
    for (int row : sliceOf(rows.size())) {
        const QPair<QString, QString> &pair = rows.at(row);
        QTest::addRow("%s, %s", qPrintable(pair.first), qPrintable(pair.second))
            << pair.first << pair.second;
    }
}

// A field typed into and left open, then a command started as the user
// starts it, by a click on a button that takes no focus, in a menu or by a
// key that the field lets through: the
// typing is a step of its own before the command acts, the command makes its
// own steps after it, the window shows the project, and one undo of each
// command step leaves the typed value.
void TestWindowEdits::everyCommandFinishesTheOpenEditFirst()
{
    QFETCH(QString, kind);
    QFETCH(QString, command);
    const QHash<QString, Command> table = commands(m_dir->path());
    if (!table.contains(command))
        QFAIL(qPrintable(QStringLiteral("no row starts the command ") + command));
    const OpenField open = openFields().value(kind);
    const Command started = table.value(command);
    MainWindow *window = openIn(m_rowWindow, m_project);
    QVERIFY(window);
    Driver driver(window);
    ElementListModel *document = window->model();
    QUndoStack *stack = document->undoStack();
    started.prepare(driver);
    settle();
    const QStringList original = heldValues(document);
    const QStringList typed = typedProject(kind, started, original);
    QVERIFY(!typed.isEmpty());
    QVERIFY(typed != original);
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    settle();

    const int before = stack->index();
    open.prepare(driver);
    settle();
    const int steps = started.steps(driver);
    open.type(open.field(driver));
    settle();
    started.run(driver);
    if (QTest::currentTestFailed())
        return;
    settle();
    QCOMPARE(stack->index(), before + 1 + steps);
    const QStringList after = heldValues(document);
    if (steps > 0)
        QVERIFY(after != typed);
    started.verify(driver);
    if (QTest::currentTestFailed())
        return;
    checkShowsTheProject(driver);
    if (QTest::currentTestFailed())
        return;

    if (steps < 0) {
        QCOMPARE(after, original);
        stack->redo();
    } else {
        for (int step = 0; step < steps; ++step)
            stack->undo();
    }
    settle();
    QCOMPARE(heldValues(document), typed);
    stack->undo();
    settle();
    QCOMPARE(heldValues(document), original);
}

// The bodies, their fixtures and their vertices, counted: what a command
// that deletes one changes.
QList<int> shapeCounts(const ElementListModel *document)
{
    QList<int> counts {document->rowCount()};
    for (int row = 0; row < document->rowCount(); ++row) {
        const QList<Fixture *> fixtures = document->element(row)->fixtures();
        counts << fixtures.size();
        for (const Fixture *fixture : fixtures) {
            if (const auto *polygon = dynamic_cast<const FixturePolygon *>(fixture))
                counts << polygon->polygon().size();
        }
    }
    return counts;
}

// The text a field shows.
QString fieldText(const QWidget *field)
{
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(field))
        return spin->text();
    return field->property("text").toString();
}

void TestWindowEdits::aFieldsTextKeysEditOnlyItsText_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QKeySequence>("key");
    QStringList kinds = openFields().keys();
    kinds << QStringLiteral("filter");
    kinds.sort();
    const QList<QPair<const char *, QKeySequence>> keys = textEditingKeys();
    for (const QString &kind : qAsConst(kinds)) {
        for (const auto &key : keys)
            QTest::addRow("%s, %s", qPrintable(kind), key.first) << kind << key.second;
    }
}

// A field typed into, its cursor inside the text, and a key that edits
// text pressed, a key that is also a command's (a body's or a vertex's
// removal, a fixture's paste): the field's text changes, the field keeps
// the focus, and no body, fixture or vertex goes or comes.
void TestWindowEdits::aFieldsTextKeysEditOnlyItsText()
{
    QFETCH(QString, kind);
    QFETCH(QKeySequence, key);
    OpenField open = openFields().value(kind);
    if (kind == QLatin1String("filter"))
        open = {[](Driver &) {}, [](Driver &d) { return d.child<QWidget>("filterLineEdit"); },
                [](QWidget *field) {
                    field->setFocus();
                    QTest::keyClicks(field, QStringLiteral("sp"));
                }};
    MainWindow *window = openIn(m_rowWindow, m_project);
    QVERIFY(window);
    Driver driver(window);
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    // A copied fixture, for the paste command to take.
    driver.selectVertex(0);
    settle();
    QTest::keyClick(driver.view(), Qt::Key_C, Qt::ControlModifier);
    QApplication::clipboard()->setText(QStringLiteral("0"));
    open.prepare(driver);
    settle();
    open.type(open.field(driver));
    settle();
    QWidget *field = QApplication::focusWidget();
    QVERIFY(field);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Left);
    // Room for the pasted digit in a field that is full, the hex value's.
    if (key == QKeySequence(QKeySequence::Paste))
        QTest::keyClick(field, Qt::Key_Backspace);
    const QString typed = fieldText(field);
    const QList<int> counts = shapeCounts(window->model());

    QTest::keyClick(field, Qt::Key(key[0] & ~Qt::KeyboardModifierMask),
                    Qt::KeyboardModifiers(key[0] & Qt::KeyboardModifierMask));
    settle();
    QCOMPARE(QApplication::focusWidget(), field);
    QVERIFY2(fieldText(field) != typed, qPrintable(fieldText(field)));
    QCOMPARE(shapeCounts(window->model()), counts);
}

// Names a widget or an action for a failure message.
QString described(const QObject *object)
{
    QString name = object->objectName();
    if (const auto *action = qobject_cast<const QAction *>(object))
        name += QLatin1Char(' ') + action->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(object))
        name += QLatin1Char(' ') + button->text();
    const QObject *parent = object->parent();
    return QString::fromLatin1(object->metaObject()->className()) + QLatin1Char(' ') + name
        + QStringLiteral(" in ") + (parent ? parent->objectName() : QString());
}

// The entries of a menu and of its submenus.
QList<QAction *> menuEntries(const QMenu *menu)
{
    QList<QAction *> entries;
    for (QAction *action : menu->actions()) {
        if (action->menu())
            entries << menuEntries(action->menu());
        else if (!action->isSeparator())
            entries << action;
    }
    return entries;
}

// Every button the window shows, every entry of its menus and every key it
// answers starts a registered command, so it passes the gate; a value's own
// boxes and a field's own keys are no commands.
void TestWindowEdits::everyButtonAndKeyIsARegisteredCommand()
{
    MainWindow *window = openWindow(m_project);
    QVERIFY(window);
    // A second polygon: the vertex menu's commands stay one of each.
    Driver(window).clickButton("addPolygonButton");
    settle();
    Driver(window).selectVertex(0);
    settle();
    const QList<GAction *> registered = CommandRegistry::commands();
    const auto isCommand = [&registered](const QAction *action) {
        const auto *command = qobject_cast<const GAction *>(action);
        return command && registered.contains(const_cast<GAction *>(command))
            && !command->objectName().isEmpty();
    };

    QStringList strays;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets << window;
    // The tool bar's overflow button only opens a menu of the bar's commands.
    const QString overflow = QStringLiteral("qt_toolbar_ext_button");
    for (QWidget *widget : qAsConst(widgets)) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (button && button->isVisibleTo(window) && !qobject_cast<QCheckBox *>(button)
            && !qobject_cast<QRadioButton *>(button) && button->objectName() != overflow) {
            const QList<QAction *> actions = button->actions();
            if (std::none_of(actions.begin(), actions.end(), isCommand))
                strays << described(button);
        }
        for (const QAction *action : widget->actions()) {
            if (!action->shortcuts().isEmpty() && !isCommand(action))
                strays << described(action);
        }
    }
    for (const QAction *entry : window->menuBar()->actions()) {
        if (!entry->menu())
            continue;
        for (const QAction *action : menuEntries(entry->menu())) {
            if (!isCommand(action))
                strays << described(action);
        }
    }
    for (const QShortcut *shortcut : window->findChildren<QShortcut *>()) {
        if (shortcut->context() != Qt::WidgetShortcut)
            strays << described(shortcut);
    }
    QVERIFY2(strays.isEmpty(), qPrintable(strays.join(QStringLiteral("; "))));
    // One command per id: a lookup finds the command a button or key starts.
    for (const QObject *owner :
         {static_cast<const QObject *>(window), static_cast<const QObject *>(window->model())})
        QCOMPARE(CommandRegistry::repeatedIds(owner), QStringList());
    for (const char *id : {"Shape.DeleteVertex", "Shape.AddVertex"})
        QVERIFY2(CommandRegistry::command(window, QLatin1String(id)), id);
}

// Sprite files dropped a little too high, on the filter field, are refused:
// the filter keeps its text and the list its rows, and the typed vertex
// stays a step of its own.
void TestWindowEdits::theFilterRefusesDroppedFiles()
{
    MainWindow *window = openWindowWithTypedVertex();
    QVERIFY(window);
    Driver driver(window);
    auto *filter = driver.child<QLineEdit>("filterLineEdit");
    const QString sprite = DocumentTestSupport::writeImage(
        m_dir->filePath(QStringLiteral("dropped.png")), QSize(30, 20));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(sprite)});
    data.setText(sprite);
    QDragEnterEvent enter(filter->rect().center(), Qt::CopyAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(filter, &enter);
    QVERIFY(!enter.isAccepted());
    dropFiles(filter, {sprite});
    settle();
    QVERIFY(filter->text().isEmpty());
    QCOMPARE(driver.bodyList()->model()->rowCount(), 2);
    QCOMPARE(window->model()->undoStack()->index(), 1);
    QCOMPARE(firstPolygon(window->model()->element(0))->polygon().at(0).x(), 15.0);
}

void TestWindowEdits::theFirstKeyAfterAProjectOpensActsOnTheList_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("rows");
    QTest::newRow("Ctrl+D clones the body") << int(Qt::Key_D) << int(Qt::ControlModifier) << 3;
    QTest::newRow("Delete removes the body") << int(Qt::Key_Delete) << int(Qt::NoModifier) << 1;
}

// A project opened in a window of its own: the keyboard is in the Sprites
// list, so that the list's commands act on the first key, not the filter.
void TestWindowEdits::theFirstKeyAfterAProjectOpensActsOnTheList()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, rows);
    MainWindow *window = openWindow(m_project);
    QVERIFY(window);
    Driver driver(window);
    QCOMPARE(window->model()->rowCount(), 2);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(driver.bodyList()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    settle();
    QCOMPARE(window->model()->rowCount(), rows);
    QVERIFY(driver.child<QLineEdit>("filterLineEdit")->text().isEmpty());
}

VELTRANE_TEST_APPLICATION_MAIN(TestWindowEdits)

#include "tst_windowedits.moc"
