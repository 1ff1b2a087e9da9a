/*
 * Turns edits of the percent field, button clicks, shortcuts and wheel movement into one zoom
 * factor and reports it by zoomScaleChanged. Step, 1:1 and wheel zooms share a path: end auto-fit,
 * store and show the factor through setZoom, then emit. A percent entered in the field comes in
 * through sliderValueChanged instead, which a flag silences while setZoom itself writes the field.
 * The exact factor lives in m_zoom; the field holds only whole percents, so the two can differ by
 * a fraction.
 */
#include "zoomwidget.h"

#include "commandregistry.h"
#include "gaction.h"
#include "gintedit.h"
#include "gintsliderscale.h"
#include "iconhelpers.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>

namespace {

// Must stay ascending: zoomIn takes the first larger step, zoomOut the last smaller one, and the
// first and last entries limit the wheel.
const QList<double> normalSteps {0.1, 0.2, 0.25, 0.33, 0.5, 0.75, 1, 1.5, 2,
                                 3,   4,   5,    6,    7,   8,    9, 10};
// Appended to the normal steps, so the values must go on from above 10.
const QList<double> extendedSteps {15, 20, 25, 30, 40, 50};

// Eighths of a degree per unit of relative zoom: a wheel notch of 120
// changes the factor by 15 %.
constexpr double wheelDeltaPerZoom = 800.0;
constexpr int editorMaximumWidth = 300;
constexpr int buttonMaximumWidth = 32;

const QString iconZoomOut = QStringLiteral(":brv_icons/small/zoom-minus.svg");
const QString iconZoomIn = QStringLiteral(":brv_icons/small/zoom-plus.svg");
const QString iconZoom100 = QStringLiteral(":brv_icons/small/zoom-1.svg");
const QString iconZoomFit = QStringLiteral(":brv_icons/small/zoom-fit.svg");

int percentOf(double factor)
{
    return int(factor * 100);
}

GIntSliderScale scaleFor(bool extendedRange, const QList<double> &steps)
{
    if (extendedRange)
        return GIntSliderScale(10, 5000, 4, 20, 25, 50, 100);
    // With the normal steps this is 10, 100 and 1000 percent.
    return GIntSliderScale(percentOf(steps.first()), 100, percentOf(steps.last()));
}

} // namespace

ZoomWidget::ZoomWidget(QWidget *parent, bool extendedRange) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);

    auto *label = new QLabel(tr("Zoom:"), this);
    m_editor = new GIntEdit(this, true, false);
    m_zoomOutButton = addButton("zoomOut", tr("Zoom Out"), iconZoomOut);
    m_zoomInButton = addButton("zoomIn", tr("Zoom In"), iconZoomIn);
    m_zoom100Button = addButton("zoom100", tr("Zoom 1:1"), iconZoom100);
    m_zoomFitButton = addButton("zoomFit", tr("Zoom Fit"), iconZoomFit);
    m_autoFitBox = new QCheckBox(tr("Auto Zoom"), this);
    const QList<QWidget *> row {label,           m_editor,        m_zoomOutButton, m_zoomInButton,
                                m_zoom100Button, m_zoomFitButton, m_autoFitBox};
    for (QWidget *widget : row) {
        widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        layout->addWidget(widget, 0);
    }

    m_zoomSteps = normalSteps;
    if (extendedRange)
        m_zoomSteps += extendedSteps;
    m_editor->setScale(scaleFor(extendedRange, m_zoomSteps));
    m_editor->setMaximumWidth(editorMaximumWidth);
    // Set before valueChanged is connected, so the starting 100 % is not sent out as a zoom
    // request.
    m_editor->setValue(100);

    connect(m_editor, &GIntEdit::valueChanged, this, &ZoomWidget::sliderValueChanged);
    // A change of the box is passed on whether the user, setAutoFit or uncheckAutoFit made it.
    connect(m_autoFitBox, &QCheckBox::toggled, this, &ZoomWidget::autoFitChanged);

    // Needs the finished row, because it hands the tip to the child widgets that exist by now.
    setToolTips();

    m_zoomInAction
        = makeAction("Zoom.In", tr("Zoom In"),
                     {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL + Qt::Key_Equal)},
                     &ZoomWidget::zoomIn);
    m_zoomOutAction = makeAction("Zoom.Out", tr("Zoom Out"), {QKeySequence(QKeySequence::ZoomOut)},
                                 &ZoomWidget::zoomOut);
    m_zoom100Action = makeAction("Zoom.Actual", tr("Zoom 1:1"),
                                 {QKeySequence(Qt::CTRL + Qt::Key_1)}, &ZoomWidget::zoom100);
    m_zoomFitAction = makeAction("Zoom.Fit", tr("Zoom Fit"), {QKeySequence(Qt::CTRL + Qt::Key_0)},
                                 &ZoomWidget::zoomFit);
    // The buttons start the same commands as the keys.
    startsCommand(m_zoomInButton, m_zoomInAction);
    startsCommand(m_zoomOutButton, m_zoomOutAction);
    startsCommand(m_zoom100Button, m_zoom100Action);
    startsCommand(m_zoomFitButton, m_zoomFitAction);
}

