/*
 * Derives a line edit's width range from measured text and edits the Text role of a widget's
 * palette. Widths come from the font at the time of the call, so a later font change needs another
 * call.
 */
#include "lineedithelpers.h"

#include <QColor>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPalette>

namespace {
// Room for the frame and the cursor beside the text.
constexpr int textPadding = 6;

int textWidth(const QWidget *widget, const QString &text)
{
    return widget->fontMetrics().horizontalAdvance(text) + textPadding;
}
} // namespace

void setLineEditWidthForTexts(QLineEdit *edit, const QString &shortText, const QString &longText)
{
    edit->setMaxLength(longText.length());
    edit->setMinimumWidth(textWidth(edit, shortText));
    edit->setMaximumWidth(textWidth(edit, longText));
}

void setLineEditWidthForLength(QLineEdit *edit, int length)
{
    edit->setMaxLength(length);
    edit->setMinimumWidth(textWidth(edit, QStringLiteral("MM")));
    edit->setMaximumWidth(textWidth(edit, QString(length, QLatin1Char('M'))));
}

QColor textColor(QWidget *widget)
{
    return widget->palette().color(QPalette::Active, QPalette::Text);
}

void setTextColor(QWidget *widget, const QColor &color, QPalette::ColorGroup group)
{
    QPalette palette = widget->palette();
    palette.setBrush(group, QPalette::Text, color);
    widget->setPalette(palette);
}

void clearTextColor(QWidget *widget)
{
    QPalette palette = widget->palette();
    // The resolve mask has one bit per colour role that the widget set itself. Clearing the Text
    // bit makes setPalette() take that role from the inherited palette, while the other roles keep
    // their own colours.
    palette.resolve(palette.resolve() & ~(1u << QPalette::Text));
    widget->setPalette(palette);
}
