#pragma once

// Drives a document window with synthetic events on its widgets, and reads
// what its project holds: shared by the window's edit tests.

#include "childof.h"
#include "commandregistry.h"
#include "documenttestsupport.h"
#include "elementlistmodel.h"
#include "exporterregistry.h"
#include "fixturecircle.h"
#include "fixtureeditorscene.h"
#include "fixturepolygon.h"
#include "gaction.h"
#include "gbiteditor.h"
#include "genericbitfield.h"
#include "genericparameter.h"
#include "genericparameterhelper.h"
#include "genericsettingsfield.h"
#include "gfiledialog.h"
#include "mainwindow.h"
#include "projectfilewriter.h"
#include "shapecircle.h"
#include "shapecirclehandle.h"
#include "shapeeditor.h"
#include "shapehandle.h"
#include "shapepolygon.h"
#include "sidebar.h"
#include "windowtestsupport.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QGraphicsView>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

const QString exporterName = QStringLiteral("box2d-json");
const GPolygonF pentagon(QVector<QPointF> {QPointF(20, 20), QPointF(80, 20), QPointF(100, 60),
                                           QPointF(50, 100), QPointF(0, 60)});
const QPointF circleCenter(150, 110);
const double circleRadius = 20;
const QPointF anchor(180, 30);
// The bodies of the project, as the list names them.
const QString spriteBody = QStringLiteral("sprite");
const QString treeBody = QStringLiteral("tree");
// In image pixels, y down: what the tracer finds.
const QRect opaqueArea(120, 10, 40, 30);

inline QString number(double value)
{
    return QString::number(value, 'g', 10);
}

inline QString pointText(const QPointF &point)
{
    return QStringLiteral("(%1,%2)").arg(number(point.x()), number(point.y()));
}

inline QString variantText(const QVariant &value)
{
    QString text;
    QDebug(&text).nospace() << value;
    return text;
}

// A stored value equal to its default counts as none: an undo may store
// the default that the change replaced.
inline void appendValues(QStringList &lines, const QString &owner,
                         const GenericDataProvider *provider)
{
    const QHash<QString, QVariant> values = provider->values();
    QStringList keys = values.keys();
    keys.sort();
    for (const QString &key : qAsConst(keys)) {
        const QVariant value = values.value(key);
        if (value != provider->defaultValue(key))
            lines << owner + QLatin1Char(' ') + key + QLatin1Char('=') + variantText(value);
    }
}

// What the project holds, line by line.
inline QStringList projectLines(ElementListModel *document)
{
    QStringList lines {QStringLiteral("exporter ") + document->exporterName(),
                       QStringLiteral("document target ") + document->exportFileName()};
    appendValues(lines, QStringLiteral("document"), document);
    for (int row = 0; row < document->rowCount(); ++row) {
        Element *body = document->element(row);
        const QString name = QStringLiteral("body ") + body->name();
        lines << name + QStringLiteral(" anchor ") + pointText(body->anchorPointAbs());
        lines << name + QStringLiteral(" sprites ")
                + body->imageFileNames().join(QLatin1Char(' ')) + QStringLiteral(" showing ")
                + body->currentImageName();
        appendValues(lines, name, body);
        const QList<Fixture *> fixtures = body->fixtures();
        for (int index = 0; index < fixtures.size(); ++index) {
            const QString owner = name + QStringLiteral(" fixture ") + QString::number(index);
            if (auto *polygon = dynamic_cast<FixturePolygon *>(fixtures.at(index))) {
                QStringList points;
                for (const QPointF &point : polygon->polygon())
                    points << pointText(point);
                lines << owner + QStringLiteral(" polygon ") + points.join(QLatin1Char(' '));
            } else if (auto *circle = dynamic_cast<FixtureCircle *>(fixtures.at(index))) {
                lines << owner + QStringLiteral(" circle ") + pointText(circle->center())
                        + QLatin1Char(' ') + number(circle->radius());
            }
            appendValues(lines, owner, fixtures.at(index));
        }
    }
    return lines;
}

