/*
 * Paints a clickable title strip and keeps its expanded state. A click on the button triggers the
 * toggle action, whose signal reaches onButtonClicked; there the state flips, the strip is
 * repainted and toggleExpanded is emitted. The arrow and the lines are drawn on the strip itself,
 * beneath the child button, so paintEvent also sets the button's indent to keep its text clear of
 * the arrow.
 */
#include "gexpandingtitle.h"

#include "gaction.h"
#include "gtextbutton.h"
#include "theme.h"
#include "themestylesheets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPolygonF>
#include <QToolButton>

namespace {

constexpr int layoutSpacing = 2;
constexpr int textStretch = 100;
constexpr int styleWithTopLine = 1;
// The arrow's height relative to its base: a flattened equilateral triangle.
constexpr qreal arrowHeightFactor = 1.7 * 0.5;

// Lengths of the arrow for a strip of the given height: a the inset, b the
// base, m the middle, w the height of the triangle.
struct ArrowGeometry
{
    // A strip 24 high gives a = 8, b = 24 - 16 = 8, m = 12 and w = 8 * 0.85 = 6.8.
    explicit ArrowGeometry(qreal stripHeight)
        : a(stripHeight / 3), b(stripHeight - 2 * a), m(stripHeight / 2), w(b * arrowHeightFactor)
    {
    }

    // The order of these fields matters: they are initialised as declared, and b reads a, as w
    // reads b.
    qreal a;
    qreal b;
    qreal m;
    qreal w;
};

} // namespace

GExpandingTitle::GExpandingTitle(const QString &text, QWidget *parent, int titleStyle)
    : QWidget(parent), m_button(nullptr), m_toggle(nullptr), m_layout(new QHBoxLayout(this)),
      m_titleStyle(titleStyle)
{
    setAttribute(Qt::WA_MacSmallSize);
    m_layout->setSpacing(layoutSpacing);
    const QMargins margins = m_layout->contentsMargins();
    m_layout->setContentsMargins(margins.left(), 0, margins.right(), 0);

    m_button = new GTextButton(this);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_button->setMargin(m_textMargin);
    // A command like every other, so that the open edit ends first.
    m_toggle = new GAction(text, m_button);
    m_toggle->setObjectName(QStringLiteral("SideBar.ToggleBox"));
    m_button->addAction(m_toggle);
    // The click only triggers the action, so the action triggered from elsewhere toggles the box
    // in the same way.
    connect(m_button, &GTextButton::clicked, m_toggle, &QAction::trigger);
    connect(m_toggle, &QAction::triggered, this, &GExpandingTitle::onButtonClicked);
    m_layout->addWidget(m_button, textStretch);
    m_button->setText(text);

    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

void GExpandingTitle::setToggleId(const QString &id)
{
    m_toggle->setObjectName(id);
}

void GExpandingTitle::setExpanded(bool expanded)
{
    m_expanded = expanded;
    repaint();
}

void GExpandingTitle::addAction(QAction *action)
{
    auto *button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setFocusPolicy(Qt::NoFocus);
    setThemedStyleSheet(button, flatHoverButtonStyleSheet);
    m_layout->addWidget(button);
}

void GExpandingTitle::onButtonClicked()
{
    if (!m_collapsible)
        return;
    m_expanded = !m_expanded;
    repaint();
    Q_EMIT toggleExpanded(m_expanded);
}

void GExpandingTitle::enterEvent(QEvent *)
{
    m_hovered = true;
    repaint();
}

void GExpandingTitle::leaveEvent(QEvent *)
{
    m_hovered = false;
    repaint();
}

void GExpandingTitle::paintEvent(QPaintEvent *event)
{
    const ArrowGeometry arrow(height());
    // The indent follows the height, so it is worked out at each paint: for 24 it is 12 + 6.8 - 5
    // = 13.8, cut to 13.
    m_button->setIndent(m_collapsible ? int(arrow.m + arrow.w - m_textMargin * 0.5) : 0);

    QWidget::paintEvent(event);
    QPainter painter(this);
    const QColor background(m_hovered && m_collapsible ? windowShade1() : windowShade2());
    painter.setPen(background);
    painter.fillRect(rect(), background);
    if (m_collapsible)
        paintArrow(painter);
    paintLines(painter);
}

void GExpandingTitle::paintArrow(QPainter &painter) const
{
    const ArrowGeometry g(height());
    const QColor text = QApplication::palette().color(QPalette::Text);
    QPolygonF triangle;
    if (m_expanded) {
        // Points down: at a height of 24 the flat side runs from x 8 to 16 at y 9.33, with the tip
        // at (12, 16.13).
        triangle << QPointF(g.a, g.m - g.b / 3) << QPointF(g.a + g.b / 2, g.m - g.b / 3 + g.w)
                 << QPointF(g.a + g.b, g.m - g.b / 3);
    } else {
        // Points right: the upright side stands at x 10 from y 8 to 16, with the tip at (16.8,
        // 12).
        triangle << QPointF(g.m - g.b / 4, g.a) << QPointF(g.m - g.b / 4 + g.w, g.a + g.b / 2)
                 << QPointF(g.m - g.b / 4, g.a + g.b);
    }
    // Keeps the antialiasing from reaching paintLines, which uses the same painter next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(text);
    painter.setBrush(text);
    painter.drawPolygon(triangle, Qt::OddEvenFill);
    painter.restore();
}

// The bottom line sits on the last device-pixel row, also on high-density
// screens.
void GExpandingTitle::paintLines(QPainter &painter) const
{
    // Width 0 makes a cosmetic pen, one device pixel wide at any scale.
    painter.setPen(QPen(QBrush(QColor(windowShade4())), 0, Qt::SolidLine, Qt::SquareCap,
                        Qt::BevelJoin));
    const qreal right = width() - 1;
    if (m_titleStyle == styleWithTopLine)
        painter.drawLine(QPointF(0, 0), QPointF(right, 0));
    // For a height of 24 this is 23 at a ratio of 1 and 23.5 at a ratio of 2, where the last
    // device row starts.
    const qreal bottom = (height() - 1) + (1 - 1 / devicePixelRatioF());
    painter.drawLine(QPointF(0, bottom), QPointF(right, bottom));
}
