/*
 * Collects helpers that act on widgets from outside: installing event filters, wrapping widgets in
 * small box layouts, adjusting size policy and font, building help labels, and ordering focus. The
 * public wrappers and tool tip installers are thin fronts for shared helpers in the unnamed
 * namespace. Objects created here are given a Qt parent or handed to the widget concerned, so
 * callers need not delete them.
 */
#include "widgetutils.h"

#include "colorschemesource.h"
#include "eventeater.h"
#include "tooltipignore.h"
#include "tooltiponenter.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSlider>
#include <QTextEdit>

bool isDarkMode()
{
    // Asks the colour-scheme source at each call, unlike themeIsDark, which returns the mode
    // cached at the last theme update.
    return ColorSchemeSource::instance()->isDark();
}

void installWheelEater(QWidget *widget)
{
    widget->installEventFilter(new EventEater(widget, true, false));
}

void installShortcutOverrideEater(QWidget *widget)
{
    widget->installEventFilter(new EventEater(widget, false, true));
}

namespace {

// Covers the widget and its descendants at all depths, but only those existing at the call;
// children added later get no filter. Each filter is a child of the widget it watches and goes
// with it. A second call would add a second set.
template<typename Filter> void installOnTree(QWidget *widget)
{
    widget->installEventFilter(new Filter(widget));
    const QList<QWidget *> children = widget->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->installEventFilter(new Filter(child));
}

QWidget *wrapInBox(QWidget *parent, QBoxLayout::Direction direction,
                   const QList<QWidget *> &widgets, int spacing, int margin)
{
    auto *wrapper = new QWidget(parent);
    auto *layout = new QBoxLayout(direction, wrapper);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    for (QWidget *widget : widgets) {
        // Null entries are skipped, so the three-widget wrappers also serve for one or two. Adding
        // a widget to the layout makes it a child of the wrapper.
        if (widget)
            layout->addWidget(widget);
    }
    return wrapper;
}

// Large against the default stretch of 0, so the empty side of an aligned wrapper takes the spare
// room. setExpandingSizePolicy uses the same weight.
constexpr int wrapperStretch = 100;

QWidget *wrapAligned(QWidget *parent, QWidget *widget, int margin, bool stretchFirst)
{
    auto *wrapper = new QWidget(parent);
    auto *layout = new QHBoxLayout(wrapper);
    layout->setContentsMargins(margin, margin, margin, margin);
    if (stretchFirst)
        layout->addStretch(wrapperStretch);
    layout->addWidget(widget);
    if (!stretchFirst)
        layout->addStretch(wrapperStretch);
    return wrapper;
}

} // namespace

void installToolTipOnEnter(QWidget *widget)
{
    installOnTree<ToolTipOnEnter>(widget);
}

void installToolTipIgnore(QWidget *widget)
{
    installOnTree<ToolTipIgnore>(widget);
}

QWidget *wrapInHBox(QWidget *parent, QWidget *first, QWidget *second, QWidget *third, int spacing,
                    int margin)
{
    return wrapInBox(parent, QBoxLayout::LeftToRight, {first, second, third}, spacing, margin);
}

QWidget *wrapInVBox(QWidget *parent, QWidget *first, QWidget *second, QWidget *third, int spacing,
                    int margin)
{
    return wrapInBox(parent, QBoxLayout::TopToBottom, {first, second, third}, spacing, margin);
}

QWidget *wrapRightAligned(QWidget *parent, QWidget *widget, int margin)
{
    return wrapAligned(parent, widget, margin, true);
}

QWidget *wrapLeftAligned(QWidget *parent, QWidget *widget, int margin)
{
    return wrapAligned(parent, widget, margin, false);
}

void setExpandingSizePolicy(QWidget *widget, bool horizontal, bool vertical)
{
    // Starting from the present policy keeps its other traits, such as height for width. Both
    // directions are rewritten, though: one passed as false becomes Minimum with stretch 0,
    // whatever it was before.
    QSizePolicy policy = widget->sizePolicy();
    policy.setHorizontalPolicy(horizontal ? QSizePolicy::Expanding : QSizePolicy::Minimum);
    policy.setHorizontalStretch(horizontal ? wrapperStretch : 0);
    policy.setVerticalPolicy(vertical ? QSizePolicy::Expanding : QSizePolicy::Minimum);
    policy.setVerticalStretch(vertical ? wrapperStretch : 0);
    widget->setSizePolicy(policy);
}

void scaleFont(QWidget *widget, double factor)
{
    QFont font = widget->font();
    // Scales the current size, so calls add up: 10 points scaled twice by 1.5 become 22.5.
    font.setPointSizeF(font.pointSizeF() * factor);
    widget->setFont(font);
}

