/*
 * Keeps one int, m_value, in step with a line edit and a slider. The slots for slider, typing and
 * step keys update it and then emit valueChanged, while setValue stays silent, so a bound property
 * can feed values in without having them written back. The scale translates between values and
 * slider positions, and the validator decides which typed text counts.
 */
#include "gintedit.h"

#include <QLineEdit>

#include <limits>

GIntEdit::GIntEdit(QWidget *parent, bool percent, bool powerOfTwo)
    : GNumberEdit(parent), validator(percent, powerOfTwo)
{
    lineEdit()->setValidator(&validator);
    if (percent)
        suffix = QStringLiteral(" %");
}

GIntEdit::~GIntEdit()
{
    // The member must not be deleted again by the base.
    lineEdit()->setValidator(nullptr);
}

QString GIntEdit::textOf(int v) const
{
    return QString::number(v, 10) + suffix;
}

bool GIntEdit::textReads(int v) const
{
    // The input check comes first because valueOf gives 0 for unreadable text, so an empty field
    // would otherwise pass as showing 0.
    return lineEdit()->hasAcceptableInput() && validator.valueOf(lineEdit()->text()) == v;
}

void GIntEdit::setValue(int v)
{
    m_value = m_scale.clamp(v);
    // Text that already reads as the value stays as typed: for 7, a field holding "007" is not
    // rewritten to "7".
    if (textReads(m_value))
        return;
    lineEdit()->setText(textOf(m_value));
    setSliderPosition(m_scale.positionOf(m_value));
}

void GIntEdit::setScale(const GIntSliderScale &scale)
{
    m_scale = scale;
    validator.setRange(m_scale.minimum(), m_scale.maximum());
    // The old value may lie outside the new scale: 500 becomes 100 under a scale from 1 to 100,
    // without valueChanged.
    m_value = m_scale.clamp(m_value);
    setSliderPositions(m_scale.positions());
    lineEdit()->setText(textOf(m_value));
    setSliderPosition(m_scale.positionOf(m_value));
}

void GIntEdit::stepBy(int steps)
{
    const int step = m_scale.positions() / 100;
    // With 10000 positions a step is 100, so stepBy(3) moves 300 positions. The 64-bit sum cannot
    // overflow before it is bounded to the table.
    const qint64 position = qint64(m_scale.positionOf(m_value)) + qint64(steps) * step;
    setValue(m_scale.valueAt(int(qBound<qint64>(0, position, m_scale.positions() - 1))));
}

void GIntEdit::bindToProperty(QObject *object, const char *propertyName, bool storeOnly)
{
    setPropertyTarget<int>(object, propertyName, this, "updateWidget(int)", storeOnly);
    // A unique connection keeps a second bind from writing the property twice per change.
    connect(this, &GIntEdit::valueChanged, this, &GIntEdit::updateProperty, Qt::UniqueConnection);
}

void GIntEdit::sliderMoved(int position)
{
    m_value = m_scale.valueAt(position);
    lineEdit()->setText(textOf(m_value));
    Q_EMIT valueChanged(m_value);
}

void GIntEdit::textEdited(const QString &text)
{
    // Unfinished or out-of-range text leaves the last good value in place, and updateText can
    // bring that value back into the field.
    if (!lineEdit()->hasAcceptableInput())
        return;
    m_value = validator.valueOf(text);
    setSliderPosition(m_scale.positionOf(m_value));
    Q_EMIT valueChanged(m_value);
}

void GIntEdit::updateText()
{
    lineEdit()->setText(textOf(m_value));
}

void GIntEdit::moveValueBy(int delta)
{
    // Saturates instead of overflowing at the int limits.
    const qint64 moved = qint64(m_value) + delta;
    setValue(int(
        qBound<qint64>(std::numeric_limits<int>::min(), moved, std::numeric_limits<int>::max())));
    Q_EMIT valueChanged(m_value);
}

void GIntEdit::stepUp()
{
    moveValueBy(1);
}

void GIntEdit::stepDown()
{
    moveValueBy(-1);
}

void GIntEdit::pageUp()
{
    moveValueBy(10);
}

void GIntEdit::pageDown()
{
    moveValueBy(-10);
}

void GIntEdit::updateProperty(int value)
{
    writeBoundProperty(QVariant(value));
}

void GIntEdit::updateWidget(int value)
{
    // Ignores the echo of a write made by updateProperty, which arrives with the value already
    // held.
    if (value != m_value)
        setValue(value);
}
