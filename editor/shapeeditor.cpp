/*
 * Builds the fixture panel's widgets in code and carries values both ways between the coordinate
 * fields and the active handle. A new body brings a new editing scene; the scene reports which
 * handle becomes active, and that handle then reports its positions back for display. In the other
 * direction an edited text moves the handle first, and the scene then commits the moved handle
 * under the number of the open edit. Scene and active handle can both be null, so the commands
 * check before they act. A tool button and its keys share one action, which is why texts, icons
 * and the enabled state are set on the action and not on the button.
 */
#include "shapeeditor.h"

#include "brvicons.h"
#include "coordinaterange.h"
#include "dropendsedit.h"
#include "editorgraphicsview.h"
#include "element.h"
#include "elementlistmodel.h"
#include "exporter.h"
#include "fixtureeditorscene.h"
#include "gaction.h"
#include "gpolygonf.h"
#include "grecentfilewidget.h"
#include "iconhelpers.h"
#include "numbertext.h"
#include "shapecirclehandle.h"
#include "shapehandle.h"
#include "showntext.h"
#include "theme.h"
#include "tracerdialog.h"
#include "zoomwidget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Plain pointers for access only: the widgets belong to their Qt parents. They therefore outlive
// this struct, which goes with the panel's members, while the widgets are deleted later in the
// QWidget destructor.
struct ShapeEditor::Ui
{
    QVBoxLayout *verticalLayout;
    QWidget *toolbar;
    QHBoxLayout *horizontalLayout;
    QToolButton *addCircleButton;
    QToolButton *addRectangleButton;
    QToolButton *addPolygonButton;
    QToolButton *tracerButton;
    QToolButton *copyButton;
    QToolButton *pasteButton;
    QToolButton *deleteButton;
    QToolButton *flipHorizontally;
    QToolButton *flipVertically;
    QToolButton *rotate;
    QLabel *vertexXLabel;
    QLineEdit *vertexXLineEdit;
    QLabel *vertexYLabel;
    QLineEdit *vertexYLineEdit;
    QStackedWidget *stackedWidget;
    GRecentFileWidget *recentFilesPage;
    EditorGraphicsView *graphicsView;

    // The tool buttons in form order.
    QList<QToolButton *> buttons() const
    {
        // The order must match buttonIcons entry by entry, since setUpIcons pairs the two lists by
        // index. It is not what places the buttons in the tool bar; setupUi does that.
        return {addCircleButton, addRectangleButton, addPolygonButton, tracerButton,   copyButton,
                pasteButton,     deleteButton,       flipHorizontally, flipVertically, rotate};
    }
};

