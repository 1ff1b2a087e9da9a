/*
 * Writes a tab-separated description of the visible windows to a file, from which a test can learn
 * where to click and what is shown. A timer drives write(), which has describeScreen build the
 * whole report anew. describeWindow adds a line for each reported widget and passes menus, item
 * views and shape editors to functions that append their own lines to the same list. Positions
 * pass through onScreen and free texts through field. The file is touched only when the report
 * differs from the last one saved.
 */
#include "widgetgeometryreport.h"

#include "element.h"
#include "fixtureeditorscene.h"
#include "fixturepolygon.h"
#include "savefile.h"
#include "shapeeditor.h"
#include "shapepolygon.h"
#include "theme.h"

#include <QAbstractButton>
#include <QAbstractGraphicsShapeItem>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPolygonF>
#include <QStringList>

namespace {

// Also roughly the longest time a change on the screen goes unreported while the event loop is
// free.
const int reportIntervalMs = 100;
// Rows further down than this are not looked at: a test clicks what it sees.
const int mostRowsReported = 200;

// Tabs separate the fields and line breaks the lines, so either inside a text would shift what a
// reader parses. Each becomes one space; the parameter is a copy, so the caller's string is
// unchanged.
QString field(QString text)
{
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
}

// The result already holds its tabs, so a single placeholder in a caller's format fills four
// columns: x, y, width and height.
QString rectFields(const QRect &rect)
{
    return QStringLiteral("%1\t%2\t%3\t%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// Qt places widgets in device-independent pixels; X events land on the
// screen's own pixels, which differ under high-DPI scaling.
QPoint onScreen(const QWidget *widget, const QPoint &local)
{
    // Scaled in floating point and rounded last: the global point (101, 50) at a ratio of 1.5
    // becomes (151.5, 75) and is reported as (152, 75).
    return QPointF(QPointF(widget->mapToGlobal(local)) * widget->devicePixelRatioF()).toPoint();
}

QRect onScreen(const QWidget *widget, const QRect &local)
{
    // The size is scaled and rounded on its own, apart from the corner: 33 x 20 at 1.5 gives 50 x
    // 30.
    return QRect(onScreen(widget, local.topLeft()),
                 QSizeF(QSizeF(local.size()) * widget->devicePixelRatioF()).toSize());
}

QRect globalRect(const QWidget *widget)
{
    return onScreen(widget, widget->rect());
}

// What the widget shows a user, for the kinds a test reads or types into.
QString shownText(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    // A checkable button carries its state behind its text, as in "Snap [x]" or "Snap [ ]". A "&"
    // in the text is kept, unlike in the action lines.
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->isCheckable()
            ? button->text() + (button->isChecked() ? QLatin1String(" [x]") : QLatin1String(" [ ]"))
            : button->text();
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (const auto *spinBox = qobject_cast<const QAbstractSpinBox *>(widget))
        return spinBox->text();
    if (const auto *comboBox = qobject_cast<const QComboBox *>(widget))
        return comboBox->currentText();
    // Other kinds still get their line, with an empty last field.
    return QString();
}

// The listed kinds are reported even without a name; anything else needs an object name. A widget
// left out loses its extra lines too, but its children are still examined, because describeWindow
// searches recursively.
bool isReported(const QWidget *widget)
{
    return !widget->objectName().isEmpty() || qobject_cast<const QLabel *>(widget)
        || qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QAbstractItemView *>(widget)
        || qobject_cast<const QMenuBar *>(widget);
}

void describeRows(const QAbstractItemView *view, QStringList &lines)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return;
    // visualRect answers in the viewport's coordinates, so both the visibility test and the
    // mapping to the screen use the viewport, not the view.
    const QRect viewport = view->viewport()->rect();
    // Only column 0 of the top-level rows is read; children in a tree are not visited.
    for (int row = 0; row < model->rowCount() && row < mostRowsReported; ++row) {
        const QModelIndex index = model->index(row, 0);
        const QRect rect = view->visualRect(index);
        // A row partly in view is reported with its whole rectangle. In a viewport 100 high, a row
        // at y = 90 with a height of 24 has its middle at 102, outside the view.
        if (!rect.isValid() || !viewport.intersects(rect))
            continue;
        lines << QStringLiteral("row\t%1\t%2\t%3")
                     .arg(field(view->objectName()), field(index.data().toString()),
                          rectFields(onScreen(view->viewport(), rect)));
    }
}

// The body shown and its number of shapes; then the vertices of the
// current polygon: where they are on the screen and what the document holds
// for them, in the same order.
void describeShapeEditor(const ShapeEditor *editor, QStringList &lines)
{
    const FixtureEditorScene *scene = editor->scene();
    // Written even when no polygon is current, with an empty name or a count of 0 where the body
    // or the scene is missing.
    lines << QStringLiteral("shown\t%1\t%2")
                 .arg(field(editor->element() ? editor->element()->name() : QString()))
                 .arg(scene ? scene->shapes().size() : 0);
    // The cast accepts null, so a missing scene, no current shape and a shape of another kind all
    // end at the test below.
    const auto *polygon
        = qobject_cast<const ShapePolygon *>(scene ? scene->currentShape() : nullptr);
    const auto *view = editor->findChild<QGraphicsView *>();
    if (!polygon || !view)
        return;
    const auto *fixture = dynamic_cast<const FixturePolygon *>(polygon->fixture());
    const QAbstractGraphicsShapeItem *item = polygon->graphicsItem();
    const auto *outline = dynamic_cast<const QGraphicsPolygonItem *>(item);
    if (!fixture || !outline)
        return;
    // The points go from the item to the scene here, and in the loop from the scene to the
    // viewport and on to the screen.
    const QPolygonF shown = outline->mapToScene(outline->polygon());
    const GPolygonF stored = fixture->polygon();
    // Both counts are written because the outline and the document may differ in length.
    lines << QStringLiteral("polygon\t%1\t%2\t%3")
                 .arg(field(fixture->element() ? fixture->element()->name() : QString()))
                 .arg(shown.size())
                 .arg(stored.size());
    for (int i = 0; i < shown.size(); ++i) {
        const QPoint position = onScreen(view->viewport(), view->mapFromScene(shown.at(i)));
        // A vertex the document does not hold is given as (0, 0). With 5 shown and 4 stored, that
        // is vertex 4, which the counts in the polygon line reveal.
        const QPointF document = i < stored.size() ? stored.at(i) : QPointF();
        // Seventeen significant digits are enough for a reader to get the same double back.
        lines << QStringLiteral("vertex\t%1\t%2\t%3\t%4\t%5")
                     .arg(i)
                     .arg(position.x())
                     .arg(position.y())
                     .arg(document.x(), 0, 'g', 17)
                     .arg(document.y(), 0, 'g', 17);
    }
}

// The entries of a menu or a menu bar, "&" left out of their texts.
void describeActions(const QWidget *menu, QStringList &lines)
{
    // Called for every reported widget, so anything that is neither a menu nor a menu bar leaves
    // at once.
    const auto *popup = qobject_cast<const QMenu *>(menu);
    const auto *bar = qobject_cast<const QMenuBar *>(menu);
    if (!popup && !bar)
        return;
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        // actionGeometry is relative to the menu itself, hence the mapping through the menu below.
        const QRect rect = popup ? popup->actionGeometry(action) : bar->actionGeometry(action);
        lines << QStringLiteral("action\t%1\t%2\t%3")
                     .arg(field(action->text().remove(QLatin1Char('&'))),
                          rectFields(onScreen(menu, rect)))
                     .arg(action->isEnabled() ? 1 : 0);
    }
}

void describeWindow(QWidget *window, QStringList &lines)
{
    lines << QStringLiteral("window\t%1\t%2\t%3\t%4\t%5\t%6")
                 .arg(QLatin1String(window->metaObject()->className()), field(window->objectName()),
                      field(window->windowTitle()), rectFields(globalRect(window)))
                 .arg(window->isActiveWindow() ? 1 : 0)
                 .arg(window->isModal() ? 1 : 0);
    // An open popup menu is a top-level window of its own, so its entries are found here; a menu
    // bar is a child and is handled in the loop.
    describeActions(window, lines);
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (QWidget *widget : children) {
        if (!widget->isVisible() || !isReported(widget))
            continue;
        // All the fields go in through one arg call, so a "%1" inside a widget's text is not taken
        // for a placeholder.
        lines << QStringLiteral("widget\t%1\t%2\t%3\t%4")
                     .arg(QLatin1String(widget->metaObject()->className()),
                          field(widget->objectName()), rectFields(globalRect(widget)),
                          field(shownText(widget)));
        describeActions(widget, lines);
        if (const auto *view = qobject_cast<const QAbstractItemView *>(widget))
            describeRows(view, lines);
        if (const auto *editor = qobject_cast<const ShapeEditor *>(widget))
            describeShapeEditor(editor, lines);
    }
}

// The report as it stands: tab-separated lines, "end" last.
QByteArray describeScreen()
{
    QStringList lines;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible())
            describeWindow(window, lines);
    }
    if (const QWidget *focus = QApplication::focusWidget())
        lines << QStringLiteral("focus\t%1\t%2")
                     .arg(QLatin1String(focus->metaObject()->className()),
                          field(focus->objectName()));
    lines << QStringLiteral("scheme\t%1")
                 .arg(themeIsDark() ? QLatin1String("dark") : QLatin1String("light"));
    // Lets a reader tell a complete report from one cut short.
    lines << QStringLiteral("end");
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

} // namespace

const char *WidgetGeometryReport::variableName()
{
    return "VELTRANE_WIDGET_REPORT";
}

WidgetGeometryReport::WidgetGeometryReport(const QString &path, QObject *parent)
    : QObject(parent), m_path(path)
{
    connect(&m_timer, &QTimer::timeout, this, &WidgetGeometryReport::write);
    m_timer.start(reportIntervalMs);
    // Gives the first report at once instead of after the first interval.
    write();
}

void WidgetGeometryReport::write()
{
    const QByteArray report = describeScreen();
    // An unchanged screen costs the comparison but no file access.
    if (report == m_written)
        return;
    SaveFile file(m_path);
    // Remembered only after opening, writing in full and committing have all succeeded; after a
    // failure the next tick tries again, even if the screen has not changed.
    if (file.open(QIODevice::WriteOnly) && file.write(report) == report.size() && file.commit())
        m_written = report;
}
