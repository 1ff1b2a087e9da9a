#include "richtextlabel.h"

#include "ownresourcesdocument.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// A wrapped paragraph reads best at about this many characters a line.
constexpr int preferredLineCharacters = 80;
} // namespace

RichTextLabel::RichTextLabel(const QString &text, QWidget *parent)
    : QWidget(parent), m_text(text), m_document(new OwnResourcesDocument(this))
{
    m_document->setDocumentMargin(0);
    m_document->setDefaultFont(font());
    m_document->setHtml(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMouseTracking(true);
}

QString RichTextLabel::text() const
{
    return m_text;
}

QTextDocument *RichTextLabel::document() const
{
    return m_document;
}

bool RichTextLabel::hasHeightForWidth() const
{
    return true;
}

int RichTextLabel::heightForWidth(int width) const
{
    const qreal textWidth = m_document->textWidth();
    m_document->setTextWidth(std::max(0, width - marginsWidth()));
    const int height = int(std::ceil(m_document->size().height())) + marginsHeight();
    m_document->setTextWidth(textWidth);
    return height;
}

QSize RichTextLabel::sizeHint() const
{
    const int longestLine = fontMetrics().averageCharWidth() * preferredLineCharacters;
    const int width
        = std::min(int(std::ceil(m_document->idealWidth())), longestLine) + marginsWidth();
    return {width, heightForWidth(width)};
}

QSize RichTextLabel::minimumSizeHint() const
{
    const int width = minimumWidth();
    return {width, heightForWidth(width)};
}

void RichTextLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        m_document->setDefaultFont(font());
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void RichTextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.translate(area.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    context.clip = QRectF(0, 0, area.width(), area.height());
    painter.setClipRect(context.clip);
    m_document->documentLayout()->draw(&painter, context);
}

void RichTextLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_document->setTextWidth(contentsRect().width());
}

void RichTextLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (anchorAt(event->pos()).isEmpty())
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}

void RichTextLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressedAnchor = event->button() == Qt::LeftButton ? anchorAt(event->pos()) : QString();
    QWidget::mousePressEvent(event);
}

void RichTextLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const QString pressed = m_pressedAnchor;
    m_pressedAnchor.clear();
    if (event->button() == Qt::LeftButton && !pressed.isEmpty()
        && anchorAt(event->pos()) == pressed) {
        Q_EMIT linkActivated(pressed);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

QString RichTextLabel::anchorAt(const QPoint &position) const
{
    return m_document->documentLayout()->anchorAt(position - contentsRect().topLeft());
}

int RichTextLabel::marginsWidth() const
{
    const QMargins margins = contentsMargins();
    return margins.left() + margins.right();
}

int RichTextLabel::marginsHeight() const
{
    const QMargins margins = contentsMargins();
    return margins.top() + margins.bottom();
}