namespace {

const QSize iconSize(24, 24);
const QSize buttonSize(34, 34);
const int fieldMaximumWidth = 80;
const QColor viewBackground(128, 128, 128);

// One icon for each entry of Ui::buttons(), in the same order: index 0 is the circle button, index
// 9 the rotate button. A button added there without an icon here would read past the end of this
// list.
const QList<QString> buttonIcons {
    QStringLiteral(":brv_icons/toolbar/add-circle.svg"),
    QStringLiteral(":brv_icons/toolbar/add-rectangle.svg"),
    QStringLiteral(":brv_icons/toolbar/add-polygon.svg"),
    QStringLiteral(":brv_icons/toolbar/magic-wand.svg"),
    QStringLiteral(":brv_icons/toolbar/copy.svg"),
    QStringLiteral(":brv_icons/toolbar/paste.svg"),
    QStringLiteral(":brv_icons/toolbar/delete.svg"),
    QStringLiteral(":brv_icons/toolbar/flip-horizontal.svg"),
    QStringLiteral(":brv_icons/toolbar/flip-vertical.svg"),
    QStringLiteral(":brv_icons/toolbar/rotate.svg"),
};

// The polygon the add button places in the middle of the visible area.
GPolygonF defaultTriangle()
{
    // A right triangle with legs of 40 and its right angle at (0, 40). With y pointing up the
    // points run counter-clockwise: the shoelace sum is 40 * 40 - 0 * 40 = 1600, so the signed
    // area is +800.
    GPolygonF triangle;
    triangle << QPointF(0, 0) << QPointF(40, 40) << QPointF(0, 40);
    return triangle;
}

// A tool button whose click first triggers its action, as every command of
// the window starts: the action ends the open edit, then clicked() runs the
// command's slot.
QToolButton *toolButton(const char *objectName, const char *commandId, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    // For a button served by an on_<name>_clicked slot this name makes the connection, through
    // connectSlotsByName, so it must equal the name inside the slot.
    button->setObjectName(QLatin1String(objectName));
    button->setIconSize(iconSize);
    auto *command = new GAction(button);
    command->setObjectName(QLatin1String(commandId));
    // From here on the button takes its text, icon, tips, enabled and checkable state from the
    // action, so later changes to these go to defaultAction().
    button->setDefaultAction(command);
    return button;
}

QLineEdit *coordinateField(const char *objectName, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    // The name links the field to its on_<name>_textEdited and on_<name>_editingFinished slots.
    field->setObjectName(QLatin1String(objectName));
    field->setMinimumSize(0, 0);
    field->setMaximumSize(fieldMaximumWidth, QWIDGETSIZE_MAX);
    return field;
}

QLabel *fieldLabel(const char *objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    return label;
}

QSpacerItem *toolSpacer()
{
    // The Maximum policy makes 60 the upper limit, so the gap shrinks first when the panel is
    // narrow. The layout it is added to owns it.
    return new QSpacerItem(60, 20, QSizePolicy::Maximum, QSizePolicy::Minimum);
}

QString translated(const char *text)
{
    // The context is spelled out because a free function has no tr() of the class; it must stay
    // the class name for the texts to be found with the class's other translations.
    return QCoreApplication::translate("ShapeEditor", text);
}

void setTexts(QToolButton *button, const char *tip, const char *text)
{
    // Mind the argument order: the tip comes before the text. The tip doubles as the status tip.
    QAction *command = button->defaultAction();
    command->setText(translated(text));
    command->setToolTip(translated(tip));
    command->setStatusTip(translated(tip));
}

} // namespace

ShapeEditor::ShapeEditor(QWidget *parent) : QWidget(parent)
{
    // The order matters: retranslateUi needs the widgets and their actions, page 0 exists only
    // once the recent files page has been added, and connectSlotsByName finds children by the
    // object names given in setupUi.
    setupUi();
    retranslateUi();
    ui->stackedWidget->setCurrentIndex(0);
    QMetaObject::connectSlotsByName(this);

    // The selector names the widget, so that the border is drawn under the tool bar only and not
    // under every child widget in it.
    setThemedStyleSheet(ui->toolbar, [] {
        return QStringLiteral("QWidget#toolbar { border-bottom: 1px solid %1 }")
            .arg(windowShade4());
    });
    setUpIcons();
    // Makes clicked(bool) carry the on or off state that on_rotate_clicked passes on; for a button
    // that cannot be checked the argument is false every time.
    ui->rotate->defaultAction()->setCheckable(true);

    // With y pointing up in the view, the Up key's nudge of +1 in y moves the selection up on the
    // screen.
    ui->graphicsView->setYAxisFlipped(true);
    ui->graphicsView->setBackgroundBrush(viewBackground);

    createShortcuts();
    for (QLineEdit *field : {ui->vertexXLineEdit, ui->vertexYLineEdit})
        new DropEndsEdit(field, [this] { finishCoordinateEdit(); });
    // No body is set yet, so this disables the commands, and the coordinate fields stay hidden
    // until a handle becomes active.
    updateButtons();
    showHandleCoordinates(false, false);
}

// The fields are deleted by the QWidget destructor, after this class's members are gone. An
// editingFinished sent then would run finishCoordinateEdit on destroyed members, hence the
// disconnection here, while everything still exists.
ShapeEditor::~ShapeEditor()
{
    // A field that the closing window ends has no edit left to finish.
    for (QLineEdit *field : {ui->vertexXLineEdit, ui->vertexYLineEdit})
        disconnect(field, nullptr, this, nullptr);
}