ZoomWidget::~ZoomWidget() = default;

QPushButton *ZoomWidget::addButton(const char *objectName, const QString &accessibleName,
                                   const QString &iconPath)
{
    auto *button = new QPushButton(this);
    button->setIcon(svgIcon(iconPath));
    button->setMaximumWidth(buttonMaximumWidth);
    button->setObjectName(QLatin1String(objectName));
    button->setAccessibleName(accessibleName);
    return button;
}

QAction *ZoomWidget::makeAction(const char *id, const QString &text,
                                const QList<QKeySequence> &shortcuts, void (ZoomWidget::*slot)())
{
    auto *action = new GAction(text, this);
    action->setObjectName(QLatin1String(id));
    action->setShortcuts(shortcuts);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void ZoomWidget::startsCommand(QPushButton *button, QAction *command)
{
    button->addAction(command);
    connect(button, &QPushButton::clicked, command, &QAction::trigger);
}

void ZoomWidget::setToolTips()
{
    const QString ctrl = QStringLiteral("Ctrl");
    const QString alt = QStringLiteral("Alt");
    const QString toolTip = QStringLiteral("<table><tr><td><b>") + tr("Zoom")
        + QStringLiteral("</b></td><td></td></tr><tr><td>") + ctrl
        + QStringLiteral(" +</td><td>&nbsp;&nbsp;") + tr("in")
        + QStringLiteral("</td></tr><tr><td>") + ctrl + QStringLiteral(" -</td><td>&nbsp;&nbsp;")
        + tr("out") + QStringLiteral("</td></tr><tr><td>") + ctrl
        + QStringLiteral(" 0</td><td>&nbsp;&nbsp;") + tr("fit")
        + QStringLiteral("</td></tr><tr><td>") + ctrl
        + QStringLiteral(" 1</td><td>&nbsp;&nbsp;1:1</td></tr><tr><td>") + alt + QStringLiteral("+")
        + tr("Wheel") + QStringLiteral("</td><td>&nbsp;&nbsp;") + tr("continuous")
        + QStringLiteral("</td></tr><tr><td></td><td></td></tr><tr><td><b>") + tr("Pan")
        + QStringLiteral("</b></td><td></td></tr><tr><td>") + tr("Space") + QStringLiteral(" + ")
        + tr("Drag") + QStringLiteral("</td><td>&nbsp;&nbsp;") + tr("pan view")
        + QStringLiteral("</td></tr></table>");
    setToolTip(toolTip);
    const QList<QWidget *> children
        = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        child->setToolTip(toolTip);
}

void ZoomWidget::addActionsTo(QWidget *widget)
{
    widget->addAction(m_zoomInAction);
    widget->addAction(m_zoomOutAction);
    widget->addAction(m_zoom100Action);
    widget->addAction(m_zoomFitAction);
}

void ZoomWidget::setAutoFitVisible(bool visible)
{
    m_autoFitBox->setVisible(visible);
}

void ZoomWidget::uncheckAutoFit()
{
    // Unchecking emits autoFitChanged(false) at once, so listeners hear of it before the
    // zoomScaleChanged that the caller sends.
    if (m_autoFitBox->isChecked())
        m_autoFitBox->setChecked(false);
}

void ZoomWidget::setZoom(double zoomValue)
{
    if (zoomValue == m_zoom)
        return;
    // Keeps the full factor, while the field gets it cut to whole percents: 1.155 shows as 115.
    m_zoom = zoomValue;
    // Writing the field can emit valueChanged; without the flag, sliderValueChanged would replace
    // 1.155 by 1.15, end auto-fit and send the factor back to the view.
    m_updating = true;
    const GIntSliderScale &scale = m_editor->scale();
    // Kept in the scale before truncating, so no factor overflows an int.
    const double percent
        = qBound(double(scale.minimum()), zoomValue * 100, double(scale.maximum()));
    m_editor->setValue(int(percent));
    m_updating = false;
}

void ZoomWidget::setAutoFit(bool enabled)
{
    m_autoFitBox->setChecked(enabled);
}

void ZoomWidget::sliderValueChanged(int value)
{
    if (m_updating)
        return;
    uncheckAutoFit();
    m_zoom = value / 100.0;
    Q_EMIT zoomScaleChanged(m_zoom, ZoomAtCenter);
}

void ZoomWidget::zoomIn()
{
    // Starts from the whole percent shown, not from m_zoom: 0.254 counts as 0.25 and goes to 0.33.
    // Read before auto-fit ends, since a listener of autoFitChanged may set another zoom.
    const double current = m_editor->value() / 100.0;
    uncheckAutoFit();
    // At or above the last step nothing is found: no zoom signal goes out, though auto-fit has
    // already ended.
    for (const double step : qAsConst(m_zoomSteps)) {
        if (step > current) {
            setZoom(step);
            Q_EMIT zoomScaleChanged(step, ZoomAtCenter);
            return;
        }
    }
}

void ZoomWidget::zoomOut()
{
    const double current = m_editor->value() / 100.0;
    uncheckAutoFit();
    // The fallback when no step is smaller: at 0.1 the result is 0.1 again, which is still
    // emitted. From 1.0 the loop ends with 0.75.
    double step = m_zoomSteps.first();
    for (const double candidate : qAsConst(m_zoomSteps)) {
        if (candidate < current)
            step = candidate;
    }
    setZoom(step);
    Q_EMIT zoomScaleChanged(step, ZoomAtCenter);
}

void ZoomWidget::zoom100()
{
    uncheckAutoFit();
    setZoom(1.0);
    Q_EMIT zoomScaleChanged(1.0, ZoomAtCenter);
}

void ZoomWidget::zoomFit()
{
    // Stores no factor and leaves the box alone; whoever handles the signal works out the fit and
    // can report it by setZoom.
    Q_EMIT fitInView();
}

void ZoomWidget::mouseZoom(int delta)
{
    // A command without an action of its own.
    CommandRegistry::start();
    uncheckAutoFit();
    // The exact factor, so that small wheel movements add up instead of being lost in whole
    // percents.
    const double old = m_zoom;
    // Dividing on the way down makes equal movements cancel out: from 2, a delta of 120 gives 2.3,
    // and -120 then gives 2.3 / 1.15 = 2 again.
    double zoomValue
        = delta > 0 ? old * (1 + delta / wheelDeltaPerZoom) : old / (1 - delta / wheelDeltaPerZoom);
    if (zoomValue > m_zoomSteps.last())
        zoomValue = m_zoomSteps.last();
    if (zoomValue < m_zoomSteps.first())
        zoomValue = m_zoomSteps.first();
    // Continuous zoom stops at 1:1 when it crosses it.
    if ((old < 1 && zoomValue > 1) || (old > 1 && zoomValue < 1))
        zoomValue = 1;
    // From 0.95 a notch would give 1.0925 and stops at 1; the next one starts at exactly 1, meets
    // neither strict test and goes on to 1.15.
    setZoom(zoomValue);
    // Emitted even when a limit left the factor unchanged.
    Q_EMIT zoomScaleChanged(m_zoom, ZoomAtMouse);
}
