/*
 * Shows outside rich text in a child QTextBrowser that behaves like a word-wrapped label. The
 * constructor fills the browser's document once, and the size methods then measure that same
 * document to tell the layout how tall the text is at a given width. The browser follows the
 * contents rectangle on resizes and margin changes, and clicked links leave through linkActivated
 * instead of being opened here.
 */
#include "richtextlabel.h"

#include "outsidemarkup.h"
#include "ownresourcesdocument.h"

#include <QEvent>
#include <QTextBrowser>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {
// A wrapped paragraph reads best at about this many characters a line.
constexpr int preferredLineCharacters = 80;
} // namespace

RichTextLabel::RichTextLabel(const QString &text, QWidget *parent)
    : QWidget(parent), m_text(text), m_browser(new QTextBrowser(this))
{
    // The document, not the browser, decides what is loaded: it is asked
    // first and never passes a request on.
    auto *document = new OwnResourcesDocument(m_browser);
    // The contents margins are added separately by the size methods, so a document margin would
    // only indent the text further.
    document->setDocumentMargin(0);
    m_browser->setDocument(document);
    // The browser would otherwise navigate to a clicked link and replace the text; anchorClicked
    // is still emitted.
    m_browser->setOpenLinks(false);
    m_browser->setFrameShape(QFrame::NoFrame);
    m_browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_browser->viewport()->setAutoFillBackground(false);
    m_browser->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                       | Qt::LinksAccessibleByKeyboard);
    OutsideMarkup::write(document,
                         OutsideMarkup::read(text, Qt::RichText, OutsideMarkup::labelLimits),
                         tr("This text was shortened."), QString());
    setFocusProxy(m_browser);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &RichTextLabel::announceLink);

    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString RichTextLabel::text() const
{
    return m_text;
}

QTextDocument *RichTextLabel::document() const
{
    return m_browser->document();
}

bool RichTextLabel::hasHeightForWidth() const
{
    return true;
}

int RichTextLabel::heightForWidth(int width) const
{
    QTextDocument *text = document();
    // The browser lays out this same document, so its text width is borrowed for measuring and put
    // back afterwards.
    const qreal textWidth = text->textWidth();
    text->setTextWidth(std::max(0, width - marginsWidth()));
    const int height = int(std::ceil(text->size().height())) + marginsHeight();
    text->setTextWidth(textWidth);
    return height;
}

QSize RichTextLabel::sizeHint() const
{
    // With an average character width of 7 pixels the cap is 560: shorter text keeps its ideal
    // width, longer text wraps there and grows in height.
    const int longestLine = fontMetrics().averageCharWidth() * preferredLineCharacters;
    const int width
        = std::min(int(std::ceil(document()->idealWidth())), longestLine) + marginsWidth();
    return {width, heightForWidth(width)};
}

QSize RichTextLabel::minimumSizeHint() const
{
    const int width = minimumWidth();
    return {width, heightForWidth(width)};
}

bool RichTextLabel::event(QEvent *event)
{
    // Changed contents margins move the rectangle without a resize event, and they also count in
    // the size hints.
    if (event->type() == QEvent::ContentsRectChange) {
        m_browser->setGeometry(contentsRect());
        updateGeometry();
    }
    return QWidget::event(event);
}

void RichTextLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Another font changes the wrapping and the line heights, so the layout has to ask for the
    // size again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

void RichTextLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_browser->setGeometry(contentsRect());
}

void RichTextLabel::announceLink(const QUrl &link)
{
    Q_EMIT linkActivated(link.toString());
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