void ShapeEditor::setupUi()
{
    ui = std::make_unique<Ui>();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ShapeEditor"));
    resize(1042, 611);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A high stretch gives the panel the spare width ahead of neighbours in the same layout or
    // splitter that have a lower one.
    policy.setHorizontalStretch(100);
    policy.setVerticalStretch(0);
    setSizePolicy(policy);

    ui->verticalLayout = new QVBoxLayout(this);
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui->verticalLayout->setSpacing(0);
    ui->verticalLayout->setContentsMargins(0, 0, 0, 0);

    ui->toolbar = new QWidget(this);
    ui->toolbar->setObjectName(QStringLiteral("toolbar"));
    ui->horizontalLayout = new QHBoxLayout(ui->toolbar);
    ui->horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));

    QWidget *toolbar = ui->toolbar;
    ui->addCircleButton = toolButton("addCircleButton", "Shape.AddCircle", toolbar);
    ui->addRectangleButton = toolButton("addRectangleButton", "Shape.AddRectangle", toolbar);
    ui->addPolygonButton = toolButton("addPolygonButton", "Shape.AddPolygon", toolbar);
    ui->tracerButton = toolButton("tracerButton", "Shape.Trace", toolbar);
    ui->copyButton = toolButton("copyButton", "Shape.Copy", toolbar);
    ui->pasteButton = toolButton("pasteButton", "Shape.Paste", toolbar);
    ui->deleteButton = toolButton("deleteButton", "Shape.Delete", toolbar);
    ui->flipHorizontally = toolButton("flipHorizontally", "Shape.FlipHorizontally", toolbar);
    ui->flipVertically = toolButton("flipVertically", "Shape.FlipVertically", toolbar);
    ui->rotate = toolButton("rotate", "Shape.Rotate", toolbar);
    ui->vertexXLabel = fieldLabel("vertexXLabel", toolbar);
    ui->vertexXLineEdit = coordinateField("vertexXLineEdit", toolbar);
    ui->vertexYLabel = fieldLabel("vertexYLabel", toolbar);
    ui->vertexYLineEdit = coordinateField("vertexYLineEdit", toolbar);

    QHBoxLayout *row = ui->horizontalLayout;
    for (QToolButton *button :
         {ui->addCircleButton, ui->addRectangleButton, ui->addPolygonButton, ui->tracerButton,
          ui->copyButton, ui->pasteButton, ui->deleteButton})
        row->addWidget(button);
    row->addItem(toolSpacer());
    for (QToolButton *button : {ui->flipHorizontally, ui->flipVertically, ui->rotate})
        row->addWidget(button);
    row->addItem(toolSpacer());
    row->addWidget(ui->vertexXLabel);
    row->addWidget(ui->vertexXLineEdit);
    row->addWidget(ui->vertexYLabel);
    row->addWidget(ui->vertexYLineEdit);
    // Takes up the remaining width, so that the tools and fields stay together at the left.
    row->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui->verticalLayout->addWidget(ui->toolbar);

    ui->stackedWidget = new QStackedWidget(this);
    ui->stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    // No colour of their own: the links follow the palette.
    ui->recentFilesPage = new GRecentFileWidget(nullptr, QColor());
    ui->recentFilesPage->setObjectName(QStringLiteral("recentFilesPage"));
    ui->stackedWidget->addWidget(ui->recentFilesPage);
    ui->graphicsView = new EditorGraphicsView(nullptr, false);
    ui->graphicsView->setObjectName(QStringLiteral("graphicsView"));
    ui->graphicsView->setFrameShape(QFrame::NoFrame);
    ui->graphicsView->setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    ui->stackedWidget->addWidget(ui->graphicsView);
    ui->verticalLayout->addWidget(ui->stackedWidget);
}

void ShapeEditor::retranslateUi()
{
    setWindowTitle(translated("Form"));
    setTexts(ui->addCircleButton, "Add circle", "+P");
    setTexts(ui->addRectangleButton, "Add Rectangle", "+P");
    setTexts(ui->addPolygonButton, "Add polygon", "+P");
    setTexts(ui->tracerButton, "Shape tracer", "...");
    setTexts(ui->copyButton, "Copy", "Copy");
    setTexts(ui->pasteButton, "Paste", "Paste");
    setTexts(ui->deleteButton, "Delete polygon", "-");
    setTexts(ui->flipHorizontally, "Flip horizontaly", "");
    setTexts(ui->flipVertically, "Flip vertically", "");
    setTexts(ui->rotate, "Rotate", "");
    // Only the starting text: showHandleCoordinates sets this label again for each activated
    // handle, to "r:" when the handle stands for a radius.
    ui->vertexXLabel->setText(translated("x:"));
    ui->vertexYLabel->setText(translated("y:"));
}

