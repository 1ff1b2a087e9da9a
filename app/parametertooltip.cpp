/*
 * Builds the tool tip as HTML, passing the definition's texts and numbers through shownText before
 * they are inserted.
 */
#include "parametertooltip.h"

#include "genericparameter.h"
#include "outsidetext.h"

namespace {

// A text of the exporter's file as the tool tip shows it.
QString shownText(const QString &text, const OutsideText::Limits &limits)
{
    // Escaping comes last: shortening escaped text could cut an entity such as &amp; in half.
    return OutsideText::shown(text, limits).toHtmlEscaped();
}

} // namespace

QString parameterToolTip(const GenericParameter &parameter)
{
    // Floats are cut to four significant digits, so 0.123456 shows as 0.1235.
    const QString defaultText = parameter.parameterType() == ParameterType::Float
        ? QString::number(parameter.defaultValue().toDouble(), 'g', 4)
        : parameter.defaultValue().toString();
    // One arg call with all three texts replaces the markers in a single pass, so a "%2" inside a
    // name stays as it is.
    QString tip = QStringLiteral("<h2>%1</h2>%2<br/><br/>Default: %3")
                      .arg(shownText(parameter.displayName(), OutsideText::name),
                           shownText(parameter.description(), OutsideText::toolTip),
                           shownText(defaultText, OutsideText::name));
    const QVariant minimum = parameter.min();
    const QVariant maximum = parameter.max();
    // Equal bounds mean no range, so neither is shown.
    if (!minimum.isNull() && minimum != maximum)
        tip += QStringLiteral(" Min: %1").arg(shownText(minimum.toString(), OutsideText::name));
    if (!maximum.isNull() && maximum != minimum)
        tip += QStringLiteral(" Max: %1").arg(shownText(maximum.toString(), OutsideText::name));
    return tip;
}