// What a parameter editor shows.
inline QString shownValue(QWidget *editor)
{
    if (auto *bits = qobject_cast<GenericBitField *>(editor)) {
        QStringList parts;
        for (int bit = 0; bit < bits->bitCount(); ++bit)
            parts << bits->bitNameEdit(bit)->text();
        for (int row = 0; row < bits->rowCount(); ++row)
            parts << bits->hexEdit(row)->text();
        return parts.join(QLatin1Char(','));
    }
    if (auto *box = qobject_cast<QCheckBox *>(editor))
        return box->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->currentText();
    if (auto *spinBox = qobject_cast<QAbstractSpinBox *>(editor))
        return spinBox->text();
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        return edit->text();
    return QStringLiteral("?");
}

// Queued rebuilds and refreshes run out before anything is read.
inline void settle()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The project every test starts from, written into the folder: a sprite
// with a pentagon, a circle and an anchor, and a tree; empty on failure.
inline QString writeProject(const QString &folder, const QString &exporter = exporterName)
{
    ElementListModel document;
    document.setExporter(ExporterRegistry::instance()->find(exporter));
    const QString sprite = QDir(folder).filePath(QStringLiteral("sprite.png"));
    QImage image(200, 150, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(opaqueArea, Qt::black);
    if (!image.save(sprite))
        return QString();
    const QString second = QDir(folder).filePath(QStringLiteral("second.png"));
    DocumentTestSupport::writeImage(second, QSize(50, 40));
    document.addImageFile(sprite);
    Element *body = document.element(0);
    body->addImageFileNameDirect(ProjectPath::fitted(second));
    body->setAnchorPointAbs(RangedPoint::fitted(anchor));
    auto *polygon = new FixturePolygon(body);
    polygon->setPolygon(RangedPolygon::fitted(pentagon));
    body->insertFixture(polygon);
    auto *circle = new FixtureCircle(body);
    circle->setCircle(RangedCircle::fitted(GCircle(circleCenter, circleRadius)));
    body->insertFixture(circle);
    document.addImageFile(DocumentTestSupport::writeImage(
        QDir(folder).filePath(treeBody + QStringLiteral(".png")), QSize(60, 50)));
    const QString project = QDir(folder).filePath(QStringLiteral("edits.vwb"));
    return ProjectFileWriter().writeFile(project, &document) ? project : QString();
}

// Files dragged from a file manager, which offers their paths as text too,
// and dropped on the middle of the target.
inline void dropFiles(QWidget *target, const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    QMimeData data;
    data.setUrls(urls);
    data.setText(paths.join(QLatin1Char('\n')));
    dropData(target, target->rect().center(), data);
}

// Drives one document window with synthetic events on its widgets.
class Driver
{
public:
    explicit Driver(MainWindow *window) : window(window) { }

    FixtureEditorScene *scene() const { return window->shapeEditor()->scene(); }
    QGraphicsView *view() const { return childOf<QGraphicsView>(window, "graphicsView"); }
    template<class T> T *child(const char *name) const { return childOf<T>(window, name); }

    ShapePolygon *polygon() const { return firstShape<ShapePolygon>(); }
    ShapeCircle *circle() const { return firstShape<ShapeCircle>(); }
    template<class S> S *firstShape() const
    {
        for (Shape *shape : scene()->shapes()) {
            if (auto *found = qobject_cast<S *>(shape))
                return found;
        }
        qFatal("no shape of that kind");
        return nullptr;
    }

    QPoint toView(const QPointF &scenePoint) const { return view()->mapFromScene(scenePoint); }

    void mouse(QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QWidget *viewport = view()->viewport();
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, modifiers);
        QApplication::sendEvent(viewport, &event);
    }

    void click(const QPointF &scenePoint, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        drag(scenePoint, QPoint(), modifiers);
    }

    // By view pixels; a click without offset.
    void drag(const QPointF &scenePoint, const QPoint &offset,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        const QPoint from = toView(scenePoint);
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        if (!offset.isNull()) {
            mouse(QEvent::MouseMove, from + offset / 2, Qt::LeftButton, modifiers);
            mouse(QEvent::MouseMove, from + offset, Qt::LeftButton, modifiers);
        }
        mouse(QEvent::MouseButtonRelease, from + offset, Qt::NoButton, modifiers);
    }

    void viewKey(Qt::Key key) const
    {
        view()->setFocus();
        QTest::keyClick(view()->viewport(), key);
    }

    // Replaces the text and leaves the field open.
    static void replaceText(QWidget *field, const QString &text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // Replaces the text and presses Return.
    static void typeInto(QWidget *field, const QString &text)
    {
        replaceText(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    QWidget *parameterEditor(const GenericSettingsField *field, const QString &name) const
    {
        for (GenericParameterHelper *editor : field->editors()) {
            if (editor->parameter()->name() == name)
                return dynamic_cast<QWidget *>(editor);
            if (auto *bits = dynamic_cast<GenericBitField *>(editor)) {
                for (GenericParameter *row : bits->rowParameters()) {
                    if (row->name() == name)
                        return bits;
                }
            }
        }
        qFatal("no editor %s", qPrintable(name));
        return nullptr;
    }
    QWidget *globalEditor(const QString &name) const
    {
        return parameterEditor(window->sideBar()->globalSettingsField(), name);
    }
    QWidget *bodyEditor(const QString &name) const
    {
        return parameterEditor(window->sideBar()->bodySettingsField(), name);
    }
    QWidget *fixtureEditor(const QString &name) const
    {
        return parameterEditor(window->sideBar()->fixtureSettingsField(), name);
    }
    GBitEditor *categoryBits() const
    {
        return qobject_cast<GBitEditor *>(fixtureEditor(QStringLiteral("filter_categoryBits")));
    }
    QLineEdit *categoryNameEdit(int bit) const { return categoryBits()->bitNameEdit(bit); }

    void selectVertex(int index) const { click(polygon()->handles().at(index)->scenePos()); }
    void selectRadius() const
    {
        click(circleCenter);
        settle();
        click(circle()->radiusHandle()->scenePos());
    }
    // The scene points of the selected handles.
    QList<QPointF> selectedHandles() const
    {
        QList<QPointF> points;
        for (QGraphicsItem *item : scene()->selectedItems())
            points << item->scenePos();
        return points;
    }

    void clickButton(const char *name) const
    {
        QTest::mouseClick(child<QToolButton>(name), Qt::LeftButton);
    }

    // The shown button of the owner's command of the id, clicked; false when
    // there is none. The mouse on its way there ends a status message,
    // which hides the status bar's buttons while it shows.
    bool clickCommand(const QObject *owner, const QString &id) const
    {
        window->statusBar()->clearMessage();
        GAction *command = CommandRegistry::command(owner, id);
        const QList<QWidget *> widgets
            = command ? command->associatedWidgets() : QList<QWidget *>();
        for (QWidget *widget : widgets) {
            auto *button = qobject_cast<QAbstractButton *>(widget);
            if (button && button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
                return true;
            }
        }
        return false;
    }

    // Image files dropped on the list from a file manager.
    void dropOnList(const QStringList &paths) const { dropFiles(bodyList()->viewport(), paths); }

    // A drag as the user makes it: the press takes the focus, and the event
    // loop runs after it, as it does before the mouse moves on.
    void dragSlowly(const QPointF &scenePoint, const QPoint &offset) const
    {
        const QPoint from = toView(scenePoint);
        QTest::mousePress(view()->viewport(), Qt::LeftButton, {}, from);
        settleEvents();
        mouse(QEvent::MouseMove, from + offset / 2, Qt::LeftButton);
        mouse(QEvent::MouseMove, from + offset, Qt::LeftButton);
        QTest::mouseRelease(view()->viewport(), Qt::LeftButton, {}, from + offset);
    }
    static void settleEvents()
    {
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // A button of the window's tool bar, by its action's text without "&".
    void clickToolBarButton(const QString &text) const
    {
        auto *bar = window->findChild<QToolBar *>();
        for (QAction *action : bar->actions()) {
            if (action->text().remove(QLatin1Char('&')) == text) {
                QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
                return;
            }
        }
        qFatal("no tool bar button %s", qPrintable(text));
    }

    // An entry of a menu by the start of its text, clicked in the opened
    // menu when it is offered; false, and the menu closed, when not.
    bool clickEditMenu(const QString &start) const
    {
        return clickMenu(QStringLiteral("&Edit"), start);
    }
    bool clickMenu(const QString &title, const QString &start) const
    {
        QMenu *menu = nullptr;
        for (QAction *entry : window->menuBar()->actions()) {
            if (entry->menu() && entry->text() == title)
                menu = entry->menu();
        }
        if (!menu)
            qFatal("no menu %s", qPrintable(title));
        menu->popup(window->mapToGlobal(QPoint(20, 20)));
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
            qFatal("the menu does not open");
        for (QAction *action : menu->actions()) {
            if (!action->text().startsWith(start))
                continue;
            const bool offered = action->isEnabled();
            if (offered)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            else
                menu->close();
            if (!QTest::qWaitFor([menu] { return !menu->isVisible(); }))
                qFatal("the menu stays open");
            return offered;
        }
        qFatal("no menu entry %s", qPrintable(start));
        return false;
    }

    QListView *bodyList() const { return child<QListView>("elementList"); }
    QModelIndex listRow(const QString &name) const
    {
        const QAbstractItemModel *rows = bodyList()->model();
        for (int row = 0; row < rows->rowCount(); ++row) {
            if (rows->index(row, 0).data().toString() == name)
                return rows->index(row, 0);
        }
        return QModelIndex();
    }
    void clickListRow(const QString &name) const
    {
        const QModelIndex row = listRow(name);
        QVERIFY2(row.isValid(), qPrintable(name));
        QTest::mouseClick(bodyList()->viewport(), Qt::LeftButton, {},
                          bodyList()->visualRect(row).center());
    }

    // Writes an image and adds it through the image box's open dialog.
    void addImage(const QString &image, const QSize &size) const
    {
        DocumentTestSupport::writeImage(image, size);
        GFileDialog::setRunner([image](const GFileDialog::Request &) {
            return std::optional<QStringList>(QStringList {image});
        });
        clickButton("loadImageButton");
    }

    MainWindow *window;
};

// Text dragged from another program and dropped at the end of the field,
// or at its start, which keeps the focus where it was.
inline void dropText(QWidget *target, const QString &text, bool atStart = false)
{
    QMimeData data;
    data.setText(text);
    dropData(target, QPoint(atStart ? 2 : target->width() - 4, target->height() / 2), data);
}

inline FixturePolygon *firstPolygon(Element *body)
{
    return dynamic_cast<FixturePolygon *>(body->fixtures().at(0));
}

inline FixtureCircle *firstCircle(Element *body)
{
    return dynamic_cast<FixtureCircle *>(body->fixtures().at(1));
}

// The rows of the table: with VELTRANE_TABLE_SLICE set to "i/n", only every
// n-th row from the i-th, so that several runs share the table.
inline QList<int> sliceOf(int rows)
{
    const QStringList slice = qEnvironmentVariable("VELTRANE_TABLE_SLICE").split(QLatin1Char('/'));
    const int count = slice.size() == 2 ? qMax(1, slice.at(1).toInt()) : 1;
    const int first = slice.size() == 2 ? slice.at(0).toInt() : 0;
    QList<int> kept;
    for (int row = first; row < rows; row += count)
        kept << row;
    return kept;
}
