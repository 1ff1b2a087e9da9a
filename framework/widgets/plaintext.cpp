/*
 * Prepares outside text for message boxes, tool tips, menus and rich-text sentences, shortening it
 * first and then escaping it as the place requires.
 */
#include "plaintext.h"

#include "outsidetext.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

void showAsPlainText(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(OutsideText::shown(box.text(), OutsideText::message));
    if (!box.informativeText().isEmpty())
        box.setInformativeText(OutsideText::shown(box.informativeText(), OutsideText::message));
    setInformativeTextFormat(box, Qt::PlainText);
}

void setInformativeTextFormat(QMessageBox &box, Qt::TextFormat format)
{
    // Qt's internal object name is the only way to the label; without such a label the call does
    // nothing.
    if (auto *informative = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(format);
}

QString plainToolTip(const QString &text)
{
    return text.isEmpty() ? QString()
                          : Qt::convertFromPlainText(OutsideText::shown(text, OutsideText::toolTip),
                                                     Qt::WhiteSpaceNormal);
}

QString plainActionText(const QString &text)
{
    // Doubling comes after shortening, so a cut cannot split a pair.
    return OutsideText::shown(text, OutsideText::name)
        .replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString escapedOutsideText(const QString &text, const OutsideText::Limits &limits)
{
    // Escaping must come first, or the added tags would be shown as text.
    return OutsideText::shown(text, limits)
        .toHtmlEscaped()
        .replace(QLatin1Char('\n'), QLatin1String("<br>"));
}