void ShapeEditor::setUpIcons()
{
    initBrvIcons();
    const QList<QToolButton *> buttons = ui->buttons();
    // Relies on buttons() and buttonIcons having the same length and order. The size is set on the
    // button itself, as an action carries none.
    for (int i = 0; i < buttons.size(); ++i) {
        QToolButton *button = buttons.at(i);
        button->defaultAction()->setIcon(svgIcon(buttonIcons.at(i)));
        button->setFixedSize(buttonSize);
    }
}

// The keys of the buttons' commands. A command's keys act where the widgets
// it is added to say: the panel holds them, so they act while it is shown
// (Copy, Paste) or has the focus inside (Delete).
void ShapeEditor::createShortcuts()
{
    // The slot hangs on the action's triggered signal, which a click and a key both send. These
    // buttons therefore have no on_<name>_clicked slot; adding one would run the command twice for
    // each click.
    const auto addKeys = [this](QToolButton *button, const QList<QKeySequence> &keys,
                                Qt::ShortcutContext context, void (ShapeEditor::*slot)()) {
        QAction *command = button->defaultAction();
        command->setShortcuts(keys);
        command->setShortcutContext(context);
        connect(command, &QAction::triggered, this, slot);
        addAction(command);
    };
    addKeys(ui->copyButton, {QKeySequence(QKeySequence::Copy)}, Qt::WindowShortcut,
            &ShapeEditor::copyShape);
    addKeys(ui->pasteButton, {QKeySequence(QKeySequence::Paste)}, Qt::WindowShortcut,
            &ShapeEditor::pasteShape);
    // The platform's first Delete key alone: its others may be another
    // command's keys.
    addKeys(ui->deleteButton,
            {QKeySequence(QKeySequence::Delete),
             QKeySequence(QStringLiteral("Ctrl+Backspace"), QKeySequence::NativeText)},
            Qt::WidgetWithChildrenShortcut, &ShapeEditor::deleteSelection);

    // The arrows move the selection while the canvas has the focus, a pixel
    // at a time, or ten with Shift.
    struct Nudge
    {
        const char *id;
        Qt::Key key;
        QPointF offset;
    };
    for (const Nudge &nudge : {Nudge {"Shape.NudgeLeft", Qt::Key_Left, QPointF(-1, 0)},
                               Nudge {"Shape.NudgeRight", Qt::Key_Right, QPointF(1, 0)},
                               Nudge {"Shape.NudgeUp", Qt::Key_Up, QPointF(0, 1)},
                               Nudge {"Shape.NudgeDown", Qt::Key_Down, QPointF(0, -1)}}) {
        // Each direction gives two commands with names of their own, for example Shape.NudgeLeft
        // on Left and Shape.NudgeLeftFar on Shift+Left.
        for (const bool far : {false, true}) {
            auto *command = new GAction(this);
            command->setObjectName(QLatin1String(nudge.id)
                                   + (far ? QStringLiteral("Far") : QString()));
            command->setShortcut(far ? QKeySequence(Qt::SHIFT | nudge.key)
                                     : QKeySequence(nudge.key));
            // Acts only while the view itself has the focus, so that the arrow keys still move the
            // text cursor in the coordinate fields.
            command->setShortcutContext(Qt::WidgetShortcut);
            ui->graphicsView->addAction(command);
            const QPointF offset = nudge.offset * (far ? FixtureEditorScene::shiftStep : 1);
            // The offset is copied, as the loop variable is gone when the key is pressed. The
            // scene is looked up at that moment instead, because it is replaced with each new body
            // and is null before the first.
            connect(command, &QAction::triggered, this, [this, offset] {
                if (m_scene)
                    m_scene->nudgeSelection(offset);
            });
        }
    }
}

