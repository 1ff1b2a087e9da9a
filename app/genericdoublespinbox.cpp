#include "genericdoublespinbox.h"

#include "genericparameter.h"
#include "glogstream.h"
#include "parameterrange.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <cmath>

namespace {
constexpr int floatDecimals = 6;
} // namespace

GenericDoubleSpinBox::GenericDoubleSpinBox(QWidget *parent, QWidget *label,
                                           GenericParameter *parameter)
    : GDoubleSpinBox(parent), GenericParameterHelper(label, parameter)
{
    const ParameterRange range = ParameterRange::of(*parameter);
    setDecimals(floatDecimals);
    setRange(range.minimum, range.maximum);
    setEnabled(false);
    connect(this, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &GenericDoubleSpinBox::updateValue);
    connect(this, &QAbstractSpinBox::editingFinished, this,
            [this] { finishTypedEdit(lineEdit()); });
}

void GenericDoubleSpinBox::setDataProvider(GenericDataProvider *provider)
{
    bind(this, provider);
    if (!provider)
        return;
    const QSignalBlocker blocker(this);
    setDoubleSpinBoxValue(this, shownValue());
    markShown(lineEdit());
}

double GenericDoubleSpinBox::shownValue() const
{
    const double stored = boundValue().toDouble();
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
    return validateNumber(*this, input);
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
    QString text = locale().toString(value, 'f', decimals());
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

void GenericDoubleSpinBox::updateValue(double value)
{
    writeText(lineEdit(), QVariant(value), FieldTyping::isTyped(lineEdit()));
}
