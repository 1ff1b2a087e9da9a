/*
 * Places and paints a pop-up window with a chevron. showAt works out the position and leaves in
 * m_arrowOffset how far the window was pushed sideways; paintEvent later adds that offset to the
 * middle to find the chevron's tip. The content sits in a child widget between margins that leave
 * room for the chevron, and the mouse entering or leaving the window is passed on as signals.
 */
#include "gfancypopup.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int cornerDiameter = 11;
constexpr int arrowHeadSpace = 10;
constexpr int gapBelowAnchor = 3;
constexpr int screenEdgeDistance = 10;
constexpr int chevronTop = 3;
constexpr int chevronHalfWidth = 8;
} // namespace

GFancyPopup::GFancyPopup(QWidget *parent) : QWidget(parent, Qt::ToolTip)
{
    setAttribute(Qt::WA_TranslucentBackground);
    pen = QPen(palette().color(QPalette::Shadow));
    brush = QBrush(palette().color(QPalette::Base));
    setContentsMargins(0, arrowHeadSpace, 0, arrowHeadSpace);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    content = new QWidget(this);
    layout->addWidget(content);
}

void GFancyPopup::showAt(const QPoint &anchorTopLeftGlobal, const QSize &anchorSize)
{
    // Showing comes first because it lays the window out, and the centring reads width().
    show();
    int x = anchorTopLeftGlobal.x() + anchorSize.width() / 2 - width() / 2;
    const int y = anchorTopLeftGlobal.y() + anchorSize.height() + gapBelowAnchor;
    m_arrowOffset = 0;

    QScreen *screen = QGuiApplication::screenAt(anchorTopLeftGlobal);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    if (x + width() > available.right()) {
        // With width 200, x 1800 and a right edge of 1919, over is 81 + 10 = 91: x becomes 1709
        // and the chevron moves 91 to the right.
        const int over = x + width() - available.right() + screenEdgeDistance;
        m_arrowOffset = over;
        x -= over;
    } else if (x < available.left()) {
        // With x -30 and a left edge of 0 the offset is -40 and x becomes 10.
        m_arrowOffset = x - available.left() - screenEdgeDistance;
        x = available.left() + screenEdgeDistance;
    }
    move(x, y);
    // A move need not repaint, yet the chevron may have a new offset.
    update();
}

void GFancyPopup::setContentLayout(QLayout *layout)
{
    content->setLayout(layout);
}

void GFancyPopup::setBrush(const QBrush &brush)
{
    this->brush = brush;
    update();
}

void GFancyPopup::setPen(const QPen &pen)
{
    this->pen = pen;
    update();
}

void GFancyPopup::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    Q_EMIT enterWidget();
}

void GFancyPopup::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    Q_EMIT leaveWidget();
}

void GFancyPopup::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The half pixel puts one-pixel lines on pixel centres rather than between two pixels.
    painter.translate(0.5, 0.5);
    const QRectF r(0, 0, width(), height());
    const qreal right = std::floor(r.x() + r.width() - 1);
    const qreal bottom = std::floor(r.y() + r.height() - 1);
    const qreal d = cornerDiameter;

    QPainterPath path;
    // Runs counter-clockwise from the top-left corner; arcTo joins the corners with the straight
    // sides, and closing the path adds the top edge.
    path.arcMoveTo(QRectF(r.x(), 0, d, d), 90);
    path.arcTo(QRectF(r.x(), 0, d, d), 90, 90);
    path.arcTo(QRectF(r.x(), bottom - d, d, d), 180, 90);
    path.arcTo(QRectF(right - d, bottom - d, d, d), 270, 90);
    path.arcTo(QRectF(right - d, 0, d, d), 0, 90);
    path.closeSubpath();
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.drawPath(path);

    const int c = int(std::floor(m_arrowOffset + r.x() + 0.5 * r.width()));
    painter.setPen(QPalette().color(QPalette::Dark));
    painter.drawLine(c, chevronTop, c - chevronHalfWidth, chevronTop + chevronHalfWidth);
    painter.drawLine(c, chevronTop, c + chevronHalfWidth, chevronTop + chevronHalfWidth);
    painter.end();

    QWidget::paintEvent(event);
}