void ShapeEditor::setZoomWidget(ZoomWidget *zoomWidget)
{
    ui->graphicsView->bindZoomWidget(zoomWidget);
}

// Setting the shown body again keeps its scene and only rebuilds the shapes in it. Another body
// replaces the scene, and null leaves the view without one.
void ShapeEditor::setElement(Element *e)
{
    if (e == m_body && m_scene) {
        m_scene->rebuildShapes();
        updateButtons();
        return;
    }

    // A typed coordinate ends with the scene of its body.
    m_coordinateEdit.finish();
    m_body = e;
    // The view lets go of the scene before the scene is deleted.
    ui->graphicsView->setScene(nullptr);
    // Cleared before the old scene is deleted: its dying handles end the
    // field editing, which must find no scene to commit to.
    m_scene.reset();

    if (e) {
        m_scene = std::make_unique<FixtureEditorScene>(m_exporter, e);
        // A child of the panel, which it leaves before it ends, so that the
        // window's commands include the scene's.
        m_scene->setParent(this);
        // Sent before the first fixture is selected, so that receivers can connect to the new
        // scene in time to hear of that selection. The panel's own connections below are made
        // before it for the same reason.
        Q_EMIT sceneChanged(m_scene.get());
        connect(m_scene.get(), &FixtureEditorScene::shapeHandleActivated, this,
                &ShapeEditor::shapeHandleActivated);
        connect(m_scene.get(), &FixtureEditorScene::shapeHandleDeactivated, this,
                &ShapeEditor::shapeHandleDeactivated);
        m_scene->selectFirstFixture();
        ui->graphicsView->setScene(m_scene.get());
    }
    updateButtons();
}

// Without a scene there is nothing to refresh yet: setElement creates the scene with the stored
// exporter and calls updateButtons itself.
void ShapeEditor::exporterChanged(Exporter *exporter)
{
    m_exporter = exporter;
    if (m_scene) {
        m_scene->setExporter(exporter);
        updateButtons();
    }
}

void ShapeEditor::updateButtons()
{
    // Whether circles can be added depends on the exporter alone, so the button is hidden, not
    // disabled, for one that lacks them.
    if (m_exporter)
        ui->addCircleButton->setVisible(m_exporter->supportsCircles());

    const bool enabled = m_body != nullptr;
    // Disabling the action turns off the button and its keys together.
    for (QToolButton *button :
         {ui->copyButton, ui->pasteButton, ui->deleteButton, ui->addCircleButton,
          ui->addPolygonButton, ui->tracerButton, ui->flipHorizontally, ui->flipVertically})
        button->defaultAction()->setEnabled(enabled);

    ui->rotate->hide();
    ui->addRectangleButton->hide();

    // This goes one way: nothing returns to the recent files page once a body has been shown, even
    // if the panel later has no body.
    if (m_body)
        ui->stackedWidget->setCurrentWidget(ui->graphicsView);
}

// A null handle only hides the fields. Otherwise the handle must be stored before activeValue is
// called, which dereferences it.
void ShapeEditor::shapeHandleActivated(ShapeHandle *handle)
{
    if (!handle) {
        showHandleCoordinates(false, false);
        return;
    }
    m_activeHandle = handle;
    handle->setListener(this);
    showHandleCoordinates(true, dynamic_cast<ShapeCircleHandle *>(handle) != nullptr);
    handlePositionChanged(activeValue());
}

void ShapeEditor::shapeHandleDeactivated(ShapeHandle *handle)
{
    // A late report from a handle that is no longer the active one is ignored: if A is followed by
    // B and A then reports its end, B keeps its fields.
    if (m_activeHandle && handle != m_activeHandle)
        return;
    m_coordinateEdit.finish();
    // Cleared before the fields are hidden. Hiding a field that has the focus makes it send
    // editingFinished, and finishCoordinateEdit must then find no handle to read.
    m_activeHandle = nullptr;
    showHandleCoordinates(false, false);
}

