#include "genericdoublespinbox.h"

#include "genericparameter.h"
#include "glogstream.h"
#include "numbertext.h"
#include "parameterbounds.h"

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
    return NumberText::shortest(value);
}

void GenericDoubleSpinBox::updateTypedText(const QString &text)
{
    QString input = text;
    int position = 0;
    if (validate(input, position) == QValidator::Acceptable)
        updateValue(valueFromText(text));
}

void GenericDoubleSpinBox::updateValue(double value)
{
    writeText(lineEdit(), QVariant(value), FieldTyping::isTyped(lineEdit()));
}
