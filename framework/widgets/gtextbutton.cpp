/*
 * Draws its own text and takes its look from the state at painting time. The enter and leave
 * handlers only ask for a repaint, because paintEvent itself reads the hover flag. The size hint
 * counts margin and indent, whereas drawing uses the indent and the alignment.
 */
#include "gtextbutton.h"

#include "widgetutils.h"

#include <QPainter>

namespace {
// Hovered links darken on light backgrounds and lighten on dark ones.
constexpr int hoverDarkerLight = 140;
// A factor below 100 makes QColor::darker lighten: 70 divides the brightness by 0.7.
constexpr int hoverDarkerDark = 70;
} // namespace

GTextButton::GTextButton(QWidget *parent) : QAbstractButton(parent) { }

GTextButton::GTextButton(const QString &text, QWidget *parent) : GTextButton(parent)
{
    setText(text);
}

void GTextButton::setText(const QString &text)
{
    QAbstractButton::setText(text);
    update();
}

void GTextButton::setAlignment(int alignment)
{
    this->alignment = alignment;
    update();
}

void GTextButton::setMargin(int margin)
{
    this->margin = margin;
    update();
}

void GTextButton::setIndent(int indent)
{
    this->indent = indent;
}

void GTextButton::setLinkStyle()
{
    linkStyle = true;
}

QSize GTextButton::sizeHint() const
{
    const QRect bounds = fontMetrics().boundingRect(text());
    // A 50 x 14 text with margin 2 and indent 10 asks for 62 x 16.
    return QSize(bounds.width() + margin + indent, bounds.height() + margin);
}

QSize GTextButton::minimumSizeHint() const
{
    return sizeHint();
}

void GTextButton::enterEvent(QEvent *)
{
    update();
}

void GTextButton::leaveEvent(QEvent *)
{
    update();
}

void GTextButton::paintEvent(QPaintEvent *)
{
    const bool hovered = testAttribute(Qt::WA_UnderMouse);
    QColor color = palette().color(QPalette::Text);
    QFont font = this->font();
    if (linkStyle) {
        color = palette().color(QPalette::Link);
        if (hovered)
            color = color.darker(isDarkMode() ? hoverDarkerDark : hoverDarkerLight);
        font.setUnderline(hovered || hasFocus());
    }
    QPainter painter(this);
    painter.setPen(color);
    painter.setFont(font);
    // QRect includes both corners, hence the - 1: at indent 10 and width 100 it covers x = 10 to
    // 99.
    painter.drawText(QRect(QPoint(indent, 0), QPoint(width() - 1, height() - 1)), alignment,
                     text());
}
