#include "parametertooltip.h"

#include "genericparameter.h"

QString parameterToolTip(const GenericParameter &parameter)
{
    const QString defaultText = parameter.parameterType() == ParameterType::Float
        ? QString::number(parameter.defaultValue().toDouble(), 'g', 4)
        : parameter.defaultValue().toString();
    QString tip = QStringLiteral("<h2>%1</h2>%2<br/><br/>Default: %3")
                      .arg(parameter.displayName().toHtmlEscaped(),
                           parameter.description().toHtmlEscaped(), defaultText.toHtmlEscaped());
    const QVariant minimum = parameter.min();
    const QVariant maximum = parameter.max();
    if (!minimum.isNull() && minimum != maximum)
        tip += QStringLiteral(" Min: %1").arg(minimum.toString().toHtmlEscaped());
    if (!maximum.isNull() && maximum != minimum)
        tip += QStringLiteral(" Max: %1").arg(maximum.toString().toHtmlEscaped());
    return tip;
}
