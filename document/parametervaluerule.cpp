/*
 * Holds the rule for parameter texts in two forms: refusal names the first breach, and fitted
 * mends every text. Both look only at strings and string lists and let other types through.
 */
#include "parametervaluerule.h"

#include "outsidetext.h"
#include "wholecharacters.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

QString fittedText(const QString &text, bool *halved, bool *cut)
{
    // Mended before it is measured. U+FFFD takes one code unit, as the lone surrogate did, so the
    // length stays the same.
    const QString whole = WholeCharacters::of(text);
    if (whole != text)
        *halved = true;
    if (whole.size() <= ParameterValueRule::maximumTextLength)
        return whole;
    *cut = true;
    // If the bound falls between the two units of a pair, the text ends one unit earlier, at
    // 1048575.
    return whole.left(OutsideText::fittingLength(whole, ParameterValueRule::maximumTextLength));
}

} // namespace

QString ParameterValueRule::textRefusal(const QString &text)
{
    if (text.size() > maximumTextLength)
        return QCoreApplication::translate("ParameterValueRule", "longer than %1 characters")
            .arg(maximumTextLength);
    if (WholeCharacters::of(text) != text)
        return QCoreApplication::translate("ParameterValueRule",
                                           "a text with half of a character (a lone surrogate)");
    return QString();
}

QString ParameterValueRule::refusal(const QVariant &value)
{
    if (value.userType() == QMetaType::QString)
        return textRefusal(value.toString());
    if (value.userType() == QMetaType::QStringList) {
        // The first text refused speaks for the whole list.
        for (const QString &text : value.toStringList()) {
            const QString reason = textRefusal(text);
            if (!reason.isEmpty())
                return reason;
        }
    }
    return QString();
}

QVariant ParameterValueRule::fitted(const QVariant &value, bool *halved, bool *cut)
{
    if (value.userType() == QMetaType::QString)
        return fittedText(value.toString(), halved, cut);
    if (value.userType() == QMetaType::QStringList) {
        QStringList texts = value.toStringList();
        // The flags are only ever set, so one bad text marks the list, and the caller must start
        // them as false.
        for (QString &text : texts)
            text = fittedText(text, halved, cut);
        return texts;
    }
    return value;
}