void ShapeEditor::handlePositionChanged(const QPointF &pos)
{
    // Every digit the project holds, as the float boxes show a value, so
    // that typing the shown number back writes nothing. A field that reads
    // the same number already, "4." for 4 say, keeps its text and cursor.
    const auto show = [this](QLineEdit *field, double value) {
        if (m_typing.keepsText(field, m_coordinateEdit.isOpen()))
            return;
        // An empty field converts to 0, so without the flag a value of 0 would look as if it were
        // shown already and the field would stay blank.
        bool isNumber = false;
        const double typed = field->text().toDouble(&isNumber);
        // setText sends no textEdited, so showing a value never starts a commit of its own.
        if (!(isNumber && typed == value))
            field->setText(NumberText::shortest(value));
        // Text typed for another vertex, or before the edit ended, is no
        // history of the value shown now.
        ShownText::clearHistory(field);
    };
    show(ui->vertexXLineEdit, pos.x());
    show(ui->vertexYLineEdit, pos.y());
}

// A radius uses the x field alone, relabelled, while the y pair stays hidden. Inactive fields are
// emptied so that no number of the last handle remains in them.
void ShapeEditor::showHandleCoordinates(bool active, bool radius)
{
    ui->vertexXLabel->setVisible(active);
    ui->vertexXLineEdit->setVisible(active);
    ui->vertexYLabel->setVisible(active && !radius);
    ui->vertexYLineEdit->setVisible(active && !radius);
    if (active) {
        ui->vertexXLabel->setText(radius ? translated("r:") : translated("x:"));
        // The rule a typed number must keep, or the field goes back.
        const QString bound = QLocale().toString(CoordinateRange::maximumMagnitude, 'f', 0);
        ui->vertexXLineEdit->setToolTip(
            radius ? translated("A radius above 0 and at most %1 pixels").arg(bound)
                   : translated("At most %1 pixels either side of 0").arg(bound));
        ui->vertexYLineEdit->setToolTip(
            translated("At most %1 pixels either side of 0").arg(bound));
    } else {
        ui->vertexXLineEdit->clear();
        ui->vertexYLineEdit->clear();
    }
}

// Every refusal returns before the handle is touched, so the caller can still read where it
// stands.
bool ShapeEditor::applyCoordinate(const QString &text, Qt::Orientation axis)
{
    if (!m_activeHandle)
        return false;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return false;
    // The typed number as it is, past the handle's filter, which lands a
    // drag on whole units.
    if (auto *circleHandle = dynamic_cast<ShapeCircleHandle *>(m_activeHandle)) {
        // Written as a negated condition so that NaN is refused as well, since NaN > 0 is false.
        // The axis plays no part, as a radius has only one field.
        if (!(value > 0 && CoordinateRange::holds(value)))
            return false;
        circleHandle->placeRadius(value);
    } else if (!CoordinateRange::holds(value)) {
        return false;
    } else {
        // Only the typed axis changes and the other keeps its held digits: with the handle at (3,
        // 7.25), typing 10 for x gives (10, 7.25).
        const QPointF held = m_activeHandle->heldPos();
        m_activeHandle->placeAt(axis == Qt::Horizontal ? QPointF(value, held.y())
                                                       : QPointF(held.x(), value));
    }
    return true;
}

void ShapeEditor::typeCoordinate(const QString &text, Qt::Orientation axis)
{
    if (!m_scene || !m_body || !m_activeHandle)
        return;
    // Taken once for each edit, and before applyCoordinate moves the handle; later keystrokes must
    // not overwrite the place to return to.
    if (!m_coordinateEdit.isOpen())
        m_handleBeforeEdit = activeValue();
    // Lives until the function returns, so it also covers the position reports caused by the
    // commit at the end.
    const FieldTyping::Applying applying(
        m_typing, axis == Qt::Horizontal ? ui->vertexXLineEdit : ui->vertexYLineEdit);
    // Text that is no coordinate takes the edit back to where it started,
    // which merges its step away.
    if (!applyCoordinate(text, axis)) {
        // Example with x at 10: emptying the field opens no edit and changes nothing. Typing "2"
        // moves the handle to 2 and commits. "2x" is no number, so the handle goes back to 10 and
        // that is committed under the same edit number. A further refused text finds the handle at
        // 10 already and returns.
        const QPointF now = activeValue();
        // The coordinates are compared one by one because QPointF's own == is approximate and
        // could take a tiny move for none.
        if (!m_coordinateEdit.isOpen()
            || (now.x() == m_handleBeforeEdit.x() && now.y() == m_handleBeforeEdit.y()))
            return;
        // A radius of 0 or less goes back as it was held, not as its distance.
        if (auto *circleHandle = dynamic_cast<ShapeCircleHandle *>(m_activeHandle))
            circleHandle->placeRadius(m_handleBeforeEdit.x());
        else
            m_activeHandle->placeAt(m_handleBeforeEdit);
    }
    // Reached both by an accepted number and by a return to the start. The shared edit number lets
    // the commits of one edit merge into one undo step.
    m_scene->commitMovedHandles({m_activeHandle}, m_coordinateEdit.number());
}

