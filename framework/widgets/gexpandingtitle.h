#pragma once

#include <QWidget>

class GTextButton;
class QAction;
class QHBoxLayout;

// The title strip of a side-bar box: a full-width clickable text that, while
// collapsible, toggles the box and draws a disclosure arrow, with optional
// small action buttons at its right end. Style 1 also draws a line along the
// top edge; every style draws one along the bottom. Only a click changes the
// state with a signal, and it starts as a command (SideBar.ToggleBox, or
// the id its maker gives); setExpanded changes it silently.
class GExpandingTitle : public QWidget
{
    Q_OBJECT

public:
    GExpandingTitle(const QString &text, QWidget *parent, int titleStyle);

    // The click's command id; each box of a window needs one of its own.
    void setToggleId(const QString &id);
    void setCollapsible(bool collapsible) { m_collapsible = collapsible; }
    bool isCollapsible() const { return m_collapsible; }
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }

    // A flat button for the action, right of the text. Hides QWidget's
    // addAction, which would only list the action without a button.
    void addAction(QAction *action);

Q_SIGNALS:
    void toggleExpanded(bool expanded);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void onButtonClicked();
    void paintArrow(QPainter &painter) const;
    void paintLines(QPainter &painter) const;

    GTextButton *m_button;
    QAction *m_toggle;
    QHBoxLayout *m_layout;
    int m_textMargin = 10;
    bool m_collapsible = true;
    bool m_expanded = true;
    bool m_hovered = false;
    int m_titleStyle;
};
