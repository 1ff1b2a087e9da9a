/*
 * Sizes and paints a label on a single line, eliding the text when the contents area is too
 * narrow. The hints and the painting measure the same simplified text, so a label at its hinted
 * width shows it whole. Painting also decides on the tool tip, whose text is wrapped by the free
 * functions here.
 */
#include "elidedlabel.h"

#include <QPainter>

namespace {

constexpr int minimumTextWidth = 100;
constexpr int toolTipLineLength = 100;

// Counts only word characters. With maxLength 5, "aa bb cc" counts 2, then 4, then 6, so "cc"
// starts a new line. While the count is 0 no blank is added, which drops leading blanks.
QString wrapLine(const QString &line, int maxLength)
{
    QString wrapped;
    int lineLength = 0;
    const QStringList words = line.split(QLatin1Char(' '));
    for (const QString &word : words) {
        if (lineLength == 0) {
            wrapped += word;
            lineLength = word.length();
            continue;
        }
        lineLength += word.length();
        if (lineLength > maxLength) {
            wrapped += QLatin1Char('\n') + word;
            lineLength = word.length();
        } else {
            wrapped += QLatin1Char(' ') + word;
        }
    }
    return wrapped;
}

} // namespace

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent, Qt::TextElideMode elideMode)
    : QLabel(text, parent), m_elideMode(elideMode)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    resize(sizeHint());
}

QSize ElidedLabel::sizeHint() const
{
    if (m_elideMode == Qt::ElideNone)
        return QLabel::sizeHint();
    return hintForTextWidth(fontMetrics().horizontalAdvance(text().simplified()));
}

QSize ElidedLabel::minimumSizeHint() const
{
    if (m_elideMode == Qt::ElideNone)
        return QLabel::minimumSizeHint();
    return hintForTextWidth(
        qMin(fontMetrics().horizontalAdvance(text().simplified()), minimumTextWidth));
}

QSize ElidedLabel::hintForTextWidth(int textWidth) const
{
    const QMargins margins = contentsMargins();
    const int frame = 2 * frameWidth();
    return QSize(textWidth + margins.left() + margins.right() + frame,
                 fontMetrics().height() + margins.top() + margins.bottom() + frame);
}

// The tool tip follows both the text and whether it is elided, so a label
// that is narrowed until the ellipsis appears gains it and loses it again
// once it is wide enough.
void ElidedLabel::paintEvent(QPaintEvent *event)
{
    if (m_elideMode == Qt::ElideNone) {
        QLabel::paintEvent(event);
        return;
    }
    // Draws the frame alone; QLabel's own painting would put the full text under the elided one.
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QFontMetrics metrics = painter.fontMetrics();
    const QString simple = text().simplified();
    const QRect area = contentsRect();
    const bool elided = metrics.horizontalAdvance(simple) > area.width();
    const QString shown = elided ? metrics.elidedText(simple, m_elideMode, area.width()) : simple;
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);

    // Without this test each repaint would set the tool tip again.
    if (simple != m_lastText || elided != m_lastElided) {
        m_lastText = simple;
        m_lastElided = elided;
        setToolTip(elided ? wrapText(text(), toolTipLineLength) : QString());
    }
}

QString wrapText(const QString &text, int maxLength)
{
    // A short text returns here with its line breaks intact.
    if (text.length() < maxLength)
        return text;
    if (text.contains(QLatin1Char('\n'))) {
        QStringList lines = text.split(QLatin1Char('\n'));
        // The parts hold no line break, so the recursion goes one level deep.
        for (QString &line : lines)
            line = wrapText(line, maxLength);
        return lines.join(QLatin1Char('\n'));
    }
    return wrapLine(text, maxLength);
}
