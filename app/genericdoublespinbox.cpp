#include "genericdoublespinbox.h"

#include "genericparameter.h"
#include "glogstream.h"
#include "lineedithelpers.h"
#include "numbertext.h"
#include "parameterbounds.h"
#include "parametervalue.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <cfloat>
#include <cmath>

namespace {
// As many as a double can hold, so that the box never rounds what it holds;
// it shows a value by its shortest decimal.
constexpr int floatDecimals = DBL_MAX_10_EXP + DBL_DIG;
} // namespace

GenericDoubleSpinBox::GenericDoubleSpinBox(QWidget *parent, QWidget *label,
                                           GenericParameter *parameter)
    : GDoubleSpinBox(parent), GenericParameterHelper(label, parameter)
{
    const ParameterBounds bounds = ParameterBounds::of(*parameter);
    setDecimals(floatDecimals);
    setRange(bounds.lowest(), bounds.highest());
    setEnabled(false);
    connect(this, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &GenericDoubleSpinBox::updateValue);
    // The spin box announces a typed number only when it differs by more
    // than twelve digits from the one before; every digit typed counts.
    connect(lineEdit(), &QLineEdit::textEdited, this, &GenericDoubleSpinBox::updateTypedText);
    connect(this, &QAbstractSpinBox::editingFinished, this, &GenericDoubleSpinBox::finishEdit);
}

void GenericDoubleSpinBox::setDataProvider(GenericDataProvider *provider)
{
    // Refused text being typed stays, with its reason, until its edit ends;
    // taking the edit back announces the store's change while it is typed.
    const bool keepsRefusedText = m_refusedText && provider && provider == dataProvider();
    bind(this, provider);
    if (keepsRefusedText)
        return;
    showRefusal(QString());
    if (!provider)
        return;
    const QSignalBlocker blocker(this);
    setDoubleSpinBoxValue(this, shownValue());
    markShown(lineEdit());
}

double GenericDoubleSpinBox::shownValue() const
{
    const QVariant value = boundValue();
    // A float as its shortest decimal, which the publish writes.
    const double stored = value.userType() == QMetaType::Float
        ? NumberText::shortestDouble(value.toFloat())
        : value.toDouble();
    if (std::isfinite(stored))
        return stored;
    const double fallback = parameter()->defaultValue().toDouble();
    G_WARNING("GenericDoubleSpinBox")
        << QStringLiteral("%1 holds %2, which the editor cannot show; showing the default %3 "
                          "until it is changed")
               .arg(parameter()->name(), QString::number(stored), QString::number(fallback));
    return fallback;
}

QValidator::State GenericDoubleSpinBox::validate(QString &input, int &) const
{
    const QValidator::State state = validateNumber(*this, input);
    // Other digits may still make a number the rule takes.
    if (state == QValidator::Acceptable && !refusal(input).isEmpty())
        return QValidator::Intermediate;
    return state;
}

QString GenericDoubleSpinBox::refusal(const QString &text) const
{
    if (validateNumber(*this, text) != QValidator::Acceptable)
        return QString();
    const QString reason = ParameterValue::refusal(parameter(), QVariant(valueFromText(text)));
    return reason.isEmpty() ? QString() : tr("The value may not be %1.").arg(reason);
}

void GenericDoubleSpinBox::showRefusal(const QString &refusal)
{
    m_refusedText = !refusal.isEmpty();
    // On the text, so that the box keeps the parameter's own tool tip.
    lineEdit()->setToolTip(refusal);
    if (refusal.isEmpty())
        clearTextColor(lineEdit());
    else
        setTextColor(lineEdit(), Qt::red);
}

void GenericDoubleSpinBox::fixup(QString &input) const
{
    // Refused text that ends its edit becomes the value the store holds, not
    // the number the box took last on the way to it.
    if (dataProvider() && !refusal(input).isEmpty()) {
        input = textFromValue(shownValue());
        return;
    }
    GDoubleSpinBox::fixup(input);
}

void GenericDoubleSpinBox::finishEdit()
{
    showRefusal(QString());
    finishTypedEdit(lineEdit());
}

QValidator::State GenericDoubleSpinBox::validateNumber(const QDoubleSpinBox &box,
                                                       const QString &input)
{
    static const QRegularExpression number(QStringLiteral("^-?(\\d*)\\.?(\\d*)$"));
    const QRegularExpressionMatch match = number.match(input);
    if (!match.hasMatch())
        return QValidator::Invalid;
    if (match.captured(2).size() > box.decimals())
        return QValidator::Intermediate;
    if (match.captured(1).isEmpty() && match.captured(2).isEmpty())
        return input.startsWith(QLatin1Char('-')) && box.minimum() >= 0 ? QValidator::Invalid
                                                                        : QValidator::Intermediate;
    const double value = box.locale().toDouble(input);
    if ((value > box.maximum() && box.maximum() >= 0)
        || (value < box.minimum() && box.minimum() <= 0))
        return QValidator::Invalid;
    if (value > box.maximum() || value < box.minimum())
        return QValidator::Intermediate;
    return QValidator::Acceptable;
}

QString GenericDoubleSpinBox::textFromValue(double value) const
{
    return NumberText::shortest(value);
}

void GenericDoubleSpinBox::updateTypedText(const QString &text)
{
    const QString refused = refusal(text);
    showRefusal(refused);
    if (!refused.isEmpty()) {
        takeTypedEditBack();
        return;
    }
    QString input = text;
    int position = 0;
    if (validate(input, position) == QValidator::Acceptable)
        updateValue(valueFromText(text));
}

void GenericDoubleSpinBox::updateValue(double value)
{
    writeText(lineEdit(), QVariant(value), FieldTyping::isTyped(lineEdit()));
}
