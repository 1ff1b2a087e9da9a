#pragma once

#include <QBrush>
#include <QPen>
#include <QWidget>

class QLayout;

// A frameless, translucent tool-tip window drawn as a rounded rectangle with
// a chevron on its top edge pointing at the widget it belongs to (its anchor,
// also its parent). The content goes into contentWidget through
// setContentLayout. Hidden until showAt.
class GFancyPopup : public QWidget
{
    Q_OBJECT

public:
    explicit GFancyPopup(QWidget *parent);

    // Shows the popup 3 pixels below the anchor, centred on it, but kept 10
    // pixels inside the available geometry of the anchor's screen (the
    // primary screen when no screen holds the anchor point). A shifted popup
    // moves its chevron back, so the chevron still points at the anchor's
    // centre. The vertical position is not bounded.
    void showAt(const QPoint &anchorTopLeftGlobal, const QSize &anchorSize);

    QWidget *contentWidget() const { return content; }
    void setContentLayout(QLayout *layout);
    // Another name for setContentLayout; the class offers both.
    void setContentsLayout(QLayout *layout) { setContentLayout(layout); }
    void setBrush(const QBrush &brush);
    void setPen(const QPen &pen);
    // The chevron's horizontal shift from the popup's centre.
    int arrowOffset() const { return m_arrowOffset; }

Q_SIGNALS:
    void enterWidget();
    void leaveWidget();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *content;
    int m_arrowOffset = 0;
    QBrush brush;
    QPen pen;
};