QString helpLabelText(const QString &text)
{
    // A bar starts a new cell and a line break a new row, so two lines of the form "key|meaning"
    // become two rows of two cells, with three spaces before each meaning. The text is not
    // escaped, so markup in it takes effect.
    QString cells = text;
    cells.replace(QLatin1Char('|'), QStringLiteral("</td><td>&nbsp;&nbsp;&nbsp;"));
    cells.replace(QLatin1Char('\n'), QStringLiteral("</td></tr><tr><td>"));
    return QStringLiteral("<table><tr><td>") + cells + QStringLiteral("</td></tr></table>");
}

QLabel *createHelpLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(helpLabelText(text), parent);
    // A dynamic property, by which a style-sheet selector can pick out these labels.
    label->setProperty("type", QStringLiteral("helpLabel"));
    return label;
}

namespace {

// The widgets of a layout's label column: column 0 of a grid, the label role
// of a form; nothing for other layouts.
QList<QWidget *> labelColumn(QLayout *layout)
{
    QList<QWidget *> labels;
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            QLayoutItem *item = grid->itemAtPosition(row, 0);
            // A cell may be empty or hold a layout or spacer, which has no widget to measure.
            if (item && item->widget())
                labels.append(item->widget());
        }
    } else if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole);
            if (item && item->widget())
                labels.append(item->widget());
        }
    }
    return labels;
}

} // namespace

// Works in two passes, since the common width is known only after all layouts are measured:
// columns needing 80 and 120 pixels both get 120. Layouts other than grids and forms are passed
// over.
void alignLabelColumns(const QList<QLayout *> &layouts)
{
    int width = 0;
    for (QLayout *layout : layouts) {
        const QList<QWidget *> labels = labelColumn(layout);
        for (const QWidget *label : labels)
            width = qMax(width, label->sizeHint().width());
    }
    for (QLayout *layout : layouts) {
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            grid->setColumnMinimumWidth(0, width);
        } else if (auto *form = qobject_cast<QFormLayout *>(layout)) {
            // A form has no setting for its column width, but its label column is as wide as the
            // widest label, so widening the first row's label is enough. A form without a label
            // widget in that row stays as it is.
            QLayoutItem *item
                = form->rowCount() > 0 ? form->itemAt(0, QFormLayout::LabelRole) : nullptr;
            if (item && item->widget())
                item->widget()->setMinimumWidth(width);
        }
    }
}

void copyBuddyToolTips(QWidget *widget)
{
    const QList<QLabel *> labels = widget->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->buddy())
            label->buddy()->setToolTip(label->toolTip());
    }
}

bool isInputWidget(QWidget *widget)
{
    // The casts accept subclasses too, so check boxes and tool buttons count as QAbstractButton.
    return qobject_cast<QLineEdit *>(widget) || qobject_cast<QTextEdit *>(widget)
        || qobject_cast<QAbstractButton *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)
        || qobject_cast<QSlider *>(widget) || qobject_cast<QComboBox *>(widget);
}

// The order is that of the containers, each followed by its descendants depth first. Inputs A, B
// and C are linked as A to B, then B to C.
void setTabOrderForChildren(const QList<QWidget *> &containers)
{
    QList<QWidget *> widgets;
    for (QWidget *container : containers) {
        widgets.append(container);
        widgets.append(container->findChildren<QWidget *>());
    }
    QWidget *last = nullptr;
    for (QWidget *current : qAsConst(widgets)) {
        if (!isInputWidget(current))
            continue;
        if (last)
            QWidget::setTabOrder(last, current);
        // Moves on only at input widgets, so labels and frames between two inputs do not break the
        // chain.
        last = current;
    }
}

// The search begins with the widget itself, which is returned if it accepts focus. Only the focus
// policy counts, not whether the widget is visible or enabled.
QWidget *previousFocusWidget(QWidget *widget)
{
    QWidget *current = widget;
    while (current) {
        if (current->focusPolicy() != Qt::NoFocus)
            return current;
        current = current->previousInFocusChain();
        // The focus chain is a ring; back at the start, no widget in it takes focus, and without
        // this test the loop would never end.
        if (current == widget)
            return nullptr;
    }
    return nullptr;
}

void addShortcut(QWidget *receiver, const QKeySequence &keys, const char *slot, bool alsoAmbiguous)
{
    auto *shortcut = new QShortcut(receiver);
    shortcut->setKey(keys);
    // The keys act only while the receiver itself has the focus, not one of its children.
    shortcut->setContext(Qt::WidgetShortcut);
    // The slot is a string made with SLOT(), resolved at run time, so a misspelt name shows up as
    // a warning and not as a build error. When several shortcuts share the keys, Qt emits
    // activatedAmbiguously in place of activated, so connecting both does not run the slot twice
    // for one key press.
    QObject::connect(shortcut, SIGNAL(activated()), receiver, slot);
    if (alsoAmbiguous)
        QObject::connect(shortcut, SIGNAL(activatedAmbiguously()), receiver, slot);
}
