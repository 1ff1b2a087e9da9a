/*
 * Shows the bound points in two spin boxes and writes typed coordinates back. refresh reads the
 * points and fills or empties each box on its own; a change signal from a box goes through
 * xChanged or yChanged to applyComponent, which updates the points. The two directions share
 * m_updating, which is set while the code itself alters a box, so that the resulting signal is not
 * taken for input. Component 0 means x and 1 means y.
 */
#include "propertypointfedit.h"

#include "bulkoperationscope.h"
#include "gproject.h"
#include "gundostack.h"
#include "propertydescriptionpointf.h"
#include "propertypointf.h"
#include "widgetutils.h"

#include <QDoubleSpinBox>
#include <QLabel>

namespace {

// From this many decimals on a step of 1 is too coarse for the values shown.
constexpr int fineStepDecimals = 4;
constexpr double fineStep = 0.1;

} // namespace

PropertyPointFEdit::PropertyPointFEdit(QWidget *parent, PropertyDescriptionPointF *description,
                                       GProject *project)
    : PropertyEdit(description, project)
{
    m_xBox = createSpinBox(this, description->decimals(), &PropertyPointFEdit::xChanged,
                           description->minimum().x(), description->maximum().x());
    m_yBox = createSpinBox(this, description->decimals(), &PropertyPointFEdit::yChanged,
                           description->minimum().y(), description->maximum().y());

    QWidget *xRow = wrapInHBox(parent, new QLabel(QStringLiteral("x:")), m_xBox, nullptr, 0, 0);
    QWidget *yRow = wrapInHBox(parent, new QLabel(QStringLiteral("y:")), m_yBox, nullptr, 0, 0);
    m_container = wrapInHBox(parent, xRow, yRow, nullptr, 10, 0);

    m_xBox->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    m_yBox->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    m_container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    applyToolTip();
    // No property is bound yet, so both boxes start empty and disabled.
    showNoValue();
}

PropertyPointFEdit::~PropertyPointFEdit()
{
    // The guarded pointer is null if a parent widget has already deleted the container, and
    // deleting null does nothing.
    delete m_container.data();
}

QWidget *PropertyPointFEdit::widget()
{
    return m_container.data();
}

bool PropertyPointFEdit::valuesDiffer()
{
    // Disagreement is judged per coordinate in refresh, so there is no answer for the point as a
    // whole, and showValue and showMultipleValues have nothing to do.
    return false;
}

void PropertyPointFEdit::showNoValue()
{
    for (QDoubleSpinBox *box : {m_xBox, m_yBox}) {
        m_updating = true;
        box->clear();
        m_updating = false;
        box->setEnabled(false);
    }
}

void PropertyPointFEdit::showValue() { }

void PropertyPointFEdit::showMultipleValues() { }

void PropertyPointFEdit::refresh()
{
    if (properties().isEmpty()) {
        showNoValue();
    } else {
        for (int component : {0, 1}) {
            if (allEqual(component))
                showComponent(component);
            else
                showMixedComponent(component);
        }
    }
    // This override replaces the base refresh, so it has to reset the pending flag itself.
    clearRefreshPending();
}

void PropertyPointFEdit::xChanged(double x)
{
    if (!m_updating)
        applyComponent(0, x);
}

void PropertyPointFEdit::yChanged(double y)
{
    if (!m_updating)
        applyComponent(1, y);
}

bool PropertyPointFEdit::allEqual(int component) const
{
    const int count = properties().size();
    // One point cannot disagree with itself, and with none pointAt(0) below would be out of range.
    if (count < 2)
        return true;
    const double first = componentOf(pointAt(0)->value(), component);
    for (int index = 0; index < count; ++index) {
        // Exact on purpose, and false for NaN, which a box cannot show anyway.
        if (!(componentOf(pointAt(index)->value(), component) == first))
            return false;
    }
    return true;
}

void PropertyPointFEdit::showComponent(int component)
{
    const double value = componentOf(pointAt(0)->value(), component);
    QDoubleSpinBox *box = boxOf(component);
    // clear() empties the text but leaves value() alone. If 2.5 was shown and then cleared,
    // value() is still 2.5, so only the text test makes the number appear again. Skipping a box
    // that already shows the value leaves its text and cursor undisturbed.
    if (!(box->value() == value && !box->text().isEmpty())) {
        m_updating = true;
        box->setValue(value);
        m_updating = false;
    }
    box->setEnabled(true);
}

void PropertyPointFEdit::showMixedComponent(int component)
{
    QDoubleSpinBox *box = boxOf(component);
    m_updating = true;
    box->clear();
    m_updating = false;
    // The box stays enabled so that typing a number can bring the differing points to one common
    // coordinate.
    box->setEnabled(true);
}

void PropertyPointFEdit::applyComponent(int component, double value)
{
    QString text = tr("'%1' change").arg(description()->label());
    // Points are gathered first because the undo text needs their number. With x values 1, 2 and 3
    // and a typed 2, two points are gathered and the text ends in "(2x)".
    QList<PropertyPointF *> changed;
    for (int index = 0; index < properties().size(); ++index) {
        PropertyPointF *point = pointAt(index);
        if (!(componentOf(point->value(), component) == value))
            changed.append(point);
    }
    if (changed.size() > 1)
        text += tr(" (%1x)").arg(changed.size());

    // The scope has to be open before the first setValue, so that the changes to several points
    // form one undo step.
    BulkOperationScope scope(project()->undoStack(), text, true);
    for (PropertyPointF *point : qAsConst(changed)) {
        // Starting from the whole old value preserves the other coordinate: typing x = 2 turns (1,
        // 5) into (2, 5).
        QPointF newValue = point->value();
        setComponent(newValue, component, value);
        point->setValue(newValue, text);
    }
}

QDoubleSpinBox *PropertyPointFEdit::boxOf(int component) const
{
    return component == 0 ? m_xBox : m_yBox;
}

PropertyPointF *PropertyPointFEdit::pointAt(int index) const
{
    // The cast is unchecked, so only PropertyPointF objects may be bound to this edit.
    return static_cast<PropertyPointF *>(properties().at(index));
}

double PropertyPointFEdit::componentOf(const QPointF &point, int component)
{
    return component == 0 ? point.x() : point.y();
}

void PropertyPointFEdit::setComponent(QPointF &point, int component, double value)
{
    if (component == 0)
        point.setX(value);
    else
        point.setY(value);
}

QDoubleSpinBox *PropertyPointFEdit::createSpinBox(PropertyPointFEdit *receiver, int decimals,
                                                  Slot slot, double minimum, double maximum)
{
    auto *box = new QDoubleSpinBox;
    installShortcutOverrideEater(box);
    installWheelEater(box);
    QObject::connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), receiver, slot);
    box->setRange(minimum, maximum);
    box->setDecimals(decimals);
    // A box with 3 decimals keeps Qt's default step of 1; one with 4 steps by 0.1.
    if (decimals >= fineStepDecimals)
        box->setSingleStep(fineStep);
    return box;
}