void ShapeEditor::finishCoordinateEdit()
{
    // The edit must be closed before the value is shown, because handlePositionChanged asks
    // whether it is open when deciding if a field keeps its text. After this a leftover such as
    // "2x" gives way to the held number.
    m_coordinateEdit.finish();
    if (m_activeHandle)
        handlePositionChanged(activeValue());
}

// Needs an active handle; callers check or set it first. A radius is read from the handle's own
// value and not from its distance to the centre, so a held -5 is shown as -5.
QPointF ShapeEditor::activeValue() const
{
    if (auto *circleHandle = dynamic_cast<const ShapeCircleHandle *>(m_activeHandle))
        return QPointF(circleHandle->radius(), 0);
    return m_activeHandle->heldPos();
}

// Connected by name alone, so renaming the field or the slot breaks the link without a compile
// error. textEdited reports the user's changes, not those made with setText or clear.
void ShapeEditor::on_vertexXLineEdit_textEdited(const QString &text)
{
    typeCoordinate(text, Qt::Horizontal);
}

void ShapeEditor::on_vertexYLineEdit_textEdited(const QString &text)
{
    typeCoordinate(text, Qt::Vertical);
}

// Sent on Return as well as when the field loses the focus.
void ShapeEditor::on_vertexXLineEdit_editingFinished()
{
    finishCoordinateEdit();
}

void ShapeEditor::on_vertexYLineEdit_editingFinished()
{
    finishCoordinateEdit();
}

void ShapeEditor::on_rotate_clicked(bool checked)
{
    if (m_scene)
        m_scene->rotateMode(checked);
}

void ShapeEditor::on_flipVertically_clicked()
{
    if (m_scene)
        m_scene->flipVertically();
}

void ShapeEditor::on_flipHorizontally_clicked()
{
    if (m_scene)
        m_scene->flipHorizontally();
}

void ShapeEditor::on_tracerButton_clicked()
{
    if (!m_scene)
        return;
    // The dialog runs its own event loop, in which queued document changes
    // arrive: the scene must still be the one the dialog was opened for.
    const QPointer<FixtureEditorScene> scene(m_scene.get());
    TracerDialog dialog(m_body, this);
    // The pointer becomes null when its scene is deleted. If the panel has no scene by then
    // either, the two would compare equal as nulls, so the separate check for null is needed.
    if (dialog.exec() == QDialog::Accepted && scene && scene == m_scene.get())
        m_scene->addPolygon(dialog.polygon(), false);
}

void ShapeEditor::copyShape()
{
    if (m_scene)
        m_scene->copyCurrentShape();
}

void ShapeEditor::pasteShape()
{
    if (m_scene)
        m_scene->paste();
}

void ShapeEditor::deleteSelection()
{
    if (!m_scene)
        return;
    // The whole fixture goes only when nothing in the scene is selected.
    if (!m_scene->selectedItems().isEmpty())
        m_scene->deleteSelection();
    else
        m_scene->deleteCurrentFixture();
}

void ShapeEditor::on_addPolygonButton_clicked()
{
    // The triangle's points lie near the origin, so the scene is left to place it, unlike the
    // traced outline, which is passed with false.
    if (m_scene)
        m_scene->addPolygon(defaultTriangle(), true);
}

void ShapeEditor::on_addCircleButton_clicked()
{
    if (m_scene)
        m_scene->addCircle();
}

void ShapeEditor::on_addRectangleButton_clicked()
{
    if (m_scene)
        m_scene->addRectangle();
}
