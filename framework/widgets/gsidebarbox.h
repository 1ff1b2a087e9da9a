#pragma once

#include <QWidget>

class GExpandingTitle;
class QAction;
class QLayout;
class QVBoxLayout;

// One section of a side bar: an expanding title above a content widget. A
// collapsed box keeps its content alive but hidden. The box owns its
// content; replacing it deletes the old one.
class GSideBarBox : public QWidget
{
public:
    GSideBarBox(const QString &title, QWidget *parent, int titleStyle);

    // Deletes the previous content unless it is the given widget itself;
    // a widget taken from inside the previous content survives it. Null is
    // ignored.
    void setWidget(QWidget *widget);
    QWidget *widget() const { return m_content; }

    void setContentLayout(QLayout *layout);
    QLayout *contentLayout() const;

    void addTitleAction(QAction *action);

    void setCollapsible(bool collapsible);
    bool isCollapsible() const;
    // Silent: the title emits nothing.
    void setExpanded(bool expanded);
    bool isExpanded() const;

    void setContentVisible(bool visible);
    // Relayouts at once, so the box takes its new height without waiting
    // for the event loop.
    void setChildVisible(QWidget *child, bool visible);

    GExpandingTitle *title() const { return m_title; }

private:
    QVBoxLayout *m_layout;
    GExpandingTitle *m_title;
    QWidget *m_content = nullptr;
};
