/*
 * Keeps one double in m_value and mirrors it in the line edit and the slider. Slider moves, typing
 * and steps change the value and announce it, while setValue and setScale change it silently. The
 * scale converts between values and slider positions, and the validator judges and reads the text.
 */
#include "gdoubleedit.h"

#include <QLineEdit>

namespace {
// Below it the text carries one decimal.
constexpr double oneDecimalLimit = 100.0;
} // namespace

GDoubleEdit::GDoubleEdit(QWidget *parent, bool percent) : GNumberEdit(parent), validator(percent)
{
    lineEdit()->setValidator(&validator);
    setPercent(percent);
}

GDoubleEdit::~GDoubleEdit()
{
    // The member must not be deleted again by the base.
    lineEdit()->setValidator(nullptr);
}

void GDoubleEdit::setPercent(bool percent)
{
    // The text on display is not rewritten here; the new suffix appears when the text is next set.
    validator.setPercent(percent);
    suffix = percent ? QStringLiteral(" %") : QString();
}

QString GDoubleEdit::textOf(double v, const QString &suffix)
{
    // 12.34 gives "12.3", 42 gives "42" and 150.6 gives "151", so the text can be coarser than
    // m_value.
    QString text = QString::number(v, 'f', v < oneDecimalLimit ? 1 : 0);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text + suffix;
}

bool GDoubleEdit::textReads(double v) const
{
    return lineEdit()->hasAcceptableInput() && validator.valueOf(lineEdit()->text()) == v;
}

void GDoubleEdit::setValue(double v)
{
    m_value = scale.clamp(v);
    // A text that already reads as this value keeps the form in which it was typed.
    if (textReads(m_value))
        return;
    lineEdit()->setText(textOf(m_value, suffix));
    setSliderPosition(scale.positionOf(m_value));
}

void GDoubleEdit::setScale(const GDoubleSliderScale &newScale)
{
    scale = newScale;
    validator.setRange(scale.minimum(), scale.maximum());
    // A value outside the new range moves to its nearest end: 80 becomes 50 on a scale from 1 to
    // 50.
    m_value = scale.clamp(m_value);
    lineEdit()->setText(textOf(m_value, suffix));
    setSliderPosition(scale.positionOf(m_value));
}

void GDoubleEdit::bindToProperty(QObject *, const char *, bool) { }

void GDoubleEdit::sliderMoved(int position)
{
    m_value = scale.valueAt(position);
    lineEdit()->setText(textOf(m_value, suffix));
    Q_EMIT valueChanged(m_value);
}

void GDoubleEdit::textEdited(const QString &text)
{
    // Unfinished input changes nothing; m_value keeps the last accepted number, which updateText
    // can put back.
    if (!lineEdit()->hasAcceptableInput())
        return;
    m_value = validator.valueOf(text);
    setSliderPosition(scale.positionOf(m_value));
    Q_EMIT valueChanged(m_value);
}

void GDoubleEdit::updateText()
{
    lineEdit()->setText(textOf(m_value, suffix));
}

void GDoubleEdit::moveValueBy(double delta)
{
    setValue(m_value + delta);
    // setValue is silent, so the step announces itself, even when clamping at a limit left the
    // value unchanged.
    Q_EMIT valueChanged(m_value);
}

void GDoubleEdit::stepUp()
{
    moveValueBy(1.0);
}

void GDoubleEdit::stepDown()
{
    moveValueBy(-1.0);
}

void GDoubleEdit::pageUp()
{
    moveValueBy(10.0);
}

void GDoubleEdit::pageDown()
{
    moveValueBy(-10.0);
}
